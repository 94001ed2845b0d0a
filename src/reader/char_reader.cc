#include "reader/char_reader.h"

#include <algorithm>
#include <cstring>

ReaderState reader_state;

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Newlines in [begin, end), added to the line count by the scans that skip bytes wholesale.
int64_t count_newlines(const unsigned char* begin, const unsigned char* end) {
  return std::count(begin, end, static_cast<unsigned char>('\n'));
}

}  // namespace

// Text-mode reading: a carriage return directly followed by a newline reads as that newline alone.
int read_carriage_return(InputStream& in) {
  if (in.pos == in.end && !refill_input(in)) return '\r';
  if (*in.pos != '\n') return '\r';
  ++in.pos;
  ++reader_state.current_line;
  return '\n';
}

// The comment ends at the first "*/" whose "*" is not the one that opened it. Backslashes mean
// nothing here, and a carriage return never stands between "*" and "/", so the bytes can be searched
// as they are, counting every newline byte as read_raw_char would.
bool skip_comment(InputStream& in) {
  int previous = ' ';
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return false;
    const unsigned char* begin = in.pos;
    const unsigned char* slash =
        static_cast<const unsigned char*>(memchr(begin, '/', in.end - begin));
    if (slash == nullptr) {
      reader_state.current_line += count_newlines(begin, in.end);
      previous = in.end[-1];
      in.pos = in.end;
      continue;
    }
    reader_state.current_line += count_newlines(begin, slash);
    if (slash > begin) previous = slash[-1];
    in.pos = slash + 1;
    if (previous == '*') return true;
    previous = '/';
  }
}

int skip_directive_line(InputStream& in) {
  int c = read_filtered_char(in);
  while (c == ' ' || c == '\t') c = read_filtered_char(in);
  bool may_number = true;
  if (c == 'l') {
    c = read_filtered_char(in);
    may_number = (c == 'i');
    // The rest of "line" and the blanks behind it.
    while (may_number && c >= 0 && c != '\n' && !is_digit(c)) c = read_filtered_char(in);
  }
  if (may_number && is_digit(c)) {
    // At most nine digits count; a tenth stays the current character and is skipped below.
    int64_t number = 0;
    for (int digits = 0; digits < 9 && is_digit(c); ++digits) {
      number = number * 10 + (c - '0');
      c = read_filtered_char(in);
    }
    // The newline that ends the line brings the count to the number; if it has already been read,
    // it has already been counted.
    reader_state.current_line = (c == '\n') ? number : number - 1;
  }
  while (c >= 0 && c != '\n') c = read_filtered_char(in);
  return c;
}

// Inside a literal "/" opens no comment, so only the closing quote and backslashes matter; a
// carriage return is never either, so the bytes between them can be passed over as they are.
int read_literal(InputStream& in, int quote) {
  reader_state.open_quote = quote;
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return EOF;
    const unsigned char* p = in.pos;
    const unsigned char* end = in.end;
    while (p < end && *p != quote && *p != '\\') ++p;
    reader_state.current_line += count_newlines(in.pos, p);
    in.pos = p;
    if (p == end) continue;
    ++in.pos;
    if (*p == '\\') {
      read_raw_char(in);
      continue;
    }
    reader_state.open_quote = 0;
    return '0';
  }
}

namespace {

// Bytes that skip_plain_text stops before: braces, which the caller counts, and every byte that
// read_source_char might not return as it stands: "/" (a comment may start), "\" (a backslash
// pair), quotes (a literal), "#" (a directive at a line start) and carriage return (it may join
// the newline after it). A newline is passed over but counted, and sets the line-start flag.
enum : unsigned char { PLAIN = 0, NEWLINE = 1, STOP = 2 };

struct PlainTextTable {
  unsigned char kind[256] = {};
  constexpr PlainTextTable() {
    kind[static_cast<unsigned char>('\n')] = NEWLINE;
    for (unsigned char c : {'{', '}', '/', '\\', '"', '\'', '#', '\r'}) kind[c] = STOP;
  }
};

constexpr PlainTextTable plain_text;

}  // namespace

void skip_plain_text(InputStream& in) {
  const unsigned char* p = in.pos;
  const unsigned char* end = in.end;
  int64_t lines = 0;
  unsigned kind;
  while (p < end && (kind = plain_text.kind[*p]) != STOP) {
    lines += kind;
    ++p;
  }
  if (p == in.pos) return;
  reader_state.current_line += lines;
  reader_state.at_line_start = (p[-1] == '\n');
  in.pos = p;
}
