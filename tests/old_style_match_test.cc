/*
 * Checks how old-style parameter declarations are matched to a definition's parameters and
 * promoted to the types a prototype needs. The first tests run one list operation at a time on
 * small tables of cases. The last one runs them together on random input and compares the table's
 * answers with a plain search. Lists are compared as text in which a "|" follows each token, so an
 * empty token shows as a bare "|". Token texts and narrow type names live in shared stores, which
 * tests that fill them clear.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/narrow_types.h"
#include "analysis/old_style_match.h"
#include "test_support.h"

// The prefix has an empty head of its own, then the declaration's tokens from its head up to the
// declarator. So "char a" gives "||char|", where the second "|" ends the declaration's head. The
// copy stops at the name, a "*" or a "(", and a declaration of a head alone adds nothing.
TEST(OldStyleMatch, TypePrefix) {
  struct Row {
    std::initializer_list<const char*> declaration;
    const char* prefix;
  };
  const Row rows[] = {
      {{"char", "a"}, "||char|"},
      {{"unsigned", "char", "*", "p"}, "||unsigned|char|"},
      {{"int", "a", "[", "10", "]"}, "||int|"},
      {{"int", "(", "*", "fp", ")", "(", ")"}, "||int|"},
      {{"b"}, "||"},
      {{}, "|"},
  };
  for (const Row& row : rows) {
    TokenList prefix;
    type_prefix(prefix, make_list(row.declaration));
    EXPECT_EQ(list_texts(prefix), row.prefix);
  }
}

// The promoted type takes the place of the first word of the narrow type, and its other words go,
// while qualifiers and empty tokens stay: "unsigned const char c" becomes "int const c". A pointer
// or array keeps its type, since the argument passed is then an address.
TEST(OldStyleMatch, Promotion) {
  struct Row {
    std::initializer_list<const char*> words;
    const char* promoted;
  };
  const Row rows[] = {
      {{"char", "c"}, "|int|c|"},
      {{"short", "", "s"}, "|int||s|"},
      {{"float", "f"}, "|double|f|"},
      {{"unsigned", "char", "c"}, "|int|c|"},
      {{"signed", "char", "c"}, "|int|c|"},
      {{"short", "int", "s"}, "|int|s|"},
      {{"short", "unsigned", "int", "u"}, "|int|u|"},
      {{"const", "unsigned", "", "short", "s"}, "|const|int||s|"},
      {{"unsigned", "const", "char", "c"}, "|int|const|c|"},
      {{"volatile", "float", "v"}, "|volatile|double|v|"},
      {{"unsigned", "long", "n"}, "|unsigned|long|n|"},
      {{"u_char", "c"}, "|u_char|c|"},
      {{"char", "*", "p"}, "|char|*|p|"},
      {{"char", "s", "[", "]"}, "|char|s|[|]|"},
      {{"float", "*", "f"}, "|float|*|f|"},
      {{"int", "(", "*", "fp", ")", "(", "char", ")"}, "|int|(|*|fp|)|(|char|)|"},
      {{"char"}, "|int|"},
  };
  for (const Row& row : rows) {
    TokenList list = make_list(row.words);
    promote_old_style_types(list);
    EXPECT_EQ(list_texts(list), row.promoted);
  }
}

TEST(OldStyleMatch, PromotionOfNarrowTypeNames) {
  // A typedef name of a narrow type counts as its type where it stands before the name.
  narrow_types.clear();
  narrow_types.learn("B", NarrowKind::INT);
  narrow_types.learn("real", NarrowKind::FLOAT);
  struct Row {
    std::initializer_list<const char*> words;
    const char* promoted;
  };
  const Row rows[] = {
      {{"B", "c"}, "|int|c|"},
      {{"const", "B", "", "c"}, "|const|int||c|"},
      {{"unsigned", "B", "c"}, "|int|c|"},
      {{"real", "x"}, "|double|x|"},
      {{"volatile", "real", "x"}, "|volatile|double|x|"},
      {{"B", "*", "p"}, "|B|*|p|"},
      {{"u_char", "B"}, "|u_char|B|"},  // the parameter's own name is no type
      {{"B"}, "|B|"},
  };
  for (const Row& row : rows) {
    TokenList list = make_list(row.words);
    promote_old_style_types(list);
    EXPECT_EQ(list_texts(list), row.promoted);
  }
  // The names are shared state: left in place, "B" and "real" would still be promoted in later
  // tests.
  narrow_types.clear();
}

TEST(OldStyleMatch, JoinCopyAndHoldsLastOf) {
  TokenList a = make_list({"char"});
  TokenList b = make_list({"*", "p"});
  TokenList joined;
  token_list_join_copy(joined, a, b);
  // The joined list starts with its own empty head, then takes both lists whole, heads included: 1
  // + 2 + 3 tokens.
  EXPECT_EQ(list_texts(joined), "||char||*|p|");
  EXPECT_TRUE(token_list_holds_last_of(joined, b));
  EXPECT_FALSE(token_list_holds_last_of(a, b));
  TokenList empty = make_list({});
  EXPECT_TRUE(token_list_holds_last_of(a, empty));  // every list holds the empty head's text
}

// Binding through the index must pick exactly the parameter the plain rule picks: the first
// unbound one, in list order, whose last token's text the declaration holds.
TEST(OldStyleMatch, BindingMatchesThePlainFirstMatchRule) {
  // The fixed seed repeats the same cases on every run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  // Few names make duplicates frequent. An empty name leaves "int" or the bare head as the
  // parameter's last token, and every declaration holds the head's text.
  const std::vector<std::string> names = {"a", "b", "c", "", "int", "x"};
  auto pick = [&] { return names[random() % names.size()]; };
  for (int round = 0; round < 2000; ++round) {
    ParameterTable table;
    std::vector<TokenList> reference;
    std::vector<bool> reference_bound;
    // Small tables are searched in order, large ones through an index: both must agree.
    size_t count = round % 2 ? random() % 6 : 17 + random() % 20;
    for (size_t i = 0; i < count; ++i) {
      bool typed = random() % 2;
      std::string name = pick();
      for (int copy = 0; copy < 2; ++copy) {
        TokenList parameter = make_list({});
        if (typed) token_list_append(parameter, "int");
        if (!name.empty()) token_list_append(parameter, name);
        if (copy == 0) {
          table.open_parameter();
          // Starts past the head, which the table's list must already have to equal the reference
          // at the end.
          for (size_t t = 1; t < parameter.size(); ++t) table.append(parameter[t]);
          table.close_parameter();
        }
        if (copy == 1) reference.push_back(parameter);
      }
      reference_bound.push_back(false);
    }
    TokenList type_list = make_list({"long"});
    for (int d = 0; d < 30; ++d) {
      TokenList declaration = make_list({});
      // The count is drawn once, 0 to 3 words; with none, the declaration can still bind a
      // parameter that is only a head.
      for (size_t w = random() % 4; w > 0; --w) token_list_append(declaration, pick());
      bool bound = bind_declaration(table, declaration, type_list);
      bool reference_binds = false;
      for (size_t i = 0; i < count; ++i) {
        if (reference_bound[i] || !token_list_holds_last_of(declaration, reference[i])) continue;
        // A bound parameter is skipped from now on, so a repeated name goes to the next duplicate
        // or binds nothing.
        reference_bound[i] = reference_binds = true;
        reference[i].clear();
        // The declaration replaces the parameter's old tokens: "|int|a|" bound by "|a|" becomes
        // "||long||a|".
        token_list_join_copy(reference[i], type_list, declaration);
        promote_old_style_types(reference[i]);
        break;
      }
      EXPECT_EQ(bound, reference_binds);
    }
    // Equal results per declaration don't show which parameter was picked; the final lists and
    // flags do.
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(list_texts(table.list(i)), list_texts(reference[i])) << "round " << round;
      EXPECT_EQ(table.param_bound[i], reference_bound[i]);
    }
    table.reset();
    // Only after the comparisons, because the lists hold tokens whose texts are read from this
    // store.
    token_texts.clear();
  }
}
