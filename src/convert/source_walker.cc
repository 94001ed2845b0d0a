/*
 * Turns tokens and directive lines into statements, bodies, calls and uses of values, told to a
 * listener through callbacks. token() routes by the innermost context: file level or a linkage
 * block goes to file_level_token, a function body to body_token, and an aggregate or initializer
 * has its braces counted on the spot. contexts_ and brace_depths_ are pushed and popped together,
 * so the last depth belongs to the last context. In a body, hold() may delay tokens until
 * release_held() replays them through body_token. directive_line() numbers the conditional arms
 * and sets dead_, on which token() drops what it is given. finish() comes last, since it hands on
 * what is still pending.
 */
#include "convert/source_walker.h"

#include <algorithm>
#include <limits>

#include "convert/name_set.h"
#include "language/c_words.h"
#include "language/char_classes.h"

// The walk's structure: statements, bodies and calls from the tokens that the reading of bytes
// hands it (see source_walker_bytes.cc), and the directive lines' conditionals and macros.

// Words that a "(" follows without making a call: statements and operators, and the words of
// types and declarations.
bool SourceWalker::is_keyword(std::string_view word) {
  switch (word.size()) {
    case 2: return word == "if" || word == "do";
    case 3: return word == "for";
    case 4: return word == "else" || word == "case" || word == "goto" || word == "auto";
    case 5: return word == "while" || word == "break" || word == "_Bool";
    case 6:
      return word == "switch" || word == "return" || word == "sizeof" || word == "static" ||
             word == "extern" || word == "inline" || word == "typeof";
    case 7: return word == "default" || word == "typedef" || word == "_Atomic" || word == "alignof";
    case 8: return word == "continue" || word == "register" || word == "_Alignof" || word == "_Generic";
    case 10: return word == "__typeof__" || word == "__inline__" || word == "__alignof__";
    case 13: return word == "__attribute__" || word == "__extension__";
    default: return word == "__asm__" || word == "__asm" || word == "asm" || word == "__typeof" ||
                    word == "__attribute";
  }
}

SourceWalker::SourceWalker(const WalkListener& listener, const WalkNames& names) : listener_(listener), names_(names) {}

// A null set and an empty one both hold nothing, so a caller need not fill in every set of names.
bool SourceWalker::holds(const NameSet* names, std::string_view word) {
  return names != nullptr && !names->empty() && names->contains(word);
}

bool SourceWalker::opens_declaration(std::string_view word) const {
  // A type keyword or a storage class, or else a typedef name; statements most often begin with
  // a word that is none, and a keyword's length tells which few it may be.
  switch (word.size()) {
    case 2:
      // The words answered with false here skip the two lookups at the end, which a statement's
      // first word would otherwise cost.
      if (word == "if") return false;
      break;
    case 3:
      if (word == "int") return true;
      if (word == "for") return false;
      break;
    case 4:
      if (word == "char" || word == "enum" || word == "long" || word == "void" || word == "auto") return true;
      break;
    case 5:
      if (word == "const" || word == "float" || word == "short" || word == "union" || word == "_Bool") return true;
      if (word == "while" || word == "break") return false;
      break;
    case 6:
      if (word == "double" || word == "signed" || word == "struct" || word == "extern" || word == "static") return true;
      if (word == "return") return false;
      break;
    case 7:
      if (word == "typedef") return true;
      break;
    case 8:
      if (word == "unsigned" || word == "volatile" || word == "register") return true;
      break;
    default: break;
  }
  return holds(names_.header_types, word) || holds(names_.own_types, word);
}

// Asked about a word that opens_declaration() did not recognise: it may still be a typedef name
// from a header that was not read, so the tokens after it have to decide.
bool SourceWalker::may_open_declaration(std::string_view word) const {
  return !word.empty() && is_name_start(word[0]) && !is_keyword(word) &&
         !holds(names_.statement_macros, word);
}

// Returns true where the token was kept, and the caller must then do nothing with it. On false,
// what was held has been replayed and the caller goes on with this token itself. `foo_t
// *bar(int);` passes from WORDS to LIST at its "(" and to CLOSED at its ")", and the ";" releases
// it as a declaration; `lock(x);` has one name before its "(" and is released there as a
// statement.
bool SourceWalker::hold(const WalkToken& t, std::string_view text) {
  bool name = t.kind == WalkToken::NAME;
  auto is_mark = [&](char c) { return t.kind == WalkToken::MARK && t.mark == c; };
  bool fits = false;
  switch (held_shape_) {
    case HeldShape::WORDS:
      // A word alone on its line before the rest is a macro's that ends in a statement of its
      // own, not a type's: `Py_BEGIN_ALLOW_THREADS` before `lock();`.
      if (held_count_ == 1 && newline_after_first_held_) break;
      if (held_count_ == 0 || (name && (!is_keyword(text) || opens_declaration(text))) || is_mark('*')) {
        fits = held_count_ < HELD_LIMIT;
        // An empty macro is held but not counted as a name: with `CTX_STORE parser_init(p);` the
        // count is 1 at the "(", too few for a type and a function's name, so it stays a call.
        if (name && !holds(names_.empty_macros, text)) ++held_names_;
      } else if (is_mark('(')) {
        // The name of the function, after the words of its type.
        const Held& last = held_[held_count_ - 1];
        fits = last.token.kind == WalkToken::NAME && held_names_ >= 2 && !is_keyword(last.text) &&
               !is_type_keyword(last.text);
        // The shape moves on even where the token does not fit; release_held() below puts it back
        // to WORDS.
        held_shape_ = HeldShape::LIST;
        held_depth_ = 1;
      }
      break;
    case HeldShape::LIST:
      // Its parameters, whatever they are, up to the ")" that closes the list.
      fits = !is_mark(';') && !is_mark('{') && !is_mark('}') && held_count_ < HELD_LIMIT;
      // The depth began at 1 for the list's own "(". In `bar(int (*g)(void))` it runs 1, 2, 1, 2,
      // 1, 0, so the last ")" alone closes the list.
      if (is_mark('(')) ++held_depth_;
      if (is_mark(')') && --held_depth_ == 0) held_shape_ = HeldShape::CLOSED;
      break;
    case HeldShape::CLOSED:
      // A ";" or "," after the list makes a declaration of what is held; anything else makes it an
      // ordinary statement.
      release_held(is_mark(';') || is_mark(','));
      return false;
  }
  if (!fits) {
    release_held(false);
    return false;
  }
  if (held_count_ == 0) newline_after_first_held_ = false;
  // Entries past held_count_ are left in place, so that their strings' memory serves the next
  // statement.
  if (held_count_ == held_.size()) held_.emplace_back();
  Held& held = held_[held_count_++];
  held.token = t;
  held.text.assign(text);
  return true;
}

// The held state is cleared before the replay, and `releasing_` keeps body_token from holding the
// same tokens again. No entry of held_ may change during the loop, as each text is passed on from
// there.
void SourceWalker::release_held(bool declaration) {
  size_t count = held_count_;
  held_count_ = 0;
  held_names_ = 0;
  held_depth_ = 0;
  held_shape_ = HeldShape::WORDS;
  releasing_ = true;
  forced_declaration_ = declaration;
  statement_start_ = true;  // as it was when the first was held
  for (size_t i = 0; i < count; ++i) body_token(held_[i].token, held_[i].text);
  releasing_ = false;
  forced_declaration_ = false;
}

// The function whose argument a value ends at `mark`, or empty. In `f(g, (h))` the "," after g
// stands at the call's own depth and gives "f"; the ")" after h is one level deeper and gives
// nothing. A ":" counts for `f(a ? b : c)`. It must be asked before body_token takes the mark,
// which changes the depth.
std::string_view SourceWalker::callee_at(char mark) const {
  if ((mark != ',' && mark != ')' && mark != ':') || open_call_count_ == 0) return {};
  const OpenCall& call = open_calls_[open_call_count_ - 1];
  return call.depth == body_parens_ ? std::string_view(call.name) : std::string_view();
}

// Sums over all the contexts: a linkage block around a body with one nested block open gives 1 + 2
// = 3. A conditional compares this sum at its alternatives with the one at its opening.
int64_t SourceWalker::open_braces() const {
  int64_t braces = 0;
  for (int64_t depth : brace_depths_) braces += depth;
  return braces;
}

// Needs a name_ that is not empty, as its first byte decides between number and name (`0x1F` is a
// number).
void SourceWalker::end_name() {
  bool number = name_[0] >= '0' && name_[0] <= '9';
  token(number ? WalkToken::NUMBER : WalkToken::NAME, 0, name_, name_begin_,
        name_begin_ + static_cast<int64_t>(name_.size()));
  // Cleared after the token was handled, because the token's text is a view of name_.
  name_.clear();
}

// Input may end within a word, after a "/" or on a directive line without a newline. The pending
// word and "/" go first, so that they still reach the statement before it is cut.
void SourceWalker::finish() {
  if (!name_.empty()) end_name();
  if (slash_pending_) {
    slash_pending_ = false;
    token(WalkToken::MARK, '/', {}, slash_at_, slash_at_ + 1);
  }
  if (mode_ == Mode::DIRECTIVE) directive_line();
  if (held_count_ > 0) release_held(false);
  mode_ = Mode::CODE;
  // A statement that nothing ended is cut, its end set past any offset an input can have.
  cut_statement_at(std::numeric_limits<int64_t>::max());
}

void SourceWalker::token(WalkToken::Kind kind, char mark, std::string_view text, int64_t begin,
                         int64_t end) {
  if (dead_) return;
  token_lead_ = lead_;
  // The lead serves one token: the next has none unless it is set again.
  lead_ = -1;
  if (listener_.value != nullptr) {
    if (kind == WalkToken::MARK) {
      // Whether a name is a value shows at the token after it. The mark that follows settles it,
      // and where a word or literal follows instead, the pending name is dropped below.
      if (value_pending_) {
        if (ends_value(mark)) {
          bool in_body = !contexts_.empty() && contexts_.back() == Context::BODY;
          listener_.value(listener_.context, value_name_, in_body && !value_cast_ ? callee_at(mark) : std::string_view());
        }
        value_pending_ = false;
      }
      value_mark_ = mark;
    } else {
      // After a statement's "=", in an initializer, or in a body but for a declaration's
      // declarators.
      Context in = contexts_.empty() ? Context::LINKAGE : contexts_.back();
      value_pending_ = kind == WalkToken::NAME && may_precede_value(value_mark_) &&
                       (collecting_ ? statement_assigns_ || in == Context::INITIALIZER
                                    : in == Context::BODY || in == Context::INITIALIZER) &&
                       !is_keyword(text) && !is_type_keyword(text);
      if (value_pending_) {
        value_name_.assign(text);
        // After a ")" the name may be under a cast, as in `f((fn_t)g)`; the value is then told
        // without its callee.
        value_cast_ = value_mark_ == ')';
      }
      // A word that follows another word directly stands after no mark, so it is not taken for a
      // value.
      value_mark_ = 0;
    }
  }
  WalkToken t{kind, mark, 0, static_cast<uint32_t>(text.size()), begin, end};
  if (contexts_.empty() || contexts_.back() == Context::LINKAGE) {
    file_level_token(t, text);
  } else if (contexts_.back() == Context::BODY) {
    body_token(t, text);
  } else {
    // An aggregate's body or an initializer: only its braces count, and an aggregate's words are
    // those of its statement.
    if (contexts_.back() == Context::AGGREGATE && collecting_) collect(t, text);
    // An initializer's contents are not collected: the tokens of `int a[] = {1, 2};` end with the
    // "{". A ";" in an aggregate ends no statement either, since it never reaches file_level_token
    // or body_token.
    if (kind == WalkToken::MARK && mark == '{') ++brace_depths_.back();
    if (kind == WalkToken::MARK && mark == '}' && --brace_depths_.back() == 0) {
      // Collecting goes on after the brace, so the `v` of `struct s { int a; } v;` falls into the
      // same statement.
      contexts_.pop_back();
      brace_depths_.pop_back();
    }
  }
}

void SourceWalker::begin_statement(int64_t offset, bool in_body, char mark) {
  collecting_ = true;
  statement_begun_ = true;
  in_body_statement_ = in_body;
  statement_too_long_ = statement_has_directive_ = statement_assigns_ = false;
  statement_parens_ = 0;
  statement_begin_ = offset;
  // Emptied here and not at the statement's end, so the last statement's tokens stay in place
  // until another begins. The first token is not added here: that is left to the caller.
  tokens_.clear();
  texts_.clear();
  int64_t lead = !in_body && token_lead_ >= 0 && token_lead_ < offset ? token_lead_ : offset;
  if (listener_.statement_begins != nullptr) listener_.statement_begins(listener_.context, offset, in_body, mark, lead);
}

void SourceWalker::cut_statement_at(int64_t at) {
  end_statement_at_ = at;
  end_statement(false);
}

// Does nothing where no statement is open, so callers may cut without asking first. A statement
// that is cut, or has more tokens than the limit, is told as null.
void SourceWalker::end_statement(bool hand_out, bool ends_in_body) {
  if (!collecting_) return;
  collecting_ = false;
  if (listener_.statement == nullptr) return;
  WalkStatement s{tokens_.data(), tokens_.size(), &texts_, in_body_statement_, statement_has_directive_,
                  statement_begin_, end_statement_at_, ends_in_body};
  // These are the arms open where the statement ends, not where it began.
  s.arms = arms_;
  if (!in_body_statement_) {
    s.after_stray_brace = stray_brace_;
    stray_brace_ = false;
  }
  if (!hand_out || statement_too_long_) {
    // Set for the length of the callback alone, as `s` is a local: the listener can look there at
    // what was cut. For a statement too long it stays null, its tokens being incomplete.
    if (!statement_too_long_) cut_ = &s;
    listener_.statement(listener_.context, nullptr);
    cut_ = nullptr;
    return;
  }
  listener_.statement(listener_.context, &s);
}

void SourceWalker::collect(const WalkToken& t, std::string_view text) {
  if (statement_too_long_) return;
  if (tokens_.size() == STATEMENT_LIMIT) {
    statement_too_long_ = true;
    return;
  }
  WalkToken kept = t;
  if (!text.empty()) {
    // An offset and not a pointer, because texts_ may move as it grows.
    kept.text_at = static_cast<uint32_t>(texts_.size());
    texts_.append(text);
  }
  tokens_.push_back(kept);
}

void SourceWalker::file_level_token(const WalkToken& t, std::string_view text) {
  // Any token begins a statement, even a lone ";", so a listener may be handed one without tokens.
  if (!collecting_) begin_statement(t.begin, false, t.kind == WalkToken::MARK ? t.mark : 0);
  if (t.kind == WalkToken::MARK) {
    switch (t.mark) {
      case '(': ++statement_parens_; break;
      // One that closes nothing (the walk has lost its way before it) counts for no depth: a "="
      // between the parentheses of a group after it makes no initializer of the body that
      // follows, which the analysis may well take for a definition's.
      case ')':
        if (statement_parens_ > 0) --statement_parens_;
        break;
      case '=':
        if (statement_parens_ == 0) statement_assigns_ = true;
        break;
      case ';':
        end_statement_at_ = t.end;
        end_statement(true);
        return;
      case '{': {
        size_t n = tokens_.size();
        auto is_word = [&](size_t i, std::string_view w) {
          return tokens_[i].kind == WalkToken::NAME && std::string_view(texts_).substr(tokens_[i].text_at, tokens_[i].length) == w;
        };
        auto is_tag_word = [&](size_t i) { return is_word(i, "struct") || is_word(i, "union") || is_word(i, "enum"); };
        // A "{" after a "=" or within parentheses opens no body, and the statement goes on after
        // its "}".
        if (statement_assigns_ || statement_parens_ > 0) {
          contexts_.push_back(Context::INITIALIZER);
          brace_depths_.push_back(1);
          collect(t, text);
          return;
        }
        if ((n >= 1 && is_tag_word(n - 1)) ||
            (n >= 2 && is_tag_word(n - 2) && tokens_[n - 1].kind == WalkToken::NAME)) {
          contexts_.push_back(Context::AGGREGATE);
          brace_depths_.push_back(1);
          collect(t, text);
          return;
        }
        // Exactly `extern "C"` before the brace: with more tokens, as in `extern "C" int f(void)
        // {`, it is a body. The two words are cut as no statement of their own, and what is in the
        // block is read as file level.
        if (n == 2 && is_word(0, "extern") && tokens_[1].kind == WalkToken::LITERAL) {
          cut_statement_at(t.begin);
          contexts_.push_back(Context::LINKAGE);
          brace_depths_.push_back(1);
          return;
        }
        // A function body.
        end_statement_at_ = t.begin;
        // The header is told before the body opens. In `int f(a) int a; {` the ";" has already
        // ended a statement, so the "{" ends an empty one, which tells by `ends_in_body` that a
        // body follows.
        end_statement(true, true);
        if (listener_.body_opens != nullptr) listener_.body_opens(listener_.context, t.begin);
        contexts_.push_back(Context::BODY);
        brace_depths_.push_back(1);
        statement_start_ = true;
        previous_was_name_ = false;
        open_call_count_ = 0;
        body_parens_ = 0;
        return;
      }
      case '}':
        cut_statement_at(t.begin);
        // Any context here is a linkage block, and its depth stays 1, since each "{" read at this
        // level opens a context of its own. It can be popped without counting.
        if (!contexts_.empty()) {  // the end of a linkage block
          contexts_.pop_back();
          brace_depths_.pop_back();
        } else {
          // Noted after the cut, so that the next statement at file level carries it and not the
          // one this brace ended.
          stray_brace_ = true;
        }
        return;
      default: break;
    }
  }
  collect(t, text);
}

void SourceWalker::body_token(const WalkToken& t, std::string_view text) {
  bool name = t.kind == WalkToken::NAME;
  if (!releasing_ && (held_count_ > 0 || (statement_start_ && name && !opens_declaration(text) && may_open_declaration(text))) &&
      hold(t, text)) {
    return;
  }
  // The arguments of the calls open: a token between a call's parentheses makes one, and a ","
  // right between them another.
  any_pending_ = false;  // a token tells
  if (open_call_count_ > 0) {
    // Only the innermost call is counted. In `f(a, g(b, c))` the name g has already marked f as
    // having arguments, the inner "," counts for g and the outer one for f, which gives each two.
    // This comes before the depth changes below, so an inner "(" still counts for the call around
    // it.
    OpenCall& call = open_calls_[open_call_count_ - 1];
    bool closes = t.kind == WalkToken::MARK && t.mark == ')' && body_parens_ == call.depth;
    if (!closes) call.any = true;
    if (t.kind == WalkToken::MARK && t.mark == ',' && body_parens_ == call.depth) ++call.commas;
  }
  if (t.kind == WalkToken::MARK) {
    char mark = t.mark;
    if (mark == '(') {
      ++body_parens_;
      // In a declaration a name before "(" is a declarator, as in `int g(int);`, until a "=" makes
      // what follows an expression.
      if (previous_was_name_ && !(collecting_ && !statement_assigns_) && listener_.call != nullptr) {
        if (open_call_count_ == open_calls_.size()) open_calls_.emplace_back();
        OpenCall& call = open_calls_[open_call_count_++];
        call.name = previous_name_;
        call.offset = previous_begin_;
        call.depth = body_parens_;
        // Entries are used again from earlier calls, so every field has to be set.
        call.commas = 0;
        call.any = false;
        any_pending_ = true;  // the token after it tells, or the fast walk's look at the byte
      }
    } else if (mark == ')') {
      if (open_call_count_ > 0 && open_calls_[open_call_count_ - 1].depth == body_parens_) {
        const OpenCall& call = open_calls_[--open_call_count_];
        // Without any token between the parentheses the count is 0, not the 1 that no commas would
        // give.
        listener_.call(listener_.context, call.name, call.offset, call.any ? call.commas + 1 : 0);
      }
      --body_parens_;
    } else if (mark == ';' || mark == '{' || mark == '}') {
      // No call's parentheses hold a statement's end: a macro is written otherwise.
      open_call_count_ = 0;
      body_parens_ = 0;
    }
    previous_was_name_ = false;
    switch (mark) {
      case '{':
        if (collecting_ && statement_parens_ == 0) {
          size_t n = tokens_.size();
          auto is_tag = [&](size_t i) {
            if (tokens_[i].kind != WalkToken::NAME) return false;
            std::string_view w = std::string_view(texts_).substr(tokens_[i].text_at, tokens_[i].length);
            return w == "struct" || w == "union" || w == "enum";
          };
          if ((n >= 1 && is_tag(n - 1)) || (n >= 2 && is_tag(n - 2) && tokens_[n - 1].kind == WalkToken::NAME)) {
            contexts_.push_back(Context::AGGREGATE);
            brace_depths_.push_back(1);
            collect(t, text);
            return;
          }
          if (statement_assigns_) {
            contexts_.push_back(Context::INITIALIZER);
            brace_depths_.push_back(1);
            collect(t, text);
            return;
          }
        }
        // Not an aggregate or initializer: what was collected is no declaration. A nested block
        // raises the body's own depth instead of opening a context, and so do the braces of `p =
        // (struct s){1};`, which balance all the same.
        cut_statement_at(t.begin);
        ++brace_depths_.back();
        statement_start_ = true;
        return;
      case '}':
        cut_statement_at(t.begin);
        statement_start_ = true;
        // The body's own brace: the open statement was cut above, so the listener hears of it
        // before the body ends.
        if (--brace_depths_.back() == 0) {
          contexts_.pop_back();
          brace_depths_.pop_back();
          if (listener_.body_ends != nullptr) listener_.body_ends(listener_.context);
        }
        return;
      case ';':
        if (collecting_) {
          end_statement_at_ = t.end;
          end_statement(true);
        }
        statement_start_ = true;
        return;
      case '(':
        ++statement_parens_;
        break;
      case ')':
        --statement_parens_;
        break;
      case '=':
        if (statement_parens_ == 0) statement_assigns_ = true;
        break;
      case ',':
        // The next declarator begins: in `int a = f(1), g(int);` f is a call and g is not.
        if (statement_parens_ == 0) statement_assigns_ = false;
        break;
      default: break;
    }
    statement_start_ = false;
    if (collecting_) collect(t, text);
    return;
  }
  if (statement_start_) {
    statement_start_ = false;
    // `forced_declaration_` stands in for a type that no set knows, once hold() has seen the shape
    // of a declaration. It is cleared below, so that it counts for the first replayed token alone.
    if (name && (forced_declaration_ || opens_declaration(text))) begin_statement(t.begin, true);
    forced_declaration_ = false;
  }
  if (collecting_) collect(t, text);
  previous_was_name_ = name && !is_keyword(text) && !is_type_keyword(text);
  if (previous_was_name_) {
    // A copy, since `text` may be a view of name_, which the next word overwrites.
    previous_name_.assign(text);
    previous_begin_ = t.begin;
  }
}

void SourceWalker::directive_line() {
  if (held_count_ > 0) release_held(false);  // a directive line is no part of the shape
  // Marked even for a directive that changes nothing, and before the check for a dead arm.
  if (collecting_) statement_has_directive_ = true;
  // The conditional arms it opens and closes.
  size_t at = 0;
  while (at < directive_.size() && (directive_[at] == ' ' || directive_[at] == '\t')) ++at;
  size_t name_end = at;
  while (name_end < directive_.size() && is_word_char(directive_[name_end])) ++name_end;
  std::string_view directive = std::string_view(directive_).substr(at, name_end - at);
  bool opens = directive == "if" || directive == "ifdef" || directive == "ifndef";
  bool alternative = directive == "elif" || directive == "elifdef" || directive == "elifndef" || directive == "else";
  if (dead_) {
    // Passed over: only the conditionals nested in it are counted, up to the one that ends it.
    if (opens) ++dead_nesting_;
    if (directive == "endif" && dead_nesting_ > 0) {
      --dead_nesting_;
      return;
    }
    // Within a nested conditional nothing ends the dead arm. At depth 0 an alternative or the
    // "#endif" does, and goes on below so that the arms are kept up to date.
    if (dead_nesting_ > 0 || (!alternative && directive != "endif")) return;
    // An arm was already read, so the others are passed over too and get no number. After "#if 0"
    // this flag is false, and the next alternative is read.
    if (alternative && dead_to_endif_) return;
    dead_ = false;
  }
  auto blanks_from = [&](size_t i) {
    while (i < directive_.size() && (directive_[i] == ' ' || directive_[i] == '\t')) ++i;
    return i;
  };
  if (opens) {
    // The file's guard: an "#ifndef" (or "#if !defined") that opens before anything else does.
    if (arms_.empty() && !statement_begun_ && guard_arm_ == 0) {
      size_t i = blanks_from(name_end);
      bool denies = directive == "ifndef";
      if (directive == "if" && i < directive_.size() && directive_[i] == '!') {
        denies = std::string_view(directive_).substr(blanks_from(i + 1)).starts_with("defined");
      }
      if (denies) guard_arm_ = next_arm_;
    }
    bool between_statements = !collecting_ && (contexts_.empty() || contexts_.back() == Context::LINKAGE);
    int64_t line = between_statements ? directive_begin_ : -1;
    // One entry goes in for each arm number given out, here and at the alternatives, so the two
    // stay in step.
    arm_lines_.push_back(line);
    // Keeps the number of the first arm, which arms_ loses at an alternative: with 5 for the "#if"
    // and 6 for its "#else", arms_ ends in 6 and first_arms_ in 5.
    first_arms_.push_back(next_arm_);
    arms_.push_back(next_arm_++);
    // "#if 0" and "#if 1", blanks and comments around the digit aside, as the reader reads them.
    int fixed = -1;
    if (directive == "if") {
      std::string rest;
      for (size_t i = name_end; i < directive_.size(); ++i) {
        char c = directive_[i];
        if (c == '/' && i + 1 < directive_.size() && directive_[i + 1] == '*') {
          size_t close = directive_.find("*/", i + 2);
          i = close == std::string::npos ? directive_.size() : close + 1;
          continue;
        }
        if (c == '/' && i + 1 < directive_.size() && directive_[i + 1] == '/') break;
        if (c == '\\' && i + 1 < directive_.size()) {
          ++i;
          continue;
        }
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') rest.push_back(c);
      }
      if (rest == "0") fixed = 0;
      if (rest == "1") fixed = 1;
    }
    conditionals_.push_back(OpenConditional{fixed == 1, open_braces(), collecting_ ? statement_begin_ : -1, line});
    if (fixed == 0) {
      dead_ = true;
      dead_to_endif_ = false;
      dead_nesting_ = 0;
    }
  } else if (alternative) {
    if (!arms_.empty()) {
      arm_lines_.push_back(conditionals_.empty() ? -1 : conditionals_.back().line);
      arms_.back() = next_arm_++;
    }
    if (!conditionals_.empty()) {
      const OpenConditional& opened = conditionals_.back();
      bool began_statement = collecting_ && statement_begin_ != opened.statement;
      // Arms that each open a brace, such as `if (x) {` and `if (y) {`, share one "}". With 1 open
      // at the "#if" and 2 at the "#else", reading both would leave the body open at its end, so
      // one arm is read. The same holds where an arm began a statement that it did not finish.
      if (opened.taken || open_braces() != opened.braces || began_statement) {
        dead_ = true;
        dead_to_endif_ = true;
        dead_nesting_ = 0;
      }
    }
  } else if (directive == "endif") {
    // The checks for empty let an "#endif" without an opening pass.
    if (!arms_.empty()) arms_.pop_back();
    if (!first_arms_.empty()) first_arms_.pop_back();
    if (!conditionals_.empty()) conditionals_.pop_back();
  }
  // A line too long still counts for its conditional, but no macro or include is read from it.
  if (dead_ || directive_too_long_) return;
  if (directive == "undef") {
    size_t begin = blanks_from(name_end);
    size_t end = begin;
    while (end < directive_.size() && is_word_char(directive_[end])) ++end;
    if (end > begin && listener_.undefine != nullptr) {
      listener_.undefine(listener_.context, std::string_view(directive_).substr(begin, end - begin), directive_begin_);
    }
    return;
  }
  if (directive == "include") {
    // The header's name, between quotes or angle brackets, on the line itself.
    size_t i = blanks_from(name_end);
    // Neither quote nor angle bracket, as in `#include HEADER`, gives 0, and no include is told.
    char close = i >= directive_.size() ? 0 : directive_[i] == '"' ? '"' : directive_[i] == '<' ? '>' : 0;
    // The search stops at a newline as well, so a name not closed on its line is not told.
    size_t end = close == 0 ? std::string::npos : directive_.find_first_of(std::string{close, '\n'}, i + 1);
    if (end != std::string::npos && directive_[end] == close && listener_.include != nullptr) {
      listener_.include(listener_.context, std::string_view(directive_).substr(i + 1, end - i - 1), close == '"', directive_begin_);
    }
    return;
  }
  if (listener_.define == nullptr || directive != "define") return;
  // The line's text without its comments and line splices.
  std::string& line = define_line_;
  line.clear();
  for (size_t i = 0; i < directive_.size(); ++i) {
    // A run of bytes that are none of these, at once.
    size_t run = i;
    while (run < directive_.size() && directive_[run] != '\\' && directive_[run] != '/' && directive_[run] != '\n') ++run;
    line.append(directive_, i, run - i);
    if (run == directive_.size()) break;
    i = run;
    char c = directive_[i];
    if (c == '\\' && i + 1 < directive_.size() && directive_[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < directive_.size() && directive_[i + 1] == '*') {
      size_t close = directive_.find("*/", i + 2);
      i = close == std::string::npos ? directive_.size() : close + 1;
      line.push_back(' ');
      continue;
    }
    if (c == '/' && i + 1 < directive_.size() && directive_[i + 1] == '/') break;
    if (c == '\n') break;
    line.push_back(c);
  }
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  auto word = [&] {
    size_t begin = i;
    while (i < line.size() && is_word_char(line[i])) ++i;
    return std::string_view(line).substr(begin, i - begin);
  };
  skip_blanks();
  if (word() != "define") return;
  skip_blanks();
  std::string_view name = word();
  if (name.empty()) return;
  std::vector<std::string>& parameters = define_parameters_;
  parameters.clear();
  // The "(" must touch the name: `#define F (x)` has no parameters, and its replacement is " (x)".
  bool function_like = i < line.size() && line[i] == '(';
  if (function_like) {
    ++i;
    for (;;) {
      skip_blanks();
      std::string_view parameter = word();
      if (!parameter.empty()) parameters.emplace_back(parameter);
      skip_blanks();
      if (i < line.size() && line[i] == '.') {
        while (i < line.size() && line[i] == '.') ++i;
        // A named one, `args...`, gives two entries: "args" and "__VA_ARGS__".
        parameters.emplace_back("__VA_ARGS__");
        skip_blanks();
      }
      if (i >= line.size() || line[i] == ')') break;
      // A list that is malformed here, or not closed below, drops the whole macro.
      if (line[i] != ',') return;
      ++i;
    }
    if (i >= line.size()) return;
    ++i;
  }
  // The name and the replacement are views of define_line_, and the parameters a buffer used
  // again: a listener that keeps them past the next "#define" must copy them.
  listener_.define(listener_.context, name, directive_begin_, function_like, parameters, std::string_view(line).substr(i));
}
