#include "reader/directive_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "reader_test_support.h"

TEST(DirectiveReader, DirectiveLines) {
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

TEST(DirectiveReader, FixedConditions) {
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

TEST(DirectiveReader, ArmsAfterAnOpenStatementArePassedOver) {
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
