// Checks the reader's bulk path through brace blocks against reading the same bytes one character
// at a time: both must end at the same byte with the same line count and line-start flag, and
// leave the same reader state (line, open literal, line-start flag) at every buffer boundary on
// the way. The same for the rest of a literal, read a stretch at a time and one raw character at
// a time.
//
// Input layout: byte 0 chooses the buffer size (small sizes put buffer boundaries everywhere), byte
// 1 whether the block starts at a line start (bit 0), which build of the bulk scans reads it
// (bit 1), whether a conditional is open when it starts (bit 2) and whether that one opened
// outside the block (bit 3), so that an alternative arm inside is passed over, and whether its arm
// is one that is always compiled (bit 4), which passes over any alternative, and whether
// conditionals are evaluated (bit 5), or whether the text is the rest of a literal instead (bit
// 6), opened by an apostrophe (bit 7) or a double quote; the rest is the text after the block's
// "{" or the literal's quote.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "reader/block_reader.h"
#include "reader/char_reader.h"
#include "reader/directive_reader.h"

namespace {

// The reader state where a buffer has been read through, as the next refill finds it.
struct Boundary {
  int64_t offset;
  int64_t line;
  int open_quote;
  bool at_line_start;
  bool after_return;  // the buffer ends in a carriage return
  bool operator==(const Boundary&) const = default;
};

struct Read {
  int result;
  ReaderState state;
  off_t offset;  // where the next read would start
  std::vector<Boundary> boundaries;
};

void record_boundary(void* read, const InputStream& in) {
  static_cast<Read*>(read)->boundaries.push_back(
      Boundary{offset_of(in, in.end), reader_state.current_line, reader_state.open_quote,
               reader_state.at_line_start, in.end > in.buffer + 1 && in.end[-1] == '\r'});
}

// Whether both reads went through the same states at every buffer boundary. A carriage return
// that ends a buffer has not yet been returned when the character reader looks for the newline
// after it, so the line-start flag there is the one before it; the bulk reader has passed it.
bool same_boundaries(const Read& bulk, const Read& plain) {
  if (bulk.boundaries.size() != plain.boundaries.size()) return false;
  for (size_t i = 0; i < bulk.boundaries.size(); ++i) {
    Boundary a = bulk.boundaries[i], b = plain.boundaries[i];
    if (a.after_return) a.at_line_start = b.at_line_start;
    if (!(a == b)) return false;
  }
  return true;
}

template <typename ReadBlock>
Read read_with(const uint8_t* data, size_t size, size_t capacity, uint8_t setting,
               ReadBlock read_block) {
  FuzzInput input(data, size, capacity);
  macro_table.start_input();
  reader_state.at_line_start = setting & 1;
  if (setting & 4) {
    ReaderState::conditionals[0] =
        OpenConditional{(setting & 8) ? 0 : 1, 0, false, (setting & 16) != 0, false};
    reader_state.open_conditionals = 1;
  }
  Read read;
  input.in.before_refill = record_boundary;
  input.in.watcher = &read;
  read.result = read_block(input.in);
  read.state = reader_state;
  read.offset = lseek(input.fd, 0, SEEK_CUR) - (input.in.end - input.in.pos);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t capacity = buffer_capacity(data[0]);
  uint8_t setting = data[1];
  use_wide_scans(setting & 2);  // either build of the bulk scans, where the processor has both
  configure_conditions(setting & 32);
  data += 2;
  size -= 2;

  Read bulk, plain;
  if (setting & 64) {
    int quote = (setting & 128) ? '\'' : '"';
    bulk = read_with(data, size, capacity, setting,
                     [quote](InputStream& in) { return read_literal(in, quote); });
    plain = read_with(data, size, capacity, setting,
                      [quote](InputStream& in) { return read_literal_plain(in, quote); });
  } else {
    bulk = read_with(data, size, capacity, setting,
                     [](InputStream& in) { return read_block_rest(in); });
    plain = read_with(data, size, capacity, setting,
                      [](InputStream& in) { return read_block_rest_plain(in); });
  }
  if (bulk.result != plain.result || bulk.state.current_line != plain.state.current_line ||
      bulk.state.open_conditionals != plain.state.open_conditionals ||
      bulk.state.uncertain_conditionals != plain.state.uncertain_conditionals ||
      !same_boundaries(bulk, plain)) {
    abort();
  }
  // After end of input nothing more is read, so only a block or literal that closed has a
  // position that counts.
  if (plain.result >= 0 &&
      (bulk.offset != plain.offset || bulk.state.at_line_start != plain.state.at_line_start ||
       bulk.state.open_quote != plain.state.open_quote)) {
    abort();
  }
  return 0;
}
