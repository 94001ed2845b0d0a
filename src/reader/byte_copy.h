#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `n` bytes that do not overlap. Most texts the program copies are a few bytes long (a
// word, a token, a piece of a prototype line), where a call to the library's memcpy costs more than
// the copy: up to 16 bytes are moved here as two fixed-size pieces that may overlap in the middle,
// never reading or writing outside the `n` bytes.
inline void copy_bytes(char* to, const char* from, size_t n) {
  if (n >= 8) {
    if (n > 16) {
      memcpy(to, from, n);
      return;
    }
    uint64_t head, tail;
    memcpy(&head, from, 8);
    memcpy(&tail, from + n - 8, 8);
    memcpy(to, &head, 8);
    memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    memcpy(&head, from, 4);
    memcpy(&tail, from + n - 4, 4);
    memcpy(to, &head, 4);
    memcpy(to + n - 4, &tail, 4);
  } else if (n > 0) {
    // One to three bytes: the first, the middle and the last (some of them the same byte).
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
