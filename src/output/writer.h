#pragma once

#include <cstddef>
#include <cstring>

#include "reader/byte_copy.h"

// Everything the program writes to standard output goes through this buffer. A write that fails
// (a full disk, a closed descriptor) ends the program: "standard output: MESSAGE" goes to standard
// error and the exit status is 1, so a failure is never reported as success.

// The buffer's free room, from `output_cursor` up to `output_limit`.
extern char* output_cursor;
extern char* const output_limit;

// Writes what does not fit in the buffer's free room.
void output_bytes_slowly(const char* data, size_t length);

inline void output_bytes(const char* data, size_t length) {
  if (length <= static_cast<size_t>(output_limit - output_cursor)) {
    copy_bytes(output_cursor, data, length);
    output_cursor += length;
  } else {
    output_bytes_slowly(data, length);
  }
}
inline void output_text(const char* text) { output_bytes(text, strlen(text)); }
inline void output_char(char c) { output_bytes(&c, 1); }

// Writes out what is buffered; ends the program as above if that fails.
void flush_output();

// Sends output to another descriptor from now on (standard output, 1, to begin with), named
// `name` in the message of a failed write; `cleanup`, where given, is called before that message.
// The buffer must be empty.
void set_output_descriptor(int fd, const char* name = "standard output", void (*cleanup)() = nullptr);
