#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conditions/condition.h"
#include "conditions/macro_table.h"
#include "reader/input_stream.h"
#include "reader/reader_state.h"

// A descriptor reading the fuzzer's bytes from an anonymous in-memory file.
inline int memory_file(const uint8_t* data, size_t size) {
  int fd = memfd_create("declmine-fuzz", 0);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The buffer size a fuzz input's first byte asks for: small sizes put buffer boundaries
// everywhere.
inline size_t buffer_capacity(uint8_t choice) { return choice < 128 ? 2 + choice % 70 : 20480; }

// An input stream reading the fuzzer's bytes through a buffer of `capacity` bytes (at least two),
// with the reader state reset as it is before every input.
struct FuzzInput {
  FuzzInput(const uint8_t* data, size_t size, size_t capacity)
      : fd(memory_file(data, size)), buffer(capacity) {
    open_input_stream(in, fd, buffer.data(), capacity);
    reset_reader_state();
  }
  ~FuzzInput() { close(fd); }
  int fd;
  std::vector<unsigned char> buffer;
  InputStream in;
};

// Conditionals evaluated by a small configuration (as with -D A=1 -D F(x)=x -U B), or not at all.
inline void configure_conditions(bool evaluated) {
  macro_table.clear();
  conditions_configured = evaluated;
  if (evaluated) {
    apply_define_argument("A=1");
    apply_define_argument("F(x)=x");
    apply_undefine_argument("B");
  }
  macro_table.configuring = false;
}

// Standard output as an in-memory file, written afresh for each run of a target.
class MemoryOutput {
 public:
  MemoryOutput() : fd_(memfd_create("declmine-fuzz-output", 0)) {
    if (fd_ < 0) abort();
  }
  int fd() const { return fd_; }
  // Empties it, for a run to write.
  void clear() const {
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) abort();
  }
  // What the run wrote, once the writer's buffer is flushed.
  std::string written() const {
    std::string text(static_cast<size_t>(lseek(fd_, 0, SEEK_END)), '\0');
    if (pread(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) abort();
    return text;
  }

 private:
  int fd_;
};
