#pragma once

#include <cstdint>

// The reading layers' state, process-wide and kept in one record so that its start values and the
// values it is reset to before each input cannot drift apart.
struct ReaderState {
  int64_t current_line = 1;   // number of the line being read
  bool at_line_start = true;  // the last character read_source_char returned was a newline
  int open_quote = 0;         // quote character of the literal being read, 0 for none
  int lookahead = ' ';        // the character after the last word next_word returned
};

extern ReaderState reader_state;

inline void reset_reader_state() { reader_state = ReaderState{}; }
