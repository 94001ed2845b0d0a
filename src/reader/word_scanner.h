#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/input_stream.h"

// Cuts the character stream into words: a run of letters, digits and "_"; "{}" for a whole balanced
// brace block; or any other single character (the empty word for a NUL byte). Words are kept whole
// whatever their length.

// A word as next_word_in_place hands it out. Most words are read in place: the text stands in the
// input buffer, or is one of the scanner's fixed texts ("{}", a single character). Such a text is
// good until the next read from the same input, which may refill the buffer; `keep` copies it
// into the word's own storage first where it must outlive that read. A word pieced together (one
// that runs across a refill or through a backslash pair, or begins with a literal's "0") is kept
// in that storage from the start.
class Word {
 public:
  Word() = default;
  Word(const Word&) = delete;
  Word& operator=(const Word&) = delete;

  const char* data() const { return text_; }
  size_t size() const { return length_; }
  std::string_view view() const { return std::string_view(text_, length_); }
  // The first character, or "\0" for the empty word.
  char first() const { return text_[0]; }

  // The text is `length` bytes at `text`, which stay as they are until the next read.
  void refer_to(const char* text, size_t length) {
    text_ = text;
    length_ = length;
  }
  // The text is made up in `storage`: set it there, then call `use_storage`.
  std::string storage;
  void use_storage() { refer_to(storage.data(), storage.size()); }
  // Makes the text the word's own, so that it outlives the next read.
  void keep() {
    if (text_ == storage.data()) return;
    storage.assign(text_, length_);
    use_storage();
  }
  // Exchanges two words, texts and all.
  void swap(Word& other);

  // Where the word's first character stands in the input: recorded by the tracked reading only
  // (next_word_tracked), -1 otherwise.
  int64_t begin = -1;

 private:
  const char* text_ = "";  // never null; the empty word's text is "\0"
  size_t length_ = 0;
};

// Puts the next word into `word` and returns 0, or returns -1 at end of input.
int next_word_in_place(Word& word, InputStream& in);

// The same into a string of the caller's.
int next_word(std::string& word, InputStream& in);

// The same, one character at a time: the reference that the in-place path is checked against.
int next_word_plain(std::string& word, InputStream& in);

// The words as the conversion reads them, recording in `word.begin` where each stands in the
// input. Nothing is read ahead of a word but the one character that ends a run of letters and
// digits: the character after any other word is read with the next word, and the rest of a block
// after its "{" too, so that a word is handed out before the input after it has been passed.
int next_word_tracked(Word& word, InputStream& in);

// Reads words up to and including the next ";" or block. Returns 0, or -1 at end of input.
int skip_statement(Word& word, InputStream& in);
int skip_statement(std::string& word, InputStream& in);
