#include "analysis/token_list.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Tokens are made and freed by the million, mostly small, so they come from free lists of a few
// fixed sizes, refilled from large blocks; larger tokens go to the general allocator. Freed tokens
// are kept for reuse, so memory stays at what the most tokens alive at once needed.
constexpr size_t SIZE_STEP = 16;
constexpr size_t POOLED_SIZES = 8;  // up to 128 bytes
constexpr size_t BLOCK_SIZE = 64 * 1024;

struct FreeToken {
  FreeToken* next;
};

struct TokenPool {
  FreeToken* free_lists[POOLED_SIZES] = {};
  unsigned char* block_next = nullptr;
  unsigned char* block_end = nullptr;
  std::vector<void*> blocks;

  ~TokenPool() {
    for (void* block : blocks) ::operator delete(block);
  }

  void* take(size_t size_class) {
    if (FreeToken* token = free_lists[size_class]) {
      free_lists[size_class] = token->next;
      return token;
    }
    size_t size = (size_class + 1) * SIZE_STEP;
    if (static_cast<size_t>(block_end - block_next) < size) {
      block_next = static_cast<unsigned char*>(::operator new(BLOCK_SIZE));
      block_end = block_next + BLOCK_SIZE;
      blocks.push_back(block_next);
    }
    void* storage = block_next;
    block_next += size;
    return storage;
  }

  void give_back(void* storage, size_t size_class) {
    FreeToken* token = static_cast<FreeToken*>(storage);
    token->next = free_lists[size_class];
    free_lists[size_class] = token;
  }
};

TokenPool pool;

}  // namespace

Token* token_new(const char* text, size_t length) {
  // The link, the size, the text, its terminator and room for one character more.
  size_t size = sizeof(Token) + length + 2;
  size_t size_class = (size - 1) / SIZE_STEP;
  void* storage;
  if (size_class < POOLED_SIZES) {
    storage = pool.take(size_class);
    size = (size_class + 1) * SIZE_STEP;
  } else {
    storage = ::operator new(size);
  }
  Token* token =
      new (storage) Token{nullptr, static_cast<uint32_t>(size), static_cast<uint32_t>(length)};
  memcpy(token->text(), text, length);
  token->text()[length] = '\0';
  return token;
}

Token* token_new(const char* text) { return token_new(text, strlen(text)); }

void token_set_text(Token* token, std::string_view text) {
  memcpy(token->text(), text.data(), text.size());
  token->text()[text.size()] = '\0';
  token->length = static_cast<uint32_t>(text.size());
}

void token_list_free(Token* list) {
  while (list != nullptr) {
    Token* next = list->next;
    size_t size_class = (list->size - 1) / SIZE_STEP;
    if (size_class < POOLED_SIZES) {
      pool.give_back(list, size_class);
    } else {
      ::operator delete(list);
    }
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
