#include "analysis/old_style_match.h"

#include <cstring>

#include "analysis/narrow_types.h"

namespace {

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

Token* append_copies(Token* tail, const Token* list) {
  for (; list != nullptr; list = list->next)
    tail = token_list_append(tail, list->text(), list->length);
  return tail;
}

}  // namespace

Token* token_list_join_copy(const Token* a, const Token* b) {
  Token* head = token_list_new();
  append_copies(append_copies(head, a), b);
  return head;
}

bool token_list_holds_last_of(const Token* p, const Token* q) {
  while (q->next != nullptr) q = q->next;
  for (; p != nullptr; p = p->next) {
    if (p->view() == q->view()) return true;
  }
  return false;
}

Token* type_prefix(const Token* declaration) {
  Token* head = token_list_new();
  Token* tail = head;
  for (const Token* t = declaration; t->next != nullptr; t = t->next) {
    const char* text = t->text();
    if (text[0] != '\0' && !is_word_char(text[0])) break;
    if (t->next->text()[0] == '[') break;
    tail = token_list_append(tail, text, t->length);
  }
  return head;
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

// Gives the token after `before` the text `text`, in its own storage where that has room, or in a
// new token put in its place. Returns the token that holds the text.
Token* set_text_of_next(Token* before, std::string_view text) {
  Token* t = before->next;
  if (sizeof(Token) + text.size() + 1 <= t->size) {
    token_set_text(t, text);
    return t;
  }
  Token* replacement = token_new(text.data(), text.size());
  replacement->next = t->next;
  before->next = replacement;
  t->next = nullptr;
  token_list_free(t);
  return replacement;
}

}  // namespace

void promote_old_style_types(Token* list) {
  // Only a parameter declared as a plain name is promoted: a pointer, an array or a function
  // pointer is passed as it is declared, and the promotions never reach the parameters of a
  // function that a parameter points to.
  const Token* name = nullptr;  // the last word
  for (const Token* t = list; t != nullptr; t = t->next) {
    if (t->length == 0) continue;
    if (!is_word_char(t->text()[0])) return;
    name = t;
  }
  bool has_float = false;
  bool has_small_integer = false;
  for (const Token* t = list; t != nullptr; t = t->next) {
    if (t->length == 0) continue;
    WordRole role = role_of(t->view(), t != name);
    has_float = has_float || role.is_float;
    has_small_integer = has_small_integer || role.is_small_integer;
  }
  if (has_float) {
    for (Token* before = list; before->next != nullptr; before = before->next) {
      const Token* t = before->next;
      if (t->length != 0 && role_of(t->view(), t != name).is_float) {
        set_text_of_next(before, "double");
      }
    }
    return;
  }
  if (!has_small_integer) return;
  // Every spelling of a char or short, signed or not, and every name of such a type, promotes
  // to int: the integer type words become one "int" where the first of them stood; qualifiers and
  // other words stay.
  Token* promoted = nullptr;
  for (Token* before = list; before->next != nullptr;) {
    Token* t = before->next;
    if (t->length == 0 || !role_of(t->view(), t != name).is_integer) {
      before = t;
    } else if (promoted == nullptr) {
      promoted = before = set_text_of_next(before, "int");
    } else {
      before->next = t->next;
      t->next = nullptr;
      token_list_free(t);
    }
  }
}

void ParameterTable::clear() {
  for (Token* list : param_table) token_list_free(list);
  param_table.clear();
  param_bound.clear();
  last_of.clear();
  first_unbound = 0;
  names.clear();
  name_ends.clear();
  entries.clear();
  next_with_name.clear();
}

namespace {

// Puts the declaration in parameter `index`'s place.
void bind_to(ParameterTable& table, size_t index, const Token* declaration,
             const Token* type_list) {
  table.param_bound[index] = true;
  token_list_free(table.param_table[index]);
  table.param_table[index] = token_list_join_copy(type_list, declaration);
  promote_old_style_types(table.param_table[index]);
}

// Up to this many parameters, trying each in turn costs less than keeping the index.
constexpr size_t LINEAR_SEARCH_LIMIT = 16;

}  // namespace

void bind_declaration(ParameterTable& table, const Token* declaration, const Token* type_list) {
  if (table.count() <= LINEAR_SEARCH_LIMIT) {
    for (size_t i = 0; i < table.count(); ++i) {
      if (!table.param_bound[i] && token_list_holds_last_of(declaration, table.param_table[i])) {
        bind_to(table, i, declaration, type_list);
        return;
      }
    }
    return;
  }
  // Declarations mostly follow the list: when the declarator names the first unbound parameter,
  // that one is the answer.
  size_t count = table.count();
  while (table.first_unbound < count && table.param_bound[table.first_unbound]) {
    ++table.first_unbound;
  }
  if (table.first_unbound == count) return;
  std::string_view first_name = table.last_of[table.first_unbound]->view();
  for (const Token* t = declaration; t != nullptr; t = t->next) {
    if (t->view() == first_name) {
      bind_to(table, table.first_unbound, declaration, type_list);
      return;
    }
  }

  if (table.entries.empty()) {  // the index is built on first need
    for (size_t i = 0; i < count; ++i) {
      if (!table.param_bound[i]) table.names += table.last_of[i]->view();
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
  for (const Token* t = declaration; t != nullptr; t = t->next) {
    std::string_view text = t->view();
    ParameterTable::NameEntry& entry = table.entry_for(text, std::hash<std::string_view>{}(text));
    while (entry.first != ParameterTable::NONE && table.param_bound[entry.first]) {
      entry.first = table.next_with_name[entry.first];
    }
    if (entry.first == ParameterTable::NONE) continue;
    if (chosen == nullptr || entry.first < chosen->first) chosen = &entry;
  }
  if (chosen == nullptr) return;

  size_t index = chosen->first;
  chosen->first = table.next_with_name[index];
  bind_to(table, index, declaration, type_list);
}

ParameterTable::NameEntry& ParameterTable::entry_for(std::string_view text, uint64_t hash) {
  size_t mask = entries.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    NameEntry& entry = entries[at];
    if (entry.name_of == NONE || (entry.hash == hash && name_of(entry.name_of) == text))
      return entry;
  }
}
