#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/token_list.h"
#include "test_support.h"

TEST(TokenList, ListsStartWithAnEmptyHead) {
  TokenList list = make_list({"int", "", "a"});
  EXPECT_EQ(list_texts(list), "|int||a|");
  EXPECT_EQ(token_texts.first(list[0]), '\0');
  EXPECT_EQ(token_texts.first(list[2]), '\0');  // an empty text reads as its terminator
  token_list_start(list);
  EXPECT_EQ(list_texts(list), "|");
  token_texts.clear();
}

TEST(TokenList, FixedTextsStandForGood) {
  struct Row {
    Token token;
    const char* text;
  };
  const Row rows[] = {{TokenTexts::EMPTY, ""}, {TokenTexts::INT, "int"},   {TokenTexts::VOID, "void"},
                      {TokenTexts::DOUBLE, "double"}, {TokenTexts::COMMA, ","}, {TokenTexts::OPEN, "("},
                      {TokenTexts::CLOSE, ")"}};
  token_texts.add(std::string(100000, 'x'));  // grows the store
  token_texts.clear();
  for (const Row& row : rows) {
    EXPECT_STREQ(token_texts.text(row.token), row.text);
    EXPECT_EQ(token_texts.view(row.token), row.text);
  }
  // Every text of one character is a fixed one, which takes no room.
  size_t mark = token_texts.mark();
  for (int c = 0; c < 256; ++c) {
    char text = static_cast<char>(c);
    Token token = token_texts.add(&text, 1);
    EXPECT_EQ(token_texts.view(token), std::string_view(&text, 1)) << c;
    EXPECT_EQ(token_texts.text(token)[1], '\0') << c;
  }
  EXPECT_EQ(token_texts.mark(), mark);
}

TEST(TokenList, TextsKeepTheirPlacesAsTheStoreGrows) {
  // Every text, of every length up to and past the store's first size, stays readable by its
  // token, terminated, while the store grows under it.
  std::vector<std::pair<Token, std::string>> made;
  for (size_t length = 0; length < 6000; length += 1 + length / 8) {
    std::string text(length, static_cast<char>('a' + length % 26));
    made.emplace_back(token_texts.add(text), text);
  }
  for (const auto& [token, text] : made) {
    EXPECT_EQ(token_texts.view(token), text);
    EXPECT_EQ(token_texts.text(token)[text.size()], '\0');
  }
  token_texts.clear();
}

TEST(TokenList, GivingBackToAMarkDropsTheTextsAfterIt) {
  token_texts.clear();
  Token kept = token_texts.add("kept");
  size_t mark = token_texts.mark();
  for (int i = 0; i < 1000; ++i) token_texts.add("dropped, again and again");
  token_texts.give_back_to(mark);
  EXPECT_EQ(token_texts.mark(), mark);
  Token next = token_texts.add("next");
  EXPECT_EQ(next.at, mark);  // the place is used again
  EXPECT_EQ(token_texts.view(kept), "kept");
  EXPECT_EQ(token_texts.view(next), "next");
  token_texts.clear();
}
