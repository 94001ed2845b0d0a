#include "convert/parameter_types.h"

#include <cstdint>

#include "analysis/narrow_types.h"
#include "language/c_words.h"
#include "language/char_classes.h"

namespace {

bool is(const ListToken& t, std::string_view text) { return t.text == text; }

bool is_tag_word(std::string_view word) { return word == "struct" || word == "union" || word == "enum"; }

// Whether a "(" at `at` groups a declarator rather than opening a parameter list: a "*", "^" or
// "(" follows it, and neither a ")" nor a word after a ")" stands before it (`(*fp)(*g)`, and
// `(*fp) __P((int))`, whose macro's group holds the parameters), but for the ")" that ends an
// attribute (at `attribute_end`).
bool groups(std::span<const ListToken> tokens, size_t at, size_t attribute_end) {
  auto closes = [&](size_t i) { return is(tokens[i], ")") && i != attribute_end; };
  if (at > 0 && closes(at - 1)) return false;
  if (at > 1 && tokens[at - 1].word && closes(at - 2)) return false;
  return at + 1 < tokens.size() &&
         (is(tokens[at + 1], "*") || is(tokens[at + 1], "^") || is(tokens[at + 1], "("));
}

// The index of the ")" that closes the "(" at `at`, or the last token where none does.
size_t group_end(std::span<const ListToken> tokens, size_t at) {
  int depth = 0;
  for (size_t i = at; i < tokens.size(); ++i) {
    if (is(tokens[i], "(")) ++depth;
    if (is(tokens[i], ")") && --depth == 0) return i;
  }
  return tokens.size() - 1;
}

// The name of the parameter made of `tokens`, or NONE.
size_t name_of(std::span<const ListToken> tokens) {
  size_t name = ListParameter::NONE;
  size_t before = ListParameter::NONE;  // the candidate before it
  size_t words = 0;                     // words of the declarator level seen so far
  size_t attribute_end = ListParameter::NONE;  // the ")" of the last attribute
  for (size_t i = 0; i < tokens.size(); ++i) {
    const ListToken& t = tokens[i];
    if (is_attribute(tokens, i)) {  // no name, and none inside
      i = attribute_end = group_end(tokens, i + 1);
      continue;
    }
    if (is(t, "[") || (is(t, "(") && !groups(tokens, i, attribute_end))) {
      // Brackets and an inner parameter list hold no name of this parameter.
      std::string_view open = t.text;
      std::string_view close = open == "[" ? "]" : ")";
      int depth = 0;
      for (; i < tokens.size(); ++i) {
        if (tokens[i].text == open) ++depth;
        if (tokens[i].text == close && --depth == 0) break;
      }
      continue;
    }
    if (!t.word || (t.text[0] >= '0' && t.text[0] <= '9')) continue;
    ++words;
    if (is_type_keyword(t.text) || t.text == "register" || qualifier_of(t.text) != 0) continue;
    if (i > 0 && is_tag_word(tokens[i - 1].text)) continue;  // a tag
    // A macro after a declarator: `(*fp) __P((int))`.
    if (i > 0 && is(tokens[i - 1], ")") && i - 1 != attribute_end) continue;
    before = name;
    name = i;
  }
  if (name == ListParameter::NONE || words < 2) return ListParameter::NONE;
  // A macro after the name, such as UNUSED, is not the name.
  if (before != ListParameter::NONE && before + 1 == name && is_macro_name(tokens[name].text) &&
      !is_macro_name(tokens[before].text)) {
    return before;
  }
  return name;
}

}  // namespace

bool is_attribute(std::span<const ListToken> tokens, size_t at) {
  return tokens[at].word && (tokens[at].text == "__attribute__" || tokens[at].text == "__attribute") &&
         at + 1 < tokens.size() && is(tokens[at + 1], "(");
}

std::string spell_type(std::span<const ListToken> tokens, size_t skip, bool parameter) {
  std::string out;
  const ListToken* previous = nullptr;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const ListToken& t = tokens[i];
    if (parameter && is_attribute(tokens, i)) {
      i = group_end(tokens, i + 1);
      continue;
    }
    if (i == skip || (t.word && t.text == "register")) continue;
    if (previous != nullptr) {
      // Two marks that would begin or end a comment together stood apart.
      bool comment = (previous->text == "/" && (t.text == "*" || t.text == "/")) || (previous->text == "*" && t.text == "/");
      bool blank = ((previous->word || previous->text == ")") && (t.word || t.text == "*")) ||
                   (previous->word && t.text == "(") || previous->text == "," || comment;
      if (blank) out += ' ';
    }
    out += t.text;
    previous = &t;
  }
  return out;
}

bool read_parameters(std::span<const ListToken> tokens, std::vector<ListParameter>& parameters) {
  parameters.clear();
  if (tokens.empty() || (tokens.size() == 1 && is(tokens[0], "void"))) return true;
  size_t first = 0;
  int depth = 0;
  for (size_t i = 0; i <= tokens.size(); ++i) {
    bool ends = i == tokens.size();
    if (!ends) {
      const ListToken& t = tokens[i];
      if (is(t, "(") || is(t, "[")) ++depth;
      if ((is(t, ")") || is(t, "]")) && --depth < 0) return false;
      if (is(t, "{") || is(t, "}") || is(t, ";")) return false;  // no list of parameters
      ends = depth == 0 && is(t, ",");
    }
    if (!ends) continue;
    if (i == first) return false;  // an empty parameter
    // A parameter's declaration opens with a word of its type ("...", for the rest): one that
    // opens with a mark or a number is no parameter's (`f((1))`).
    std::string_view opening = tokens[first].text;
    if (opening.empty() || !(is_name_start(opening[0]) || opening[0] == '.')) return false;
    std::span<const ListToken> own = tokens.subspan(first, i - first);
    ListParameter parameter;
    parameter.first = first;
    parameter.end = i;
    size_t name = name_of(own);
    parameter.name = name == ListParameter::NONE ? name : first + name;
    parameter.type = spell_type(own, name, true);
    if (parameter.type.empty()) parameter.type = "int";  // a parameter declared "register" alone
    // So does its type, once its name is left out: `f()a` names no type.
    if (!(is_name_start(parameter.type[0]) || parameter.type[0] == '.')) return false;
    parameters.push_back(std::move(parameter));
    first = i + 1;
  }
  return depth == 0;
}

std::string promoted_type(std::string_view type) {
  bool small_integer = false;
  bool integer_only = true;
  size_t others = 0;
  std::string_view other;
  for (size_t at = 0; at < type.size();) {
    size_t end = type.find(' ', at);
    if (end == std::string_view::npos) end = type.size();
    std::string_view word = type.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!is_word_char(word[0])) return {};  // a pointer, array or function
    for (char c : word) {
      if (!is_word_char(c)) return {};
    }
    if (qualifier_of(word) != 0) continue;
    small_integer = small_integer || word == "char" || word == "short";
    bool integer = word == "char" || word == "short" || word == "int" || word == "signed" ||
                   word == "unsigned";
    integer_only = integer_only && integer;
    if (others++ == 0) other = word;
  }
  if (others == 0) return {};
  if (integer_only) return small_integer ? "int" : std::string();
  if (others != 1) return {};
  if (other == "float") return "double";
  if (other == "_Bool") return "int";
  switch (narrow_types.kind_of(other)) {
    case NarrowKind::INT: return "int";
    case NarrowKind::FLOAT: return "double";
    default: return {};
  }
}

std::string joined_types(const std::vector<std::string>& types) {
  if (types.empty()) return "void";
  std::string out;
  for (const std::string& type : types) {
    if (!out.empty()) out += ", ";
    out += type;
  }
  return out;
}

namespace {

// A type cut into its levels of indirection, outside parentheses: the qualifiers of each, and
// every other token in order, the "*" and brackets that part the levels among them.
struct TypeLevels {
  std::string others;
  std::vector<uint8_t> qualifiers{0};
};

TypeLevels levels_of(std::string_view type) {
  TypeLevels levels;
  int depth = 0;
  size_t i = 0;
  while (i < type.size()) {
    char c = type[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    size_t n = 1;
    if (is_word_char(c)) {
      while (i + n < type.size() && is_word_char(type[i + n])) ++n;
    }
    std::string_view token = type.substr(i, n);
    i += n;
    uint8_t bit = depth == 0 && n > 1 ? qualifier_of(token) : 0;
    if (bit != 0) {
      levels.qualifiers.back() |= bit;
      continue;
    }
    levels.others.append(token);
    levels.others.push_back(' ');
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    // A "*", or an array's brackets (a parameter's array is a pointer), begins another level.
    if ((c == '*' && depth == 0) || (c == ']' && depth == 0)) levels.qualifiers.push_back(0);
  }
  return levels;
}

}  // namespace

bool differs_in_qualifiers(std::string_view a, std::string_view b) {
  if (a == b) return false;
  TypeLevels in_a = levels_of(a);
  TypeLevels in_b = levels_of(b);
  if (in_a.others != in_b.others || in_a.qualifiers.size() != in_b.qualifiers.size()) return false;
  // The last level is the parameter's own.
  for (size_t level = 0; level + 1 < in_a.qualifiers.size(); ++level) {
    if (in_a.qualifiers[level] != in_b.qualifiers[level]) return true;
  }
  return false;
}
