#include "analysis/token_list.h"

#include <cstring>
#include <new>

Token* token_new(const char* text, size_t length) {
  void* storage = ::operator new(sizeof(Token) + length + 2);
  Token* token = new (storage) Token{nullptr};
  memcpy(token->text(), text, length);
  token->text()[length] = '\0';
  return token;
}

Token* token_new(const char* text) { return token_new(text, strlen(text)); }

void token_list_free(Token* list) {
  while (list != nullptr) {
    Token* next = list->next;
    ::operator delete(list);
    list = next;
  }
}

size_t token_list_count_nonempty(const Token* list) {
  size_t count = 0;
  for (; list != nullptr; list = list->next) count += (list->text()[0] != '\0');
  return count;
}

Token* token_list_last(Token* list) {
  while (list->next != nullptr) list = list->next;
  return list;
}

Token* token_list_append(Token* list, const char* text, size_t length) {
  Token* last = token_list_last(list);
  last->next = token_new(text, length);
  return last->next;
}

Token* token_list_append(Token* list, const char* text) {
  return token_list_append(list, text, strlen(text));
}
