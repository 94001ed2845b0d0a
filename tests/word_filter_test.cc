#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/word_filter.h"
#include "test_support.h"

namespace {

// Every word the filter hands out, with its line count and where it stands, as "text@line:begin".
std::string read_all(WordFilter& words) {
  std::string all;
  Word word;
  while (read_word(words, word) == 0) {
    all += std::string(word.view()) + "@" + std::to_string(words.line) + ":" +
           std::to_string(word.begin) + " ";
  }
  return all;
}

}  // namespace

// Words given back in a run come out in order, each with its line count and place, whether the
// filter still holds words given back before or not.
TEST(WordFilter, WordsGivenBackInARunComeOutInOrder) {
  std::string texts = "ab(cd)";
  const WordFilter::GivenWord run[] = {{0, 2, 3, 30}, {2, 1, 3, 32}, {3, 2, 4, 40}, {5, 1, 4, 42}};
  for (bool earlier : {false, true}) {
    MemoryInput input("", 4096);
    WordFilter words(input.in, false);
    if (earlier) give_back(words, "e", 1, 10);
    std::string storage = texts;
    give_back_words(words, storage, run + 1, 3);
    give_back(words, "{}", 5, 50);
    EXPECT_EQ(read_all(words), std::string(earlier ? "e@1:10 " : "") +
                                   "(@3:32 cd@4:40 )@4:42 {}@5:50 ");
  }
}

// The texts change places with the filter's at every run given back, and a word given back after
// a run goes behind it: round after round, neither store grows.
TEST(WordFilter, RunsGivenBackRoundAfterRoundTakeNoMoreRoom) {
  MemoryInput input("", 4096);
  WordFilter words(input.in, false);
  std::string texts(1024, '\0');
  texts.replace(0, 6, "ab(cd)");
  const WordFilter::GivenWord run[] = {{0, 2, 1, 0}, {2, 1, 1, 2}, {3, 2, 1, 3}, {5, 1, 1, 5}};
  for (int round = 0; round < 1000; ++round) {
    give_back_words(words, texts, run, 4);
    give_back(words, "{}", 1, 6);
    ASSERT_EQ(read_all(words), "ab@1:0 (@1:2 cd@1:3 )@1:5 {}@1:6 ") << round;
    if (texts.size() < 6) texts.resize(6);
    texts.replace(0, 6, "ab(cd)");  // as the open declaration writes its words again
    ASSERT_LE(words.given_texts.size() + texts.size(), 2048u) << round;
  }
}

// Words given back are the filter's source as the input is: an extension word among them looks
// ahead at the next of them, which comes out next, and an empty word reads as the empty text.
TEST(WordFilter, WordsGivenBackAreReadAsTheInputIs) {
  MemoryInput input("", 4096);
  WordFilter words(input.in, false);
  for (const char* text : {"__declspec", "S", "", "(", "__attribute__", "(", "x", ")", ")"}) {
    give_back(words, text, 1, 0);
  }
  std::string read;
  Word word;
  while (read_word(words, word) == 0) read += "[" + std::string(1, word.first()) + "]";
  EXPECT_EQ(read, std::string("[_][S][\0][(][)]", 15));
}
