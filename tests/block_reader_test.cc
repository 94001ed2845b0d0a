#include "reader/block_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/directive_reader.h"
#include "reader_test_support.h"

TEST(BlockReader, BlockReadMatchesCharacterReads) {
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
