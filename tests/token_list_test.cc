#include <cstring>

#include <gtest/gtest.h>

#include "analysis/token_list.h"
#include "test_support.h"

TEST(TokenList, CountsOnlyNonEmptyTokens) {
  Token* list = make_list({"int", "", "a"});
  EXPECT_EQ(token_list_count_nonempty(list), 2u);
  EXPECT_EQ(token_list_count_nonempty(nullptr), 0u);
  token_list_free(list);
}

TEST(TokenList, AppendGoesToTheEndFromAnyToken) {
  Token* head = token_list_new();
  Token* first = token_list_append(head, "a");
  token_list_append(head, "b");          // from the head
  Token* c = token_list_append(first, "c");  // from the middle
  EXPECT_EQ(list_texts(head), "|a|b|c|");
  EXPECT_EQ(token_list_last(head), c);
  EXPECT_EQ(head->text()[0], '\0');
  token_list_free(head);
  token_list_free(nullptr);
}

TEST(TokenList, TextHasRoomForOneCharacterMore) {
  Token* t = token_new("float");
  token_set_text(t, "double");
  EXPECT_STREQ(t->text(), "double");
  EXPECT_EQ(t->view(), "double");
  token_list_free(t);

  Token* cut = token_new("intx", 3);
  EXPECT_STREQ(cut->text(), "int");
  token_list_free(cut);
}
