#include "reader/char_reader.h"

#include "reader/byte_scan.h"
#include "reader/wide_scans.h"

// The fast paths below pass over runs of bytes that the layers would return one by one without
// change, counting the newlines among them as read_raw_char would. Each names the bytes it stops
// before. A carriage return never needs to be one of them: one that precedes a newline would be
// dropped, and it stands before that newline whether it is dropped or not, so neither the line
// count nor anything that follows changes.

using byte_scan::mask_of;
using byte_scan::scan_to_stop;

inline namespace DECLMINE_SCAN_VARIANT {

#if DECLMINE_HANDS_OVER_TO_WIDE_SCANS
namespace {
bool processor_has_wide_scans() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
}  // namespace

bool wide_scans = processor_has_wide_scans();

bool use_wide_scans(bool wanted) { return wide_scans = wanted && processor_has_wide_scans(); }
#elif !defined(DECLMINE_WIDE_BUILD)
bool use_wide_scans(bool) { return false; }
#endif

bool line_start_after_blank_run(const unsigned char* begin, const unsigned char* end, bool before) {
  end = byte_scan::blank_run_start(begin, end);
  return end > begin ? end[-1] == '\n' : before;
}

// Text-mode reading: a carriage return directly followed by a newline reads as that newline alone.
int read_carriage_return(InputStream& in) {
  if (in.pos == in.end && !refill_input(in)) return '\r';
  if (*in.pos != '\n') return '\r';
  ++in.pos;
  ++reader_state.current_line;
  return '\n';
}

// The comment ends at the first "*/" whose "*" is not the one that opened it. Backslashes mean
// nothing here, so only "/" needs a look.
bool skip_comment(InputStream& in) {
#if DECLMINE_HANDS_OVER_TO_WIDE_SCANS
  if (wide_scans) return skip_comment_wide(in);
#endif
  int previous = ' ';
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return false;
    const unsigned char* begin = in.pos;
    int64_t lines = 0;
    const unsigned char* slash =
        scan_to_stop(begin, in.end, lines, [](auto q, size_t n) { return mask_of(q, n, '/'); });
    reader_state.current_line += lines;
    if (slash == in.end) {
      previous = in.end[-1];
      in.pos = in.end;
      continue;
    }
    if (slash > begin) previous = slash[-1];
    in.pos = slash + 1;
    if (previous == '*') return true;
    previous = '/';
  }
}

// The rest of a line comment: only the newline that ends it and backslashes, which take the
// character after them along, need a look.
bool skip_line_comment(InputStream& in) {
#if DECLMINE_HANDS_OVER_TO_WIDE_SCANS
  if (wide_scans) return skip_line_comment_wide(in);
#endif
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return false;
    in.pos = byte_scan::find_stop(in.pos, in.end,
                                  [](auto q, size_t n) { return mask_of(q, n, '\n', '\\'); });
    if (in.pos == in.end) continue;
    if (*in.pos == '\n') return true;
    ++in.pos;
    read_raw_char(in);  // a backslash takes the next character with it, a newline too
  }
}

// Inside a literal "/" opens no comment, so only the closing quote and backslashes matter. Each
// stretch of 64 bytes is classed at once: the quotes that no backslash takes along are found from
// the masks (escaped_bytes), however many backslashes stand between, and whether the first byte
// of the next stretch is taken along is carried over to it. A backslash takes a carriage return
// and the newline after it together, but neither is a quote, so the bytes' rule is the same.
int read_literal(InputStream& in, int quote) {
#if DECLMINE_HANDS_OVER_TO_WIDE_SCANS
  if (wide_scans) return read_literal_wide(in, quote);
#endif
  reader_state.open_quote = quote;
  uint64_t carry = 0;  // the byte at in.pos is taken along by a backslash before it
  for (;;) {
    if (in.pos == in.end && !refill_input(in)) return EOF;
    const unsigned char* p = in.pos;
    unsigned n = byte_scan::stretch_length(p, in.end);
    uint64_t quotes = byte_scan::closing_quotes(p, n, quote, carry);
    uint64_t newlines = byte_scan::newlines_of(p, n);
    if (quotes != 0) {
      unsigned at = byte_scan::first_bit(quotes);
      reader_state.current_line += byte_scan::count_bits(newlines & byte_scan::bits_below(at));
      in.pos = p + at + 1;
      reader_state.open_quote = 0;
      return '0';
    }
    reader_state.current_line += byte_scan::count_bits(newlines);
    in.pos = p + n;
  }
}

// The plain path, as the literal is described: one raw character at a time.
int read_literal_plain(InputStream& in, int quote) {
  reader_state.open_quote = quote;
  for (;;) {
    int c = read_raw_char(in);
    if (c < 0) return EOF;
    if (c == '\\') {
      read_raw_char(in);
    } else if (c == quote) {
      reader_state.open_quote = 0;
      return '0';
    }
  }
}

}  // namespace DECLMINE_SCAN_VARIANT

#if defined(DECLMINE_WIDE_BUILD)
bool skip_comment_wide(InputStream& in) { return skip_comment(in); }
bool skip_line_comment_wide(InputStream& in) { return skip_line_comment(in); }
int read_literal_wide(InputStream& in, int quote) { return read_literal(in, quote); }
#endif
