#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "reader/byte_copy.h"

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

// Tokens are made and freed by the million, mostly small, so they come from free lists of a few
// fixed sizes, refilled from large blocks; larger tokens go to the general allocator. Freed tokens
// are kept for reuse, so memory stays at what the most tokens alive at once needed.
namespace token_storage {

constexpr size_t SIZE_STEP = 16;
constexpr size_t POOLED_SIZES = 8;  // up to 128 bytes

struct FreeToken {
  FreeToken* next;
};

struct Pool {
  FreeToken* free_lists[POOLED_SIZES] = {};
  unsigned char* block_next = nullptr;
  unsigned char* block_end = nullptr;
};
extern Pool pool;

// Storage of `size` bytes for a pooled token, from a new block.
void* take_from_new_block(size_t size);
// Storage for a token too large for the pool.
void* take_large(size_t size);

}  // namespace token_storage

// Every token's storage holds at least this many bytes from its text on (a pooled token takes 32
// bytes or more, 16 of them for the link and sizes, and a larger one has a longer text), so that
// a short text can be copied as one fixed piece; the bytes past the terminator are unspecified.
constexpr size_t TOKEN_TEXT_ROOM = 16;

// A token holding a copy of the first `length` bytes of `text`, with no successor.
inline Token* token_new(const char* text, size_t length) {
  using namespace token_storage;
  // The link, the size, the text, its terminator and room for one character more.
  size_t size = sizeof(Token) + length + 2;
  size_t size_class = (size - 1) / SIZE_STEP;
  void* storage;
  if (size_class >= POOLED_SIZES) {
    storage = take_large(size);
  } else if (FreeToken* reused = pool.free_lists[size_class]) {
    pool.free_lists[size_class] = reused->next;
    storage = reused;
    size = (size_class + 1) * SIZE_STEP;
  } else {
    size = (size_class + 1) * SIZE_STEP;
    if (static_cast<size_t>(pool.block_end - pool.block_next) >= size) {
      storage = pool.block_next;
      pool.block_next += size;
    } else {
      storage = take_from_new_block(size);
    }
  }
  Token* token =
      new (storage) Token{nullptr, static_cast<uint32_t>(size), static_cast<uint32_t>(length)};
  copy_bytes(token->text(), text, length);
  token->text()[length] = '\0';
  return token;
}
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
inline Token* token_list_append(Token* list, const char* text, size_t length) {
  while (list->next != nullptr) list = list->next;
  list->next = token_new(text, length);
  return list->next;
}
Token* token_list_append(Token* list, const char* text);
