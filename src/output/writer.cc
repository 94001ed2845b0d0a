/*
 * Gathers output in one fixed buffer, whose cursor the header's inline functions also advance, and
 * writes it to the current descriptor on a flush or when a piece does not fit. Bytes still
 * buffered at exit are lost unless flush_output ran first.
 */
#include "output/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t OUTPUT_BUFFER_SIZE = 65536;

char output_buffer[OUTPUT_BUFFER_SIZE];
int output_fd = STDOUT_FILENO;
const char* output_name = "standard output";
void (*before_failing)() = nullptr;

// Takes the error by value, so a cleanup that changes errno cannot alter the message.
[[noreturn]] void fail_output(int error) {
  if (before_failing != nullptr) before_failing();
  fprintf(stderr, "%s: %s\n", output_name, strerror(error));
  exit(1);
}

void write_all(const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(output_fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_output(errno);
    }
    // One write may take only part of the data; the loop goes on with the rest.
    data += n;
    length -= static_cast<size_t>(n);
  }
}

}  // namespace

char* output_cursor = output_buffer;
char* const output_limit = output_buffer + OUTPUT_BUFFER_SIZE;

void output_bytes_slowly(const char* data, size_t length) {
  // Flushing first keeps the bytes in order and frees the whole buffer: 65535 bytes are then
  // buffered, 65536 written directly.
  flush_output();
  if (length >= OUTPUT_BUFFER_SIZE) {
    write_all(data, length);
    return;
  }
  memcpy(output_cursor, data, length);
  output_cursor += length;
}

void flush_output() {
  size_t length = static_cast<size_t>(output_cursor - output_buffer);
  // Reset before writing, since write_all may not return: a flush during cleanup then finds
  // nothing to write again.
  output_cursor = output_buffer;
  write_all(output_buffer, length);
}

void set_output_descriptor(int fd, const char* name, void (*cleanup)()) {
  output_fd = fd;
  output_name = name;
  before_failing = cleanup;
}
