// Hostile inputs: huge words, deep nesting, files of nothing but one kind of byte, and files that
// end inside every kind of construct. Each must end normally with the right output; how their time
// grows with their size is measured by the benchmark, not here.

#include "e2e/harness.h"

namespace {

std::string many_declarators(int count, bool prototype) {
  std::string list, declarators, expected;
  for (int i = 0; i < count; ++i) {
    std::string name = "p";
    name += std::to_string(i);
    list += (i ? ", " : "") + name;
    declarators += (i ? ", *" : "") + name;
    expected += (i ? ", char *" : "int ") + name;
  }
  return prototype ? "int f _P((" + expected + "));\n" : "f(" + list + ") char " + declarators + "; { }\n";
}

const std::string AFTER = "int after(int a) { }\n";
const std::string AFTER_PROTO = "int after _P((int a));\n";

const Case CASES[] = {
    {"HugeIdentifier", {"-z"}, "int " + std::string(1 << 20, 'a') + "(int x) { }\n", {},
     "int " + std::string(1 << 20, 'a') + " _P((int x));\n"},
    {"DeepBraces", {"-z"}, repeated("{", 1000000), {}, ""},
    {"DeepBracesClosed", {"-z"}, repeated("{", 1000000) + repeated("}", 1000000) + ";" + AFTER, {}, AFTER_PROTO},
    {"DeepParentheses", {"-z"}, "int f" + repeated("(", 1000000), {}, ""},
    {"LongStatement", {"-z"}, repeated("word ", 100000), {}, ""},
    {"LongStatementThenDefinition", {"-z"}, repeated("w ", 100000) + ";\n" + AFTER, {}, AFTER_PROTO},
    {"OneDeclarationManyDeclarators", {"-z"}, many_declarators(100000, false), {}, many_declarators(100000, true)},
    {"OnlyDirectives", {"-z"}, repeated("#\n#define X {\n# 12\n#if 0\n", 10000), {}, ""},
    {"OnlyComments", {"-z"}, repeated("/* { ( */", 100000), {}, ""},
    {"OnlyBackslashes", {"-z"}, repeated("\\", 100001), {}, ""},
    {"OnlyNulBytes", {"-z"}, std::string(100000, '\0'), {}, ""},
    {"OnlyCarriageReturns", {"-z"}, std::string(100000, '\r'), {}, ""},
    {"OnlyQuotes", {"-z"}, std::string(100001, '"'), {}, ""},
    {"HighBytes", {"-z"}, repeated("\x80\xff\xfe", 30000) + AFTER, {}, repeated("\x80\xff\xfe", 30000) + AFTER_PROTO},
    {"HugeLiteral", {"-z"}, "char *s = \"" + std::string(1 << 20, 'x') + "\";\n" + AFTER, {}, AFTER_PROTO},
    {"HugeComment", {"-z"}, "/*" + std::string(1 << 20, '*') + "/\n" + AFTER, {}, AFTER_PROTO},
    {"MillionPrototypesEndingInAMacro", {"-z"}, repeated("int f (int a) __THROW;\ng(c) char c; { }\n", 1000000), {},
     repeated("int g _P((int c));\n", 1000000)},
};

INSTANTIATE_TEST_SUITE_P(Hostile, EndToEnd, testing::ValuesIn(CASES), case_name);

// Every prefix of a text that holds each kind of construct: the run ends normally whatever
// construct the input stops in, and a definition is printed only once its body is complete.
TEST(Hostile, EndsInsideEveryConstruct) {
  const std::string text =
      "#define A(x) \\\n  { x }\n/* c */ int g(int a, char *b[2], int (*cb)(int)) { s = \"}\\\"\"; c = '{'; }\n"
      "f(a, b) char a; float *b; { /* } */ }\n# 5 \"x.c\"\n";
  const std::string both = "int g _P((int a, char *b[2 ], int (*cb )(int )));\nint f _P((int a, float *b));\n";
  const size_t g_end = text.find("}\nf(") + 1;
  const size_t f_end = text.find("}\n#") + 1;
  for (size_t length = 0; length <= text.size(); ++length) {
    Outcome outcome = run_binary(Invocation{.args = {"-z"}, .input = text.substr(0, length)});
    std::string expected = length < g_end ? "" : length < f_end ? both.substr(0, both.find('\n') + 1) : both;
    ASSERT_EQ(outcome.out, expected) << "input cut after " << length << " bytes";
    ASSERT_EQ(outcome.err, "");
    ASSERT_EQ(outcome.status, 0);
  }
}

}  // namespace
