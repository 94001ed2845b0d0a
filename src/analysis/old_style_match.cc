#include "analysis/old_style_match.h"

#include <cstring>

namespace {

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

Token* append_copies(Token* tail, const Token* list) {
  for (; list != nullptr; list = list->next) tail = token_list_append(tail, list->text());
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
    if (strcmp(p->text(), q->text()) == 0) return true;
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
    tail = token_list_append(tail, text);
  }
  return head;
}

void promote_old_style_types(Token* list) {
  // Counted once, so each type word knows how many words follow it without a walk of its own.
  size_t following = token_list_count_nonempty(list);
  for (Token* t = list; t != nullptr; t = t->next) {
    char* text = t->text();
    if (text[0] == '\0') continue;
    --following;
    if (following >= 2) continue;
    if (strcmp(text, "char") == 0 || strcmp(text, "short") == 0) {
      strcpy(text, "int");
    } else if (strcmp(text, "float") == 0) {
      strcpy(text, "double");  // one character more than "float": the token has room for it
    }
  }
}

void ParameterTable::clear() {
  for (Token* list : param_table) token_list_free(list);
  param_table.clear();
  param_bound.clear();
  unbound_by_name.clear();
  indexed = false;
}

namespace {

// Puts the declaration in parameter `index`'s place.
void bind_to(ParameterTable& table, size_t index, const Token* declaration, const Token* type_list) {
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
  if (!table.indexed) {
    for (size_t i = 0; i < table.count(); ++i) {
      if (table.param_bound[i]) continue;
      table.unbound_by_name[token_list_last(table.param_table[i])->text()].indexes.push_back(i);
    }
    table.indexed = true;
  }

  // The first unbound parameter in list order whose name the declaration holds.
  ParameterTable::Slots* chosen = nullptr;
  for (const Token* t = declaration; t != nullptr; t = t->next) {
    auto found = table.unbound_by_name.find(std::string_view(t->text()));
    if (found == table.unbound_by_name.end()) continue;
    ParameterTable::Slots& slots = found->second;
    if (slots.bound == slots.indexes.size()) continue;
    if (chosen == nullptr || slots.indexes[slots.bound] < chosen->indexes[chosen->bound]) {
      chosen = &slots;
    }
  }
  if (chosen == nullptr) return;

  bind_to(table, chosen->indexes[chosen->bound++], declaration, type_list);
}
