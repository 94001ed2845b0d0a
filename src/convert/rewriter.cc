#include "convert/rewriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/included_headers.h"
#include "convert/parameter_types.h"
#include "language/char_classes.h"
#include "output/writer.h"

namespace {

// The newlines from `p` to `end`: with SSE2, 16 bytes at a time, each byte's count kept apart
// for up to 255 steps and then summed.
int64_t count_newlines(const char* p, const char* end) {
  int64_t lines = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int step = 0; step < 255 && end - p >= 16; ++step, p += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, newline));
    }
    __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    lines += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  for (; p < end; ++p) lines += *p == '\n';
  return lines;
}

}  // namespace

Rewriter::Rewriter(const RunDefinitions& run, size_t file, IncludedHeaders* headers)
    : run_(run), file_(file), headers_(headers), findings_(run.files[file]), crlf_(findings_.first_line_crlf) {
  size_t next_edit = 0;
  size_t next_definition = 0;
  for (const DeclarationStatement& statement : findings_.declarations.statements) {
    plan_declaration(statement, next_edit, next_definition);
  }
  std::stable_sort(left_.begin(), left_.end(), [](const Left& a, const Left& b) { return a.offset < b.offset; });
}

int Rewriter::write(int fd, unsigned char* buffer, size_t capacity, bool to_output) {
  to_output_ = to_output;
  int64_t read_to = 0;
  for (;;) {
    ssize_t n = read(fd, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    const char* data = reinterpret_cast<const char*>(buffer);
    if (to_output_) write_up_to(data, read_to, read_to + n, false);
    count_lines(data, read_to, read_to + n);
    read_to += n;
  }
  if (to_output_) write_up_to(nullptr, read_to, read_to, true);
  return 0;
}

std::vector<FileMessage> Rewriter::messages() const {
  std::vector<FileMessage> lines = findings_.messages;
  for (const Left& left : left_) lines.push_back(left.message);
  std::stable_sort(lines.begin(), lines.end(), [](const FileMessage& a, const FileMessage& b) { return a.line < b.line; });
  return lines;
}

void Rewriter::leave(const FunctionDeclarator& d, const std::string& reason) {
  left_.push_back(Left{d.name_at, FileMessage{0, d.name, "declaration left as it is: " + reason}});
}

void Rewriter::plan_declaration(const DeclarationStatement& s, size_t& next_edit, size_t& next_definition) {
  // A definition's header, old-style declarations and all, is the first reading's alone, and so
  // is any other statement it rewrites.
  const std::vector<Edit>& findings_edits = findings_.edits;
  while (next_edit < findings_edits.size() && findings_edits[next_edit].begin < s.begin) ++next_edit;
  if (next_edit < findings_edits.size() && findings_edits[next_edit].begin < s.end) return;
  // Nor may it touch a definition's header, from where its statement begins to its body's "{".
  if (in_definition_header(s, findings_.definition_bodies, next_definition)) return;
  const FileDeclarations& declarations = findings_.declarations;
  std::vector<Edit> edits;
  // Whether every tag and name that a type names is known here, and what its macros stand for:
  // declared above in the input, or by a header of the run included above.
  auto known = [&](std::string_view type) {
    const std::function<bool(std::string_view, bool)> in_headers = [&](std::string_view word, bool tag) {
      const std::vector<uint32_t>* headers = headers_ != nullptr ? run_.headers_declaring(word, tag) : nullptr;
      if (headers == nullptr) return false;
      return std::any_of(headers->begin(), headers->end(), [&](uint32_t header) {
        return header != file_ && headers_->included_above(file_, header, s.begin, declarations.arms_of(s));
      });
    };
    if (!declarations.knows(type, s.begin, &in_headers)) return false;
    std::string expanded = run_.macro_expansion(type, file_);
    return expanded.empty() || declarations.knows(expanded, s.begin, &in_headers);
  };
  bool declares_one = false;  // a function the run defines, as its definition declares it
  bool more_after_a_list = false;  // `f(p) p(s) n;`, which "int" before would make a header
  for (size_t k = s.first; k < s.first + s.count; ++k) {
    const FunctionDeclarator& d = declarations.declarators[k];
    more_after_a_list = more_after_a_list || d.more_after_list;
    DefinitionLookup found = run_.lookup(d.name, file_, headers_, d.returns);
    if (found.outcome == DefinitionLookup::NONE) continue;
    if (!d.built_by.empty() && !run_.defines_macro(d.built_by)) continue;  // a list, not a macro's arguments
    // Left as it is, and noted for the plan: but for those left because their definitions are not
    // converted (they stay in old style, or agree as written), which are left by `leave` alone.
    auto leave_written = [&](const char* reason) {
      leave(d, reason);
      left_as_written_.push_back(&d);
    };
    if (d.macro_after_name) {
      leave_written("a macro builds it");
      continue;
    }
    if (d.name_is_macro) {
      leave_written("its name is a macro's");
      continue;
    }
    if (s.has_directive) {
      leave_written("a directive line inside it");
      continue;
    }
    if (s.after_stray_brace) {
      leave_written("a \"}\" before it closes nothing");
      continue;
    }
    // It declares another function (of another program of the tree, or of none).
    if (found.outcome == DefinitionLookup::RETURNS_OTHERWISE) {
      leave(d, "its definition returns another type");
      continue;
    }
    if (found.outcome == DefinitionLookup::DISAGREE) {
      leave_written("the definitions disagree");
      continue;
    }
    if (found.outcome == DefinitionLookup::OLD_STYLE) {
      if (d.empty_list) leave(d, "its definition stays in old style");
      continue;
    }
    if (found.outcome == DefinitionLookup::DECLARES_NOTHING) {
      if (d.empty_list) leave(d, found.definition->declares_nothing);
      continue;
    }
    if (d.empty_list && d.more_after_list) {
      leave_written("a word or mark follows its list");
      continue;
    }
    const FileDefinition& definition = *found.definition;
    // Where it may be compiled without its definition, it may declare another function.
    bool may_be_absent = run_.may_be_absent(d.name, file_, declarations.arms_of(s), headers_);
    static constexpr const char* ABSENT = "its definition is not compiled wherever it is";
    if (d.empty_list && may_be_absent) {
      leave_written(ABSENT);
      continue;
    }
    // A call with no declaration in scope (the plan has passed over those that a header included
    // above declares) declares the function without parameter types, which no list with a narrow
    // type agrees with: one above it, or for a declaration at the start of a block, one anywhere,
    // as gcc keeps that for the whole file. But for a prototype the conversion writes before that
    // call.
    if (d.implicit_call_at >= 0 && (s.in_body || d.implicit_call_at < s.begin) &&
        std::any_of(definition.types.begin(), definition.types.end(), [&](const std::string& t) { return run_.may_be_narrow(t); })) {
      const std::vector<FileDefinition>& own = findings_.definitions;
      bool prototype_above = &definition >= own.data() && &definition < own.data() + own.size() &&
                             definition.prototype_at >= 0 && definition.prototype_at <= d.implicit_call_at;
      if (!prototype_above) {
        leave_written(s.in_body ? "a call outside its block, with no declaration in scope, declares it without parameter types"
                                : "a call above it, with no declaration in scope, declares it without parameter types");
        below_a_call_.push_back(&d);
        continue;
      }
    }
    declares_one = true;
    if (d.empty_list) {
      // "()" gets the definition's types, where every type they name is known here: a tag that
      // no statement above names would be another type, and an unknown name no type at all.
      std::string types = run_.declared_types(definition.types);
      if (!known(types)) {
        leave_written("a type its definition names is not declared above it");
        continue;
      }
      edits.push_back(Edit{d.list_begin, d.list_end, std::move(types)});
      continue;
    }
    if (definition.form != DefinitionForm::PROTOTYPE) continue;
    if (d.parameters < 0 || static_cast<size_t>(d.parameters) != definition.types.size()) {
      left_as_written_.push_back(&d);  // a list it cannot read, or one of other parameters
      continue;
    }
    // A promoted type where the definition keeps the narrow one gets the narrow one; not where a
    // word or mark follows the list, which the analysis may read otherwise once its types change
    // (`after(int)r(short);`).
    std::vector<bool> agrees(definition.types.size(), false);
    size_t edits_before = edits.size();
    for (const WideParameter& p : d.wide) {
      const std::string& declared = definition.types[p.index];
      std::string promoted = run_.promoted(declared);
      if (promoted.empty() || p.type != promoted || declared == promoted) continue;
      if (!known(declared)) {
        leave(d, "a type its definition names is not declared above it");
        continue;
      }
      std::string text = declared;
      if (!p.name.empty()) text += " " + p.name;
      edits.push_back(Edit{p.begin, p.end, text});
      agrees[p.index] = true;
    }
    if (d.more_after_list && edits.size() > edits_before) {
      edits.resize(edits_before);
      leave_written("a word or mark follows its list");
      continue;
    }
    if (may_be_absent) {
      if (edits.size() > edits_before) {
        edits.resize(edits_before);
        leave(d, ABSENT);
      }
      left_as_written_.push_back(&d);
      continue;
    }
    // Another type of words alone where the definition's may be narrow ("int" where it names a
    // typedef of a header the run does not read, a macro that stands for "int" where it keeps
    // "char") may disagree with the converted definition. A pointer or an array where it keeps a
    // narrow type is another function's declaration, in another program of the run.
    // A pointer whose target's qualifiers differ (`DIR *` where it keeps `const DIR *`) agrees
    // with the old-style definition alone, as some compilers take that.
    for (size_t i = 0; i < agrees.size(); ++i) {
      const std::string& declared = d.list_types[i];
      bool words_alone = std::all_of(declared.begin(), declared.end(), [](char c) { return is_word_char(c) || c == ' '; });
      if ((!agrees[i] && words_alone && !run_.same_type(declared, definition.types[i]) && run_.may_be_narrow(definition.types[i])) ||
          differs_in_qualifiers(declared, definition.types[i])) {
        left_as_written_.push_back(&d);
        break;
      }
    }
  }
  // "int" where no word gives the type, as in the prototypes; not before a name and a list that a
  // word or mark follows, which the analysis may then read as a definition's header.
  if (declares_one && !s.typed && !more_after_a_list) edits.insert(edits.begin(), Edit{s.declarators_at, s.declarators_at, "int "});
  declaration_edits_.insert(declaration_edits_.end(), edits.begin(), edits.end());
}

void Rewriter::emit(const char* data, size_t size) {
  if (size == 0) return;
  output_bytes(data, size);
  char before = last_byte_;
  last_byte_ = data[size - 1];
  // The output's line so far: whether it is blanks and tabs alone.
  const char* newline = static_cast<const char*>(memrchr(data, '\n', size));
  if (newline != nullptr) {
    crlf_ = (newline > data ? newline[-1] : before) == '\r';
    blank_line_.clear();
    line_is_blank_ = true;
    size -= static_cast<size_t>(newline + 1 - data);
    data = newline + 1;
  }
  for (size_t i = 0; i < size && line_is_blank_; ++i) {
    if (data[i] != ' ' && data[i] != '\t') {
      line_is_blank_ = false;
      blank_line_.clear();
    } else if (blank_line_.size() < 256) {
      blank_line_.push_back(data[i]);
    }
  }
}

void Rewriter::write_up_to(const char* data, int64_t data_at, int64_t limit, bool at_end) {
  for (;;) {
    // The next edit of the two series, by offset; the first reading's first at the same offset.
    // An edit that begins inside one before it is passed over.
    const Edit* edit = nullptr;
    bool from_findings = false;
    while (next_edit_ < findings_.edits.size() && findings_.edits[next_edit_].begin < written_) ++next_edit_;
    while (next_declaration_edit_ < declaration_edits_.size() &&
           declaration_edits_[next_declaration_edit_].begin < written_) {
      ++next_declaration_edit_;
    }
    if (next_edit_ < findings_.edits.size()) {
      edit = &findings_.edits[next_edit_];
      from_findings = true;
    }
    if (next_declaration_edit_ < declaration_edits_.size() &&
        (edit == nullptr || declaration_edits_[next_declaration_edit_].begin < edit->begin)) {
      edit = &declaration_edits_[next_declaration_edit_];
      from_findings = false;
    }
    bool due = edit != nullptr && (edit->begin < limit || (at_end && edit->begin <= limit));
    int64_t until = due ? edit->begin : limit;
    if (until > written_) {
      emit(data + (written_ - data_at), static_cast<size_t>(until - written_));
      written_ = until;
    }
    if (!due) break;
    if (edit->own_line) {
      // On a line of its own: after the line's blanks, which the line after it gets again. Its
      // line ends as the last one written does ("\r\n" in a file written so), or on the first
      // line as the input's first line does.
      std::string_view line_end = crlf_ ? "\r\n" : "\n";
      if (!line_is_blank_) emit(line_end.data(), line_end.size());
      std::string indent = line_is_blank_ ? blank_line_ : std::string();
      emit(edit->text.data(), edit->text.size());
      emit(line_end.data(), line_end.size());
      emit(indent.data(), indent.size());
    } else {
      // A word written right after one ("register*f" gets "int ") stands apart from it.
      if (!edit->text.empty() && is_word_char(edit->text[0]) && is_word_char(last_byte_)) emit(" ", 1);
      emit(edit->text.data(), edit->text.size());
    }
    written_ = edit->end;  // the bytes it replaces are passed over, in later blocks too
    if (from_findings) {
      ++next_edit_;
    } else {
      ++next_declaration_edit_;
    }
  }
}

void Rewriter::count_lines(const char* data, int64_t data_at, int64_t limit) {
  while (next_left_ < left_.size() && left_[next_left_].offset < limit) {
    Left& left = left_[next_left_++];
    int64_t to = std::max(left.offset, counted_to_);
    line_ += count_newlines(data + (counted_to_ - data_at), data + (to - data_at));
    counted_to_ = to;
    left.message.line = line_;
  }
  if (next_left_ == left_.size()) return;  // no line is needed any more
  line_ += count_newlines(data + (counted_to_ - data_at), data + (limit - data_at));
  counted_to_ = limit;
}
