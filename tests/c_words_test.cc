#include "language/c_words.h"

#include <gtest/gtest.h>

TEST(CWords, TypeKeywords) {
  for (const char* word : {"char", "const", "double", "enum", "float", "int", "long", "short",
                           "signed", "struct", "union", "unsigned", "void", "volatile"}) {
    EXPECT_TRUE(is_type_keyword(word)) << word;
  }
  for (const char* word : {"Int", "register", "size_t", "", "int "}) {
    EXPECT_FALSE(is_type_keyword(word)) << word;
  }
}
