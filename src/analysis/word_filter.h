#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/input_stream.h"
#include "reader/reader_state.h"
#include "reader/word_scanner.h"

// The words of one input as the declaration scanner and the parameter list parser read them.
// Compiler extensions that say nothing a prototype needs, `__attribute__ ((...))`,
// `__declspec (...)` and `__asm__ ("...")`, are passed over together with the parenthesised group
// that follows them. Telling such a word from an ordinary identifier of the same spelling takes one
// word of look-ahead, which is kept here and handed out before anything else is read.
//
// The parser may also give words back, when what it read turns out to begin new statements: they
// are handed out again, in order, before the input, each with the line count it was first read
// at. They are the filter's source as the input is, so the extension words among them, and the
// look-ahead taken from them, are read as they were the first time.
//
// A word's text is good until the next word is read (see Word); a word that must outlive a look
// ahead is kept by peek_word.
struct WordFilter {
  WordFilter(InputStream& input, bool tracked) : in(input) {
    if (tracked) detours |= TRACKED;
  }
  InputStream& in;
  Word pending;  // the word read ahead, when there is one
  int64_t pending_line = 1;  // its line count
  // The line count of the word handed out last: the reader's count just after it was read.
  int64_t line = 1;

  // The words given back, their texts one after another in `given_texts`.
  struct GivenWord {
    size_t text_begin;
    size_t length;
    int64_t line;
    int64_t begin;  // where it stands in the input (Word::begin)
  };
  std::string given_texts;
  std::vector<GivenWord> given;
  size_t next_given = 0;   // the next of them to hand out
  size_t given_left = 0;   // how many are still to be handed out

  // Why words are not simply read from the input: one is read ahead, words are given back, or
  // they are tracked (read with next_word_tracked, which records where they begin). One test
  // tells whether any holds.
  enum : uint8_t { PENDING = 1, GIVEN = 2, TRACKED = 4 };
  uint8_t detours = 0;
  bool has_pending() const { return detours & PENDING; }
  bool has_given() const { return detours & GIVEN; }
  bool tracked() const { return detours & TRACKED; }
  void set_pending(bool on) { detours = on ? (detours | PENDING) : (detours & ~PENDING); }
};

// Takes the word in `word`, or the next one given back or read ahead when `take_next`, through
// the filter.
int filter_word(WordFilter& words, Word& word, bool take_next);

// Puts the next word into `word` and returns 0, or returns -1 at end of input (also inside an
// extension's group). An extension word not followed by "(" is an ordinary word. Every extension
// word begins with "_", so any other word goes straight through.
inline int read_word(WordFilter& words, Word& word) {
  if (words.detours != 0) return filter_word(words, word, true);
  if (next_word_in_place(word, words.in) < 0) return -1;
  words.line = reader_state.current_line;
  return word.first() == '_' ? filter_word(words, word, false) : 0;
}

// The next word without taking it: `words.pending` holds it afterwards. `current`, the word in
// the caller's hand, is kept first, since reading on may refill the buffer its text stands in.
// Returns -1 at end of input.
int peek_word(WordFilter& words, Word& current);

// Reads words, extensions included, up to and including the next ";" or block. Returns 0, or -1 at
// end of input.
int skip_statement(WordFilter& words, Word& word);

// Gives `text` back, to be handed out again with `line` as its line count and `begin` as where it
// stands: after the words given back before it that are still to be read, ahead of everything
// else. REQUIRES: no word is read ahead; the parser gives words back only after a word that is no
// extension word, and nothing is read ahead of those.
void give_back(WordFilter& words, std::string_view text, int64_t line, int64_t begin);

// Gives back the `count` words of `given`, whose texts stand in `texts`, as give_back would one by
// one. Where nothing is given back yet, the texts change places with the filter's, so that none is
// copied; `texts` is left with storage of the filter's to reuse.
void give_back_words(WordFilter& words, std::string& texts, const WordFilter::GivenWord* given,
                     size_t count);

// Where the next word given back stands in the input, or -1 where none is to be handed out.
inline int64_t next_given_begin(const WordFilter& words) {
  return words.has_given() ? words.given[words.next_given].begin : -1;
}
