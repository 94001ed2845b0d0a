#include "reader/input_stream.h"

#include <unistd.h>

#include <cerrno>

void open_input_stream(InputStream& in, int fd, unsigned char* buffer, size_t capacity) {
  in = InputStream{};
  in.fd = fd;
  in.buffer = buffer;
  in.capacity = capacity;
  in.pos = in.end = buffer + 1;
}

bool refill_input(InputStream& in) {
  if (in.exhausted) return false;
  if (in.before_refill != nullptr) in.before_refill(in.watcher, in);
  if (in.end > in.buffer + 1) in.buffer[0] = in.end[-1];
  for (;;) {
    ssize_t n = read(in.fd, in.buffer + 1, in.capacity - 1);
    if (n > 0) {
      in.offset += in.end - (in.buffer + 1);
      in.pos = in.buffer + 1;
      in.end = in.pos + n;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) in.error = errno;
    in.exhausted = true;
    return false;
  }
}
