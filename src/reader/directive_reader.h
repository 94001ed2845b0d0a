#pragma once

#include "reader/char_reader.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"
#include "reader/scan_variant.h"

inline namespace DECLMINE_SCAN_VARIANT {

// The third layer of the character reader: directive lines taken out, with what they do to the
// line count ("#line", "# 100") and to the text read (the arms of conditionals, evaluated where
// the build's configuration is given), and each literal replaced by "0".

// Skips the directive line whose "#" has just been read, applying a line-number directive, and
// passes over the conditional arms it closes off. Returns the newline that ends the line, or EOF.
int skip_directive_line(InputStream& in);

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

// read_source_char, called rather than inlined: for the word scanner's rarer cases, so that its
// common path stays small.
int read_source_char_called(InputStream& in);

}  // namespace DECLMINE_SCAN_VARIANT
