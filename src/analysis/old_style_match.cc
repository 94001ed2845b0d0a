#include "analysis/old_style_match.h"

#include <cstring>

#include "analysis/narrow_types.h"
#include "language/char_classes.h"

void token_list_join_copy(TokenList& into, TokenSpan a, TokenSpan b) {
  // The texts stay where they are: a list holds spans of them.
  into.push_back(TokenTexts::EMPTY);
  into.insert(into.end(), a.begin(), a.end());
  into.insert(into.end(), b.begin(), b.end());
}

bool token_list_holds_last_of(TokenSpan p, TokenSpan q) {
  std::string_view last = token_texts.view(q.back());
  for (Token t : p) {
    if (token_texts.view(t) == last) return true;
  }
  return false;
}

void type_prefix(TokenList& into, const TokenList& declaration) {
  token_list_start(into);
  for (size_t i = 0; i + 1 < declaration.size(); ++i) {
    Token t = declaration[i];
    char first = token_texts.first(t);
    if (first != '\0' && !is_word_char(first)) break;
    if (token_texts.first(declaration[i + 1]) == '[') break;
    into.push_back(t);
  }
}

namespace {

bool is_integer_type_word(std::string_view text) {
  return text == "char" || text == "short" || text == "int" || text == "signed" ||
         text == "unsigned";
}

// What the promotions make of a word of a parameter's declaration. `before_name`: the word stands
// before the parameter's name, where a typedef name of a narrow type counts as its type.
struct WordRole {
  bool is_float;          // becomes "double"
  bool is_small_integer;  // makes the integer type words one "int"
  bool is_integer;        // one of those integer type words
};

WordRole role_of(std::string_view text, bool before_name) {
  NarrowKind kind = before_name ? narrow_types.kind_of(text) : NarrowKind::NONE;
  bool small = text == "char" || text == "short" || kind == NarrowKind::INT;
  return WordRole{text == "float" || kind == NarrowKind::FLOAT, small,
                  small || is_integer_type_word(text)};
}

}  // namespace

void promote_old_style_types(TokenList& list, size_t from) {
  // Only a parameter declared as a plain name is promoted: a pointer, an array or a function
  // pointer is passed as it is declared, and the promotions never reach the parameters of a
  // function that a parameter points to.
  size_t name = list.size();  // the last word
  for (size_t i = from; i < list.size(); ++i) {
    if (list[i].length == 0) continue;
    if (!is_word_char(token_texts.first(list[i]))) return;
    name = i;
  }
  bool has_float = false;
  bool has_small_integer = false;
  for (size_t i = from; i < list.size(); ++i) {
    if (list[i].length == 0) continue;
    WordRole role = role_of(token_texts.view(list[i]), i != name);
    has_float = has_float || role.is_float;
    has_small_integer = has_small_integer || role.is_small_integer;
  }
  if (has_float) {
    for (size_t i = from; i < list.size(); ++i) {
      if (list[i].length != 0 && role_of(token_texts.view(list[i]), i != name).is_float) {
        list[i] = TokenTexts::DOUBLE;
      }
    }
    return;
  }
  if (!has_small_integer) return;
  // Every spelling of a char or short, signed or not, and every name of such a type, promotes
  // to int: the integer type words become one "int" where the first of them stood; qualifiers and
  // other words stay.
  bool promoted = false;
  size_t kept = from;
  for (size_t i = from; i < list.size(); ++i) {
    Token t = list[i];
    if (t.length == 0 || !role_of(token_texts.view(t), i != name).is_integer) {
      list[kept++] = t;
    } else if (!promoted) {
      list[kept++] = TokenTexts::INT;
      promoted = true;
    }
  }
  list.resize(kept);
}

void ParameterTable::reset() {
  tokens.clear();
  lists.clear();
  param_bound.clear();
  first_unbound = 0;
  names.clear();
  name_ends.clear();
  entries.clear();
  next_with_name.clear();
}

namespace {

// Puts the declaration in parameter `index`'s place.
void bind_to(ParameterTable& table, size_t index, const TokenList& declaration,
             const TokenList& type_list) {
  table.param_bound[index] = true;
  size_t begin = table.tokens.size();
  token_list_join_copy(table.tokens, type_list, declaration);
  promote_old_style_types(table.tokens, begin);
  table.lists[index] = ParameterTable::Place{begin, table.tokens.size()};
}

// Up to this many parameters, trying each in turn costs less than keeping the index.
constexpr size_t LINEAR_SEARCH_LIMIT = 16;

}  // namespace

bool bind_declaration(ParameterTable& table, const TokenList& declaration, const TokenList& type_list) {
  if (table.count() <= LINEAR_SEARCH_LIMIT) {
    for (size_t i = 0; i < table.count(); ++i) {
      if (!table.param_bound[i] && token_list_holds_last_of(declaration, table.list(i))) {
        bind_to(table, i, declaration, type_list);
        return true;
      }
    }
    return false;
  }
  // Declarations mostly follow the list: when the declarator names the first unbound parameter,
  // that one is the answer.
  size_t count = table.count();
  while (table.first_unbound < count && table.param_bound[table.first_unbound]) {
    ++table.first_unbound;
  }
  if (table.first_unbound == count) return false;
  std::string_view first_name = token_texts.view(table.list(table.first_unbound).back());
  for (Token t : declaration) {
    if (token_texts.view(t) == first_name) {
      bind_to(table, table.first_unbound, declaration, type_list);
      return true;
    }
  }

  if (table.entries.empty()) {  // the index is built on first need
    for (size_t i = 0; i < count; ++i) {
      if (!table.param_bound[i]) table.names += token_texts.view(table.list(i).back());
      table.name_ends.push_back(table.names.size());
    }
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    table.entries.assign(size, ParameterTable::NameEntry{});
    table.next_with_name.assign(count, ParameterTable::NONE);
    for (size_t i = count; i-- > 0;) {  // from the back, so each chain runs in list order
      if (table.param_bound[i]) continue;
      std::string_view name = table.name_of(i);
      uint64_t hash = std::hash<std::string_view>{}(name);
      ParameterTable::NameEntry& entry = table.entry_for(name, hash);
      if (entry.name_of == ParameterTable::NONE) {
        entry = ParameterTable::NameEntry{hash, i, i};
      } else {
        table.next_with_name[i] = entry.first;
        entry.first = i;
      }
    }
  }

  // The first unbound parameter in list order whose name the declaration holds.
  ParameterTable::NameEntry* chosen = nullptr;
  for (Token t : declaration) {
    std::string_view text = token_texts.view(t);
    ParameterTable::NameEntry& entry = table.entry_for(text, std::hash<std::string_view>{}(text));
    while (entry.first != ParameterTable::NONE && table.param_bound[entry.first]) {
      entry.first = table.next_with_name[entry.first];
    }
    if (entry.first == ParameterTable::NONE) continue;
    if (chosen == nullptr || entry.first < chosen->first) chosen = &entry;
  }
  if (chosen == nullptr) return false;

  size_t index = chosen->first;
  chosen->first = table.next_with_name[index];
  bind_to(table, index, declaration, type_list);
  return true;
}

ParameterTable::NameEntry& ParameterTable::entry_for(std::string_view text, uint64_t hash) {
  size_t mask = entries.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    NameEntry& entry = entries[at];
    if (entry.name_of == NONE || (entry.hash == hash && name_of(entry.name_of) == text))
      return entry;
  }
}
