#pragma once

#include "reader/input_stream.h"
#include "reader/word_scanner.h"

// The words of one input as the declaration scanner and the parameter list parser read them.
// Compiler extensions that say nothing a prototype needs, `__attribute__ ((...))`,
// `__declspec (...)` and `__asm__ ("...")`, are passed over together with the parenthesised group
// that follows them. Telling such a word from an ordinary identifier of the same spelling takes one
// word of look-ahead, which is kept here and handed out before anything else is read.
//
// A word's text is good until the next word is read (see Word); a word that must outlive a look
// ahead is kept by peek_word.
struct WordFilter {
  explicit WordFilter(InputStream& input) : in(input) {}
  InputStream& in;
  Word pending;  // the word read ahead, when there is one
  bool has_pending = false;
};

// Takes the word in `word`, or the one read ahead when `take_pending`, through the filter.
int filter_word(WordFilter& words, Word& word, bool take_pending);

// Puts the next word into `word` and returns 0, or returns -1 at end of input (also inside an
// extension's group). An extension word not followed by "(" is an ordinary word. Every extension
// word begins with "_", so any other word goes straight through.
inline int read_word(WordFilter& words, Word& word) {
  if (words.has_pending) return filter_word(words, word, true);
  if (next_word_in_place(word, words.in) < 0) return -1;
  return word.first() == '_' ? filter_word(words, word, false) : 0;
}

// The next word without taking it: `words.pending` holds it afterwards. `current`, the word in
// the caller's hand, is kept first, since reading on may refill the buffer its text stands in.
// Returns -1 at end of input.
int peek_word(WordFilter& words, Word& current);

// Reads words, extensions included, up to and including the next ";" or block. Returns 0, or -1 at
// end of input.
int skip_statement(WordFilter& words, Word& word);
