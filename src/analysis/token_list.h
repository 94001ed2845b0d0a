#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "reader/byte_copy.h"

// The words the analysis keeps while it reads a statement. Each is a token: a span of the
// statement's texts, which are kept one after another in one store, each with a terminator. A list
// of tokens is an array of them, and every list the analysis builds starts with an empty head
// token, as the prototype's spacing depends on where one list was joined to another.
struct Token {
  uint32_t at;      // where the text begins in the store
  uint32_t length;  // of the text
};
using TokenList = std::vector<Token>;
// A list, or part of one, as it is read.
using TokenSpan = std::span<const Token>;

// The store of the current statement's texts. Texts are only ever added at its end, so a token
// stays good until the store is emptied or given back to a mark taken before the token was made.
// The texts that the analysis puts into lists of its own, and every text of one character, stand
// at its start for good: most words are single marks, and these take no room. The store holds
// less than 4 GiB, the most a token can reach; a statement whose texts would take more ends the
// run as running out of memory does.
class TokenTexts {
 public:
  // Every text's storage holds at least this many bytes from its start on, so that a short text
  // can be copied as one fixed piece; the bytes past the terminator are unspecified.
  static constexpr size_t ROOM = 16;

  TokenTexts() {
    grow(FIXED_END);
    memcpy(data_, NAMED_TEXTS, sizeof NAMED_TEXTS);
    for (int c = 0; c < 256; ++c) {
      data_[SINGLE_TEXTS + 2 * c] = static_cast<char>(c);
      data_[SINGLE_TEXTS + 2 * c + 1] = '\0';
    }
    used_ = FIXED_END;
  }
  ~TokenTexts() { ::operator delete(data_); }
  TokenTexts(const TokenTexts&) = delete;
  TokenTexts& operator=(const TokenTexts&) = delete;

  // A token holding the `length` bytes at `text`: a copy put behind the texts, or the fixed text
  // of one character.
  Token add(const char* text, size_t length) {
    if (length == 1) return single(*text);
    if (capacity_ - used_ < length + 1 + ROOM) grow(length);
    copy_bytes(data_ + used_, text, length);
    data_[used_ + length] = '\0';
    Token token{static_cast<uint32_t>(used_), static_cast<uint32_t>(length)};
    used_ += length + 1;
    return token;
  }
  Token add(std::string_view text) { return add(text.data(), text.size()); }
  // The fixed token of the one-character text `c`.
  static constexpr Token single(char c) {
    return Token{static_cast<uint32_t>(SINGLE_TEXTS + 2 * static_cast<unsigned char>(c)), 1};
  }

  // The token's text, terminated.
  const char* text(Token token) const { return data_ + token.at; }
  std::string_view view(Token token) const { return std::string_view(data_ + token.at, token.length); }
  // The first character of the token's text, or "\0" for an empty text.
  char first(Token token) const { return data_[token.at]; }
  // Where the texts begin: a token's text stands at `at` from here. Good until the next text is
  // added, and worth keeping in a local where bytes are written meanwhile, which might otherwise
  // be taken to change it.
  const char* data() const { return data_; }

  // Where the texts end now; giving the store back to it drops every text added since.
  size_t mark() const { return used_; }
  void give_back_to(size_t mark) { used_ = mark; }
  // Drops every text but the fixed ones.
  void clear() { used_ = FIXED_END; }

  // The fixed texts and their tokens: the empty text and the analysis' words, then each single
  // character with its terminator.
  static constexpr char NAMED_TEXTS[] = "\0int\0void\0double";
  static constexpr size_t SINGLE_TEXTS = sizeof NAMED_TEXTS;
  static constexpr size_t FIXED_END = SINGLE_TEXTS + 2 * 256;
  static constexpr Token EMPTY{0, 0};
  static constexpr Token INT{1, 3};
  static constexpr Token VOID{5, 4};
  static constexpr Token DOUBLE{10, 6};
  static constexpr Token COMMA{SINGLE_TEXTS + 2 * ',', 1};
  static constexpr Token OPEN{SINGLE_TEXTS + 2 * '(', 1};
  static constexpr Token CLOSE{SINGLE_TEXTS + 2 * ')', 1};

 private:
  static constexpr size_t LIMIT = size_t{1} << 32;  // one past the offsets a token can hold

  // Room for a text of `length` bytes, its terminator and ROOM bytes after it.
  void grow(size_t length) {
    if (length >= LIMIT || LIMIT - used_ < length + 1 + ROOM) out_of_room();
    size_t capacity = capacity_ == 0 ? 4096 : capacity_;
    while (capacity - used_ < length + 1 + ROOM) capacity *= 2;
    char* data = static_cast<char*>(::operator new(capacity));
    if (data_ != nullptr) {
      memcpy(data, data_, used_);
      ::operator delete(data_);
    }
    data_ = data;
    capacity_ = capacity;
  }
  [[noreturn]] static void out_of_room() {
    if (std::new_handler handler = std::get_new_handler()) handler();
    throw std::bad_alloc();
  }
  char* data_ = nullptr;
  size_t used_ = 0;
  size_t capacity_ = 0;
};

inline TokenTexts token_texts;

// A list made of an empty head alone.
inline void token_list_start(TokenList& list) {
  list.clear();
  list.push_back(TokenTexts::EMPTY);
}

// Appends a token with a copy of `text`.
inline void token_list_append(TokenList& list, const char* text, size_t length) {
  list.push_back(token_texts.add(text, length));
}
inline void token_list_append(TokenList& list, std::string_view text) {
  token_list_append(list, text.data(), text.size());
}
