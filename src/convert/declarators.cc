#include "convert/declarators.h"

#include <string_view>

#include "language/c_words.h"

namespace {

bool is_tag_word(std::string_view word) { return word == "struct" || word == "union" || word == "enum"; }

bool is_storage_or_specifier(std::string_view word) {
  return is_type_keyword(word) || gives_no_type(word) || word == "typedef" || word == "_Bool";
}

class Reader {
 public:
  explicit Reader(const WalkStatement& s) : s_(s) {}

  bool is(size_t i, char mark) const { return s_.is(i, mark); }
  bool is_name(size_t i) const { return s_.is_name(i); }
  std::string_view text(size_t i) const { return s_.text(s_.tokens[i]); }
  size_t count() const { return s_.count; }

  // The token after the group that opens at `i` ("(", "[" or "{"), or NONE where it does not
  // close.
  size_t past_group(size_t i) const {
    char open = s_.tokens[i].mark;
    char close = open == '(' ? ')' : open == '[' ? ']' : '}';
    int depth = 0;
    for (; i < count(); ++i) {
      if (is(i, open)) ++depth;
      if (is(i, close) && --depth == 0) return i + 1;
    }
    return Declarator::NONE;
  }

  // Whether the "(" at `i` groups a declarator: a "*", "^" or "(" follows it.
  bool groups(size_t i) const { return is(i + 1, '*') || is(i + 1, '^') || is(i + 1, '('); }

  // Reads a declarator from `i`, filling in `d`; returns the token after it, or NONE.
  size_t declarator(size_t i, Declarator& d, int depth) {
    if (depth > 64) return Declarator::NONE;
    // Pointers, and the words that qualify them: a qualifier, or a macro such as
    // internal_function, which follows a "*" and a name follows (but for the name of a
    // declarator that a macro with a list in double parentheses follows, as in
    // "*f PARAMS ((int))").
    auto qualifies = [&](size_t w) {
      if (qualifier_of(text(w)) != 0) return true;
      return w > 0 && is(w - 1, '*') && is_name(w + 1) && !(is(w + 2, '(') && is(w + 3, '('));
    };
    while (i < count() && (is(i, '*') || is(i, '^') || (is_name(i) && qualifies(i)))) ++i;
    if (is(i, '(')) {
      i = declarator(i + 1, d, depth + 1);
      if (i == Declarator::NONE || !is(i, ')')) return Declarator::NONE;
      ++i;
    } else if (is_name(i) && !is_storage_or_specifier(text(i))) {
      d.name = i++;
      if (is_name(i) && is(i + 1, '(') && !is_name(i + 2)) {
        // A name, then a macro with its group where the list would stand: f PARAMS ((int)).
        d.macro_after_name = true;
      }
    }
    while (i < count() && (is(i, '(') || is(i, '['))) {
      size_t after = past_group(i);
      if (after == Declarator::NONE) return Declarator::NONE;
      // The list right after the name, or after the parentheses that hold the name alone (`int
      // (luaL_error) (lua_State *L, ...)`, which no macro of the name can take).
      bool after_name = d.name != Declarator::NONE &&
                        (i == d.name + 1 || (i == d.name + 2 && is(d.name - 1, '(') && is(d.name + 1, ')')));
      if (is(i, '(') && after_name && d.list_open == Declarator::NONE) {
        d.list_open = i;
        d.list_close = after - 1;
      }
      i = after;
    }
    return i;
  }

 private:
  const WalkStatement& s_;
};

}  // namespace

bool read_declarators(const WalkStatement& statement, size_t& specifiers, std::vector<Declarator>& declarators) {
  Reader r(statement);
  declarators.clear();
  size_t i = 0;
  // The storage class and type words, up to the first declarator.
  while (i < r.count()) {
    if (!r.is_name(i)) break;
    std::string_view word = r.text(i);
    if (is_tag_word(word)) {
      ++i;
      if (r.is_name(i)) ++i;
      if (r.is(i, '{')) {
        i = r.past_group(i);
        if (i == Declarator::NONE) return false;
      }
      continue;
    }
    // After a type word, a name, then a macro with a list in double parentheses, as in
    // "int f PARAMS ((int));", is the declarator's name.
    if (i > 0 && r.is_name(i + 1) && r.is(i + 2, '(') && r.is(i + 3, '(')) break;
    if (r.is_name(i + 1) || r.is(i + 1, '*') || r.is(i + 1, '^') || (r.is(i + 1, '(') && r.groups(i + 1))) {
      ++i;
      continue;
    }
    if (is_storage_or_specifier(word)) {
      ++i;
      continue;
    }
    break;  // the declarator's name
  }
  specifiers = i;
  while (i < r.count()) {
    Declarator d;
    d.first = i;
    i = r.declarator(i, d, 0);
    if (i == Declarator::NONE) return false;
    // Extension words and macros after a declarator, each perhaps with its group; a type word
    // there makes no declaration (an old-style definition's header reads so).
    while (r.is_name(i)) {
      if (is_storage_or_specifier(r.text(i)) || is_tag_word(r.text(i))) return false;
      ++i;
      if (r.is(i, '(')) {
        i = r.past_group(i);
        if (i == Declarator::NONE) return false;
      }
    }
    if (r.is(i, '=')) {  // an initializer, up to the next declarator
      int depth = 0;
      for (; i < r.count(); ++i) {
        if (r.is(i, '(') || r.is(i, '[') || r.is(i, '{')) ++depth;
        if (r.is(i, ')') || r.is(i, ']') || r.is(i, '}')) --depth;
        if (depth <= 0 && r.is(i, ',')) break;
      }
    }
    if (d.first == i) return false;  // nothing was read
    declarators.push_back(d);
    if (i == r.count()) return true;
    if (!r.is(i, ',')) return false;
    ++i;
  }
  return true;
}

void tags_and_typedefs(const WalkStatement& statement, std::vector<std::string_view>& tags,
                       std::vector<std::string_view>& typedefs) {
  Reader r(statement);
  tags.clear();
  typedefs.clear();
  int depth = 0;
  bool is_typedef = false;
  for (size_t i = 0; i < r.count(); ++i) {
    if (r.is(i, '(')) ++depth;
    if (r.is(i, ')')) --depth;
    if (depth != 0 || !r.is_name(i)) continue;
    std::string_view word = r.text(i);
    is_typedef = is_typedef || word == "typedef";
    // A tag's definition, or a declaration of the tag alone ("struct NAME;").
    if (is_tag_word(word) && r.is_name(i + 1) && (r.is(i + 2, '{') || (i == 0 && r.count() == 2))) {
      tags.push_back(r.text(i + 1));
    }
  }
  if (!is_typedef) return;
  size_t specifiers = 0;
  std::vector<Declarator> declarators;
  if (!read_declarators(statement, specifiers, declarators)) return;
  for (const Declarator& d : declarators) {
    if (d.name != Declarator::NONE) typedefs.push_back(r.text(d.name));
  }
}
