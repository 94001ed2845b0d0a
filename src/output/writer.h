#pragma once

#include <cstddef>

// Everything the program writes to standard output goes through this buffer. A write that fails
// (a full disk, a closed descriptor) ends the program: "standard output: MESSAGE" goes to standard
// error and the exit status is 1, so a failure is never reported as success.

void output_bytes(const char* data, size_t length);
void output_text(const char* text);
inline void output_char(char c) { output_bytes(&c, 1); }

// Writes out what is buffered; ends the program as above if that fails.
void flush_output();

// Sends output to another descriptor from now on (standard output, 1, to begin with). The buffer
// must be empty.
void set_output_descriptor(int fd);
