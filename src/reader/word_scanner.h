#pragma once

#include <string>

#include "reader/input_stream.h"

// Cuts the character stream into words: a run of letters, digits and "_"; "{}" for a whole balanced
// brace block; or any other single character (the empty word for a NUL byte). Words are kept whole
// whatever their length.

// Puts the next word into `word` and returns 0, or returns -1 at end of input.
int next_word(std::string& word, InputStream& in);

// The same, one character at a time: the reference that next_word's fast path is checked against.
int next_word_plain(std::string& word, InputStream& in);

// Reads words up to and including the next ";" or block. Returns 0, or -1 at end of input.
int skip_statement(std::string& word, InputStream& in);
