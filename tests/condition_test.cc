/*
 * Turns conditions into true, false or no value against a table of macros, and checks each answer.
 * The fixture fills the global macro_table the same way before each of its tests and clears it
 * afterwards, so definitions one test adds don't reach the next. Tables of rows go through check()
 * and expression() to evaluate_condition(); the tests of limits and macro lines change the table
 * first and then ask. The last test needs no table, as it looks only at the form of define and
 * undefine arguments.
 */
#include "conditions/condition.h"

#include <gtest/gtest.h>

#include <string>

#include "conditions/macro_table.h"

namespace {

// A directive's text as the reader hands it over.
DirectiveText directive(std::string_view text, bool too_long) { return DirectiveText{text.data(), text.size(), too_long}; }

// Evaluates the text as an expression condition that was not cut off. The directive only points
// into the string, so the string must outlive the call, as it does here.
Truth expression(const std::string& text) {
  return evaluate_condition(ConditionKind::EXPRESSION, directive(text, false));
}

// Gives words in place of enum values, so that a failed row prints something readable. UNKNOWN
// falls to the default.
const char* name_of(Truth t) {
  switch (t) {
    case Truth::FALSE: return "false";
    case Truth::TRUE: return "true";
    default: return "no value";
  }
}

// A table of macros the conditions below are evaluated by, made afresh for each test.
class ConditionTest : public testing::Test {
 protected:
  // The order matters: the table is emptied, filled as configuration, and only then switched over
  // to reading input.
  void SetUp() override {
    macro_table.clear();
    for (const char* argument : {"ONE", "TWO=2", "NEG=-1", "BIG=0xFFFFFFFFFFFFFFFF", "EMPTY=",
                                 "SELF=SELF + 1", "A=B", "B=A", "CHAIN=TWO * TWO", "F(x)=x",
                                 "GONE"}) {
      apply_define_argument(argument);
    }
    // GONE is defined and then removed, so it must behave like a name never defined: "defined
    // GONE" is false and GONE alone is 0.
    apply_undefine_argument("GONE");
    apply_macro_line(true, directive("MAYBE 1", false), true);  // in an arm that may not be compiled
    // From here on, what a test defines belongs to an input, so start_input() can drop it and keep
    // the definitions above. Were this done earlier, those would count as an input's too.
    macro_table.configuring = false;
  }
  void TearDown() override { macro_table.clear(); }
};

struct Row {
  const char* condition;
  Truth truth;
};

// One side is made a std::string so that the words are compared by content, not by address.
// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row.
void check(const Row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(name_of(expression(rows[i].condition)), std::string(name_of(rows[i].truth)))
        << "#if " << rows[i].condition;
  }
}

// Division truncates toward zero, so -7 / 2 is -3 and -7 % 3 is -1, while -16 >> 2 keeps the sign
// and gives -4. The last row needs ?: to group from the right: 0 ? 1 : (0 ? 1 : 2) is 2, hence
// true.
TEST_F(ConditionTest, Operators) {
  const Row rows[] = {
      {"1", Truth::TRUE}, {"0", Truth::FALSE}, {"00", Truth::FALSE}, {"(0)", Truth::FALSE},
      {"0x10 == 16", Truth::TRUE}, {"010 == 8", Truth::TRUE}, {"10UL == 10", Truth::TRUE},
      {"1ll + 2LLu == 3", Truth::TRUE}, {"!0", Truth::TRUE}, {"!5", Truth::FALSE},
      {"~0 == -1", Truth::TRUE}, {"-TWO == -2", Truth::TRUE}, {"+TWO == 2", Truth::TRUE},
      {"7 * 6 == 42", Truth::TRUE}, {"7 / 2 == 3", Truth::TRUE}, {"-7 / 2 == -3", Truth::TRUE},
      {"7 % 3 == 1", Truth::TRUE}, {"-7 % 3 == -1", Truth::TRUE}, {"1 + 2 - 4 == -1", Truth::TRUE},
      {"1 << 4 == 16", Truth::TRUE}, {"-16 >> 2 == -4", Truth::TRUE}, {"1 < 2", Truth::TRUE},
      {"2 <= 2", Truth::TRUE}, {"3 > 4", Truth::FALSE}, {"4 >= 5", Truth::FALSE},
      {"1 != 1", Truth::FALSE}, {"(6 & 3) == 2", Truth::TRUE}, {"(6 ^ 3) == 5", Truth::TRUE},
      {"(6 | 3) == 7", Truth::TRUE}, {"1 && 2", Truth::TRUE}, {"1 && 0", Truth::FALSE},
      {"0 || 0", Truth::FALSE}, {"0 || 3", Truth::TRUE}, {"1 ? 2 : 0", Truth::TRUE},
      {"0 ? 2 : 0", Truth::FALSE}, {"0 ? 1 : 0 ? 1 : 2", Truth::TRUE},
  };
  check(rows, std::size(rows));
}

// The rows are chosen so that wrong grouping tends to change the answer. 6 & 3 == 3 is 6 & (3 ==
// 3), or 6 & 1, which is 0. In 1 | 2 ^ 3 & 4, the & gives 0, the ^ gives 2 and the | gives 3; read
// from left to right it would be 0. 10 - 2 - 3 is 5 only when grouped from the left.
TEST_F(ConditionTest, Precedence) {
  const Row rows[] = {
      {"1 + 2 * 3 == 7", Truth::TRUE}, {"(1 + 2) * 3 == 9", Truth::TRUE},
      {"1 << 1 + 1 == 4", Truth::TRUE}, {"1 < 2 == 1", Truth::TRUE}, {"6 & 3 == 3", Truth::FALSE},
      {"1 | 2 ^ 3 & 4", Truth::TRUE}, {"0 && 0 || 1", Truth::TRUE}, {"1 || 0 && 0", Truth::TRUE},
      {"!1 + 1", Truth::TRUE}, {"- - 1 == 1", Truth::TRUE}, {"1 ? 0 : 1 ? 1 : 1", Truth::FALSE},
      {"10 - 2 - 3 == 5", Truth::TRUE}, {"64 / 4 / 2 == 8", Truth::TRUE},
  };
  check(rows, std::size(rows));
}

// Values have 64 bits, and one unsigned operand makes the operation unsigned: in -1 > 0u the -1
// becomes the largest value. The type also comes from the arm of ?: that is not chosen, so (1 ? -1
// : 0u) is unsigned and above 0. The lowest signed value divided by -1 has no signed result in 64
// bits; it must wrap and stay negative, where a plain C++ division would be undefined.
TEST_F(ConditionTest, SignedAndUnsigned) {
  const Row rows[] = {
      {"-1 > 0u", Truth::TRUE}, {"-1 > 0", Truth::FALSE}, {"NEG < 0", Truth::TRUE},
      {"BIG == -1", Truth::TRUE}, {"BIG > 0", Truth::TRUE},  // past the signed range: unsigned
      {"0x7FFFFFFFFFFFFFFF > 0", Truth::TRUE}, {"9223372036854775808 > 0", Truth::TRUE},
      {"0xFFFFFFFFFFFFFFFF >> 63 == 1", Truth::TRUE}, {"-1 >> 63 == -1", Truth::TRUE},
      {"0x7FFFFFFFFFFFFFFF + 1 < 0", Truth::TRUE},  // signed overflow wraps
      {"-9223372036854775807 - 1 == 0x8000000000000000", Truth::TRUE},
      {"(-9223372036854775807 - 1) / -1 < 0", Truth::TRUE}, {"(1 ? -1 : 0u) > 0", Truth::TRUE},
      {"-1u == BIG", Truth::TRUE}, {"(0u - 1) / 2 > 0", Truth::TRUE},
  };
  check(rows, std::size(rows));
}

// The operand of "defined" is taken before expansion; otherwise "defined(TWO)" would ask about 2.
// A macro with an empty body is still defined, and vanishes where it is used, so "EMPTY 1" is just
// 1. SELF becomes SELF + 1, whose inner SELF is 0, giving 1; A leads to B and back to A, which is
// then 0.
TEST_F(ConditionTest, NamesAndMacros) {
  const Row rows[] = {
      {"ONE", Truth::TRUE}, {"TWO == 2", Truth::TRUE}, {"UNDEFINED_NAME", Truth::FALSE},
      {"UNDEFINED_NAME == 0", Truth::TRUE}, {"GONE", Truth::FALSE}, {"defined ONE", Truth::TRUE},
      {"defined(TWO)", Truth::TRUE}, {"defined ( F )", Truth::TRUE}, {"defined GONE", Truth::FALSE},
      {"defined NOTHING || !defined(EMPTY)", Truth::FALSE}, {"CHAIN == 4", Truth::TRUE},
      {"SELF == 1", Truth::TRUE},  // a name inside its own expansion is 0
      {"A == 0", Truth::TRUE}, {"EMPTY 1", Truth::TRUE}, {"defined MAYBE", Truth::UNKNOWN},
  };
  check(rows, std::size(rows));
}

// An operand without a value does no harm where the other one settles the result, on either side:
// MAYBE && 0 is false, but MAYBE && 1 stays open. An unknown condition of ?: leaves no value even
// when both arms are equal.
TEST_F(ConditionTest, ShortCircuit) {
  const Row rows[] = {
      {"0 && 1/0", Truth::FALSE}, {"1 || 1/0", Truth::TRUE}, {"MAYBE || 1", Truth::TRUE},
      {"1 || MAYBE", Truth::TRUE}, {"MAYBE && 0", Truth::FALSE}, {"0 && MAYBE", Truth::FALSE},
      {"MAYBE && 1", Truth::UNKNOWN}, {"MAYBE || 0", Truth::UNKNOWN}, {"1 ? 2 : 1/0", Truth::TRUE},
      {"0 ? 1/0 : 0", Truth::FALSE}, {"0 && F(1)", Truth::FALSE}, {"0 && (1 << 64)", Truth::FALSE},
      {"MAYBE ? 1 : 1", Truth::UNKNOWN},
  };
  check(rows, std::size(rows));
}

// Malformed text, unsupported tokens and undefined arithmetic must all end as no value, never as
// false, since false would claim an answer. 18446744073709551616 is 2 to the 64th, one past the
// largest value; 099 has digits that octal lacks. An undefined name is 0 alone, but not when a
// parenthesis follows it.
TEST_F(ConditionTest, NoValue) {
  const Row rows[] = {
      {"", Truth::UNKNOWN}, {"EMPTY", Truth::UNKNOWN}, {"MAYBE", Truth::UNKNOWN},
      {"F", Truth::UNKNOWN}, {"F(1)", Truth::UNKNOWN}, {"'a' == 97", Truth::UNKNOWN},
      {"1.0", Truth::UNKNOWN}, {"1e3 > 0", Truth::UNKNOWN}, {"1, 2", Truth::UNKNOWN},
      {"ONE = 2", Truth::UNKNOWN}, {"1 / 0", Truth::UNKNOWN}, {"1 % 0", Truth::UNKNOWN},
      {"1 << -1", Truth::UNKNOWN}, {"1 >> 64", Truth::UNKNOWN}, {"UNDEFINED_NAME(1)", Truth::UNKNOWN},
      {"__has_include(<stdio.h>)", Truth::UNKNOWN}, {"(1", Truth::UNKNOWN}, {"1)", Truth::UNKNOWN},
      {"1 +", Truth::UNKNOWN}, {"1 ? 2", Truth::UNKNOWN}, {"defined", Truth::UNKNOWN},
      {"defined(ONE", Truth::UNKNOWN}, {"099", Truth::UNKNOWN}, {"0x", Truth::UNKNOWN},
      {"12abc", Truth::UNKNOWN}, {"18446744073709551616", Truth::UNKNOWN}, {"\"s\"", Truth::UNKNOWN},
      {"1 2", Truth::UNKNOWN}, {"1ul l", Truth::UNKNOWN}, {"1lul", Truth::UNKNOWN},
  };
  check(rows, std::size(rows));
}

TEST_F(ConditionTest, Limits) {
  // Parentheses 64 deep and a macro chain 64 deep are evaluated; one more is no value, as are
  // more than 4,096 tokens and a text that was cut off.
  auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
  EXPECT_EQ(expression(nested(64)), Truth::TRUE);
  EXPECT_EQ(expression(nested(65)), Truth::UNKNOWN);
  auto name = [](int i) {  // built without the concatenation that GCC 12 warns about at -O3
    std::string text = "M";
    text += std::to_string(i);
    return text;
  };
  // Each name stands for the next, from M0 for M1 up to M64 for M65, so starting one name earlier
  // costs exactly one more expansion.
  for (int i = 0; i < 65; ++i) macro_table.set(name(i), Macro{MacroState::OBJECT, name(i + 1)});
  macro_table.set("M65", Macro{MacroState::OBJECT, "1"});
  EXPECT_EQ(expression("M2"), Truth::TRUE);  // M2 .. M65: 64 expansions, the last giving 1
  EXPECT_EQ(expression("M1"), Truth::UNKNOWN);
  // Grows to 4,091 characters, each a token of its own: the "1" and 2,045 pairs of "+0". That is
  // just within the token limit.
  std::string sum = "1";
  while (sum.size() < 4090) sum += "+0";  // 2,045 tokens
  EXPECT_EQ(expression(sum), Truth::TRUE);
  std::string longer = sum;
  while (longer.size() < 8200) longer += "+0";
  EXPECT_EQ(expression(longer), Truth::UNKNOWN);
  // The flag alone decides: the text "1" would be true if it were whole.
  EXPECT_EQ(evaluate_condition(ConditionKind::EXPRESSION, directive("1", true)), Truth::UNKNOWN);
  std::string nots(5000, '!');
  EXPECT_EQ(expression(nots + "0"), Truth::UNKNOWN);  // past 4,096 tokens
  // An odd number of "!" turns 0 into 1. These 4,002 tokens also show that the depth limit of 64
  // for parentheses does not apply to unary operators.
  EXPECT_EQ(expression(std::string(4001, '!') + "0"), Truth::TRUE);
}

// In apply_macro_line() the first argument tells a definition from a removal, and the last says
// whether the line's arm may not be compiled. After an uncertain line the name's state is unknown,
// and not_defined() must then be unknown too, not the opposite of a guess.
TEST_F(ConditionTest, NameConditionsAndMacroLines) {
  auto defined = [](const char* text) { return evaluate_condition(ConditionKind::DEFINED, directive(text, false)); };
  auto not_defined = [](const char* text) {
    return evaluate_condition(ConditionKind::NOT_DEFINED, directive(text, false));
  };
  EXPECT_EQ(defined(" ONE"), Truth::TRUE);
  EXPECT_EQ(defined("NOTHING"), Truth::FALSE);
  EXPECT_EQ(not_defined("NOTHING"), Truth::TRUE);
  EXPECT_EQ(defined("MAYBE"), Truth::UNKNOWN);
  EXPECT_EQ(not_defined("MAYBE"), Truth::UNKNOWN);
  EXPECT_EQ(defined(""), Truth::UNKNOWN);
  EXPECT_EQ(defined("1"), Truth::UNKNOWN);

  apply_macro_line(true, directive(" X  2 +   3 ", false), false);
  EXPECT_EQ(expression("X == 5"), Truth::TRUE);
  // The parenthesis touches the name, so G takes parameters: it is defined, but using it gives no
  // value.
  apply_macro_line(true, directive("G(a) a", false), false);
  EXPECT_EQ(expression("G(1)"), Truth::UNKNOWN);
  EXPECT_EQ(defined("G"), Truth::TRUE);
  apply_macro_line(true, directive("H (1)", false), false);  // a blank first: object-like
  EXPECT_EQ(expression("H == 1"), Truth::TRUE);
  apply_macro_line(true, directive("LONG 1", true), false);  // too long to keep
  EXPECT_EQ(defined("LONG"), Truth::TRUE);
  EXPECT_EQ(expression("LONG"), Truth::UNKNOWN);
  apply_macro_line(false, directive("ONE", false), false);
  EXPECT_EQ(defined("ONE"), Truth::FALSE);
  apply_macro_line(false, directive("TWO", false), true);
  EXPECT_EQ(defined("TWO"), Truth::UNKNOWN);
  // What an input defines ends with it; the configuration stays.
  macro_table.start_input();
  EXPECT_EQ(defined("ONE"), Truth::TRUE);
  EXPECT_EQ(defined("X"), Truth::FALSE);
  EXPECT_EQ(expression("TWO == 2"), Truth::TRUE);
}

// A define argument is a name followed by nothing, "=" or "(", and even an unclosed "F(" passes.
// An undefine argument is the name alone.
TEST(ConditionArguments, Forms) {
  for (const char* good : {"A", "A=", "A=1", "A_b9=x y", "F(x)=x", "F(", "_"}) {
    EXPECT_TRUE(is_define_argument(good)) << good;
  }
  for (const char* bad : {"", "=1", "1A", " A", "A B", "A-1", "A+=1"}) {
    EXPECT_FALSE(is_define_argument(bad)) << bad;
  }
  for (const char* good : {"A", "_x1"}) EXPECT_TRUE(is_undefine_argument(good)) << good;
  for (const char* bad : {"", "A=1", "A(", " A", "1"}) EXPECT_FALSE(is_undefine_argument(bad)) << bad;
}

}  // namespace
