// Which definitions are found and how their parameter lists come out.

#include "e2e/harness.h"

namespace {

// "int f(int p0, ..., int pN-1) { }" and its prototype.
std::string many_parameters(int count, bool prototype) {
  std::string text = prototype ? "int f _P((" : "int f(";
  for (int i = 0; i < count; ++i) text += (i ? ", int p" : "int p") + std::to_string(i);
  return text + (prototype ? "));\n" : ") { }\n");
}

const std::string CONDITIONAL_BRACES =
    "int f(int a)\n{\n#ifdef X\nif (a) {\n#else\nif (!a) {\n#endif\n}\n}\nint g(void) { }\n";

const Case CASES[] = {
    // What is printed and what is passed over.
    {"OnlyTheDefinition", {"-z"}, "int x; int f(int a) { } int y = 1;", {}, "int f _P((int a));\n"},
    {"PrototypesPassedOver", {"-z"}, "int f(int a);\nint f(int a) { }\nint (g)(void);\n", {},
     "int f _P((int a));\n"},
    {"ExternPassedOver", {"-z"}, "extern int e(int a) { }\nextern int v;\nint g(void) { }\n", {},
     "int g _P((void));\n"},
    {"LinkageBlockPassedOver", {"-z"}, "extern \"C\" {\nint in(int a) { }\n}\nint out(int b) { }\n", {},
     "int out _P((int b));\n"},
    {"TypedefsPassedOver", {"-z"},
     "typedef int (*fn)(int);\ntypedef struct { int a; } S;\nint g(void) { }\n", {}, "int g _P((void));\n"},
    {"StructuresPassedOver", {"-z"}, "struct point { int x, y; };\nstruct point p = { 1, 2 };\nint g(void) { }\n",
     {}, "int g _P((void));\n"},
    {"StaticLeftOut", {"-z"}, "static int s(int a) { }\nint f(int a) { }\n", {}, "int f _P((int a));\n"},
    {"StaticWithOption", {"-z", "-s"}, "static int s(int a) { }\n", {}, "static int s _P((int a));\n"},
    {"StaticLaterInTheStatement", {"-z"}, "int static s(int a) { }\n", {}, ""},
    {"StaticNameOnly", {"-z", "-s"}, "static f(a) { }\n", {}, "static f _P((int a));\n"},
    {"InlineDropped", {"-z"}, "inline int i(int a) { }\n", {}, "int i _P((int a));\n"},
    {"InlineKeptAfterAWord", {"-z", "-s"}, "static inline int j(int a) { }\nint inline k(void) { }\n", {},
     "static inline int j _P((int a));\nint inline k _P((void));\n"},
    {"ExternOption", {"-z", "-e", "-s"}, "int f(int a) { }\nstatic int s(void) { }\n", {},
     "extern int f _P((int a));\nstatic int s _P((void));\n"},
    {"StructureReturned", {"-z"}, "struct s *mk(n) int n; { }\n", {}, "struct s *mk _P((int n));\n"},
    {"NameOnly", {"-z"}, "f(a) { }\nmain() { }\n", {}, "int f _P((int a));\nint main _P((void));\n"},
    {"PointerReturned", {"-z", "-s"}, "static char **dup(char *s) { }\nunsigned long *x(void) { }\n", {},
     "static char **dup _P((char *s));\nunsigned long *x _P((void));\n"},

    // Parameter forms.
    {"NewStyle", {"-z"}, "int f(int a, char *b) { }\n", {}, "int f _P((int a, char *b));\n"},
    {"EmptyList", {"-z"}, "int f() { }\nint g(void) { }\n", {}, "int f _P((void));\nint g _P((void));\n"},
    {"OldStyleUndeclared", {"-z"}, "int f(a, b) { }\n", {}, "int f _P((int a, int b));\n"},
    {"Ellipsis", {"-z"}, "int f(...) { }\nint printf(const char *fmt, ...) { }\n", {},
     "int f _P((...));\nint printf _P((const char *fmt, ...));\n"},
    {"FunctionPointer", {"-z"}, "int f(int (*cb)(int, char *), char c) { }\n", {},
     "int f _P((int (*cb )(int, char *), char c));\n"},
    {"Arrays", {"-z"}, "int f(int c[10], char *argv[]) { }\n", {}, "int f _P((int c[10 ], char *argv[]));\n"},
    {"EmptyEntry", {"-z"}, "int f(int a,, int b) { }\n", {}, "int f _P((int a, int , int b));\n"},
    {"LoneTypeWord", {"-z"}, "int f(int) { }\nint h(size_t) { }\n", {},
     "int f _P((int int));\nint h _P((int size_t));\n"},
    {"RegisterKeptInTheList", {"-z"}, "int f(register int a) { }\n", {}, "int f _P((register int a));\n"},
    {"ManyParameters", {"-z"}, many_parameters(25, false), {}, many_parameters(25, true)},
    {"HundredThousandParameters", {"-z"}, many_parameters(100000, false), {}, many_parameters(100000, true)},
    {"OmittedNames", {"-z", "-x"},
     "int f(int a, char *b) { }\nint g(struct point p, int c[10], char *argv[]) { }\n"
     "int h(int (*fp)(int x)) { }\nint i(struct point, enum color) { }\nint j(size_t) { }\n",
     {},
     "int f _P((int, char *));\nint g _P((struct point, int[10 ], char *[]));\n"
     "int h _P((int (*fp )(int x )));\nint i _P((struct, enum));\nint j _P((int ));\n"},

    // What ends a possible definition early.
    {"SemicolonInTheList", {"-z"}, "FOO(a; b)\nint f(int a) { }\n", {}, "b )int f _P((int a));\n"},
    {"CommaAfterTheList", {"-z"}, "int f(a, b), c;\nint g(void) { }\n", {}, "int g _P((void));\n"},
    {"SemicolonAfterTheList", {"-z"}, "int f(a) ; { }\nint g(void) { }\nint h(void) { }\n", {},
     "int h _P((void));\n"},
    {"StatementStartsWithParenthesis", {"-z"}, "(f)(a) { }\nint g(void) { }\n", {}, "int g _P((void));\n"},
    {"CutOffInTheList", {"-z"}, "int f(int a) { }\nint g(int b", {}, "int f _P((int a));\n"},
    {"CutOffBeforeTheBody", {"-z"}, "int f(int a) { }\nint g(b) int b;", {}, "int f _P((int a));\n"},
    {"CutOffInTheBody", {"-z"}, "int f(int a) { }\nint g(int b) { if (b) {", {}, "int f _P((int a));\n"},

    // Misreadings that come of reading without a preprocessor.
    {"ParenthesisedDeclarator", {"-z"}, "int (*fp)(int); int after(int a) { }\n", {}, "int after _P((int a));\n"},
    {"StrayClosingBrace", {"-z"}, "}\nint f(int a) { }\n", {}, "}int f _P((int a));\n"},
    {"StrayBlock", {"-z"}, "{ }\nint f(int a) { }\nint g(void) { }\n", {}, "int g _P((void));\n"},
    {"StructureBodyBeforeDefinition", {"-z"}, "struct s { int a; } *mk(n) int n; { } int g(int b) { }\n", {},
     ""},
    {"StructureBodyAmongDeclarations", {"-z"}, "f(p) struct { int x; } *p; { }\nint g(void) { }\n", {},
     "int f _P((int p));\n"},
    {"BracesBalancedAcrossBranches", {"-z", "a.c", "b.c"}, "",
     {{"a.c", CONDITIONAL_BRACES}, {"b.c", "int h(void) { }\n"}},
     "\n/* a.c */\nint f _P((int a));\nint g _P((void));\n\n/* b.c */\nint h _P((void));\n"},
};

INSTANTIATE_TEST_SUITE_P(Definitions, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
