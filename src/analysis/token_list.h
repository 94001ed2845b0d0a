#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A singly linked list of owned texts. Every list the analysis builds starts with an empty head
// token, so appending never changes the first token and a list is never absent. A token and its
// text are one allocation, with room for one character more than the text it was made with, so
// that "float" can become "double" in place.
struct Token {
  Token* next;
  uint32_t size;    // of the whole allocation
  uint32_t length;  // of the text

  char* text() { return reinterpret_cast<char*>(this + 1); }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view view() const { return std::string_view(text(), length); }
};

// Overwrites the token's text with `text`, which may be at most one character longer than the text
// the token was made with.
void token_set_text(Token* token, std::string_view text);

// A token holding a copy of the first `length` bytes of `text`, with no successor.
Token* token_new(const char* text, size_t length);
Token* token_new(const char* text);

// A new list made of an empty head alone.
inline Token* token_list_new() { return token_new("", 0); }

// Frees every token from `list` to the end; null is allowed.
void token_list_free(Token* list);

// The number of tokens from `list` to the end whose text is not empty; 0 for null.
size_t token_list_count_nonempty(const Token* list);

// The last token of the list that `list` starts or stands in.
Token* token_list_last(Token* list);

// Links a new token with `text` behind the last token reached from `list` and returns it. Callers
// that append many times in a row pass the token last returned, so building a list stays linear.
Token* token_list_append(Token* list, const char* text, size_t length);
Token* token_list_append(Token* list, const char* text);
