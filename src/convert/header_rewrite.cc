#include "convert/header_rewrite.h"

#include <cstdint>
#include <vector>

#include "convert/parameter_types.h"
#include "language/c_words.h"
#include "language/char_classes.h"

namespace {

// The pieces of a header's text, cut as the reader reads it.
enum class Kind {
  WORD,       // a run of letters, digits and "_"
  LITERAL,    // a string or character literal, quotes and all
  MARK,       // any other single character
  SPACE,      // blanks and newlines
  COMMENT,    // "/* */", or "//" up to the end of its line
  DIRECTIVE,  // a "#" that begins a directive line
  BACKSLASH,  // a backslash, which the reader drops together with the character after it
};

struct Piece {
  Kind kind;
  size_t begin;
  size_t end;
};

constexpr size_t NONE = static_cast<size_t>(-1);
constexpr size_t LINE_WIDTH = 80;

// Cuts the header's text into `pieces`. It begins after a "(", so not at a line start.
void cut(std::string_view text, std::vector<Piece>& pieces) {
  pieces.clear();
  bool line_start = false;  // only blanks and tabs (and comments) since a newline
  for (size_t at = 0; at < text.size();) {
    size_t begin = at;
    char c = text[at];
    Kind kind;
    if (is_whitespace(c)) {
      for (; at < text.size() && is_whitespace(text[at]); ++at) {
        if (text[at] == '\n') {
          line_start = true;
        } else if (text[at] != ' ' && text[at] != '\t') {
          line_start = false;
        }
      }
      pieces.push_back(Piece{Kind::SPACE, begin, at});
      continue;
    }
    if (c == '/' && at + 1 < text.size() && (text[at + 1] == '*' || text[at + 1] == '/')) {
      if (text[at + 1] == '*') {
        size_t close = text.find("*/", at + 2);
        at = close == std::string_view::npos ? text.size() : close + 2;
      } else {
        while (at < text.size() && text[at] != '\n') at += (text[at] == '\\') ? 2 : 1;
        at = std::min(at, text.size());
      }
      pieces.push_back(Piece{Kind::COMMENT, begin, at});
      continue;  // a comment reads as nothing: the line-start flag stays
    }
    if (c == '#' && line_start) {
      kind = Kind::DIRECTIVE;
      ++at;
    } else if (c == '\\') {
      kind = Kind::BACKSLASH;
      ++at;
    } else if (c == '"' || c == '\'') {
      for (++at; at < text.size() && text[at] != c;) at += (text[at] == '\\') ? 2 : 1;
      at = std::min(at + 1, text.size());
      kind = Kind::LITERAL;
    } else if (is_word_char(c)) {
      while (at < text.size() && is_word_char(text[at])) ++at;
      kind = Kind::WORD;
    } else {
      ++at;
      kind = Kind::MARK;
    }
    line_start = false;
    pieces.push_back(Piece{kind, begin, at});
  }
}

// Words that give a parameter no type of their own: a declaration of them alone declares an int.
bool gives_no_parameter_type(std::string_view word) {
  return qualifier_of(word) != 0 || word == "register" || word == "auto";
}

bool is_line_comment(std::string_view comment) { return comment.size() > 1 && comment[1] == '/'; }

// The storage of a header's pieces and tokens, kept from one header to the next so that it is
// allocated once.
struct HeaderStorage {
  std::vector<Piece> pieces;
  std::vector<size_t> tokens;
};

// A header's tokens (its words, literals and marks) among its pieces.
class Header {
 public:
  Header(std::string_view text, HeaderStorage& storage)
      : text_(text), pieces_(storage.pieces), tokens_(storage.tokens) {
    cut(text, pieces_);
    tokens_.clear();
    for (size_t i = 0; i < pieces_.size(); ++i) {
      Kind kind = pieces_[i].kind;
      if (kind == Kind::WORD || kind == Kind::LITERAL || kind == Kind::MARK) tokens_.push_back(i);
    }
  }
  const std::vector<Piece>& pieces() const { return pieces_; }
  size_t count() const { return tokens_.size(); }
  size_t piece_index(size_t t) const { return tokens_[t]; }
  std::string_view text_of(const Piece& p) const {
    return std::string_view(text_.data() + p.begin, p.end - p.begin);
  }
  std::string_view token(size_t t) const { return text_of(pieces_[tokens_[t]]); }
  bool is(size_t t, std::string_view word) const {
    if (t >= count()) return false;
    const Piece& p = pieces_[tokens_[t]];
    return p.end - p.begin == word.size() && text_.compare(p.begin, word.size(), word) == 0;
  }
  [[gnu::always_inline]] bool is(size_t t, char mark) const {
    if (t >= count()) return false;
    const Piece& p = pieces_[tokens_[t]];
    return p.end - p.begin == 1 && text_[p.begin] == mark;
  }
  bool is_word(size_t t) const { return t < count() && pieces_[tokens_[t]].kind == Kind::WORD; }
  bool is_name(size_t t) const {
    if (t >= count() || pieces_[tokens_[t]].kind != Kind::WORD) return false;
    return !(token(t)[0] >= '0' && token(t)[0] <= '9');
  }
  bool holds(Kind kind) const {
    for (const Piece& p : pieces_) {
      if (p.kind == kind) return true;
    }
    return false;
  }
  bool holds_word(std::string_view word) const {
    for (size_t t = 0; t < count(); ++t) {
      if (token(t) == word) return true;
    }
    return false;
  }

  // Tokens `first` to `last` as the source spells them: each run of blanks and newlines between
  // two of them as one blank, the block comments between them kept. False where a line comment
  // stands between them, which could not be kept on the line.
  bool spell(size_t first, size_t last, std::string& out) const {
    for (size_t t = first; t <= last; ++t) {
      if (t > first) {
        bool gap = false;
        for (size_t p = piece_index(t - 1) + 1; p < piece_index(t); ++p) {
          gap = true;
          if (pieces_[p].kind != Kind::COMMENT) continue;
          if (is_line_comment(text_of(pieces_[p]))) return false;
          out += ' ';
          out += text_of(pieces_[p]);
        }
        if (gap) out += ' ';
      }
      out += token(t);
    }
    return true;
  }

 private:
  std::string_view text_;
  std::vector<Piece>& pieces_;
  std::vector<size_t>& tokens_;  // indices of the pieces that are tokens
};

// Reads a declarator from token `t` on, no further than `end`: pointers, a name or a declarator
// in parentheses, array and function suffixes, then the words that may follow a declarator (an
// attribute macro, perhaps with its arguments). Returns the token after it and sets `name` to the
// name's token; NONE where the tokens are no declarator (a macro that builds one).
template <typename Listed>
size_t read_declarator(const Header& h, size_t t, size_t end, const Listed& listed, size_t& name,
                       int depth = 0) {
  if (depth > 64) return NONE;
  // Pointers, and the words that qualify them: a qualifier, or a macro such as FAR, which a "*"
  // follows, or which follows a "*" and a word follows; never a name of the list.
  auto qualifies = [&](size_t w) {
    if (!h.is_name(w) || listed(w)) return false;
    if (qualifier_of(h.token(w)) != 0 || (w + 1 < end && h.is(w + 1, '*'))) return true;
    return w > 0 && h.is(w - 1, '*') && w + 1 < end && h.is_name(w + 1);
  };
  while (t < end && (h.is(t, '*') || qualifies(t))) ++t;
  if (t >= end) return NONE;
  if (h.is(t, '(')) {
    t = read_declarator(h, t + 1, end, listed, name, depth + 1);
    if (t == NONE || !h.is(t, ')')) return NONE;
    ++t;
  } else if (h.is_name(t)) {
    name = t++;
  } else {
    return NONE;
  }
  auto past_group = [&](size_t at) {
    std::string_view open = h.token(at);
    std::string_view close = open == "[" ? "]" : ")";
    for (int nesting = 0; at < end; ++at) {
      if (h.token(at) == open) ++nesting;
      if (h.token(at) == close && --nesting == 0) return at + 1;
    }
    return NONE;
  };
  while (t < end && (h.is(t, '[') || h.is(t, '('))) {
    t = past_group(t);
    if (t == NONE) return NONE;
  }
  while (depth == 0 && t < end && h.is_name(t)) {
    ++t;
    if (t < end && h.is(t, '(')) t = past_group(t);
    if (t == NONE) return NONE;
  }
  return t;
}

struct Parameter {
  std::string_view name;
  size_t list_token;                       // its name in the identifier list
  size_t declarator_end = NONE;            // the last token of its declarator, once declared
  std::string text;                        // as the new list writes it; empty until declared
  std::string type;                        // its type, as a declaration without names writes it
  std::vector<std::string_view> comments;  // written beside it
};

// The spans of tokens that parameters are written from, whose comments go with them.
struct Span {
  size_t first;
  size_t last;
};

}  // namespace

size_t columns_after(std::string_view text, size_t column) {
  for (char c : text) column = (c == '\t') ? (column / 8 + 1) * 8 : column + 1;
  return column;
}

HeaderRewrite rewrite_header(std::string_view text, bool has_declarations, const ListPlace& place) {
  HeaderRewrite result;
  static HeaderStorage storage;
  Header h(text, storage);
  auto leave = [&](std::string reason) {
    result.outcome = HeaderRewrite::LEFT;
    result.reason = std::move(reason);
    return result;
  };

  // The identifier list, up to the ")" that closes it.
  size_t close = NONE;
  for (size_t t = 0, depth = 0; t < h.count(); ++t) {
    if (h.is(t, '(')) ++depth;
    if (h.is(t, ')') && depth-- == 0) {
      close = t;
      break;
    }
  }
  if (close == NONE || close == 0) return result;  // no list, or an empty one
  // An "=" after the list, outside parentheses and the braces of a tag's members (`enum { A = 1 }
  // e;`), is an initializer's, which no parameter's declaration holds: an array of a
  // parenthesised declarator and its braces (`static char *(names[]) = {`), no function.
  for (size_t t = close + 1, depth = 0; t < h.count(); ++t) {
    if (h.is(t, '{') || h.is(t, '(')) {
      ++depth;
    } else if (h.is(t, '}') || h.is(t, ')')) {
      depth -= depth > 0;
    } else if (depth == 0 && h.is(t, '=')) {
      result.outcome = HeaderRewrite::NO_DEFINITION;
      return result;
    }
  }
  std::vector<Parameter> parameters;
  bool names_only = true;
  for (size_t t = 0; t < close && names_only; t += 2) {
    std::string_view word = h.token(t);
    names_only = h.is_name(t) && !is_type_keyword(word) && word != "register" &&
                 (t + 1 == close || h.is(t + 1, ','));
    parameters.push_back(Parameter{h.token(t), t, NONE, {}, {}, {}});
  }
  if (!names_only && !has_declarations) return result;  // a prototype-style list
  if (h.holds(Kind::DIRECTIVE)) return leave("a directive line in its list or declarations");
  if (h.holds(Kind::BACKSLASH)) return leave("a backslash in its list or declarations");
  if (h.holds_word("va_alist") || h.holds_word("va_dcl")) return leave("the va_alist/va_dcl idiom");
  if (!names_only) return leave("its list holds more than names");

  auto listed = [&](size_t w) {
    for (const Parameter& p : parameters) {
      if (p.name == h.token(w)) return true;
    }
    return false;
  };

  // The declarations, each ended by ";" and split into its declarators at the commas outside
  // parentheses and brackets; the type words come from the first declarator, as the analysis
  // takes them: its words before its first mark, and before its last word.
  std::vector<Span> spans;
  size_t last_token = close;
  for (size_t t = close + 1; t < h.count();) {
    size_t end = t;
    while (end < h.count() && !h.is(end, ';')) ++end;
    if (end == h.count()) return leave("a declaration it cannot split");  // no ";" before the body
    last_token = end;
    size_t first_end = t;
    for (int depth = 0; first_end < end; ++first_end) {
      if (h.is(first_end, '(') || h.is(first_end, '[')) ++depth;
      if (h.is(first_end, ')') || h.is(first_end, ']')) --depth;
      if (depth == 0 && h.is(first_end, ',')) break;
    }
    // The type words end before a name of the list (but for a structure's tag), which a macro
    // may follow ("int mode UNUSED;"); where there is none, before the last word.
    auto is_tag = [&](size_t w) {
      return w > t && (h.is(w - 1, "struct") || h.is(w - 1, "union") || h.is(w - 1, "enum"));
    };
    size_t types = 0;
    while (t + types + 1 < first_end && h.is_name(t + types) &&
           (!listed(t + types) || is_tag(t + types)) && !h.is(t + types + 1, '[')) {
      ++types;
    }
    bool typed = false;
    std::string type_words;  // for the declarators after the first
    for (size_t w = t; w < t + types; ++w) {
      typed = typed || !gives_no_parameter_type(h.token(w));
      type_words += h.token(w);
      type_words += ' ';
    }
    for (size_t d = t + types; d < end;) {
      size_t name = NONE;
      size_t after = read_declarator(h, d, end, listed, name);
      if (after == NONE || (after < end && !h.is(after, ',')))
        return leave("a declaration it cannot split");
      std::string declared(h.token(name));
      Parameter* parameter = nullptr;
      for (Parameter& p : parameters) {
        if (p.name == declared) parameter = &p;
      }
      if (parameter == nullptr) return leave("declares " + declared + ", which is not in its list");
      if (!parameter->text.empty()) return leave("declares " + declared + " twice");
      // Its type words and declarator as the declaration spells them, with "int" where no word
      // gives a type ("register c;", "c;").
      bool first = d == t + types;
      std::string out;
      bool spelt = true;
      if (first && types > 0 && typed) {
        // The first declarator with its type words, as the declaration spells them.
        spelt = h.spell(t, after - 1, out);
        spans.push_back(Span{t, after - 1});
      } else {
        if (first && types > 0) {
          spelt = h.spell(t, t + types - 1, out);
          out += ' ';
          spans.push_back(Span{t, t + types - 1});
        } else {
          out = type_words;
        }
        if (!typed) out += "int ";
        spelt = spelt && h.spell(d, after - 1, out);
        spans.push_back(Span{d, after - 1});
      }
      if (!spelt) return leave("a declaration it cannot split");
      parameter->text = std::move(out);
      // Its type: the declaration's type words ("int" where none gives one) and its declarator
      // without its name.
      std::vector<ListToken> type_tokens;
      size_t name_at = ListParameter::NONE;
      auto add = [&](size_t w) {
        if (w == name) name_at = type_tokens.size();
        type_tokens.push_back(ListToken{h.token(w), h.is_word(w)});
      };
      for (size_t w = t; w < t + types; ++w) add(w);
      if (!typed) type_tokens.push_back(ListToken{"int", true});
      for (size_t w = d; w < after; ++w) add(w);
      parameter->type = spell_type(type_tokens, name_at, true);
      parameter->declarator_end = after - 1;
      d = after < end ? after + 1 : end;
    }
    t = end + 1;
  }

  // The comments up to the blanks and comments that end the header stay: each beside the
  // parameter whose name or declaration it followed, unless it stands inside a declarator, which
  // is written with it. One before any name goes with the first parameter, and one after the list
  // and before any declaration with the parameter declared first.
  size_t replaced = h.pieces()[h.piece_index(last_token)].end;
  bool comments = false;
  Parameter* owner = &parameters[0];
  std::vector<std::string_view> leading;  // after the list, before the first declaration
  size_t token = 0;
  for (size_t p = 0; p < h.pieces().size() && h.pieces()[p].begin < replaced; ++p) {
    if (h.pieces()[p].kind != Kind::COMMENT) {
      if (token < h.count() && h.piece_index(token) == p) {
        if (token == close) owner = nullptr;
        for (Parameter& q : parameters) {
          if (q.list_token == token || q.declarator_end == token) owner = &q;
        }
        ++token;
      }
      continue;
    }
    comments = true;
    bool inside = false;
    for (const Span& s : spans)
      inside = inside || (h.piece_index(s.first) < p && p < h.piece_index(s.last));
    if (inside) continue;
    if (owner != nullptr) {
      owner->comments.push_back(h.text_of(h.pieces()[p]));
    } else {
      leading.push_back(h.text_of(h.pieces()[p]));
    }
  }
  if (!leading.empty()) {
    Parameter* first = &parameters[0];
    for (Parameter& q : parameters) {
      if (q.declarator_end != NONE &&
          (first->declarator_end == NONE || q.declarator_end < first->declarator_end)) {
        first = &q;
      }
    }
    first->comments.insert(first->comments.begin(), leading.begin(), leading.end());
  }

  for (Parameter& p : parameters) {
    if (p.text.empty()) {
      p.text = "int " + std::string(p.name);
      p.type = "int";
      result.undeclared.emplace_back(p.name);
    }
    result.types.push_back(p.type);
  }
  // On one line where it fits in LINE_WIDTH columns and holds no comment; otherwise one parameter
  // per line, under the first.
  std::string line;
  for (const Parameter& p : parameters) line += (line.empty() ? "" : ", ") + p.text;
  bool fits = columns_after(line, place.columns) + 1 <= LINE_WIDTH;  // the ")" too
  if (!comments && fits) {
    result.text = line + ")";
  } else {
    std::string_view newline = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string indent;
    if (place.before != nullptr) {
      for (char c : *place.before) indent += (c == '\t') ? '\t' : ' ';
    } else {
      indent.assign(place.columns, ' ');
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
      const Parameter& p = parameters[i];
      bool last = i + 1 == parameters.size();
      result.text += p.text;
      if (!last) result.text += ',';
      // A line comment runs to the end of its line, so whatever comes after it begins the next.
      bool after_line_comment = false;
      for (std::string_view comment : p.comments) {
        if (after_line_comment) {
          result.text += newline;
          result.text += indent;
        } else {
          result.text += ' ';
        }
        result.text += comment;
        after_line_comment = is_line_comment(comment);
      }
      if (!last || after_line_comment) {
        result.text += newline;
        result.text += indent;
      }
    }
    result.text += ')';
  }
  result.outcome = HeaderRewrite::REWRITTEN;
  result.replaced = replaced;
  return result;
}

bool prototype_list_types(std::string_view text, std::vector<std::string>& types) {
  // Kept from one list to the next, so that each is allocated once.
  static HeaderStorage storage;
  static std::vector<ListToken> tokens;
  static std::vector<ListParameter> parameters;
  Header h(text, storage);
  types.clear();
  if (h.holds(Kind::DIRECTIVE) || h.holds(Kind::BACKSLASH)) return false;
  tokens.clear();
  for (size_t t = 0, depth = 0; t < h.count(); ++t) {
    if (h.is(t, '(')) ++depth;
    if (h.is(t, ')') && depth-- == 0) {
      if (!read_parameters(tokens, parameters)) return false;
      for (ListParameter& p : parameters) types.push_back(std::move(p.type));
      return true;
    }
    tokens.push_back(ListToken{h.token(t), h.is_word(t)});
  }
  return false;
}
