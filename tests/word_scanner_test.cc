#include <string>

#include <gtest/gtest.h>

#include "reader/char_reader.h"
#include "reader/word_scanner.h"
#include "test_support.h"

namespace {

// The words of `text`, each followed by "|", and the line count each was read at as "@N" when it
// changed.
std::string words_of(const std::string& text, size_t capacity = 20480) {
  int fd = memory_file(text);
  std::string buffer(capacity, '\0');
  InputStream in;
  open_input_stream(in, fd, reinterpret_cast<unsigned char*>(buffer.data()), capacity);
  reset_reader_state();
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
  close(fd);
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
  int fd = memory_file("3, z; int w; extern int f(void) { } int g;");
  unsigned char buffer[64];
  InputStream in;
  open_input_stream(in, fd, buffer, sizeof buffer);
  reset_reader_state();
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
  close(fd);
}
