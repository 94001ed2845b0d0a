#include "output/writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t OUTPUT_BUFFER_SIZE = 65536;

char output_buffer[OUTPUT_BUFFER_SIZE];
size_t output_used = 0;
int output_fd = STDOUT_FILENO;

[[noreturn]] void fail_output(int error) {
  fprintf(stderr, "standard output: %s\n", strerror(error));
  exit(1);
}

void write_all(const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(output_fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_output(errno);
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

}  // namespace

void output_bytes(const char* data, size_t length) {
  if (length > OUTPUT_BUFFER_SIZE - output_used) {
    flush_output();
    if (length >= OUTPUT_BUFFER_SIZE) {
      write_all(data, length);
      return;
    }
  }
  memcpy(output_buffer + output_used, data, length);
  output_used += length;
}

void output_text(const char* text) { output_bytes(text, strlen(text)); }

void flush_output() {
  size_t length = output_used;
  output_used = 0;
  write_all(output_buffer, length);
}

void set_output_descriptor(int fd) { output_fd = fd; }
