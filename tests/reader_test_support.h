#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reader/char_reader.h"
#include "reader/directive_reader.h"
#include "test_support.h"

// Helpers of the reader's unit tests: each case is read one character at a time, with every
// buffer size below and with each build of the bulk scans this processor can run.

namespace reader_test {

// Buffer sizes to read every case with: the smallest ones put a block boundary between every pair
// of bytes, so a look-ahead or a give-back across a boundary is exercised too.
constexpr size_t CAPACITIES[] = {2, 3, 5, 20480};

struct Read {
  std::string chars;  // what read_source_char returned, up to EOF
  int64_t lines;      // current_line afterwards
  int open_quote;     // open_quote afterwards
};

inline Read read_all(const std::string& text, size_t capacity) {
  MemoryInput input(text, capacity);
  Read result;
  for (int c; (c = read_source_char(input.in)) >= 0;) result.chars.push_back(static_cast<char>(c));
  // End of input stays end of input.
  EXPECT_LT(read_source_char(input.in), 0);
  result.lines = reader_state.current_line;
  result.open_quote = reader_state.open_quote;
  return result;
}

struct Row {
  const char* name;
  std::string text;
  std::string chars;
  int64_t lines;
};

// The bulk scans come in two builds where the processor allows (see scan_variant.h); every case
// is read with each that this processor can run.
inline std::vector<bool> scan_builds() {
  std::vector<bool> builds{false};
  if (use_wide_scans(true)) builds.push_back(true);
  use_wide_scans(false);
  return builds;
}

struct WideScans {
  explicit WideScans(bool wide) { use_wide_scans(wide); }
  ~WideScans() { use_wide_scans(true); }
};

inline void check(const Row& row) {
  for (bool wide : scan_builds()) {
    WideScans scans(wide);
    for (size_t capacity : CAPACITIES) {
      Read got = read_all(row.text, capacity);
      EXPECT_EQ(got.chars, row.chars) << row.name << ", buffer " << capacity << ", wide " << wide;
      EXPECT_EQ(got.lines, row.lines) << row.name << ", buffer " << capacity << ", wide " << wide;
    }
  }
}

}  // namespace reader_test

using namespace reader_test;
