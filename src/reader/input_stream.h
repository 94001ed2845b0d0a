#pragma once

#include <cstddef>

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
};

// Prepares `in` to read descriptor `fd` through `buffer` (at least two bytes).
void open_input_stream(InputStream& in, int fd, unsigned char* buffer, size_t capacity);

// Reads the next block. Returns false at end of input, and for good once the file has given end of
// input or a read error (recorded in `in.error`). The last byte of the previous block is kept just
// ahead of the new one, so a byte that was read can always be given back by stepping `pos` back.
bool refill_input(InputStream& in);
