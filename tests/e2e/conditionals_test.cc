// Conditional directives whose first arm leaves a brace block or a statement open: the first arm
// is read and the others are passed over. Arms that leave nothing open are all read as text.
// Also declarators in parentheses, which are no definitions.

#include "e2e/harness.h"

namespace {

std::string crlf(const std::string& text) {
  std::string result;
  // Both arms of the conditional expression are made strings, since a literal and a char string
  // need one common type to be appended. "a\nb" grows from three characters to four. A "\r"
  // already in the text is kept, so text that is "\r\n" already would end up with two carriage
  // returns.
  for (char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

const std::string OPEN_BLOCK_IN_FIRST_ARM =
    "int f(int a)\n{\n#if HAVE_X\n    while (x(a)) {\n#else\n    while (y(a)) {\n#endif\n"
    "        a--;\n    }\n    return a;\n}\nint g(int b) { return b; }\n";
// The result when f's body closes where it should and g is found after it. A body left open loses
// g, so many cases put g last just to show that the depth came back to zero. Like the texts above
// and below, it must be defined before CASES, which copies it during initialization in order of
// definition.
const std::string F_AND_G = "int f _P((int a));\nint g _P((int b));\n";

// Holds f alone, with one brace too many if both arms are read; the cases add g after it. Below
// 1000 open conditionals its own is the 1001st and is still followed, giving f and g. Below 1100
// both arms are read as text, f never closes, and nothing at all is printed.
const std::string NESTED_DEFINITION =
    "int f(int a)\n{\n#if 1\n    if (a) {\n#else\n    if (!a) {\n#endif\n    }\n}\n";

const Case CASES[] = {
    {"OpenBlockInFirstArm", {"-z"}, OPEN_BLOCK_IN_FIRST_ARM, {}, F_AND_G},
    {"OpenBlockInFirstArmCrLf", {"-z", "-n"}, crlf(OPEN_BLOCK_IN_FIRST_ARM), {},
     "/*       1 */ int f _P((int a));\n/*      12 */ int g _P((int b));\n"},
    {"PortableHeaderPair", {"-z", "-n"},
     "#ifdef __STDC__\ndouble scale(double x, int n)\n#else\ndouble scale(x, n) double x; int n;\n#endif\n"
     "{ return x; }\nint g(int b) { return b; }\n",
     {}, "/*       2 */ double scale _P((double x, int n));\n/*       7 */ int g _P((int b));\n"},
    {"ElifChain", {"-z"},
     "int f(int a)\n{\n#if A\n  if (a) {\n#elif B\n  if (!a) {\n#elifdef C\n  while (a) {\n#else\n"
     "  for (;;) {\n#endif\n  }\n}\nint g(int b) { }\n",
     {}, F_AND_G},
    {"BalancedFirstArmThenOpenElif", {"-z"},
     "int f(int a)\n{\n#if A\n  x();\n#elif B\n  if (a) {\n#else\n  if (b) {\n#endif\n  }\n}\n"
     "int g(int b) { }\n",
     {}, F_AND_G},
    {"FirstArmClosesTheBody", {"-z"},
     "int f(int a)\n{\n#ifdef X\n  return 1;\n}\n#else\n  return 2;\n}\n#endif\nint g(int b) { }\n", {}, F_AND_G},
    {"ReturnTypeAloneInEachArm", {"-z"},
     "#ifdef BIG\nlong\n#else\nint\n#endif\nsize_of(x) int x; { }\n#ifndef BIG\nstatic\n#else\nextern\n#endif\n"
     "int g(int b) { }\n",
     {}, "long size_of _P((int x));\n"},
    {"NestingInPassedOverArms", {"-z", "-n"},
     "int f(int a)\n{\n#if A\n  if (a) {\n#else\n# if B\n#  error can't happen\n  if (b) {\n# endif\n"
     "/* #endif */\n  while (c) {\n#endif\n  }\n}\nint g(int b) { }\n",
     {}, "/*       1 */ int f _P((int a));\n/*      15 */ int g _P((int b));\n"},
    {"PassedOverArmsIgnoreLineDirectivesAndQuotes", {"-z", "-n"},
     "int f(int a)\n{\n#if A\n  if (a) {\n#else\n#line 500\n  if (b) { \"unclosed\n  'x\n#endif\n  }\n}\n"
     "int g(int b) { }\n",
     {}, "/*       1 */ int f _P((int a));\n/*      12 */ int g _P((int b));\n"},
    {"DirectiveNamesThroughBackslashAndComment", {"-z", "-n"},
     "int f(int a)\n{\n#if A\n  if (a) {\n#el\\\nse\n  if (b) {\n# /* c */ endif\n  }\n}\nint g(int b) { }\n", {},
     "/*       1 */ int f _P((int a));\n/*      11 */ int g _P((int b));\n"},
    {"NamesSplitInsideTheirFirstLetters", {"-z"},
     "int f(int a)\n{\n#i/**/f A\n  if (a) {\n#e\\\nlse\n  if (b) {\n#e/* c */ndif\n  }\n}\nint g(int b) { }\n", {},
     F_AND_G},
    {"OtherNamesAreNoConditionals", {"-z"},
     "int f(int a)\n{\n#if A\n  if (a) {\n#elsewhere\n#if_x\n  if (b) {\n#endif\n  }\n}\nint g(int b) { }\n",
     {}, ""},
    {"BalancedFirstArmReadAsText", {"-z"},
     "int f(int a)\n{\n#ifdef A\n  if (a) {\n    x();\n  }\n#else\n  if (y) {\n#endif\n    z();\n#ifndef A\n  }\n"
     "#endif\n}\nint g(int b) { }\n",
     {}, F_AND_G},
    {"DeclarationsInTwoArmsFirstBindingWins", {"-z"},
     "f(a)\n#ifdef WIDE\nlong a;\n#else\nint a;\n#endif\n{ }\n", {}, "int f _P((long a));\n"},
    {"StatementsEndingInTheirArmsAllRead", {"-z"},
     "#ifdef X\nint f(int a) { }\n#else\nint f(long a) { }\n#endif\n", {},
     "int f _P((int a));\nint f _P((long a));\n"},
    {"StrayAlternativesChangeNothing", {"-z"}, "#endif\n#else\nint f(int a) { }\n", {}, "int f _P((int a));\n"},
    {"ConditionalDoesNotReachTheNextFile", {"-z", "a.c", "b.c"}, "",
     {{"a.c", "#ifdef A\n"}, {"b.c", "int f(int a)\n{\n#else\n}\nint g(int b) { }\n"}},
     "\n/* a.c */\n\n/* b.c */\n" + F_AND_G},
    {"CutOffInAPassedOverArm", {"-z"}, "int f(int a)\n{\n#if A\n  if (a) {\n#else\n  }\n", {}, ""},
    {"DeepConditionalsStillPairUp", {"-z"},
     repeated("#if X\n", 1100) + repeated("#endif\n", 1100) + OPEN_BLOCK_IN_FIRST_ARM, {}, F_AND_G},
    {"ConditionalsPastTheRememberedDepthReadAsText", {"-z"},
     repeated("#if X\n", 1100) + NESTED_DEFINITION + repeated("#endif\n", 1100) + "int g(int b) { }\n", {}, ""},
    {"ConditionalsWithinTheRememberedDepth", {"-z"},
     repeated("#if X\n", 1000) + NESTED_DEFINITION + repeated("#endif\n", 1000) + "int g(int b) { }\n", {},
     F_AND_G},

    // Indented conditionals are followed like any other.
    {"IndentedConditional", {"-z"},
     "int f(int a)\n{\n  #if A\n    if (a) {\n\t#else\n    if (!a) {\n  #endif\n  }\n}\nint g(int b) { }\n", {}, F_AND_G},

    // "#if 0": its arm is passed over and the next arm is read; "#if 1": its arm is read and the
    // later ones are passed over. Only the characters "0" and "1" are such conditions.
    {"IfZero", {"-z"}, "#if 0\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {}, "int g _P((int b));\n"},
    {"IfZeroWithComments", {"-z", "-n"},
     "#if 0 /* never */\nint f(int a) { }\n#endif\n#if /* x */ 0 // y\nint h(void) { }\n#endif\nint g(int b) { }\n",
     {}, "/*       7 */ int g _P((int b));\n"},
    {"OtherZerosReadAsText", {"-z"},
     "#if 00\nint f(int a) { }\n#endif\n#if (0)\nint g(int b) { }\n#endif\n#if 0L\nint h(void) { }\n#endif\n", {},
     "int f _P((int a));\nint g _P((int b));\nint h _P((void));\n"},
    {"IfZeroArmUnbalanced", {"-z", "-n"},
     "#if 0\nint f(int a) {\n  char c = 'x;\n#endif\nint g(int b) { }\n", {}, "/*       5 */ int g _P((int b));\n"},
    {"IfZeroInBody", {"-z", "-n"},
     "int f(int a)\n{\n#if 0\n  if (a) {\n#endif\n  return a;\n}\nint g(int b) { }\n", {},
     "/*       1 */ int f _P((int a));\n/*       8 */ int g _P((int b));\n"},
    {"IfZeroThenElifArmIsCurrent", {"-z"},
     "int f(int a)\n{\n#if 0\n  }\n#elif B\n  if (a) {\n#else\n  if (b) {\n#endif\n  }\n}\nint g(int b) { }\n", {},
     F_AND_G},
    {"IfZeroNestedConditionals", {"-z", "-n"},
     "#if 0\n# if A\n#else\nint f(int a) { }\n# endif\n#elifdef B\nint g(int b) { }\n#endif\nint h(void) { }\n", {},
     "/*       7 */ int g _P((int b));\n/*       9 */ int h _P((void));\n"},
    {"IfZeroCutOff", {"-z"}, "int g(int b) { }\n#if 0\nint f(int a) { }\n", {}, "int g _P((int b));\n"},
    {"IfOne", {"-z"}, "#if 1\nint f(int a) { }\n#else\n{\n#endif\nint h(void) { }\n", {},
     "int f _P((int a));\nint h _P((void));\n"},
    {"IfOneElifArmsPassedOver", {"-z", "-n"},
     "#if 1 // always\nint f(int a) { }\n#elif X\nint g(int b) {\n#else\n'\n#endif\nint h(void) { }\n", {},
     "/*       2 */ int f _P((int a));\n/*       8 */ int h _P((void));\n"},
    {"ElifZeroNotLookedAt", {"-z"}, "#ifdef A\nint f(int a) { }\n#elif 0\nint g(int b) { }\n#endif\n", {}, F_AND_G},

    // Declarators in parentheses: passed over up to their ";", and the next definition is found.
    {"DeclaratorsInParentheses", {"-z", "-s", "-n"},
     "int (*fp)(int); int after(int a) { }\nstatic void (*handler)(int);\nint (*table[4])(int);\n"
     "int (*rows)[10];\nint (*get(void))(int) { return 0; }\nstatic int last(int b) { }\n",
     {}, "/*       1 */ int after _P((int a));\n/*       6 */ static int last _P((int b));\n"},
};

// Runs the parameterized EndToEnd tests once for every row, with case_name supplying the last part
// of the test's name. GoogleTest wants those parts unique within one instantiation and made of
// letters, digits and underscores, so a new row needs a name of that kind that is not yet in the
// table.
INSTANTIATE_TEST_SUITE_P(Conditionals, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
