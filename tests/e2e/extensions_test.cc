// Compiler extensions (__attribute__, __declspec, __asm__) pass over with their parenthesised
// group wherever they stand in a definition or a declaration; the words alone are identifiers.

#include "e2e/harness.h"

namespace {

// What decides is the parenthesis after the word: "__declspec(dllexport)" vanishes, while in "int
// f(int __declspec)" the word is followed by ")" and stays as the parameter's name. A group runs
// to its own matching parenthesis, so the commas and inner lists of format(printf, 1, 2) do not
// end it. In GroupCutOffInTheList two parentheses open and one closes, so the group swallows the
// rest of the input and g is not printed, though f before it is. Rows with static definitions pass
// -s, without which nothing would be printed for them.
const Case CASES[] = {
    {"BetweenTypeAndName", {"-z", "-s"}, "static void __attribute__((noreturn)) die(const char *m) { }\n", {},
     "static void die _P((const char *m));\n"},
    {"BeforeTheType", {"-z", "-s", "-n"}, "\n__attribute__((constructor))\nstatic void init(void) { }\n", {},
     "/*       3 */ static void init _P((void));\n"},
    {"DeclspecBeforeTheType", {"-z"}, "__declspec(dllexport) int f(int a) { }\n", {}, "int f _P((int a));\n"},
    {"AfterAParameter", {"-z"}, "void f(int a __attribute__((unused)), int b) { }\n", {},
     "void f _P((int a, int b));\n"},
    {"AfterAParameterWithoutNames", {"-z", "-x"}, "void f(int a __attribute__((unused)), int b) { }\n", {},
     "void f _P((int, int));\n"},
    {"AfterAnOldStyleDeclarator", {"-z"}, "f(a, b) int a __attribute((unused)); char *b; { }\n", {},
     "int f _P((int a, char *b));\n"},
    {"AfterTheList", {"-z"}, "void f(int a) __attribute__((cold)) { }\n", {}, "void f _P((int a));\n"},
    {"AfterAPrototypesList", {"-z", "-n"},
     "int f(int) __attribute__((noreturn));\nint g(int) __asm__(\"g2\");\nint h(int) __asm(\"h2\");\n"
     "int k(int b) { }\n",
     {}, "/*       4 */ int k _P((int b));\n"},
    {"NestedParenthesesInTheGroup", {"-z"},
     "int __attribute__((format(printf, 1, 2), section(\".text\"))) say(const char *fmt, ...) { }\n", {},
     "int say _P((const char *fmt, ...));\n"},
    {"GroupCutOffByTheEnd", {"-z"}, "int f(int a) { }\nint __attribute__((x", {}, "int f _P((int a));\n"},
    {"GroupCutOffInTheList", {"-z"}, "int f(int a) { }\nint g(int a __attribute__((x) { }", {},
     "int f _P((int a));\n"},
    {"WordsAsIdentifiers", {"-z"},
     "int __asm;\nint __attribute__ = 1;\nint f(int __declspec) { }\nint __asm__ { }\nint g(void) { }\n", {},
     "int f _P((int __declspec));\n"},
    {"WordAsAnOmittedName", {"-z", "-x"}, "int f(int __declspec) { }\n", {}, "int f _P((int));\n"},
    {"WordAtTheEnd", {"-z"}, "int f(int a) { }\n__attribute__", {}, "int f _P((int a));\n"},
};

// The Extensions prefix keeps these rows apart from those of the other tables that use the same
// fixture.
INSTANTIATE_TEST_SUITE_P(Extensions, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
