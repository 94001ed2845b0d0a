#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/char_classes.h"

// The conversion's own walk through a source's text, as the bytes come, in pieces of any size:
// its tokens, each with where it stands, and the structure they make. Statements at file level
// are handed out whole; in a function body, the statements that open as declarations do, and every
// name followed by "(" outside them (a call); at the end of each function body, where it stood.
// Directive lines are handed out with their texts, and comments and literals are passed over. It
// does not preprocess: every arm of a conditional is read, and a macro is the name it is written as.

struct WalkToken {
  enum Kind : uint8_t { NAME, NUMBER, LITERAL, MARK };
  Kind kind;
  char mark;          // the character, for a MARK
  uint32_t text_at;   // for a NAME or NUMBER: where its text stands in the statement's texts
  uint32_t length;
  int64_t begin;      // where its first byte stands in the input
  int64_t end;        // one past its last byte
};

// A statement as the walker collected it: its tokens up to its ";" (which is not among them).
struct WalkStatement {
  const WalkToken* tokens;
  size_t count;
  const std::string* texts;  // the texts of its names and numbers
  bool in_body;              // a declaration in a function body, not a statement at file level
  bool has_directive;        // a directive line stands among its tokens
  int64_t begin;             // where its first token stands
  int64_t end;               // one past its ";", or where the body's "{" stands
  bool ends_in_body = false; // a function's header, which a body ends: no declaration
  // At file level: a "}" that closes nothing stands before it, since the statement before: the
  // walk has lost its way there, and what it reads may be read otherwise by the analysis.
  bool after_stray_brace = false;
  // The arms of conditionals it stands in, as the walk numbers them.
  std::span<const uint32_t> arms = {};

  std::string_view text(const WalkToken& t) const { return std::string_view(*texts).substr(t.text_at, t.length); }
  bool is(size_t i, char mark) const {
    return i < count && tokens[i].kind == WalkToken::MARK && tokens[i].mark == mark;
  }
  bool is_name(size_t i) const { return i < count && tokens[i].kind == WalkToken::NAME; }
};

// What the walker tells whoever runs it: a record of that one's procedures, each called with
// `context`. Any may be null.
struct WalkListener {
  void* context = nullptr;
  // A statement begins with the token at `offset` (at file level, or a declaration in a body):
  // its bytes may be rewritten once it is complete. `mark` is that token's character where it is
  // a mark, else 0. At file level, `lead` is where the comments that lead to it begin: those on
  // lines of their own right above it, or before it on its line, with no blank line between
  // (`offset` where there are none).
  void (*statement_begins)(void* context, int64_t offset, bool in_body, char mark, int64_t lead) = nullptr;
  // The statement that began is complete (or, with `statement` null, turned out to be none that
  // is handed out: one too long to keep, or one a brace block ends that is no function body).
  void (*statement)(void* context, const WalkStatement* statement) = nullptr;
  // A name followed by "(" in a function body, outside the declarators of a declaration: a call,
  // with `arguments` arguments, told where its ")" closes it.
  void (*call)(void* context, std::string_view name, int64_t offset, int arguments) = nullptr;
  // A name that may stand for a value, not called: right before a ",", ")", ";", "}" or ":"
  // (blanks aside), after a word or a mark that an operand may follow as a whole (not an
  // operator's, nor a member's "." or "->"), in a body or in an initializer, but for a
  // declaration's declarators (`prevfwdfn = m_fch;`, `tputs(s, 1, outc)`, `{m_fch, CURSOR}`,
  // `raw ? putc : outc`). Naming a function so takes its address. Some are no values
  // (`mytype x;`, `case DONE:`): whoever asks takes them as may-be. `callee` is the name of the
  // call it is an argument of, right between that call's parentheses and not after a cast's ")"
  // (`qsort(v, n, size, compare)`, `signal(SIGINT, up ? onintr : SIG_IGN)`); empty otherwise.
  void (*value)(void* context, std::string_view name, std::string_view callee) = nullptr;
  // A function body opens with the "{" at `offset`.
  void (*body_opens)(void* context, int64_t offset) = nullptr;
  // The function body that opened last ends.
  void (*body_ends)(void* context) = nullptr;
  // A "#define" line at `offset`: the macro's name, whether a parameter list follows it (one of no
  // parameters too: `#define YYPARSE_DECL() yyparse(void)`), its parameters' names, and its
  // replacement text.
  void (*define)(void* context, std::string_view name, int64_t offset, bool function_like,
                 const std::vector<std::string>& parameters, std::string_view replacement) = nullptr;
  // An "#undef" line at `offset`, of the macro `name`.
  void (*undefine)(void* context, std::string_view name, int64_t offset) = nullptr;
  // An "#include" line at `offset` of the header `name`, written between quotes or (with
  // `quoted` false) angle brackets.
  void (*include)(void* context, std::string_view name, bool quoted, int64_t offset) = nullptr;
};

class NameSet;

// What the run knows of the words a statement in a function body opens with: which open a
// declaration, and which do not. Each set may be null, for none.
struct WalkNames {
  // The typedef names a declaration may open with: those of the run's headers, and the input's
  // own (another source's are not known where it is compiled).
  const NameSet* header_types = nullptr;
  const NameSet* own_types = nullptr;
  // The macros that may stand before a call as a statement's first word (`DEBUG flush();`).
  // Otherwise a name that opens a statement, followed by names and "*"s and a function's
  // declarator, opens a declaration (`FILE *open_log();`: a header names its type; no expression
  // has two names in a row).
  const NameSet* statement_macros = nullptr;
  // The macros that stand for nothing: none of those names (`CTX_STORE parser_init(p);` calls).
  const NameSet* empty_macros = nullptr;
};

class SourceWalker {
 public:
  SourceWalker(const WalkListener& listener, const WalkNames& names = {});

  // Words that a "(" follows without making a call: statements and operators, and the words of
  // types and declarations.
  static bool is_keyword(std::string_view word);
  // Whether a name may be a function's: no number, keyword or type keyword.
  static bool may_name_function(std::string_view name);
  // Whether a name after `c` (a mark, or a byte of a word, or 0 for the input's start) may stand
  // for a value as a whole: after a word ("return"), "," "(" "=" "?" ":" "&", a cast's ")", a
  // brace, a ";" or a comment's "/".
  static bool may_precede_value(char c) {
    return c == 0 || is_word_char(c) || c == ',' || c == '(' || c == '=' || c == '?' || c == ':' || c == '&' ||
           c == ')' || c == '{' || c == '}' || c == ';' || c == '/';
  }
  // Whether a mark after a name ends it as a value: ",", ")", ";", "}" or ":".
  static bool ends_value(char c) { return c == ',' || c == ')' || c == ';' || c == '}' || c == ':'; }

  // Whether a word opens a declaration in a function body: a storage class, a type keyword,
  // "struct", "union", "enum" or "typedef", or a typedef name that it knows.
  bool opens_declaration(std::string_view word) const;

  // The next `size` bytes of the input, which begin at `offset`.
  void feed(const char* data, size_t size, int64_t offset);
  // The end of the input.
  void finish();
  // The arms of conditionals the walk stands in, outermost first, each by a number of its own:
  // text in the arms of another list is compiled with it only where this list begins that one.
  const std::vector<uint32_t>& arms() const { return arms_; }
  // Beside each of those, the number of its conditional's first arm: two arms of one conditional
  // are never compiled together.
  const std::vector<uint32_t>& first_arms() const { return first_arms_; }
  // The first arm of the file's guard, the "#ifndef" (or "#if !defined") that opens before any
  // statement does (0 for none).
  uint32_t guard_arm() const { return guard_arm_; }
  // While a statement that is not handed out is told of (`statement` null): its tokens as far
  // as they were collected, its `end` where it was cut off (a brace, or the input's end at
  // INT64_MAX); null where it was too long to keep.
  const WalkStatement* cut_statement() const { return cut_; }
  // Where the "#" of the "#if" line stands that opens the conditional of arm `arm`, where that line
  // stands at file level between statements; -1 where it stands in a statement or a body.
  int64_t conditional_line(uint32_t arm) const { return arm < arm_lines_.size() ? arm_lines_[arm] : -1; }

  // Statements longer than this many tokens are not collected.
  static constexpr size_t STATEMENT_LIMIT = 65536;
  // A directive line's text is kept up to this many bytes.
  static constexpr size_t DIRECTIVE_LIMIT = 65536;

 private:
  enum class Mode : uint8_t { CODE, BLOCK_COMMENT, LINE_COMMENT, LITERAL, DIRECTIVE };
  enum class Context : uint8_t { LINKAGE, BODY, AGGREGATE, INITIALIZER };

  void token(WalkToken::Kind kind, char mark, std::string_view text, int64_t begin, int64_t end);
  // The fast walk of a body, not in a declaration, from `p`: returns where the tokens matter.
  const char* fast_body(const char* p, const char* end, const char* data, int64_t offset);
  // Settles `any_pending_` from the bytes at `p`, where the next one that is no blank tells;
  // false where the slow walk must read on first.
  bool resolve_any(const char* p, const char* end);
  // Keeps the name that ends a piece, blanks after it aside, for a "(" at the start of the next.
  void remember_tail(const char* data, const char* end, int64_t offset);
  // Whether the byte at `at` of the piece at `data` goes with a backslash before it, as the
  // token walk reads it (`\fter` is the name "ter").
  bool taken_by_backslash(const char* data, const char* at) const;
  // Where the name that ends at `name_end` begins, as the token walk reads it.
  const char* name_start(const char* data, const char* name_end) const;
  void end_name();
  void directive_line();
  void file_level_token(const WalkToken& t, std::string_view text);
  void body_token(const WalkToken& t, std::string_view text);
  void collect(const WalkToken& t, std::string_view text);
  void begin_statement(int64_t offset, bool in_body, char mark = 0);
  void end_statement(bool hand_out, bool ends_in_body = false);
  // Ends the statement being collected without handing it out: `at` cut it off.
  void cut_statement_at(int64_t at);
  // Whether a statement in a body that opens with `word`, which opens no declaration itself, may
  // turn out to be one by what follows it (no keyword, number or statement macro).
  bool may_open_declaration(std::string_view word) const;
  // A statement in a body opens with such a word: its tokens are held until they show whether it
  // declares a function. False where `t` shows it does not, and what was held has been read.
  bool hold(const WalkToken& t, std::string_view text);
  // Reads what is held, as a declaration or as the tokens of no declaration.
  void release_held(bool declaration);

  // Whether `names` holds `word`, where it is not null.
  static bool holds(const NameSet* names, std::string_view word);

  WalkListener listener_;
  WalkNames names_;
  const WalkStatement* cut_ = nullptr;

  // Reading.
  Mode mode_ = Mode::CODE;
  bool line_start_ = true;      // only blanks, tabs and comments since the last newline
  // Where a run of comments at file level began, at a line's start, that blanks and comments
  // alone have followed since, with no blank line (-1 for none); the newlines since its last
  // comment; and the lead that the last token had.
  int64_t lead_ = -1;
  int newlines_after_lead_ = 0;
  int64_t token_lead_ = -1;
  // A comment opens at `offset`.
  void comment_opens(int64_t offset) {
    if (lead_ < 0 && line_start_ && !collecting_ && !dead_ && (contexts_.empty() || contexts_.back() == Context::LINKAGE)) {
      lead_ = offset;
    }
    newlines_after_lead_ = 0;
  }
  bool slash_pending_ = false;  // a "/" ended the last piece
  int64_t slash_at_ = 0;
  bool backslash_pending_ = false;  // a backslash ended the last piece, outside a literal
  bool backslash_return_pending_ = false;  // and the carriage return it took
  bool first_byte_taken_ = false;  // the piece being read began with the byte such a backslash took
  bool star_ = false;           // in a comment: the last byte was "*"
  bool escape_ = false;         // in a literal or a line comment: a backslash takes the next byte
  char quote_ = 0;
  int64_t literal_begin_ = 0;
  std::string name_;            // the name or number being read
  int64_t name_begin_ = -1;
  std::string directive_;       // the directive line being read
  bool directive_too_long_ = false;
  int64_t directive_begin_ = 0;
  bool directive_comment_ = false;  // in a comment on a directive line
  bool directive_star_ = false;
  bool directive_escape_ = false;
  bool directive_slash_ = false;         // the last byte was a "/" that may open a comment
  bool directive_line_comment_ = false;  // in a "//" comment on a directive line
  // A "#define" line's text without comments and line splices, and its macro's parameters: kept
  // from one line to the next for their storage.
  std::string define_line_;
  std::vector<std::string> define_parameters_;

  // The arms of conditionals open, and the number the next arm takes.
  std::vector<uint32_t> arms_;
  std::vector<uint32_t> first_arms_;
  uint32_t next_arm_ = 1;
  uint32_t guard_arm_ = 0;
  bool statement_begun_ = false;  // in the whole input
  // The arm being passed over, as the reader passes it: that of an "#if 0", and those after an
  // "#if 1" arm. Its text makes no tokens, and its quotes open no literal. `dead_nesting_`
  // counts the conditionals opened inside it.
  bool dead_ = false;
  bool dead_to_endif_ = false;  // after an "#if 1" arm: up to its "#endif", not its next arm
  int64_t dead_nesting_ = 0;
  // For each conditional open, what the reader goes by: whether its first arm was "#if 1", the
  // braces open and the statement being collected when it opened. After an arm that is always
  // compiled, or one that left a brace open or closed one, or began a statement it did not end,
  // the later arms are dead.
  struct OpenConditional {
    bool taken;
    int64_t braces;
    int64_t statement;  // its first token's place, or -1 for none
    int64_t line;       // as conditional_line tells of its arms
  };
  std::vector<OpenConditional> conditionals_;
  std::vector<int64_t> arm_lines_ = {-1};  // for each arm by its number, pushed as it is numbered
  int64_t open_braces() const;

  // Structure.
  std::vector<Context> contexts_;
  std::vector<int64_t> brace_depths_;  // for each context, the braces open inside it
  bool statement_start_ = true;  // in a body: the next token begins a statement
  // The last token was a name that may stand for a value (its text in value_name_): the mark
  // after it tells.
  bool value_pending_ = false;
  char value_mark_ = 0;  // the last token's mark, or 0 for a word
  std::string value_name_;
  bool value_cast_ = false;  // a cast's ")" (or another) stands before it
  // The call that a value before `mark` (the mark of a "," ")" or ":" in a body) is an argument
  // of: the innermost open one, where no parentheses of its own stand between (empty for none).
  std::string_view callee_at(char mark) const;
  // Tells of the name before the mark at `mark` in the fast walk of a body, where one stands.
  void value_before(const char* data, const char* mark);
  // The name that ends right before `at` in the piece from `data`, blanks aside (empty for none),
  // and where it begins there; `from_tail` where it goes on from the name that ended the piece
  // before (it is then in joined_).
  struct NameBefore {
    std::string_view name;
    bool from_tail;
    const char* begin;
  };
  NameBefore name_before(const char* data, const char* at);
  NameBefore joined_with_tail(std::string_view name, const char* begin);  // `name` after tail_name_
  // The last byte before `at` that is no blank, in this piece from `data` or before it.
  char last_byte_before(const char* data, const char* at) const;
  std::string joined_;  // a name that two pieces hold, joined
  bool previous_was_name_ = false;  // in a body: the last token was a name (not a keyword)
  std::string previous_name_;
  int64_t previous_begin_ = 0;
  // The calls whose ")" has not come yet, innermost last: each with the depth of parentheses its
  // "(" opened, and its arguments so far.
  struct OpenCall {
    std::string name;
    int64_t offset;
    int64_t depth;
    int commas;
    bool any;  // a token stands between its parentheses
  };
  std::vector<OpenCall> open_calls_;
  size_t open_call_count_ = 0;  // of open_calls_, those in use (the rest keep their storage)
  // Whether anything stands between the last call's "(" and its ")" is not known yet: the next
  // token tells, or in the fast walk the next byte that is no blank (unless it begins a comment).
  bool any_pending_ = false;
  int64_t body_parens_ = 0;     // in a body: "(" not closed
  // The first byte of the piece being read that comes after the last directive line or comment:
  // no name before a "(" begins before it (`// see foo` then `(x)` on the next line calls
  // nothing).
  const char* code_floor_ = nullptr;
  std::string tail_name_;       // the name that ended the last piece
  int64_t tail_name_begin_ = 0;
  bool tail_blanks_ = false;    // blanks stood after it
  char tail_byte_ = 0;          // the last byte before it that is no blank, in whichever piece
  char tail_last_ = 0;          // the last byte read so far that is no blank
  // The tokens held at a statement's start in a body, and how far they have matched the shape
  // of a function's declaration: names and "*"s, a name, "(", its parameters, ")".
  struct Held {
    WalkToken token;
    std::string text;
  };
  static constexpr size_t HELD_LIMIT = 4096;  // tokens: a longer one declares nothing by its shape
  std::vector<Held> held_;
  size_t held_count_ = 0;  // of held_, those in use (the rest keep their storage)
  int held_names_ = 0;     // before the "(", but for macros that stand for nothing
  int64_t held_depth_ = 0;  // parentheses open in the list
  enum class HeldShape : uint8_t { WORDS, LIST, CLOSED } held_shape_ = HeldShape::WORDS;
  bool releasing_ = false;      // what is held is being read
  bool newline_after_first_held_ = false;  // in the code since the first token held
  bool forced_declaration_ = false;  // and the first of it opens a declaration
  // The statement being collected.
  bool collecting_ = false;
  bool in_body_statement_ = false;
  bool stray_brace_ = false;  // a "}" at file level closed nothing since the last statement
  bool statement_too_long_ = false;
  bool statement_has_directive_ = false;
  bool statement_assigns_ = false;  // a "=" at its own depth: what follows are expressions
  int64_t statement_parens_ = 0;
  int64_t statement_begin_ = 0;
  int64_t end_statement_at_ = 0;  // one past the ";" that ends it
  std::vector<WalkToken> tokens_;
  std::string texts_;
};
