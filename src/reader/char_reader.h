#pragma once

#include <cstdio>

#include "reader/input_stream.h"
#include "reader/reader_state.h"
#include "reader/scan_variant.h"

inline namespace DECLMINE_SCAN_VARIANT {

// The character reader, in three layers, each calling the one below:
//   read_raw_char       bytes, counting newlines; a carriage return before a newline is dropped
//   read_filtered_char  comments ("/* */", and "//" up to the end of its line) and backslash
//                       pairs removed
//   read_source_char    directive lines removed, each literal replaced by "0" (directive_reader.h)
// End of input is EOF (negative); once it has come, every later read gives it again. This file
// holds the first two layers and the literals; the directive lines, with the conditionals, are
// directive_reader.h's, and brace blocks read in bulk block_reader.h's.

int read_carriage_return(InputStream& in);

inline int read_raw_char(InputStream& in) {
  if (in.pos == in.end && !refill_input(in)) return EOF;
  int c = *in.pos++;
  if (c == '\n') {
    ++reader_state.current_line;
  } else if (c == '\r') {
    return read_carriage_return(in);
  }
  return c;
}

// Gives back the character the last read_raw_char returned (nothing for EOF), uncounting a newline
// because reading it again counts it again.
inline void unread_raw_char(InputStream& in, int c) {
  if (c < 0) return;
  --in.pos;
  if (c == '\n') --reader_state.current_line;
}

// Reads past the rest of a comment whose "/*" has been read. False if input ends inside it.
bool skip_comment(InputStream& in);

// Reads past the rest of a line comment whose "//" has been read, up to the newline that ends it,
// which is left to be read. A backslash takes the character after it along, so a backslash before
// the newline continues the comment on the next line. False if input ends inside it.
bool skip_line_comment(InputStream& in);

inline int read_filtered_char(InputStream& in) {
  for (;;) {
    int c = read_raw_char(in);
    if (c == '\\') {
      read_raw_char(in);  // a backslash takes the next character with it, whatever it is
      continue;
    }
    if (c != '/' || reader_state.open_quote != 0) return c;
    int next = read_raw_char(in);
    if (next == '*') {
      if (!skip_comment(in)) return EOF;
    } else if (next == '/') {
      if (!skip_line_comment(in)) return EOF;
    } else {
      unread_raw_char(in, next);
      return '/';
    }
    // A comment yields no character: read on after it.
  }
}

// Reads the rest of a literal opened by `quote`. Returns '0' for the whole literal, or EOF.
int read_literal(InputStream& in, int quote);
// The same one raw character at a time: the reference that read_literal is checked against.
int read_literal_plain(InputStream& in, int quote);

// Whether a "#" read after `c` would begin a directive line, given whether one read before it
// would: from a newline on, through blanks and tabs.
inline bool line_start_after(bool before, int c) {
  return c == '\n' || (before && (c == ' ' || c == '\t'));
}

// line_start_after_bytes where a run of blanks and tabs ends at `end`.
bool line_start_after_blank_run(const unsigned char* begin, const unsigned char* end, bool before);

// The line-start flag after the bytes from `begin` to `end`, each of which read_source_char
// returns as it stands, when it was `before` ahead of them: set by the last one that is no blank
// or tab where that is a newline. Most often the last byte decides; a run of blanks and tabs that
// ends there, such as an indentation, is passed over backwards.
inline bool line_start_after_bytes(const unsigned char* begin, const unsigned char* end,
                                   bool before) {
  if (end == begin) return before;
  if (end[-1] != ' ' && end[-1] != '\t') return end[-1] == '\n';
  return line_start_after_blank_run(begin, end - 1, before);
}

// Whether the bulk scans use the wide build: on by default where the processor allows it. Tests
// turn it off to check the baseline build too. Returns whether they are now used.
bool use_wide_scans(bool wanted);

}  // namespace DECLMINE_SCAN_VARIANT
