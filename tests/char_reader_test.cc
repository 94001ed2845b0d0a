#include "reader/char_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>

#include "reader/byte_scan.h"
#include "reader_test_support.h"

TEST(CharReader, Comments) {
  const Row rows[] = {
      {"joins the text on its two sides", "a/* x */b", "ab", 1},
      {"spanning three lines", "a/* 1\n2\n3 */b\n", "ab\n", 4},
      {"a lone slash stays", "a / b/\nc", "a / b/\nc", 2},
      {"slash before a newline at the end", "x/\n", "x/\n", 2},
      {"comments do not nest", "/* a /* b */ c */", " c */", 1},
      {"the opening star does not close", "/*/ x */y", "y", 1},
      {"star runs", "a/***/b/** x **/c", "abc", 1},
      {"backslash means nothing inside", "/* \\*/x", "x", 1},
      {"end of input inside", "a/* open\n", "a", 2},
      {"carriage returns inside", "/*\r\n*\r/ */z", "z", 2},
  };
  for (const Row& row : rows) check(row);
}

TEST(CharReader, LineComments) {
  const Row rows[] = {
      {"runs to the newline, which is read", "a// note\nb", "a\nb", 2},
      {"at the end of input", "a//x", "a", 1},
      {"an apostrophe opens nothing", "// don't\nx'y'", "\nx0", 2},
      {"continued by a backslash", "// x \\\ny\nz", "\nz", 3},
      {"continued through a carriage return line end", "// x\\\r\ny\r\nz", "\nz", 3},
      {"ended by a carriage return line end", "a// x\r\nb", "a\nb", 2},
      {"a lone carriage return does not end it", "// x\ry\nz", "\nz", 2},
      {"a block comment opener inside opens nothing", "// /* x\ny */", "\ny */", 2},
      {"text inside a block comment", "/* // */x", "x", 1},
      {"text inside a literal", "\"//\"x", "0x", 1},
      {"a slash alone stays", "a/ /b", "a/ /b", 1},
      {"after a block comment", "/* c *///x\ny", "\ny", 2},
  };
  for (const Row& row : rows) check(row);
}

TEST(CharReader, BackslashPairs) {
  const Row rows[] = {
      {"joins lines, still counted", "ab\\\ncd\n", "abcd\n", 3},
      {"drops any character", "a\\b\\\\c", "ac", 1},
      {"before a comment opener", "\\/* x */", "* x */", 1},
      {"at the end of input", "x\\", "x", 1},
      {"before a carriage return line end", "a\\\r\nb", "ab", 2},
      {"before a lone carriage return", "a\\\rb", "ab", 1},
  };
  for (const Row& row : rows) check(row);
}

TEST(CharReader, Literals) {
  const Row rows[] = {
      {"escaped quote", "x\"a\\\"b\"y", "x0y", 1},
      {"brace in quotes", "'{'", "0", 1},
      {"escaped single quote", "'\\''", "0", 1},
      {"comment markers inside", "\"/* not a comment */\"", "0", 1},
      {"newlines inside are counted", "\"a\nb\\\nc\"\n", "0\n", 4},
      {"quotes of the other kind", "\"it's\" 'a\"'", "0 0", 1},
      {"carriage return line end inside", "\"a\\\r\nb\"", "0", 2},
  };
  for (const Row& row : rows) check(row);

  for (size_t capacity : CAPACITIES) {
    Read open = read_all("x \"never closed\n", capacity);
    EXPECT_EQ(open.chars, "x ");
    EXPECT_EQ(open.open_quote, '"');
    EXPECT_EQ(open.lines, 2);
  }
}

// The bytes a backslash takes along, from a stretch's masks at once, against the rule applied one
// byte at a time: a byte is taken along when the byte before it is a backslash that is not.
TEST(CharReader, EscapedBytesFollowOddRunsOfBackslashes) {
  std::mt19937_64 random(25);
  const uint64_t patterns[] = {0, ~uint64_t{0}, 0x5555555555555555ULL, 0xAAAAAAAAAAAAAAAAULL,
                               uint64_t{1} << 63, 0x8000000000000001ULL, 0x7FFFFFFFFFFFFFFFULL};
  for (int round = 0; round < 20000; ++round) {
    uint64_t backslashes = round < 7 ? patterns[round] : random() & random();
    unsigned n = round % 5 == 0 ? 1 + static_cast<unsigned>(random() % 63) : 64;
    backslashes &= byte_scan::bits_below(n);
    for (uint64_t carry_in : {uint64_t{0}, uint64_t{1}}) {
      uint64_t expected = 0;
      bool taken = carry_in != 0;  // whether byte i is taken along
      for (unsigned i = 0; i < n; ++i) {
        if (taken) expected |= uint64_t{1} << i;
        taken = !taken && ((backslashes >> i) & 1);
      }
      uint64_t carry = carry_in;
      EXPECT_EQ(byte_scan::escaped_bytes(backslashes, n, carry), expected)
          << std::hex << backslashes << " n " << std::dec << n << " carry " << carry_in;
      EXPECT_EQ(carry, taken ? 1u : 0u) << std::hex << backslashes << " n " << std::dec << n;
    }
  }
}

// read_literal classes 64 bytes at a time; it must stop where reading one raw character at a time
// stops, with the same line count, also where backslashes run across stretches and refills.
TEST(CharReader, LiteralReadMatchesRawReads) {
  const std::string texts[] = {
      "abc\"rest",
      "\\\"\\\\\"x",
      "a\\\r\n\"b",
      "a\r\n\\\r\"\"",
      std::string(63, 'x') + "\\\"" + std::string(70, '\\') + "\"z",
      std::string(62, '\\') + "\\\"\"",
      std::string(64, '\\') + "\"\"",
      std::string(65, '\\') + "\"\"",
      std::string(100, '\n') + "\\" + std::string(27, '\n') + "'\"",
      "\\x01\\x02\\\"\\\\\\'" + std::string(200, 'q') + "\\\n\"",
      "never closed\n\\",
      "\\",
  };
  for (bool wide : scan_builds()) {
    WideScans scans(wide);
    for (const std::string& text : texts) {
      for (int quote : {'"', '\''}) {
        for (size_t capacity : CAPACITIES) {
          MemoryInput plain(text, capacity);
          int expected = read_literal_plain(plain.in, quote);
          ReaderState after_plain = reader_state;
          int next_plain = read_raw_char(plain.in);
          MemoryInput bulk(text, capacity);
          EXPECT_EQ(read_literal(bulk.in, quote), expected) << text << ", buffer " << capacity;
          EXPECT_EQ(reader_state.current_line, after_plain.current_line)
              << text << ", buffer " << capacity;
          EXPECT_EQ(reader_state.open_quote, after_plain.open_quote)
              << text << ", buffer " << capacity;
          EXPECT_EQ(read_raw_char(bulk.in), next_plain) << text << ", buffer " << capacity;
        }
      }
    }
  }
}

TEST(CharReader, BytesAsTheyStand) {
  const Row rows[] = {
      {"lone carriage return", "a\rb", "a\rb", 1},
      {"carriage return line ends", "a\r\nb\r\n", "a\nb\n", 3},
      {"double carriage return", "a\r\r\nb", "a\r\nb", 2},
      {"byte 26 and high bytes", std::string("\x1a\xff\x80", 3), std::string("\x1a\xff\x80", 3), 1},
      {"NUL bytes", std::string("a\0b", 3), std::string("a\0b", 3), 1},
  };
  for (const Row& row : rows) check(row);
}

TEST(CharReader, ReadErrorIsRecorded) {
  int fd = open("/", O_RDONLY);
  unsigned char buffer[64];
  InputStream in;
  open_input_stream(in, fd, buffer, sizeof buffer);
  EXPECT_LT(read_source_char(in), 0);
  EXPECT_EQ(in.error, EISDIR);
  close(fd);
}
