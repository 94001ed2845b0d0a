#include "convert/converter.h"

#include <algorithm>
#include <cstring>

#include "analysis/parameter_parser.h"
#include "convert/header_rewrite.h"
#include "convert/parameter_types.h"
#include "convert/run_definitions.h"
#include "convert/source_walker.h"
#include "language/c_words.h"
#include "language/char_classes.h"
#include "reader/word_scanner.h"

namespace {

// The output line before a rewritten list is kept up to this length; past it, only its width.
constexpr size_t LINE_KEPT = 4096;

constexpr std::string_view IMPLICIT_INT = "int ";

// The storage class, return type and name of a definition as a prototype writes them, with "int"
// where no word gives the type.
std::string head_of(const Definition& found, bool (*no_type)(void*, std::string_view), void* context) {
  std::vector<ListToken> tokens;
  size_t implicit_int = implicit_int_index(found.declaration, no_type, context);
  for (size_t i = 0; i < found.declaration.size(); ++i) {
    if (i == implicit_int) tokens.push_back(ListToken{"int", true});
    Token t = found.declaration[i];
    if (t.length == 0) continue;
    std::string_view text = token_texts.view(t);
    tokens.push_back(ListToken{text, is_word_char(text[0])});
  }
  return spell_type(tokens, ListParameter::NONE);
}

// Whether `type` holds only what a type is written with: words, blanks, "*", parentheses and
// commas, and anything between brackets (an array's size).
bool is_type_text(const std::string& type) {
  int brackets = 0;
  for (char c : type) {
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    if (brackets > 0 || c == ']') continue;
    if (!(is_word_char(c) || c == ' ' || c == '*' || c == '(' || c == ')' || c == ',' || c == '.')) return false;
  }
  return brackets == 0;
}

// Whether the word before the definition's name is "struct", "union" or "enum": the name is then
// the tag of the type, and what follows no function's parameter list.
bool names_a_tag(const Definition& found) {
  // The name is the last word of its text (one that a list gives the name may come after it).
  std::string_view before;
  bool after_tag_word = false;
  for (Token t : found.declaration) {
    if (t.length == 0) continue;
    std::string_view text = token_texts.view(t);
    if (text == found.name) after_tag_word = before == "struct" || before == "union" || before == "enum";
    before = text;
  }
  return after_tag_word;
}

// Whether the words before a definition's list show that the reading has lost its way before
// it: a bracket or a number among them (`int f(int a[)(a, b)`, `0 t(a)`), or a group right
// before the list that is more
// than the name in parentheses (`int (getc)(fp)` is one; `f()(a)`, a function that returns one,
// is not), or one that a group, a name that may be a function's or a macro's, or anything else
// stands before (`f(x) f(name)(a)`, `f(name)(a)`, bytes no word holds): a type word, "*" or
// nothing stands there.
bool reading_lost_its_way(TokenSpan declaration) {
  for (Token t : declaration) {
    char first = t.length != 0 ? token_texts.first(t) : ' ';
    if (first == '[' || first == ']' || (first >= '0' && first <= '9')) return true;
  }
  size_t n = declaration.size();
  if (n == 0 || token_texts.view(declaration[n - 1]) != ")") return false;
  size_t open = n - 1;
  size_t names = 0;
  while (open-- > 0) {
    std::string_view text = token_texts.view(declaration[open]);
    if (text == "(") break;
    if (text == "*") continue;
    if (text.empty() || !is_name_start(text[0])) return true;
    ++names;
  }
  if (open == static_cast<size_t>(-1) || names != 1) return true;
  for (size_t k = 0; k < open; ++k) {
    if (token_texts.view(declaration[k]) == "(") return true;
  }
  if (open == 0) return false;
  std::string_view before = token_texts.view(declaration[open - 1]);
  return !(before == "*" || is_type_keyword(before) || gives_no_type(before));
}

// Whether the reading reads a header that it read again after a list it does not continue (a
// glued macro call's) as a definition again once converted. With its declarations' ";" gone,
// the words from the statement's start and then the converted list, of `list_words` words, are
// more declarations of that list, until the body's "{": only an open declaration that the
// reading takes there for a glued header is read again (`int g(int b)`; not `g(int b)` nor
// `float (c)(int a, int b)`). The reading's own open declaration tells, and one that is not
// balanced tells no.
bool read_again_once_converted(TokenSpan declaration, size_t list_words) {
  static OpenDeclaration open;  // large: kept from one header to the next
  open.start();
  Word word;
  auto add = [&](std::string_view text) {
    word.refer_to(text.empty() ? "" : text.data(), text.size());
    open.add(word, 0);
  };
  for (Token t : declaration) add(token_texts.view(t));
  add("(");
  for (size_t i = 0; i < list_words; ++i) add("x");
  add(")");
  return !open.unbalanced && open.is_glued_header();
}

// The words of a converted list, as the reading counts them: each name or number one, each
// other byte one, blanks and comments none. No fewer than the reading counts.
size_t list_words(std::string_view text) {
  size_t words = 0;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t close = text.find("*/", i + 2);
      i = close == std::string_view::npos ? text.size() : close + 2;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      size_t newline = text.find('\n', i);
      i = newline == std::string_view::npos ? text.size() : newline + 1;
    } else if (is_whitespace(c)) {
      ++i;
    } else {
      ++words;
      if (is_word_char(c)) {
        while (i < text.size() && is_word_char(text[i])) ++i;
      } else {
        ++i;
      }
    }
  }
  return words;
}

// The parameters that a definition's prototype list declares: "void" alone declares none.
size_t parameter_count(const Definition& found) {
  size_t commas = 0;
  size_t words = 0;
  int depth = 0;
  bool only_void = true;
  for (Token t : found.parameters) {
    if (t.length == 0) continue;
    std::string_view text = token_texts.view(t);
    if (text == "(" || text == "[") ++depth;
    if ((text == ")" || text == "]") && depth > 0) --depth;
    if (text == "," && depth == 0) ++commas;
    only_void = only_void && text == "void";
    ++words;
  }
  return words == 0 || only_void ? 0 : commas + 1;
}

}  // namespace

void Converter::start(InputStream& in, FileFindings& findings, SourceWalker* walker, const RunDefinitions* run) {
  in_ = &in;
  run_ = run;
  findings_ = &findings;
  walker_ = walker;
  taken_to_ = 0;
  walked_to_ = 0;
  newline_taken_ = false;
  last_taken_ = 0;
  hold_from_ = -1;
  held_.clear();
  line_.clear();
  line_too_long_ = false;
  line_columns_ = 0;
  line_begin_ = 0;
  in.before_refill = &Converter::take_block;
  in.watcher = this;
}

int64_t Converter::read_to() const { return offset_of(*in_, in_->pos); }

void Converter::take_block(void* self, const InputStream& in) {
  static_cast<Converter*>(self)->take_block_up_to(offset_of(in, in.end));
}

std::string_view Converter::block_bytes(int64_t begin, int64_t end) const {
  const unsigned char* first = in_->buffer + 1 + (begin - in_->offset);
  return std::string_view(reinterpret_cast<const char*>(first), static_cast<size_t>(end - begin));
}

void Converter::take_block_up_to(int64_t offset) {
  if (offset <= taken_to_) return;
  std::string_view bytes = block_bytes(taken_to_, offset);
  walk_up_to(offset);
  if (!newline_taken_) {
    size_t newline = bytes.find('\n');
    if (newline != std::string_view::npos) {
      newline_taken_ = true;
      findings_->first_line_crlf = (newline > 0 ? bytes[newline - 1] : last_taken_) == '\r';
    }
  }
  last_taken_ = bytes.back();
  if (holding()) {
    held_.append(bytes);
  } else {
    pass_on(bytes, taken_to_);
  }
  taken_to_ = offset;
}

void Converter::walk_up_to(int64_t offset) {
  if (walker_ == nullptr || offset <= walked_to_) return;
  std::string_view bytes = block_bytes(walked_to_, offset);
  walker_->feed(bytes.data(), bytes.size(), walked_to_);
  walked_to_ = offset;
}

void Converter::pass_on(std::string_view bytes, int64_t offset) {
  // The last line so far, for aligning a list written one parameter per line.
  if (const void* newline = memrchr(bytes.data(), '\n', bytes.size())) {
    size_t after = static_cast<size_t>(static_cast<const char*>(newline) - bytes.data()) + 1;
    line_.clear();
    line_too_long_ = false;
    line_columns_ = 0;
    line_begin_ = offset < 0 ? -1 : offset + static_cast<int64_t>(after);
    bytes.remove_prefix(after);
  }
  line_columns_ = columns_after(bytes, line_columns_);
  if (line_too_long_ || line_.size() + bytes.size() > LINE_KEPT) {
    line_too_long_ = true;
    line_.clear();
  } else {
    line_.append(bytes);
  }
}

void Converter::open_list(int64_t offset) {
  int64_t from = offset + 1;  // the "(" itself stays
  if (holding()) {
    release_to(from, true);
    return;
  }
  if (from < taken_to_) return;  // already written out: this list cannot be rewritten
  take_block_up_to(from);
  hold_from_ = from;
  held_.clear();
}

void Converter::release_to(int64_t offset, bool keep_holding) {
  if (!holding()) {
    if (offset > taken_to_) take_block_up_to(std::min(offset, read_to()));
    return;
  }
  // The held bytes before `offset` are passed on; past what is held, the buffer's.
  int64_t held_end = hold_from_ + static_cast<int64_t>(held_.size());
  size_t from_held = static_cast<size_t>(std::clamp(offset, hold_from_, held_end) - hold_from_);
  pass_on(std::string_view(held_).substr(0, from_held), hold_from_);
  held_.erase(0, from_held);
  hold_from_ += static_cast<int64_t>(from_held);
  if (!keep_holding) {
    pass_on(held_, hold_from_);
    held_.clear();
    hold_from_ = -1;
    if (offset > taken_to_) take_block_up_to(std::min(offset, read_to()));
    return;
  }
  if (offset > taken_to_) {
    // Bytes still in the buffer before `offset`: out with them, and hold from there.
    hold_from_ = -1;
    take_block_up_to(offset);
    hold_from_ = offset;
  }
}

DefinitionConsumer Converter::consumer() {
  DefinitionConsumer consumer;
  consumer.context = this;
  consumer.tracks_positions = true;
  consumer.gives_no_type = &Converter::gives_no_type;
  consumer.definition = [](void* self, const Definition& found) {
    static_cast<Converter*>(self)->rewrite_definition(found);
  };
  consumer.list_opens = [](void* self, int64_t offset) { static_cast<Converter*>(self)->open_list(offset); };
  consumer.statement_begins = [](void* self, int64_t words_given_back_at) {
    static_cast<Converter*>(self)->at_statement(words_given_back_at);
  };
  consumer.body_found = [](void* self, int64_t offset) { static_cast<Converter*>(self)->walk_up_to(offset); };
  return consumer;
}

bool Converter::gives_no_type(void* self, std::string_view word) {
  const RunDefinitions* run = static_cast<Converter*>(self)->run_;
  return run != nullptr && run->stands_for_no_type(word);
}

void Converter::at_statement(int64_t words_given_back_at) {
  bool given_back = words_given_back_at >= 0;
  statement_given_back_ = given_back;
  release_to(given_back ? words_given_back_at : read_to(), given_back);
}

void Converter::rewrite_definition(const Definition& found) {
  FileDefinition learnt;
  learnt.name.assign(found.name);
  learnt.is_static = found.storage == StorageClass::STATIC;
  learnt.head = head_of(found, &Converter::gives_no_type, this);
  learnt.implicit_int = found.implicit_int_at >= 0;
  learnt.statement_begin = found.statement_begin;
  learnt.body_open = found.body_open;
  learnt.line = found.line;
  size_t index = findings_->definitions.size();
  findings_->definition_bodies.emplace_back(found.body_open, found.statement_begin);
  auto leave = [&](std::string reason) {
    findings_->messages.push_back(FileMessage{found.line, learnt.name, "left in old style: " + reason});
  };
  // "int" where no word gives the return type, for a definition in prototype form once converted.
  auto write_implicit_int = [&] {
    if (found.implicit_int_at >= 0) {
      Edit edit{found.implicit_int_at, found.implicit_int_at, std::string(IMPLICIT_INT), index};
      edit.implicit_int = true;
      findings_->edits.push_back(std::move(edit));
    }
  };
  bool readable = holding() && hold_from_ == found.list_open + 1 && found.body_open >= taken_to_;
  // No function is defined where a macro builds the header, or where the name is a tag's
  // ("union PREFIX(fail_stack_elt) {", whose tag a macro call makes): nothing of it is known.
  // Nor where a macro with a parameter list of that name is defined above it, whose parameters
  // do not take the list's one for one: the header is the macro's call (`YYPARSE_DECL()`, which
  // stands for `yyparse(void)`), and only an old-style one is told of.
  bool macros_call = !found.name.empty() && walker_ != nullptr &&
                     findings_->declarations.function_macros.may_call(found.name, found.list_open, parameter_count(found),
                                                                      {walker_->arms(), walker_->first_arms()});
  const char* not_a_function = found.header_is_macro ? "its name is a macro's"
                               : names_a_tag(found)  ? "its name is a tag's"
                               : macros_call         ? "its name is a macro's"
                                                     : nullptr;
  if (not_a_function != nullptr) {
    bool told = !macros_call || found.header_is_macro || found.has_declarations || found.names_only;
    if (readable && told) leave(not_a_function);
    release_to(read_to(), false);
    return;
  }
  // Nor where no identifier names it (its last word holds bytes no identifier does): what its
  // header reads as once rewritten is not known either.
  if (found.name.empty()) {
    if (readable && (found.has_declarations || found.names_only)) leave("it has no name");
    release_to(read_to(), false);
    return;
  }
  // No header is rewritten where the reading has lost its way before its list.
  bool lost = reading_lost_its_way(found.declaration);
  bool old_style = found.has_declarations || found.names_only;
  if (readable && lost && old_style) {
    leave("the text before it reads as part of its header");
    findings_->definitions.push_back(std::move(learnt));
    release_to(read_to(), false);
    return;
  }
  // Its header is not all held, or in prototype form where the reading lost its way: it stays
  // as it is, and declares nothing.
  if (!readable || lost) {
    findings_->definitions.push_back(std::move(learnt));
    release_to(read_to(), false);
    return;
  }
  // The header's text: what is held, then what the buffer has up to the body's "{".
  take_block_up_to(found.body_open);
  const std::string& text = held_;
  if (found.list_is_macro) {
    learnt.form = DefinitionForm::LIST_MACRO;
    learnt.types.emplace_back(token_texts.view(found.parameters[1]));
  } else if (!found.has_declarations && !found.names_only) {
    if (prototype_list_types(text, learnt.types)) learnt.form = DefinitionForm::PROTOTYPE;
  } else {
    ListPlace place;
    std::string line;
    if (!line_too_long_) place.before = &line_;
    place.columns = line_columns_;
    if (found.implicit_int_at >= 0) {
      // The "int" written before the name moves the list on its line.
      if (place.before != nullptr && line_begin_ >= 0 && found.implicit_int_at >= line_begin_ &&
          found.implicit_int_at - line_begin_ <= static_cast<int64_t>(line_.size())) {
        line = line_;
        size_t at = static_cast<size_t>(found.implicit_int_at - line_begin_);
        // After a word, as the rewriter writes it: apart from it.
        bool apart = at > 0 && is_word_char(line[at - 1]);
        line.insert(at, apart ? " " + std::string(IMPLICIT_INT) : std::string(IMPLICIT_INT));
        place.before = &line;
        place.columns = columns_after(line, 0);
      } else {
        place.before = nullptr;
        place.columns += IMPLICIT_INT.size();
      }
    }
    HeaderRewrite rewrite = rewrite_header(text, found.has_declarations, place);
    // The list as written must read back with the types it was written with: the next
    // conversion reads them from it.
    if (rewrite.outcome == HeaderRewrite::REWRITTEN &&
        (!prototype_list_types(rewrite.text + ")", read_back_) || read_back_ != rewrite.types)) {
      rewrite.outcome = HeaderRewrite::LEFT;
      rewrite.reason = "its list would not read back with the types it declares";
    }
    // A parameter's declaration holds no initializer nor anything else but a type's words and
    // marks (an array's size aside): `p(=);` is no declaration the walk reads as one.
    if (rewrite.outcome == HeaderRewrite::REWRITTEN &&
        !std::all_of(rewrite.types.begin(), rewrite.types.end(), is_type_text)) {
      rewrite.outcome = HeaderRewrite::LEFT;
      rewrite.reason = "a declaration it cannot split";
    }
    // Nor one whose words were read again after a list that it does not continue (`int f(int a)
    // g(b) int b; {`), where the reading would not read them again once converted: with its
    // declarations' ";" gone, nothing ends the statement before it.
    if (rewrite.outcome == HeaderRewrite::REWRITTEN && statement_given_back_ && found.has_declarations &&
        !read_again_once_converted(found.declaration, list_words(rewrite.text))) {
      rewrite.outcome = HeaderRewrite::LEFT;
      rewrite.reason = "the text before it reads as part of its header";
    }
    if (rewrite.outcome == HeaderRewrite::NO_DEFINITION) {
      release_to(read_to(), false);  // as written, and nothing of it is known
      return;
    }
    if (rewrite.outcome == HeaderRewrite::LEFT) {
      leave(rewrite.reason);
    } else if (rewrite.outcome == HeaderRewrite::NOT_OLD_STYLE) {
      learnt.form = DefinitionForm::PROTOTYPE;  // an empty list
    } else {
      learnt.form = DefinitionForm::PROTOTYPE;
      learnt.types = std::move(rewrite.types);
      learnt.names_alone = !found.has_declarations;
      learnt.undeclared = std::move(rewrite.undeclared);
      write_implicit_int();
      int64_t begin = found.list_open + 1;
      findings_->edits.push_back(Edit{begin, begin + static_cast<int64_t>(rewrite.replaced), rewrite.text, index});
      pass_on(rewrite.text, -1);
      // What follows the rewritten part up to the "{" stays: the blanks and comments before the
      // body.
      pass_on(std::string_view(text).substr(rewrite.replaced), begin + static_cast<int64_t>(rewrite.replaced));
      held_.clear();
      hold_from_ = -1;
      findings_->definitions.push_back(std::move(learnt));
      return;
    }
  }
  if (learnt.form != DefinitionForm::OLD_STYLE) write_implicit_int();
  findings_->definitions.push_back(std::move(learnt));
  release_to(read_to(), false);
}

void Converter::finish() {
  release_to(read_to(), false);
  take_block_up_to(offset_of(*in_, in_->end));
  if (walker_ != nullptr) walker_->finish();
  in_->before_refill = nullptr;
  in_->watcher = nullptr;
}
