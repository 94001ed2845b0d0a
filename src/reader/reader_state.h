#pragma once

#include <cstdint>

// What the reader remembers of a conditional directive ("#if", "#ifdef", "#ifndef") when it opens:
// where the reading stood, so that an alternative arm can tell whether the first arm left a brace
// block or a statement open.
struct OpenConditional {
  int64_t brace_depth;   // depth of the brace block being read, 0 outside any block
  uint64_t statement;    // the declaration scanner's statement at the opening
  bool statement_begun;  // whether a word of that statement had been read
  bool arm_taken;        // an arm that is always compiled ("#if 1") has been read: the later
                         // arms are passed over
  bool uncertain;        // an arm whose condition has no value has been read: what follows in
                         // this conditional may not be compiled
};

// Conditionals nested deeper than this are only counted, so that "#endif" still pairs up, and
// their arms are all read as text.
constexpr int64_t REMEMBERED_CONDITIONALS = 1024;

// The reading layers' state, process-wide and kept in one record so that its start values and the
// values it is reset to before each input cannot drift apart.
struct ReaderState {
  int64_t current_line = 1;   // number of the line being read
  bool at_line_start = true;  // since the start or the last newline read_source_char returned only
                              // blanks and tabs: a "#" read now begins a directive line
  int open_quote = 0;         // quote character of the literal being read, 0 for none
  int lookahead = ' ';        // the character after the last word next_word returned
  int64_t lookahead_at = 0;   // where it stands in the input, for the tracked reading
  // The statement whose word a block is whose rest the tracked reading has still to read.
  uint64_t block_statement = 0;
  bool block_statement_begun = false;
  int64_t brace_depth = 0;    // depth of the brace block being read as one word, 0 outside any
  uint64_t statement = 0;     // number of the declaration scanner's current statement
  bool statement_begun = false;   // a word of the current statement has been read
  int64_t open_conditionals = 0;  // conditionals opened and not yet closed by "#endif"
  int64_t uncertain_conditionals = 0;  // the remembered ones among them that are uncertain
  // The innermost REMEMBERED_CONDITIONALS of them, outermost first. Only the entries below
  // `open_conditionals` mean anything, so resetting the count resets the stack; the entries
  // themselves stay out of the record so that a reset does not copy them.
  static OpenConditional conditionals[REMEMBERED_CONDITIONALS];
};

extern ReaderState reader_state;

inline void reset_reader_state() { reader_state = ReaderState{}; }

// The declaration scanner begins a new statement: no word of it has been read yet.
inline void begin_statement() {
  ++reader_state.statement;
  reader_state.statement_begun = false;
}
