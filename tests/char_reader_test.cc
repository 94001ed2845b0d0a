#include "reader/char_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Buffer sizes to read every case with: the smallest ones put a block boundary between every pair
// of bytes, so a look-ahead or a give-back across a boundary is exercised too.
constexpr size_t CAPACITIES[] = {2, 3, 5, 20480};

struct Read {
  std::string chars;  // what read_source_char returned, up to EOF
  int64_t lines;      // current_line afterwards
  int open_quote;     // open_quote afterwards
};

Read read_all(const std::string& text, size_t capacity) {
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
std::vector<bool> scan_builds() {
  std::vector<bool> builds{false};
  if (use_wide_scans(true)) builds.push_back(true);
  use_wide_scans(false);
  return builds;
}

struct WideScans {
  explicit WideScans(bool wide) { use_wide_scans(wide); }
  ~WideScans() { use_wide_scans(true); }
};

void check(const Row& row) {
  for (bool wide : scan_builds()) {
    WideScans scans(wide);
    for (size_t capacity : CAPACITIES) {
      Read got = read_all(row.text, capacity);
      EXPECT_EQ(got.chars, row.chars) << row.name << ", buffer " << capacity << ", wide " << wide;
      EXPECT_EQ(got.lines, row.lines) << row.name << ", buffer " << capacity << ", wide " << wide;
    }
  }
}

}  // namespace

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

TEST(CharReader, DirectiveLines) {
  const Row rows[] = {
      {"skipped whole", "#include <a.h>\nx", "\nx", 2},
      {"continuation line", "#define X \\\n  (1)\ny", "\ny", 3},
      {"after blanks and tabs", " \t #define X\nx", " \t \nx", 2},
      {"after blanks and a comment", "/* c */  #define X\nx", "  \nx", 2},
      {"after a line comment's newline", "// c\n  #define X\nx", "\n  \nx", 3},
      {"after other text", "a #define X\n", "a #define X\n", 2},
      {"after a vertical tab", "\v#define X\n", "\v#define X\n", 2},
      {"after a literal", "'a' #x\n", "0 #x\n", 2},
      {"a line comment on the line", "#define X 1 // don't\nx", "\nx", 2},
      {"a line comment continued on the line", "#define X // c \\\n y\nx", "\nx", 3},
      {"line directive", "#line 100\nx", "\nx", 100},
      {"line directive, blank before newline", "#line 100 \nx", "\nx", 100},
      {"line marker", "# 100 \"file.c\"\nx", "\nx", 100},
      {"short form", "#li 7\nx", "\nx", 7},
      {"tab after the hash", "#\tline 7\nx", "\nx", 7},
      {"not a line directive", "#lx 7\n#pragma 5\nx", "\n\nx", 3},
      {"letter l then digits", "#l7\nx", "\nx", 2},
      {"nine digits at most", "# 1234567890\nx", "\nx", 123456789},
      {"digits at the end of input", "# 55", "", 54},
      {"comment on the line", "#line 100 /* a\nb */\nx", "\nx", 101},
      {"comment opened inside quotes", "#define W \"a/*b\"\nz */ q\nx", "\nx", 3},
      {"quotes open no literal", "#error don't\nx", "\nx", 2},
      {"lone hash", "#\nx", "\nx", 2},
      {"hash after a comment", "/* c */#define X\nx", "\nx", 2},
      {"end of input inside", "#define X", "", 1},
      {"after a carriage return line end", "a\r\n#define X\r\nb", "a\n\nb", 3},
      {"line zero", "#line 0\nx", "\nx", 0},
  };
  for (const Row& row : rows) check(row);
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

TEST(CharReader, BlockReadMatchesCharacterReads) {
  // read_block_rest must leave the reader exactly where reading the block one character at a time
  // would: at the same byte, with the same line count and line-start flag (which decides whether
  // "#" opens a directive). Long texts take the 64-byte path as well as the short one.
  const std::string texts[] = {
      "int x;\n#define A {\n}\n}",
      "a\n\n#x\nb{c}}",
      "x\n  #y\n}",
      "{ /* } */ '}' \"{\" }\n#z\n}",
      "abc\r\n#define\r\nq}",
      "x\\\n#y\n}",
      "{ if (a) { b = c / d; }\r\n  while (x) { y(); }\n#if 0\n}\n#endif\n\"}\" '{' /* { */ }\n}",
      std::string(40, 'x') + "\n" + std::string(17, '\n') + "#q\n" + std::string(33, 'y') +
          "\r\r\n}",
      std::string(200, 'a') + "\n{" + std::string(70, '\n') + "}" + std::string(64, '{') +
          std::string(65, '}') + "tail",
      std::string(3000, '\n') + "}" + std::string(100, ' '),
      std::string(70, ' ') + "/" + std::string(63, ' ') + "/" +
          "* c */ a / b '\\'' \"\\\"}\" x # y\n#z {\n}\n}",
      std::string(63, ' ') + "#\n#a\n" + std::string(62, '{') + std::string(62, '}') + "/* open",
      "{ \"open",
      // The closing brace as the last byte of a 64-byte stretch, with newlines before it.
      std::string(10, '\n') + std::string(53, 'x') + "}",
      "''" + std::string(10, '\n') + std::string(51, 'x') + "}",
      // Literals and comments that close with the last byte of a stretch, or the first, after
      // running through whole stretches.
      "\"" + std::string(126, 'a') + "\" }",
      "'" + std::string(127, 'a') + "' }",
      "/*" + std::string(124, 'a') + "*/ }",
      "/*" + std::string(125, 'a') + "*/ }",
      "//" + std::string(125, 'a') + "\n}",
      "\"" + std::string(62, 'a') + "\\" + "\" \" }",
      // Conditional arms: one that opens a brace has its alternatives passed over, braces and all.
      "\n#if A\n{\n#else\n{ '\n#endif\n}}",
      "\n#if A\n{\n#elif B\n# if C\n}\n# endif /* \n#endif */ }\n#endif\n}}",
      std::string(70, ' ') + "\n#ifdef A\n}\n#else\n}}}\n#endif\n",
      "\n#if A\n{}\n#else\n{\n#endif\n}}",
      "\n#if A\n{\n#else\n{\n",
      // Braces counted a stretch at a time while fewer "}" than the depth stand in it, and taken
      // in order once as many do, with and without special bytes between them.
      "{{{" + std::string(61, 'x') + "}}}}" + std::string(60, 'z'),
      "{{{" + std::string(61, 'x') + "}}} / }" + std::string(57, 'y') + "}",
      "{{{" + std::string(61, 'x') + "}} '}' } \"{\" }" + std::string(49, 'w') + "}",
      // Line comments: braces and quotes inside count for nothing; a backslash continues one.
      "// }\n}",
      "x // don't }\\\n } still\n}",
      "a // \\\r\n}\r\n}",
      std::string(60, ' ') + "// }" + std::string(10, 'x') + "\n}",
      std::string(62, ' ') + "//" + std::string(70, '}') + "\n}",
      std::string(63, ' ') + "/" + "/ }\n}",
      std::string(61, ' ') + "// \\" + "\n}\n}",
      std::string(60, ' ') + "// \\\r" + "\n}\n}",
      // Directives after blanks and tabs, also after comments; after other text "#" is text.
      "  #define X {\n}",
      "\t /* c */ # if A\n{\n#else\n{\n#endif\n}}",
      "x #define X {\n}}",
      std::string(70, ' ') + "\n \t#define X {\n}" + std::string(70, ' ') + "#y {\n}}",
      "\v#define X {\n}}",
      // Arms no compiler reads, and those after an arm that is always compiled.
      "\n#if 0\n{ '\n#else\n{\n#endif\n}}",
      "\n#if 0 /* c */\n}\n# if 1\n}\n# endif\n#elif B\n#endif\n}",
      "\n#if 1\n{\n#else\n}}}\n#endif\n}}",
      "\n#if 00\n{\n#endif\n}}",
  };
  for (bool wide : scan_builds()) {
    WideScans scans(wide);
    for (const std::string& text : texts) {
      for (size_t capacity : CAPACITIES) {
        // Reference: one character at a time until the depth, starting at 1, comes back to 0.
        int result, after;
        ReaderState expected;
        {
          MemoryInput plain(text, capacity);
          result = read_block_rest_plain(plain.in);
          expected = reader_state;
          after = read_source_char(plain.in);
        }
        MemoryInput bulk(text, capacity);
        InputStream& in = bulk.in;
        EXPECT_EQ(read_block_rest(in), result) << text << ", buffer " << capacity;
        EXPECT_EQ(reader_state.current_line, expected.current_line)
            << text << ", buffer " << capacity;
        EXPECT_EQ(reader_state.at_line_start, expected.at_line_start)
            << text << ", buffer " << capacity;
        EXPECT_EQ(reader_state.open_conditionals, expected.open_conditionals)
            << text << ", buffer " << capacity;
        EXPECT_EQ(read_source_char(in), after) << text << ", buffer " << capacity;
      }
    }
  }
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

TEST(CharReader, FixedConditions) {
  // "#if 0": its arm is passed over up to the next arm, which is read; "#if 1": its arm is read and
  // the later ones are passed over. Only the characters "0" and "1" count, comments and blanks
  // around them aside.
  const Row rows[] = {
      {"if 0 then else", "#if 0\na\n#else\nb\n#endif\nc", "\nb\n\nc", 6},
      {"if 0 then endif", "#if 0\na 'q\n#endif\nc", "\nc", 4},
      {"if 0 then elif", "#if 0\na\n#elif X\nb\n#else\nd\n#endif\n", "\nb\n\nd\n\n", 8},
      {"if 0 with comments around", "#if /* a */ 0 // b\na\n#endif\nc", "\nc", 4},
      {"if 0 through a backslash pair", "#if \\\n0\na\n#endif\nc", "\nc", 5},
      {"if 0 with nested conditionals", "#if 0\n#if 1\n#else\na\n#endif\n#else\nb\n#endif\n", "\nb\n\n", 9},
      {"indented directives in the arm", "#if 0\n  #else\nb\n\t#endif\n", "\nb\n\t\n", 5},
      {"if 1 then else", "#if 1\na\n#else\nb\n#endif\nc", "\na\n\nc", 6},
      {"if 1 then elif", "#if 1\na\n#elif 0\nb\n#else\nd\n#endif\nc", "\na\n\nc", 8},
      {"other conditions read both arms", "#if 00\na\n#else\nb\n#endif\n", "\na\n\nb\n\n", 6},
      {"a parenthesised 0 is no fixed condition", "#if (0)\na\n#endif\n", "\na\n\n", 4},
      {"0L is no fixed condition", "#if 0L\na\n#endif\n", "\na\n\n", 4},
      {"elif 0 is not looked at", "#if X\na\n#elif 0\nb\n#endif\n", "\na\n\nb\n\n", 6},
      {"ifdef 0 is no fixed condition", "#ifdef 0\na\n#endif\n", "\na\n\n", 4},
      {"cut off in the arm", "#if 0\na\n", "", 3},
  };
  for (const Row& row : rows) check(row);
}

TEST(CharReader, ArmsAfterAnOpenStatementArePassedOver) {
  // The conditional opens before any word of a statement; the first arm begins one. From its
  // "#else" up to the end of the matching "#endif" line nothing is read but the newlines' count:
  // not the "#endif" in the comment, not the quote, not the nested conditional's "#endif".
  const std::string text = "#if A\nx\n#else\ny /* \n#endif */ 'q\n# if B\n#endif\n#line 9\n#endif\nz\n";
  for (size_t capacity : CAPACITIES) {
    MemoryInput input(text, capacity);
    begin_statement();
    std::string chars;
    for (int c; (c = read_source_char(input.in)) >= 0;) {
      chars.push_back(static_cast<char>(c));
      if (c == 'x') reader_state.statement_begun = true;  // as when the word scanner reads "x"
    }
    EXPECT_EQ(chars, "\nx\n\nz\n") << "buffer " << capacity;
    EXPECT_EQ(reader_state.current_line, 11) << "buffer " << capacity;  // "#line 9" does nothing
    EXPECT_EQ(reader_state.open_conditionals, 0) << "buffer " << capacity;
  }
}
