#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reader/char_reader.h"
#include "reader/word_scanner.h"
#include "test_support.h"

namespace {

// The words of `text`, each followed by "|", and the line count each was read at as "@N" when it
// changed.
std::string words_of(const std::string& text, size_t capacity = 20480) {
  MemoryInput input(text, capacity);
  InputStream& in = input.in;
  std::string result;
  std::string word;
  int64_t line = 1;
  while (next_word(word, in) == 0) {
    if (reader_state.current_line != line) {
      line = reader_state.current_line;
      result += "@";
      result += std::to_string(line) + " ";
    }
    result += word + "|";
  }
  EXPECT_LT(next_word(word, in), 0);  // end of input stays
  return result;
}

}  // namespace

TEST(WordScanner, Words) {
  struct Row {
    std::string text;
    std::string words;
  };
  const Row rows[] = {
      {"int main(void)", "int|main|(|void|)|"},
      {"{ if (a) { b(); } } x", "{}|x|"},
      {"{ \"}\" '{' /* } */ } y", "{}|y|"},
      {"x=-1;", "x|=|-|1|;|"},
      {"a.b->c", "a|.|b|-|>|c|"},
      {"0x1F 1.5", "0x1F|1|.|5|"},
      {"n\xc3\xa9" "e", "n|\xc3|\xa9|e|"},
      {std::string("a\0b", 3), "a||b|"},
      {"\xff", "\xff|"},
      {"int\r\nf\r(x)\v\f\t;", "@2 int|f|(|x|)|;|"},
      {"} ;", "}|;|"},
      {"{ open", ""},
      {"int/**/f", "intf|"},
  };
  for (const Row& row : rows) {
    for (size_t capacity : {size_t{2}, size_t{20480}}) {
      EXPECT_EQ(words_of(row.text, capacity), row.words) << row.text << ", buffer " << capacity;
    }
  }
}

TEST(WordScanner, LineCountsIncludeTheLookahead) {
  // The character after a one-character word has been read, so a newline right behind "(" is
  // already counted when "(" is returned.
  EXPECT_EQ(words_of("f(\na)"), "f|@2 (|a|)|");
  EXPECT_EQ(words_of("f(/*\n\n*/a)"), "f|@3 (|a|)|");
  EXPECT_EQ(words_of("{\n\n}\nx"), "@4 {}|x|");
}

TEST(WordScanner, LongWordsStayWhole) {
  std::string name(300, 'a');
  EXPECT_EQ(words_of(name + " b"), name + "|b|");
  std::string huge(100000, 'z');
  EXPECT_EQ(words_of(huge, 3), huge + "|");
}

TEST(WordScanner, SkipStatement) {
  MemoryInput input("3, z; int w; extern int f(void) { } int g;", 64);
  InputStream& in = input.in;
  std::string word;
  ASSERT_EQ(skip_statement(word, in), 0);
  EXPECT_EQ(word, ";");
  ASSERT_EQ(next_word(word, in), 0);
  EXPECT_EQ(word, "int");
  ASSERT_EQ(skip_statement(word, in), 0);  // "w;"
  ASSERT_EQ(skip_statement(word, in), 0);  // up to and including the block
  EXPECT_EQ(word, "{}");
  ASSERT_EQ(next_word(word, in), 0);
  EXPECT_EQ(word, "int");
  ASSERT_EQ(skip_statement(word, in), 0);
  EXPECT_LT(skip_statement(word, in), 0);
}

namespace {

// Every word of `text` with the reader's state after it, read with `read`.
template <typename ReadWord>
std::vector<std::string> trace_words(const std::string& text, size_t capacity, ReadWord read) {
  MemoryInput input(text, capacity);
  InputStream& in = input.in;
  std::vector<std::string> trace;
  std::string word;
  for (int words = 0;; ++words) {
    if (words % 3 == 0) begin_statement();  // as the declaration scanner does now and then
    int result = read(word, in);
    const ReaderState& s = reader_state;
    trace.push_back(std::to_string(result) + " [" + (result == 0 ? word : "") + "] line " +
                    std::to_string(s.current_line) + " start " + std::to_string(s.at_line_start) +
                    " quote " + std::to_string(s.open_quote) + " next " + std::to_string(s.lookahead) +
                    " open " + std::to_string(s.open_conditionals));
    if (result < 0) break;
  }
  return trace;
}

}  // namespace

TEST(WordScanner, FastPathMatchesThePlainPath) {
  const std::string texts[] = {
      "int main(void) { return 0; }\nstatic char *dup(s) char *s; { }\n",
      "a/b /* c */ d//e\n#define X 1\n  #y\nz\\\nw 'q' \"s\\\"t\" x",
      "f(a)\r\nint a;\r\n{\r\n}\r\n\r\n#line 7\r\ng",
      "#if A\nint f(int a)\n#else\nint f(a) int a;\n#endif\n{ }\n",
      "int f(void) {\n#ifdef X\n  if (a) {\n#else\n  if (b) {\n#endif\n  }\n}\nint g;",
      std::string("a\0b\xff\x80{\0}c", 10),
      "x\n#\n# 12 \"f\"\ny /* open",
      "e = \"open",
      std::string(100, 'n') + " " + std::string(70, '\n') + "(" + std::string(64, ' ') + ")",
  };
  for (const std::string& text : texts) {
    for (size_t capacity : {size_t{2}, size_t{3}, size_t{5}, size_t{64}, size_t{20480}}) {
      EXPECT_EQ(trace_words(text, capacity, next_word), trace_words(text, capacity, next_word_plain))
          << text << ", buffer " << capacity;
    }
  }
}

TEST(WordScanner, WordsReadInPlaceAndPiecedTogether) {
  // Whether each word's text stands in the input buffer, and what it reads.
  struct Row {
    std::string text;
    size_t capacity;
    std::vector<std::string> words;  // "=" marks one read in place
  };
  const Row rows[] = {
      {"int f(x)", 64, {"=int", "=f", "(", "=x", ")"}},
      {"ab\\\ncd e ", 64, {"abcd", "=e"}},          // joined by a backslash pair
      {"\"s\"uffix y ", 64, {"0uffix", "=y"}},     // begins with a literal's "0"
      {"abcdefgh;", 5, {"abcdefgh", ";"}},         // runs across refills
      {"word/x ", 64, {"word", "/", "=x"}},        // ends at a "/" that may open a comment
      {"a/**/b", 64, {"ab"}},
      {"last", 64, {"last"}},                      // may go on in the next block
  };
  for (const Row& row : rows) {
    MemoryInput input(row.text, row.capacity);
    std::vector<std::string> words;
    Word word;
    while (next_word_in_place(word, input.in) == 0) {
      const char* text = word.data();
      bool in_place = text >= reinterpret_cast<const char*>(input.buffer.data()) &&
                      text < reinterpret_cast<const char*>(input.buffer.data() + row.capacity);
      std::string shown = in_place ? "=" : "";
      shown.append(word.view());
      words.push_back(shown);
    }
    EXPECT_EQ(words, row.words) << row.text;
  }
}

TEST(WordScanner, KeptAndSwappedWordsKeepTheirTexts) {
  // A kept word outlives the refills that overwrite the buffer it was read from, and exchanging
  // two words carries each text along, also when it lives inside a short string's own storage.
  MemoryInput input("alpha beta gamma delta", 3);
  Word first, second;
  ASSERT_EQ(next_word_in_place(first, input.in), 0);
  first.keep();
  ASSERT_EQ(next_word_in_place(second, input.in), 0);
  for (int i = 0; i < 2; ++i) {
    Word later;
    ASSERT_EQ(next_word_in_place(later, input.in), 0);
  }
  EXPECT_EQ(first.view(), "alpha");
  first.swap(second);
  EXPECT_EQ(first.view(), "beta");
  EXPECT_EQ(second.view(), "alpha");
  Word read_in_place;
  MemoryInput other("zeta", 64);
  ASSERT_EQ(next_word_in_place(read_in_place, other.in), 0);
  read_in_place.swap(second);
  EXPECT_EQ(read_in_place.view(), "alpha");
  EXPECT_EQ(second.view(), "zeta");
  second.keep();
  read_in_place.swap(second);
  EXPECT_EQ(read_in_place.view(), "zeta");
  EXPECT_EQ(second.view(), "alpha");
}
