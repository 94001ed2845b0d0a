#include "convert/rewriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "convert/declarators.h"
#include "convert/parameter_types.h"
#include "language/c_words.h"
#include "language/char_classes.h"
#include "output/writer.h"
#include "reader/byte_scan.h"

namespace {

// The texts of the marks, one character each, at their own codes.
constexpr auto MARK_TEXTS = [] {
  struct Texts {
    char at[256];
  } texts{};
  for (int c = 0; c < 256; ++c) texts.at[c] = static_cast<char>(c);
  return texts;
}();

// The newlines from `p` to `end`, 64 bytes at a time.
int64_t count_newlines(const char* p, const char* end) {
  const unsigned char* q = reinterpret_cast<const unsigned char*>(p);
  const unsigned char* stop = reinterpret_cast<const unsigned char*>(end);
  int64_t lines = 0;
  while (q < stop) {
    unsigned n = byte_scan::stretch_length(q, stop);
    lines += byte_scan::count_bits(byte_scan::newlines_of(q, n));
    q += n;
  }
  return lines;
}

ListToken list_token(const WalkStatement& s, const WalkToken& t) {
  switch (t.kind) {
    case WalkToken::NAME:
    case WalkToken::NUMBER: return ListToken{s.text(t), true};
    case WalkToken::LITERAL: return ListToken{"\"\"", false};
    default: return ListToken{std::string_view(&MARK_TEXTS.at[static_cast<unsigned char>(t.mark)], 1), false};
  }
}

}  // namespace

Rewriter::Rewriter(const RunDefinitions& run, size_t file, std::vector<FileMessage>& messages)
    : run_(run), file_(file), findings_(run.files[file]), messages_(messages) {}

int Rewriter::write(int fd, unsigned char* buffer, size_t capacity) {
  WalkListener listener;
  listener.context = this;
  listener.statement_begins = [](void* self, int64_t offset, bool) { static_cast<Rewriter*>(self)->hold_from_ = offset; };
  listener.statement = [](void* self, const WalkStatement* s) { static_cast<Rewriter*>(self)->statement(s); };
  listener.body_opens = [](void* self, int64_t offset) { return static_cast<Rewriter*>(self)->body_opens(offset); };
  listener.define = [](void* self, std::string_view name, const std::vector<std::string>&, std::string_view) {
    static_cast<Rewriter*>(self)->known_names_.at(name, NameTable<bool>::hash_of(name)) = true;
  };
  SourceWalker walker(listener, &run_.type_names);
  for (;;) {
    ssize_t n = read(fd, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    const char* data = reinterpret_cast<const char*>(buffer);
    pending_.append(data, static_cast<size_t>(n));
    walker.feed(data, static_cast<size_t>(n), read_to_);
    read_to_ += n;
    write_up_to(hold_from_ >= 0 ? hold_from_ : read_to_, false);
  }
  walker.finish();
  write_up_to(read_to_, true);
  return 0;
}

void Rewriter::statement(const WalkStatement* s) {
  if (s != nullptr && !s->ends_in_body) rewrite_declaration(*s);
  if (s != nullptr && !s->in_body) note_names(*s);
  hold_from_ = -1;
}

void Rewriter::note_names(const WalkStatement& s) {
  int depth = 0;
  for (size_t i = 0; i < s.count; ++i) {
    if (s.is(i, '(')) ++depth;
    if (s.is(i, ')')) --depth;
    if (!s.is_name(i)) continue;
    std::string_view word = s.text(s.tokens[i]);
    known_names_.at(word, NameTable<bool>::hash_of(word)) = true;
    if (depth == 0 && (word == "struct" || word == "union" || word == "enum") && s.is_name(i + 1)) {
      std::string_view tag = s.text(s.tokens[i + 1]);
      known_tags_.at(tag, NameTable<bool>::hash_of(tag)) = true;
    }
  }
}

bool Rewriter::is_known(std::string_view type) const {
  bool after_tag_word = false;
  for (size_t i = 0; i < type.size();) {
    if (!char_classes.word[static_cast<unsigned char>(type[i])]) {
      ++i;
      continue;
    }
    size_t begin = i;
    while (i < type.size() && char_classes.word[static_cast<unsigned char>(type[i])]) ++i;
    std::string_view word = type.substr(begin, i - begin);
    bool tag = after_tag_word;
    after_tag_word = word == "struct" || word == "union" || word == "enum";
    if (tag) {
      if (known_tags_.find(word, NameTable<bool>::hash_of(word)) == nullptr) return false;
      continue;
    }
    if (after_tag_word || is_type_keyword(word) || (word[0] >= '0' && word[0] <= '9')) continue;
    if (known_names_.find(word, NameTable<bool>::hash_of(word)) == nullptr) return false;
  }
  return true;
}

int64_t Rewriter::body_opens(int64_t offset) {
  const std::vector<FileBody>& bodies = findings_.bodies;
  while (next_body_ < bodies.size() && bodies[next_body_].open < offset) ++next_body_;
  if (next_body_ < bodies.size() && bodies[next_body_].open == offset && !bodies[next_body_].declares) {
    return bodies[next_body_].end;
  }
  return -1;
}

void Rewriter::leave(const WalkStatement& s, size_t name, const std::string& reason) {
  const WalkToken& t = s.tokens[name];
  // Its line: the bytes of its statement are still held.
  int64_t line = pending_line_ + count_newlines(pending_.data(), pending_.data() + (t.begin - pending_at_));
  messages_.push_back(FileMessage{line, std::string(s.text(t)), "declaration left as it is: " + reason});
}

void Rewriter::rewrite_declaration(const WalkStatement& s) {
  size_t specifiers = 0;
  std::vector<Declarator> declarators;
  if (!read_declarators(s, specifiers, declarators)) return;
  // A definition's header, old-style declarations and all, is the first reading's alone, and so
  // is any other statement it rewrites.
  for (size_t e = next_edit_; e < findings_.edits.size() && findings_.edits[e].begin < s.end; ++e) {
    if (findings_.edits[e].begin >= s.begin) return;
  }
  const std::vector<std::pair<int64_t, int64_t>>& definitions = findings_.definition_bodies;
  while (next_definition_ < definitions.size() && definitions[next_definition_].second >= 0 &&
         definitions[next_definition_].second < s.begin) {
    ++next_definition_;
  }
  for (size_t d = next_definition_; d < definitions.size() && definitions[d].second < s.end; ++d) {
    if (definitions[d].second >= s.begin) return;
  }
  std::vector<Edit> edits;
  bool declares_one = false;  // a function the run defines, as its definition declares it
  std::vector<ListToken> list;
  std::vector<ListParameter> parameters;
  for (const Declarator& d : declarators) {
    if (d.name == Declarator::NONE || (d.list_open == Declarator::NONE && !d.macro_after_name)) continue;
    DefinitionLookup found = run_.lookup(s.text(s.tokens[d.name]), file_);
    if (found.outcome == DefinitionLookup::NONE) continue;
    if (d.macro_after_name) {
      leave(s, d.name, "a macro builds it");
      continue;
    }
    bool empty = d.list_close == d.list_open + 1;
    if (s.has_directive) {
      leave(s, d.name, "a directive line inside it");
      continue;
    }
    if (found.outcome == DefinitionLookup::DISAGREE) {
      leave(s, d.name, "the definitions disagree");
      continue;
    }
    if (found.outcome == DefinitionLookup::OLD_STYLE) {
      if (empty) leave(s, d.name, "its definition stays in old style");
      continue;
    }
    if (found.outcome == DefinitionLookup::CALLED_OTHERWISE) {
      if (empty) leave(s, d.name, "calls to it disagree with its definition");
      continue;
    }
    const FileDefinition& definition = *found.definition;
    declares_one = true;
    const WalkToken& open = s.tokens[d.list_open];
    const WalkToken& close = s.tokens[d.list_close];
    if (empty) {
      // "()" gets the definition's types, where every type they name is known here: a tag that
      // no statement above names would be another type, and an unknown name no type at all.
      std::string types = joined_types(definition.types);
      if (!is_known(types)) {
        leave(s, d.name, "a type its definition names is not declared above it");
        continue;
      }
      edits.push_back(Edit{open.end, close.begin, std::move(types)});
      continue;
    }
    if (definition.form != DefinitionForm::PROTOTYPE) continue;
    list.clear();
    for (size_t i = d.list_open + 1; i < d.list_close; ++i) list.push_back(list_token(s, s.tokens[i]));
    if (!read_parameters(list, parameters) || parameters.size() != definition.types.size()) continue;
    // A promoted type where the definition keeps the narrow one gets the narrow one.
    for (size_t i = 0; i < parameters.size(); ++i) {
      const ListParameter& p = parameters[i];
      const std::string& declared = definition.types[i];
      std::string promoted = promoted_type(declared);
      if (promoted.empty() || p.type != promoted || declared == promoted) continue;
      if (!is_known(declared)) {
        leave(s, d.name, "a type its definition names is not declared above it");
        continue;
      }
      std::string text = declared;
      if (p.name != ListParameter::NONE) text += " " + std::string(list[p.name].text);
      edits.push_back(Edit{s.tokens[d.list_open + 1 + p.first].begin, s.tokens[d.list_open + p.end].end, text});
    }
  }
  if (declares_one) {
    // "int" where no word gives the type, as in the prototypes.
    bool typed = false;
    for (size_t i = 0; i < specifiers; ++i) {
      typed = typed || s.tokens[i].kind != WalkToken::NAME || !gives_no_type(s.text(s.tokens[i]));
    }
    if (!typed && !declarators.empty()) {
      int64_t at = s.tokens[declarators.front().first].begin;
      edits.insert(edits.begin(), Edit{at, at, "int "});
    }
  }
  declaration_edits_.insert(declaration_edits_.end(), edits.begin(), edits.end());
}

void Rewriter::emit(const char* data, size_t size) {
  if (size == 0) return;
  output_bytes(data, size);
  // The output's line so far: whether it is blanks and tabs alone.
  const char* newline = static_cast<const char*>(memrchr(data, '\n', size));
  if (newline != nullptr) {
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

void Rewriter::write_up_to(int64_t limit, bool at_end) {
  int64_t written = pending_at_;
  for (;;) {
    // The next edit of the two series, by offset; the first reading's first at the same offset.
    const Edit* edit = nullptr;
    bool from_findings = false;
    while (next_edit_ < findings_.edits.size() && findings_.edits[next_edit_].begin < written) ++next_edit_;
    while (next_declaration_edit_ < declaration_edits_.size() &&
           declaration_edits_[next_declaration_edit_].begin < written) {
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
    bool due = edit != nullptr && (edit->begin < limit || (at_end && edit->begin <= limit)) && edit->end <= read_to_;
    int64_t until = due ? edit->begin : limit;
    if (until > written) {
      emit(pending_.data() + (written - pending_at_), static_cast<size_t>(until - written));
      written = until;
    }
    if (!due) break;
    if (edit->own_line) {
      // On a line of its own: after the line's blanks, which the line after it gets again.
      if (!line_is_blank_) emit("\n", 1);
      std::string indent = line_is_blank_ ? blank_line_ : std::string();
      emit(edit->text.data(), edit->text.size());
      emit("\n", 1);
      emit(indent.data(), indent.size());
    } else {
      emit(edit->text.data(), edit->text.size());
    }
    written = edit->end;
    changed_ = true;
    if (from_findings) {
      ++next_edit_;
    } else {
      ++next_declaration_edit_;
    }
  }
  pending_line_ += count_newlines(pending_.data(), pending_.data() + (written - pending_at_));
  pending_.erase(0, static_cast<size_t>(written - pending_at_));
  pending_at_ = written;
}
