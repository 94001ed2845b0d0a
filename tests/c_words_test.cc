#include "language/c_words.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

TEST(CWords, TypeKeywords) {
  for (const char* word : {"char", "const", "double", "enum", "float", "int", "long", "short",
                           "signed", "struct", "union", "unsigned", "void", "volatile"}) {
    EXPECT_TRUE(is_type_keyword(word)) << word;
  }
  for (const char* word : {"Int", "register", "size_t", "", "int "}) {
    EXPECT_FALSE(is_type_keyword(word)) << word;
  }
}

TEST(CWords, WordsThatGiveNoType) {
  for (const char* word : {"static", "extern", "auto", "register", "inline", "__inline", "__inline__",
                           "const", "volatile", "_Noreturn"}) {
    EXPECT_TRUE(gives_no_type(word)) << word;
  }
  for (const char* word : {"int", "unsigned", "FAR", "typedef", "__const", "restrict", "", "Static"}) {
    EXPECT_FALSE(gives_no_type(word)) << word;
  }
}

TEST(CWords, MacroNames) {
  for (const char* word : {"VOID_PARAM", "__G", "NOARGS", "X1", "__", "A_"}) {
    EXPECT_TRUE(is_macro_name(word)) << word;
  }
  for (const char* word : {"L", "_", "", "Msg", "VOID_PARAm", "{}", "A-B"}) {
    EXPECT_FALSE(is_macro_name(word)) << word;
  }
}

// The type that a declaration's words give, spelt one way, where keywords alone give it.
TEST(CWords, KeywordType) {
  struct Row {
    std::vector<std::string_view> words;
    const char* type;
  } rows[] = {
      {{}, "int"},
      {{"static"}, "int"},
      {{"extern", "void"}, "void"},
      {{"long", "unsigned", "int"}, "unsigned long"},
      {{"unsigned", "long"}, "unsigned long"},
      {{"signed"}, "int"},
      {{"signed", "char"}, "signed char"},
      {{"char"}, "char"},
      {{"const", "char"}, "char"},
      {{"long", "long", "int"}, "long long"},
      {{"short", "int"}, "short"},
      {{"TIME"}, "?"},
      {{"struct", "inode"}, "?"},
      {{"PRIVATE", "int"}, "?"},
  };
  for (const Row& row : rows) EXPECT_EQ(keyword_type(row.words), row.type) << row.type;
}
