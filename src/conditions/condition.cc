#include "conditions/condition.h"

#include <cstdint>
#include <string>
#include <vector>

#include "conditions/macro_table.h"

namespace {

// A condition's tokens, its macros' expansions included, are at most this many; expansions nest
// at most EXPANSION_LIMIT deep, and parentheses and conditional operators NESTING_LIMIT deep.
// Beyond these the condition has no value, so that its time stays linear in its length.
constexpr size_t TOKEN_LIMIT = 4096;
constexpr size_t EXPANSION_LIMIT = 64;
constexpr int NESTING_LIMIT = 64;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_identifier_char(char c) { return is_identifier_start(c) || is_digit(c); }

enum class Kind {
  END,
  NUMBER,  // a preprocessing number: an integer literal, or a float or malformed one
  IDENTIFIER,
  ZERO_NAME,   // a macro's name inside its own expansion, which is not expanded again: 0
  CHARACTER,   // a character constant, whose value is not worked out
  PUNCTUATOR,  // an operator or a parenthesis that a condition may hold
  OTHER,       // anything else: "," and "=" among them, which make a condition void
};

struct Piece {
  Kind kind = Kind::END;
  std::string_view text;
};

// Cuts a text into the tokens of a condition.
class Cutter {
 public:
  explicit Cutter(std::string_view text) : text_(text) {}
  Piece next() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
    if (at_ == text_.size()) return Piece{};
    size_t start = at_;
    char c = text_[at_++];
    Kind kind = Kind::OTHER;
    if (is_identifier_start(c)) {
      while (at_ < text_.size() && is_identifier_char(text_[at_])) ++at_;
      kind = Kind::IDENTIFIER;
    } else if (is_digit(c) || (c == '.' && at_ < text_.size() && is_digit(text_[at_]))) {
      while (at_ < text_.size()) {
        char d = text_[at_];
        char before = text_[at_ - 1];
        bool sign = (d == '+' || d == '-') &&
                    (before == 'e' || before == 'E' || before == 'p' || before == 'P');
        if (!is_identifier_char(d) && d != '.' && !sign) break;
        ++at_;
      }
      kind = Kind::NUMBER;
    } else if (c == '\'') {
      while (at_ < text_.size() && text_[at_] != '\'') ++at_;
      if (at_ < text_.size()) ++at_;
      kind = Kind::CHARACTER;
    } else {
      static constexpr std::string_view PAIRS[] = {"||", "&&", "<<", ">>", "<=", ">=", "==", "!="};
      std::string_view rest = text_.substr(start);
      for (std::string_view pair : PAIRS) {
        if (rest.substr(0, 2) == pair) {
          at_ = start + 2;
          return Piece{Kind::PUNCTUATOR, pair};
        }
      }
      if (std::string_view("+-*/%<>&^|!~?:()").find(c) != std::string_view::npos)
        kind = Kind::PUNCTUATOR;
    }
    return Piece{kind, text_.substr(start, at_ - start)};
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The tokens of a condition with its object-like macros expanded through their values.
class Expander {
 public:
  explicit Expander(std::string_view condition) {
    sources_.push_back(Source{Cutter(condition), {}});
  }
  // The next token, macros expanded; with `raw`, the next token as it stands (the name after
  // "defined"). Sets `void_` where a limit is passed.
  Piece next(bool raw = false) {
    if (has_peeked_ && !raw) {
      has_peeked_ = false;
      return peeked_;
    }
    for (;;) {
      Piece piece = sources_.back().cutter.next();
      if (piece.kind == Kind::END) {
        if (sources_.size() == 1) return piece;
        sources_.pop_back();
        continue;
      }
      if (++tokens_ > TOKEN_LIMIT) {
        void_ = true;
        return Piece{};
      }
      if (raw || piece.kind != Kind::IDENTIFIER || piece.text == "defined") return piece;
      const Macro& macro = macro_table.find(piece.text);
      if (macro.state != MacroState::OBJECT) return piece;
      for (const Source& source : sources_) {
        if (source.macro == piece.text) return Piece{Kind::ZERO_NAME, piece.text};
      }
      if (sources_.size() > EXPANSION_LIMIT) {
        void_ = true;
        return Piece{};
      }
      sources_.push_back(Source{Cutter(macro.value), piece.text});
    }
  }
  Piece peek() {
    if (!has_peeked_) {
      peeked_ = next();
      has_peeked_ = true;
    }
    return peeked_;
  }
  bool is_void() const { return void_; }

 private:
  struct Source {
    Cutter cutter;
    std::string_view macro;  // the macro whose value this is; empty for the condition itself
  };
  std::vector<Source> sources_;
  size_t tokens_ = 0;
  bool void_ = false;
  Piece peeked_;
  bool has_peeked_ = false;
};

// A value of a condition: 64 bits, signed or unsigned, or none.
struct Value {
  uint64_t bits = 0;
  bool is_unsigned = false;
  bool known = true;
};

Value none() { return Value{0, false, false}; }
Value signed_value(int64_t v) { return Value{static_cast<uint64_t>(v), false, true}; }
Value truth(bool b) { return signed_value(b ? 1 : 0); }

int64_t as_signed(uint64_t bits) { return static_cast<int64_t>(bits); }

// An integer literal's value: decimal, octal or hex, with the suffixes u, l and ll in either
// order; none for a float or a malformed number.
Value literal_value(std::string_view text) {
  size_t at = 0;
  unsigned base = 10;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    at = 2;
  } else if (text[0] == '0') {
    base = 8;
  }
  uint64_t value = 0;
  size_t digits = 0;
  for (; at < text.size(); ++at, ++digits) {
    char c = text[at];
    unsigned digit;
    if (is_digit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    if (digit >= base) return none();
    if (value > (UINT64_MAX - digit) / base) return none();  // past 64 bits
    value = value * base + digit;
  }
  if (base == 16 && digits == 0) return none();
  std::string_view suffix = text.substr(at);
  bool u = false;
  size_t longs = 0;
  for (size_t i = 0; i < suffix.size();) {
    char c = suffix[i];
    if ((c == 'u' || c == 'U') && !u) {
      u = true;
      ++i;
    } else if ((c == 'l' || c == 'L') && longs == 0) {
      longs = (i + 1 < suffix.size() && suffix[i + 1] == c) ? 2 : 1;
      i += longs;
    } else {
      return none();  // a float, or letters that are no suffix
    }
  }
  return Value{value, u || value > static_cast<uint64_t>(INT64_MAX), true};
}

// Evaluates a condition by recursive descent, one function per precedence level. A value
// unknown to the reader makes an operation's value unknown, except where "&&", "||" and "?:"
// decide without it; `void_` marks a condition that does not parse or passes a limit.
class Evaluator {
 public:
  explicit Evaluator(std::string_view condition) : tokens_(condition) {}

  Truth evaluate() {
    if (tokens_.peek().kind == Kind::END) return Truth::UNKNOWN;  // an empty condition
    Value v = conditional();
    if (tokens_.next().kind != Kind::END) void_ = true;
    if (void_ || tokens_.is_void() || !v.known) return Truth::UNKNOWN;
    return v.bits != 0 ? Truth::TRUE : Truth::FALSE;
  }

 private:
  bool take(std::string_view punctuator) {
    Piece p = tokens_.peek();
    if (p.kind != Kind::PUNCTUATOR || p.text != punctuator) return false;
    tokens_.next();
    return true;
  }

  // The usual arithmetic conversions of two operands: unsigned if either is.
  static bool either_unsigned(const Value& a, const Value& b) {
    return a.is_unsigned || b.is_unsigned;
  }

  Value conditional() {
    Value condition = logical_or();
    if (!take("?")) return condition;
    if (++depth_ > NESTING_LIMIT) {
      void_ = true;
      return none();
    }
    Value then_value = conditional();
    if (!take(":")) void_ = true;
    Value else_value = conditional();
    --depth_;
    if (!condition.known) return none();
    Value chosen = condition.bits != 0 ? then_value : else_value;
    const Value& other = condition.bits != 0 ? else_value : then_value;
    // The result has the type of both operands, so far as the other's is known.
    if (other.known && other.is_unsigned) chosen.is_unsigned = true;
    return chosen;
  }

  Value logical_or() {
    Value result = logical_and();
    while (take("||")) {
      Value right = logical_and();
      bool left_true = result.known && result.bits != 0;
      bool right_true = right.known && right.bits != 0;
      if (left_true || right_true) {
        result = truth(true);
      } else if (result.known && right.known) {
        result = truth(false);
      } else {
        result = none();
      }
    }
    return result;
  }

  Value logical_and() {
    Value result = bitwise_or();
    while (take("&&")) {
      Value right = bitwise_or();
      bool left_false = result.known && result.bits == 0;
      bool right_false = right.known && right.bits == 0;
      if (left_false || right_false) {
        result = truth(false);
      } else if (result.known && right.known) {
        result = truth(true);
      } else {
        result = none();
      }
    }
    return result;
  }

  template <typename Next, typename Combine>
  Value binary_level(Next next, std::initializer_list<std::string_view> operators,
                     Combine combine) {
    Value result = (this->*next)();
    for (;;) {
      std::string_view taken;
      for (std::string_view op : operators) {
        if (take(op)) {
          taken = op;
          break;
        }
      }
      if (taken.empty()) return result;
      Value right = (this->*next)();
      result = (result.known && right.known) ? combine(taken, result, right) : none();
    }
  }

  Value bitwise_or() {
    return binary_level(&Evaluator::bitwise_xor, {"|"}, [](std::string_view, Value a, Value b) {
      return Value{a.bits | b.bits, either_unsigned(a, b), true};
    });
  }
  Value bitwise_xor() {
    return binary_level(&Evaluator::bitwise_and, {"^"}, [](std::string_view, Value a, Value b) {
      return Value{a.bits ^ b.bits, either_unsigned(a, b), true};
    });
  }
  Value bitwise_and() {
    return binary_level(&Evaluator::equality, {"&"}, [](std::string_view, Value a, Value b) {
      return Value{a.bits & b.bits, either_unsigned(a, b), true};
    });
  }
  Value equality() {
    return binary_level(&Evaluator::relational, {"==", "!="},
                        [](std::string_view op, Value a, Value b) {
                          return truth((a.bits == b.bits) == (op == "=="));
                        });
  }
  Value relational() {
    return binary_level(&Evaluator::shift, {"<=", ">=", "<", ">"},
                        [](std::string_view op, Value a, Value b) {
                          bool less, equal = a.bits == b.bits;
                          if (either_unsigned(a, b)) {
                            less = a.bits < b.bits;
                          } else {
                            less = as_signed(a.bits) < as_signed(b.bits);
                          }
                          if (op == "<") return truth(less);
                          if (op == "<=") return truth(less || equal);
                          if (op == ">") return truth(!less && !equal);
                          return truth(!less);
                        });
  }
  Value shift() {
    return binary_level(&Evaluator::additive, {"<<", ">>"},
                        [](std::string_view op, Value a, Value b) {
                          // A count that is negative or 64 or more gives no value; the result has
                          // the left type.
                          if ((!b.is_unsigned && as_signed(b.bits) < 0) || b.bits >= 64)
                            return none();
                          unsigned count = static_cast<unsigned>(b.bits);
                          if (op == "<<") return Value{a.bits << count, a.is_unsigned, true};
                          if (a.is_unsigned) return Value{a.bits >> count, true, true};
                          return signed_value(as_signed(a.bits) >> count);
                        });
  }
  Value additive() {
    return binary_level(
        &Evaluator::multiplicative, {"+", "-"}, [](std::string_view op, Value a, Value b) {
          // Signed overflow wraps: the sum is worked out on the bits.
          return Value{op == "+" ? a.bits + b.bits : a.bits - b.bits, either_unsigned(a, b), true};
        });
  }
  Value multiplicative() {
    return binary_level(&Evaluator::unary, {"*", "/", "%"},
                        [](std::string_view op, Value a, Value b) {
                          bool is_unsigned = either_unsigned(a, b);
                          if (op == "*") return Value{a.bits * b.bits, is_unsigned, true};
                          if (b.bits == 0) return none();  // division by zero
                          if (is_unsigned)
                            return Value{op == "/" ? a.bits / b.bits : a.bits % b.bits, true, true};
                          int64_t x = as_signed(a.bits), y = as_signed(b.bits);
                          if (x == INT64_MIN && y == -1)
                            return signed_value(op == "/" ? INT64_MIN : 0);  // wraps
                          return signed_value(op == "/" ? x / y : x % y);
                        });
  }

  Value unary() {
    // The prefix operators are gathered first and applied from the innermost out, so that a long
    // run of them costs no depth.
    std::string signs;
    for (;;) {
      Piece p = tokens_.peek();
      if (p.kind != Kind::PUNCTUATOR || p.text.size() != 1 ||
          std::string_view("!~-+").find(p.text[0]) == std::string_view::npos) {
        break;
      }
      signs.push_back(p.text[0]);
      tokens_.next();
    }
    Value v = primary();
    for (size_t i = signs.size(); i-- > 0;) {
      if (!v.known) break;
      switch (signs[i]) {
        case '!': v = truth(v.bits == 0); break;
        case '~': v.bits = ~v.bits; break;
        case '-': v.bits = 0 - v.bits; break;
        default: break;
      }
    }
    return v;
  }

  Value primary() {
    Piece p = tokens_.next();
    switch (p.kind) {
      case Kind::NUMBER: return literal_value(p.text);
      case Kind::CHARACTER: return none();
      case Kind::ZERO_NAME: return signed_value(0);
      case Kind::IDENTIFIER: return name_value(p.text);
      case Kind::PUNCTUATOR:
        if (p.text == "(") {
          if (++depth_ > NESTING_LIMIT) {
            void_ = true;
            return none();
          }
          Value v = conditional();
          if (!take(")")) void_ = true;
          --depth_;
          return v;
        }
        break;
      default: break;
    }
    void_ = true;
    return none();
  }

  Value name_value(std::string_view name) {
    if (name == "defined") {
      Piece operand = tokens_.next(true);
      bool parenthesised = operand.kind == Kind::PUNCTUATOR && operand.text == "(";
      if (parenthesised) operand = tokens_.next(true);
      if (operand.kind != Kind::IDENTIFIER && operand.kind != Kind::ZERO_NAME) {
        void_ = true;
        return none();
      }
      if (parenthesised) {
        Piece close = tokens_.next(true);
        if (close.kind != Kind::PUNCTUATOR || close.text != ")") void_ = true;
      }
      MacroState state = macro_table.find(operand.text).state;
      if (state == MacroState::UNKNOWN) return none();
      return truth(state != MacroState::UNDEFINED);
    }
    const Macro& macro = macro_table.find(name);
    switch (macro.state) {
      case MacroState::UNDEFINED: return signed_value(0);
      case MacroState::FUNCTION: {
        // Calls are not worked out: its arguments are passed over, and the value is unknown.
        if (!take("(")) return none();
        for (int depth = 1; depth > 0;) {
          Piece q = tokens_.next();
          if (q.kind == Kind::END) {
            void_ = true;
            return none();
          }
          if (q.kind == Kind::PUNCTUATOR && q.text == "(") ++depth;
          if (q.kind == Kind::PUNCTUATOR && q.text == ")") --depth;
        }
        return none();
      }
      default: return none();  // unknown, or a value too long to keep
    }
  }

  Expander tokens_;
  int depth_ = 0;
  bool void_ = false;
};

// The name at the start of `text` (after blanks), or empty.
std::string_view leading_name(std::string_view text, size_t& end) {
  size_t at = 0;
  while (at < text.size() && is_space(text[at])) ++at;
  size_t start = at;
  if (at < text.size() && is_identifier_start(text[at])) {
    while (at < text.size() && is_identifier_char(text[at])) ++at;
  }
  end = at;
  return text.substr(start, at - start);
}

// A macro's value as its tokens, one blank between each two.
std::string tokens_of(std::string_view value) {
  std::string tokens;
  Cutter cutter(value);
  for (Piece p = cutter.next(); p.kind != Kind::END; p = cutter.next()) {
    if (!tokens.empty()) tokens.push_back(' ');
    tokens.append(p.text);
  }
  return tokens;
}

// Defines `name` from the text after it: "(" directly after the name makes a function-like macro.
void define(std::string_view name, std::string_view rest, bool too_long) {
  Macro macro;
  if (!rest.empty() && rest[0] == '(') {
    macro.state = MacroState::FUNCTION;
  } else if (too_long) {
    macro.state = MacroState::VALUE_UNKNOWN;
  } else {
    macro.state = MacroState::OBJECT;
    macro.value = tokens_of(rest);
  }
  macro_table.set(name, macro);
}

}  // namespace

Truth evaluate_condition(ConditionKind kind, const DirectiveText& text) {
  if (text.too_long) return Truth::UNKNOWN;
  if (kind == ConditionKind::EXPRESSION) return Evaluator(text.text()).evaluate();
  size_t end;
  std::string_view name = leading_name(text.text(), end);
  if (name.empty()) return Truth::UNKNOWN;
  MacroState state = macro_table.find(name).state;
  if (state == MacroState::UNKNOWN) return Truth::UNKNOWN;
  bool defined = state != MacroState::UNDEFINED;
  return defined == (kind == ConditionKind::DEFINED) ? Truth::TRUE : Truth::FALSE;
}

void apply_macro_line(bool define_it, const DirectiveText& text, bool may_not_be_compiled) {
  size_t end;
  std::string_view name = leading_name(text.text(), end);
  if (name.empty()) return;
  if (may_not_be_compiled) {
    macro_table.set(name, Macro{MacroState::UNKNOWN, {}});
  } else if (!define_it) {
    macro_table.set(name, Macro{});
  } else {
    define(name, text.text().substr(end), text.too_long);
  }
}

bool is_define_argument(std::string_view argument) {
  size_t end;
  std::string_view name = leading_name(argument, end);
  if (name.empty() || end != name.size()) return false;  // no blank before the name
  return end == argument.size() || argument[end] == '=' || argument[end] == '(';
}

bool is_undefine_argument(std::string_view argument) {
  size_t end;
  std::string_view name = leading_name(argument, end);
  return !name.empty() && end == name.size() && end == argument.size();
}

void apply_define_argument(std::string_view argument) {
  size_t end;
  std::string_view name = leading_name(argument, end);
  std::string_view rest = argument.substr(end);
  if (rest.empty()) {
    define(name, "1", false);  // as a compiler's -D NAME
  } else if (rest[0] == '=') {
    std::string_view value = rest.substr(1);
    define(name, value, value.size() > DIRECTIVE_TEXT_LIMIT);
  } else {
    define(name, rest, false);  // "NAME(...)": function-like
  }
}

void apply_undefine_argument(std::string_view argument) { macro_table.set(argument, Macro{}); }
