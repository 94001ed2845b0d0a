#pragma once

#include <cstddef>
#include <cstdint>

// An input file read in blocks into a buffer that the caller lends for the whole run. The reading
// layers take bytes straight from the buffer, so no library call is made per byte.
struct InputStream {
  int fd = -1;
  unsigned char* buffer = nullptr;  // lent storage, `capacity` bytes
  size_t capacity = 0;
  const unsigned char* pos = nullptr;  // next byte to read
  const unsigned char* end = nullptr;  // one past the last byte read from the file
  bool exhausted = false;              // the file has given end of input or an error
  int error = 0;                       // errno of a failed read, 0 if none
  int64_t offset = 0;  // where the block from buffer + 1 to `end` stands in the file
  // Called before each refill with the block read so far, all of it passed by the reader: for a
  // reader of the input's bytes themselves (the conversion), which must take them before they go.
  void (*before_refill)(void* watcher, const InputStream& in) = nullptr;
  void* watcher = nullptr;
};

// Prepares `in` to read descriptor `fd` through `buffer` (at least two bytes).
void open_input_stream(InputStream& in, int fd, unsigned char* buffer, size_t capacity);

// Reads the next block. Returns false at end of input, and for good once the file has given end of
// input or a read error (recorded in `in.error`). The last byte of the previous block is kept just
// ahead of the new one, so a byte that was read can always be given back by stepping `pos` back.
bool refill_input(InputStream& in);

// Where the byte at `p`, in the buffer, stands in the file.
inline int64_t offset_of(const InputStream& in, const unsigned char* p) {
  return in.offset + (p - (in.buffer + 1));
}
