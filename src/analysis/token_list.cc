/*
 * Manages the storage of linked tokens: small pieces are cut from shared blocks and recycled
 * through the pool's free lists by size class, while large ones are allocated and deleted singly.
 * The other functions write a token's text or walk a list.
 */
#include "analysis/token_list.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace token_storage {

Pool pool;

namespace {

constexpr size_t BLOCK_SIZE = 64 * 1024;

// The blocks the pool has taken, freed at the end of the process.
struct Blocks {
  std::vector<void*> taken;
  ~Blocks() {
    for (void* block : taken) ::operator delete(block);
  }
};
Blocks blocks;

}  // namespace

// Drops what is left of the current block, so `size` must not exceed BLOCK_SIZE.
void* take_from_new_block(size_t size) {
  pool.block_next = static_cast<unsigned char*>(::operator new(BLOCK_SIZE));
  pool.block_end = pool.block_next + BLOCK_SIZE;
  blocks.taken.push_back(pool.block_next);
  void* storage = pool.block_next;
  pool.block_next += size;
  return storage;
}

void* take_large(size_t size) { return ::operator new(size); }

}  // namespace token_storage

Token* token_new(const char* text) { return token_new(text, strlen(text)); }

// The token needs room for text.size() + 1 bytes, and `text` must not overlap it.
void token_set_text(Token* token, std::string_view text) {
  memcpy(token->text(), text.data(), text.size());
  token->text()[text.size()] = '\0';
  token->length = static_cast<uint32_t>(text.size());
}

void token_list_free(Token* list) {
  using namespace token_storage;
  while (list != nullptr) {
    // Read first, since recycling or deleting the token ends its use.
    Token* next = list->next;
    // Sizes 1 to SIZE_STEP give class 0, SIZE_STEP + 1 gives class 1.
    size_t size_class = (list->size - 1) / SIZE_STEP;
    if (size_class < POOLED_SIZES) {
      FreeToken* token = reinterpret_cast<FreeToken*>(list);
      token->next = pool.free_lists[size_class];
      pool.free_lists[size_class] = token;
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

// `list` must not be null.
Token* token_list_last(Token* list) {
  while (list->next != nullptr) list = list->next;
  return list;
}

Token* token_list_append(Token* list, const char* text) {
  return token_list_append(list, text, strlen(text));
}
