#include "reader/block_reader.h"

#include "reader/byte_scan.h"
#include "reader/char_reader.h"
#include "reader/directive_reader.h"
#include "reader/wide_scans.h"

using byte_scan::mask_of;

inline namespace DECLMINE_SCAN_VARIANT {

namespace {

// Adds the braces of `opens` and `closes`, masks of one stretch's bytes, to `depth`. Only a "}"
// can balance the block, and none can while there are fewer of them than the depth: then the
// counts are added at once; otherwise the braces are taken in order. Returns one past the "}"
// that brings the depth to 0, or 0 where none does.
unsigned count_braces(uint64_t opens, uint64_t closes, int64_t& depth) {
  int64_t close_count = byte_scan::count_bits(closes);
  if (close_count < depth) {
    depth += static_cast<int64_t>(byte_scan::count_bits(opens)) - close_count;
    return 0;
  }
  for (uint64_t braces = opens | closes; braces != 0; braces &= braces - 1) {
    unsigned brace = byte_scan::first_bit(braces);
    if ((opens >> brace) & 1) {
      ++depth;
    } else if (--depth == 0) {
      return brace + 1;
    }
  }
  return 0;
}

inline unsigned last_bit(uint64_t mask) {
  return 63 - static_cast<unsigned>(__builtin_clzll(mask));
}

// A block read ends, closed (0) or cut off (EOF): reading is outside any block again.
int end_block(int result) {
  reader_state.brace_depth = 0;
  return result;
}

// What the block walk is reading where a stretch ends: code, or a comment, a line comment or a
// literal that runs on into the next stretch.
enum class BlockMode { CODE, COMMENT, LINE_COMMENT, LITERAL };

}  // namespace

// The plain path: read_block_rest does the same in bulk, and tests and the fuzzer compare the two.
int read_block_rest_plain(InputStream& in) {
  reader_state.brace_depth = 1;
  for (;;) {
    int c = read_source_char(in);
    if (c < 0) return end_block(EOF);
    if (c == '{') {
      ++reader_state.brace_depth;
    } else if (c == '}' && --reader_state.brace_depth == 0) {
      return end_block(0);
    }
  }
}

// The rest of a brace block, read in bulk, 64 bytes at a time. The word scanner looks only at the
// braces of a block, so each stretch is classed from its masks: the bytes that backslashes take
// along (escaped_bytes, with the two of a carriage return and a newline), then the comments, line
// comments and literals, each reaching from its opener to its closer, found among the masks
// without a look at the bytes between. What the walk is reading where a stretch ends is carried
// into the next one, across buffers too. The braces of the code that remains are counted at once
// (count_braces). Only a directive line (a "#" at a line start) and a "/" whose next byte is not
// yet in the buffer go through read_source_char.
//
// Every newline counts, inside comments and literals as well, so each stretch's newlines are
// counted once. The line-start flag is only needed at a "#" and where the walk leaves a stretch:
// it is set by the last byte before that read_source_char would return and that is no blank or
// tab, where that is a newline. Comments and the pairs a backslash makes return nothing, a
// literal returns "0", so the flag before them stays through the first and the second clears it.
int read_block_rest(InputStream& in) {
#if DECLMINE_HANDS_OVER_TO_WIDE_SCANS
  if (wide_scans) return read_block_rest_wide(in);
#endif
  using namespace byte_scan;
  // The depth is kept here and handed to the reader state where a directive may need it.
  int64_t depth = 1;
  bool line_start = reader_state.at_line_start;  // the flag where the stretch at in.pos begins
  BlockMode mode = BlockMode::CODE;
  unsigned char quote = 0;    // of the literal being read
  unsigned first_closer = 0;  // in a comment: where the first "/" that may close it can stand
  uint64_t escape_carry = 0;  // the first byte of the next stretch is taken along by a backslash
  uint64_t return_carry = 0;  // it is a newline that a carriage return taken along takes with it
  uint64_t star_carry = 0;    // in a comment: a "/" first in the next stretch closes it
  for (;;) {
    if (in.pos == in.end) {
      // Where a buffer ends, the reader state is what reading one character at a time has left.
      reader_state.at_line_start = line_start;
      reader_state.open_quote = mode == BlockMode::LITERAL ? quote : 0;
      if (!refill_input(in)) {
        reader_state.at_line_start = false;  // as read_source_char leaves it at EOF
        return end_block(EOF);
      }
    }
    if (mode == BlockMode::COMMENT || mode == BlockMode::LITERAL) {
      // The whole stretches that a comment or a literal runs through: only a "/" after a "*" may
      // close the first, only a quote that no backslash takes along the second (and a newline a
      // carriage return takes along stands in it).
      const unsigned char* p = in.pos;
      int64_t lines = 0;
      // Where it closes, the walk goes on in code right after it, escaping nothing, with the
      // line-start flag as before a comment and clear after a literal.
      for (; in.end - p >= 64; p += 64) {
        uint64_t closers = 0;
        if (mode == BlockMode::COMMENT) {
          uint64_t slashes = mask_of(p, 64, '/');
          if (slashes != 0) {
            closers =
                slashes & ((mask_of(p, 64, '*') << 1) | star_carry) & ~bits_below(first_closer);
          }
          if (closers == 0) {
            star_carry = first_closer <= 64 && p[63] == '*';
            first_closer = first_closer > 64 ? first_closer - 64 : 0;
          }
        } else {
          closers = byte_scan::closing_quotes(p, 64, quote, escape_carry);
          return_carry = 0;
          if (closers != 0) line_start = false;
        }
        uint64_t newlines = newlines_of(p, 64);
        if (closers != 0) {
          unsigned past = first_bit(closers) + 1;
          lines += count_bits(newlines & bits_below(past));
          p += past;
          mode = BlockMode::CODE;
          escape_carry = return_carry = star_carry = 0;
          break;
        }
        lines += count_bits(newlines);
      }
      if (p > in.pos) {
        reader_state.current_line += lines;
        in.pos = p;
        continue;
      }
    }

    const unsigned char* base = in.pos;
    unsigned n = stretch_length(base, in.end);
    Stretch stretch(base, n);
    if (mode == BlockMode::CODE && (escape_carry | return_carry) == 0) {
      // Most stretches of a body hold no comment, literal, backslash or "#": there only the
      // braces and the newlines count, and the last byte sets the line-start flag.
      int64_t lines = 0;
      while (n == 64 && !stretch.has_any<SLASH, BACKSLASH, DOUBLE_QUOTE, SINGLE_QUOTE, HASH>()) {
        unsigned end_at = 0;
        if (stretch.has_any<OPEN_BRACE, CLOSE_BRACE>()) {
          end_at = count_braces(stretch.of<OPEN_BRACE>(), stretch.of<CLOSE_BRACE>(), depth);
        }
        if (end_at != 0) {
          reader_state.current_line +=
              lines + count_bits(stretch.of<NEWLINE>() & bits_below(end_at));
          reader_state.at_line_start = false;
          reader_state.open_quote = 0;
          in.pos = base + end_at;
          return end_block(0);
        }
        lines += count_bits(stretch.of<NEWLINE>());
        base += 64;
        n = stretch_length(base, in.end);
        if (n == 0) break;
        stretch = Stretch(base, n);
      }
      if (base > in.pos) {
        reader_state.current_line += lines;
        line_start = line_start_after_bytes(in.pos, base, line_start);
        in.pos = base;
        if (n == 0) continue;
      }
    }

    uint64_t newlines = stretch.of<NEWLINE>();
    uint64_t backslashes = stretch.of<BACKSLASH>();
    uint64_t escaped = 0;  // the bytes backslashes take along
    if ((backslashes | escape_carry | return_carry) != 0) {
      escaped = escaped_bytes(backslashes, n, escape_carry);
      uint64_t taken_newlines = return_carry & newlines;
      return_carry = 0;
      if (escaped != 0) {
        uint64_t escaped_returns = escaped & stretch.mask('\r');
        taken_newlines |= (escaped_returns << 1) & newlines;
        return_carry = (escaped_returns >> (n - 1)) & 1;
      }
      escaped |= taken_newlines;
    }
    uint64_t unescaped_newlines = newlines & ~escaped;
    uint64_t comments = 0;  // the bytes of comments and line comments, which return nothing
    uint64_t literals = 0;  // those of literals, quotes and all
    uint64_t blanks = 0;  // blanks and tabs, taken where the byte before a "#" does not decide
    bool blanks_known = false;
    // The line-start flag before byte `at` of the stretch, which stands in code: most often the
    // byte before it decides.
    auto line_start_before = [&](unsigned at) {
      if (at == 0) return line_start;
      uint64_t last = uint64_t{1} << (at - 1);
      if ((last & literals) != 0) return false;
      if ((last & (comments | backslashes | escaped)) == 0 && base[at - 1] != ' ' &&
          base[at - 1] != '\t') {
        return base[at - 1] == '\n';
      }
      if (!blanks_known) {
        blanks = stretch.mask(' ', '\t');
        blanks_known = true;
      }
      uint64_t code = ~(comments | literals);
      uint64_t returned =
          ((~blanks & code & ~(backslashes | escaped)) | literals) & bits_below(at);
      if (returned == 0) return line_start;
      return ((unescaped_newlines & code) >> last_bit(returned) & 1) != 0;
    };
    auto quotes_of = [&](unsigned char q) {
      return (q == '"' ? stretch.of<DOUBLE_QUOTE>() : stretch.of<SINGLE_QUOTE>()) & ~escaped;
    };
    // A comment closes at a "/" after a "*" (which no backslash takes along).
    auto comment_closers = [&] { return stretch.of<SLASH>() & (stretch.mask('*') << 1); };

    // Each comment or literal reaches from its opener up to its closer, the first candidate after
    // it, or to the end of the stretch where there is none: the bits up to a candidate's lowest
    // are those of x ^ (x - 1), all of them for none. A line comment stops before its newline.
    uint64_t open = ~uint64_t{0};  // the bits past the last closer, where the walk goes on
    if (mode != BlockMode::CODE) {
      uint64_t closers, region;
      if (mode == BlockMode::LITERAL) {
        closers = quotes_of(quote);
        region = literals = closers ^ (closers - 1);
      } else if (mode == BlockMode::COMMENT) {
        closers =
            (comment_closers() | (stretch.of<SLASH>() & star_carry)) & ~bits_below(first_closer);
        region = comments = closers ^ (closers - 1);
      } else {
        closers = unescaped_newlines;
        region = comments = (closers & -closers) - 1;
      }
      open = ~region;
      if (closers != 0) mode = BlockMode::CODE;
    }
    unsigned stop = n;  // where the walk leaves the stretch
    uint64_t openers = 0;
    if (mode == BlockMode::CODE) {
      openers = stretch.of_any<DOUBLE_QUOTE, SINGLE_QUOTE, SLASH, HASH>() & ~escaped & open;
    }
    while (openers != 0) {
      uint64_t opener = openers & -openers;
      uint64_t from = -opener;  // the opener and every bit after it
      unsigned at = first_bit(opener);
      unsigned char c = base[at];
      uint64_t closers, region;
      if (c == '#') {
        if (line_start_before(at)) {
          stop = at;
          break;
        }
        openers ^= opener;
        continue;
      }
      if (c == '/') {
        // The byte after the stretch's last one is looked at in the buffer; where it has not been
        // read yet, the walk leaves the stretch there.
        int next;
        if (at + 1 < n) {
          next = base[at + 1];
        } else if (base + n < in.end) {
          next = base[n];
        } else {
          stop = at;
          break;
        }
        if (next == '*') {
          closers = comment_closers() & (from << 3);  // the "*" that opens it closes nothing
          region = (closers ^ (closers - 1)) & from;
          comments |= region;
          mode = BlockMode::COMMENT;
          first_closer = at + 3;
        } else if (next == '/') {
          closers = unescaped_newlines & from;
          region = ((closers & -closers) - 1) & from;
          comments |= region;
          mode = BlockMode::LINE_COMMENT;
        } else {
          openers ^= opener;  // a division
          continue;
        }
      } else {
        quote = c;
        closers = quotes_of(quote) & (from << 1);
        region = (closers ^ (closers - 1)) & from;
        literals |= region;
        mode = BlockMode::LITERAL;
      }
      if (closers == 0) break;
      mode = BlockMode::CODE;
      openers &= ~(closers ^ (closers - 1));
    }

    unsigned end_at = 0;
    if (stretch.has_any<OPEN_BRACE, CLOSE_BRACE>()) {
      uint64_t code = ~(comments | literals | escaped) & bits_below(stop);
      end_at =
          count_braces(stretch.of<OPEN_BRACE>() & code, stretch.of<CLOSE_BRACE>() & code, depth);
    }
    if (end_at != 0) {
      reader_state.current_line += count_bits(newlines & bits_below(end_at));
      reader_state.at_line_start = false;
      reader_state.open_quote = 0;
      in.pos = base + end_at;
      return end_block(0);
    }
    reader_state.current_line += count_bits(newlines & bits_below(stop));
    line_start = line_start_before(stop);
    in.pos = base + stop;
    if (stop == n) {
      if (mode == BlockMode::COMMENT) {
        // A "*" that ends the stretch may close the comment with the next one's first byte,
        // unless it is the one that opened it. Backslashes mean nothing in a comment, and the "/"
        // that ends it stands after no backslash, so nothing they take along is carried past it.
        star_carry = n >= first_closer && base[n - 1] == '*';
        first_closer = first_closer > n ? first_closer - n : 0;
        escape_carry = return_carry = 0;
      } else {
        star_carry = 0;
      }
      continue;
    }

    // A directive line, or a "/" at the end of the buffer: read_source_char reads on from there,
    // where nothing is taken along and the walk is in code.
    reader_state.at_line_start = line_start;
    reader_state.open_quote = 0;
    reader_state.brace_depth = depth;  // a directive line may be read: its conditional asks
    escape_carry = return_carry = star_carry = 0;
    int c = read_source_char(in);
    if (c < 0) return end_block(EOF);
    line_start = reader_state.at_line_start;
    if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return end_block(0);
    }
  }
}

}  // namespace DECLMINE_SCAN_VARIANT

#if defined(DECLMINE_WIDE_BUILD)
int read_block_rest_wide(InputStream& in) { return read_block_rest(in); }
#endif
