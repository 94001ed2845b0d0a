#pragma once

#include <cstdio>
#include <string>

#include "reader/byte_scan.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"
#include "reader/scan_variant.h"

inline namespace DECLMINE_SCAN_VARIANT {

// The character reader, in three layers, each calling the one below:
//   read_raw_char       bytes, counting newlines; a carriage return before a newline is dropped
//   read_filtered_char  comments ("/* */", and "//" up to the end of its line) and backslash
//                       pairs removed
//   read_source_char    directive lines removed, each literal replaced by "0"
// End of input is EOF (negative); once it has come, every later read gives it again.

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

// Skips the directive line whose "#" has just been read, applying a line-number directive.
// Returns the newline that ends the line, or EOF.
int skip_directive_line(InputStream& in);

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

inline int read_source_char(InputStream& in) {
  int c = read_filtered_char(in);
  if (c == '#' && reader_state.at_line_start) {
    c = skip_directive_line(in);
    if (c < 0) return c;
  }
  reader_state.at_line_start = line_start_after(reader_state.at_line_start, c);
  if (c == '\'' || c == '"') return read_literal(in, c);
  return c;
}

// Reads through the rest of a brace block whose "{" has been read, exactly as reading it with
// read_source_char up to the "}" that balances it would (read_block_rest_plain), keeping the depth
// in `reader_state.brace_depth` for the directives inside; it is 0 again afterwards. Returns 0
// after that "}", or EOF.
int read_block_rest(InputStream& in);
int read_block_rest_plain(InputStream& in);

// Character classes of the C locale that the word scanner uses.
struct CharClasses {
  bool word[256] = {};   // ASCII letters, digits and "_"
  bool blank[256] = {};  // whitespace other than carriage return
  bool plain[256] = {};  // read_source_char returns the byte as it stands, wherever it stands
  constexpr CharClasses() {
    for (int c = 'a'; c <= 'z'; ++c) word[c] = word[c - 'a' + 'A'] = true;
    for (int c = '0'; c <= '9'; ++c) word[c] = true;
    word[static_cast<unsigned char>('_')] = true;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f'}) blank[c] = true;
    for (int c = 0; c < 256; ++c) plain[c] = true;
    for (unsigned char c : {'\\', '/', '#', '"', '\'', '\r'}) plain[c] = false;
  }
};
inline constexpr CharClasses char_classes;

// read_source_char, called rather than inlined: for the word scanner's rarer cases, so that its
// common path stays small.
int read_source_char_called(InputStream& in);

// read_source_char's fast path, for the word scanner: a byte that no layer changes (anything but a
// backslash, "/", "#", a quote or a carriage return) is taken straight from the buffer, counted as
// read_raw_char counts it and setting the line-start flag as read_source_char sets it. Any other
// byte, and the end of the buffer, go through read_source_char. Called only where the character
// read last was no blank or tab (the last of a word or a block, or one that a run of blanks ended
// before), so that a newline alone sets the flag.
inline int read_next_char(InputStream& in) {
  if (in.pos < in.end && char_classes.plain[*in.pos]) {
    int c = *in.pos++;
    bool newline = (c == '\n');
    reader_state.current_line += newline;
    reader_state.at_line_start = newline;
    return c;
  }
  return read_source_char_called(in);
}

// Fast paths of the word scanner over the bytes ahead in the buffer. Letters, digits, "_" and
// whitespace other than carriage return mean nothing to any layer of the reader: read_source_char
// would return each of them as it stands. So runs of them can be taken straight from the buffer,
// keeping the line count and the line-start flag as those reads would.

// Appends the letters, digits and "_" directly ahead to `word`.
inline void take_word_run(InputStream& in, std::string& word) {
  const unsigned char* p = byte_scan::word_run_end(in.pos, in.end);
  if (p == in.pos) return;
  word.append(reinterpret_cast<const char*>(in.pos), static_cast<size_t>(p - in.pos));
  reader_state.at_line_start = false;
  in.pos = p;
}

// The end of the whitespace other than carriage return from `p` on, no further than `end`, adding
// its newlines to `lines`.
inline const unsigned char* blank_run_end(const unsigned char* p, const unsigned char* end,
                                          int64_t& lines) {
  for (; p < end && char_classes.blank[*p]; ++p) lines += (*p == '\n');
  return p;
}

// Passes over the whitespace other than carriage return directly ahead.
inline void skip_blank_run(InputStream& in) {
  int64_t lines = 0;
  const unsigned char* p = blank_run_end(in.pos, in.end, lines);
  if (p == in.pos) return;
  reader_state.current_line += lines;
  reader_state.at_line_start = line_start_after_bytes(in.pos, p, reader_state.at_line_start);
  in.pos = p;
}

// Whether the bulk scans use the wide build: on by default where the processor allows it. Tests
// turn it off to check the baseline build too. Returns whether they are now used.
bool use_wide_scans(bool wanted);

}  // namespace DECLMINE_SCAN_VARIANT
