// Which definitions are found and how their parameter lists come out.

#include "e2e/harness.h"

namespace {

// "int f(int p0, ..., int pN-1) { }" and its prototype.
std::string many_parameters(int count, bool prototype) {
  // The prototype form opens two parentheses, one for the macro call and one for the parameter
  // list, while the definition opens only the list's own. Both forms share the loop below, so the
  // names in the input and in the expected output cannot drift apart. The tables compare output
  // exactly, so the single space before the macro name belongs to the expected text as much as the
  // words do.
  std::string text = prototype ? "int f _P((" : "int f(";
  // Only the first parameter goes without a comma: count 3 gives "int p0, int p1, int p2". The
  // inner parentheses are needed because + binds tighter than ?:, and without them the number
  // would be joined to one arm only. Callers pass at least 1: with 0 the input would be "int f() {
  // }", for which the EmptyList row expects "(void)", while the prototype built here would have an
  // empty list.
  for (int i = 0; i < count; ++i) text += (i ? ", int p" : "int p") + std::to_string(i);
  // The closing text has to match the opening chosen above: "));" ends both the list and the macro
  // call, and ") { }" gives the definition the body that makes it one. The newline is part of the
  // comparison too, since each printed prototype ends its line.
  return text + (prototype ? "));\n" : ") { }\n");
}

// Both arms of the conditional open a brace, but only one closing brace serves them. Counted
// without regard to the arms, the text has three opening braces and two closing ones, so g would
// seem to lie inside f and be lost. Counting one arm gives two and two, and g stands at file level
// again. The string has to stay above CASES, which reads it while being initialised: within one
// source file, such objects are initialised in the order of their definitions.
const std::string CONDITIONAL_BRACES =
    "int f(int a)\n{\n#ifdef X\nif (a) {\n#else\nif (!a) {\n#endif\n}\n}\nint g(void) { }\n";

const Case CASES[] = {
    // What is printed and what is passed over.
    {"OnlyTheDefinition", {"-z"}, "int x; int f(int a) { } int y = 1;", {}, "int f _P((int a));\n"},
    {"PrototypesPassedOver", {"-z"}, "int f(int a);\nint f(int a) { }\nint (g)(void);\n", {},
     "int f _P((int a));\n"},
    {"ExternDefinitionFound", {"-z"}, "extern int e(int a) { }\nextern int v;\nint g(void) { }\n", {},
     "extern int e _P((int a));\nint g _P((void));\n"},
    {"LinkageBlockPassedOver", {"-z"}, "extern \"C\" {\nint in(int a) { }\n}\nint out(int b) { }\n", {},
     "int out _P((int b));\n"},
    {"TypedefsPassedOver", {"-z"},
     "typedef int (*fn)(int);\ntypedef struct { int a; } S;\nint g(void) { }\n", {}, "int g _P((void));\n"},
    {"StructuresPassedOver", {"-z"}, "struct point { int x, y; };\nstruct point p = { 1, 2 };\nint g(void) { }\n",
     {}, "int g _P((void));\n"},
    {"StaticLeftOut", {"-z"}, "static int s(int a) { }\nint f(int a) { }\n", {}, "int f _P((int a));\n"},
    {"StaticWithOption", {"-z", "-s"}, "static int s(int a) { }\n", {}, "static int s _P((int a));\n"},
    {"StaticLaterInTheStatement", {"-z"}, "int static s(int a) { }\n", {}, ""},
    {"StaticNameOnly", {"-z", "-s"}, "static f(a) { }\n", {}, "static int f _P((int a));\n"},
    {"InlineDropped", {"-z"}, "inline int i(int a) { }\n", {}, "int i _P((int a));\n"},
    {"InlineKeptAfterAWord", {"-z", "-s"}, "static inline int j(int a) { }\nint inline k(void) { }\n", {},
     "static inline int j _P((int a));\nint inline k _P((void));\n"},
    {"ExternOption", {"-z", "-e", "-s"}, "int f(int a) { }\nstatic int s(void) { }\n", {},
     "extern int f _P((int a));\nstatic int s _P((void));\n"},
    {"StructureReturned", {"-z"}, "struct s *mk(n) int n; { }\n", {}, "struct s *mk _P((int n));\n"},
    {"NameOnly", {"-z"}, "f(a) { }\nmain() { }\n", {}, "int f _P((int a));\nint main _P((void));\n"},
    {"PointerReturned", {"-z", "-s"}, "static char **dup(char *s) { }\nunsigned long *x(void) { }\n", {},
     "static char **dup _P((char *s));\nunsigned long *x _P((void));\n"},

    // Definitions written with "extern"; extern declarations of every kind print nothing and lose
    // nothing after them.
    {"ExternDefinitions", {"-z", "-n"},
     "extern int ZEXPORT unzOpen (const char *path) { }\nextern inline int f(void) { }\nextern int\n"
     "__vfprintf (FILE *fp, const char *format, va_list ap)\n{ }\n",
     {},
     "/*       1 */ extern int ZEXPORT unzOpen _P((const char *path));\n/*       2 */ extern inline int f _P((void));\n"
     "/*       4 */ extern int __vfprintf _P((FILE *fp, const char *format, va_list ap));\n"},
    {"ExternDefinitionsWithExternOption", {"-z", "-e", "-s"},
     "extern int f(int a) { }\nint g(int b) { }\nstatic int h(void) { }\nextern static int k(void) { }\n", {},
     "extern int f _P((int a));\nextern int g _P((int b));\nstatic int h _P((void));\nextern static int k _P((void));\n"},
    {"ExternDeclarations", {"-z"},
     "extern int f(int);\nint a(void) { }\nextern int x, y;\nint b(void) { }\nextern char buf[];\nint c(void) { }\n"
     "extern int (*fp)(int);\nint d(void) { }\nextern __typeof (name) OTHER (x) attribute_hidden;\nint e(void) { }\n"
     "extern int h(void) __THROW;\nint g(void) { }\nextern int old(a) int a; { }\nint i(void) { }\n",
     {},
     "int a _P((void));\nint b _P((void));\nint c _P((void));\nint d _P((void));\nint e _P((void));\n"
     "int g _P((void));\n"},
    {"ExternWithAttributes", {"-z"},
     "extern int f(int a) __attribute__((cold)) { }\nextern __attribute__((visibility(\"hidden\"))) int g(void) { }\n",
     {}, "extern int f _P((int a));\nextern int g _P((void));\n"},
    {"ExternNamingALanguage", {"-z"},
     "extern \"C\" {\nint in(int a) { }\n}\nextern \"C\" int f(int a) { }\nint out(int b) { }\n", {},
     "int out _P((int b));\n"},
    {"ExternAtTheEnd", {"-z"}, "int f(int a) { }\nextern", {}, "int f _P((int a));\n"},

    // Names in parentheses, or built by macros.
    {"ParenthesisedName", {"-z", "-n"}, "double\n(sqrt)(double x) { return x; }\n", {},
     "/*       2 */ double (sqrt ) _P((double x));\n"},
    {"NameBuiltByMacros", {"-z", "-n"},
     "FLOAT\nM_DECL_FUNC (__cabs) (CFLOAT z) { }\nTYPE\n(F(cos)) (TYPE x) { }\nenum s NAME(a, b) (void) { }\n"
     "A (x)\n(y) (int z) { }\n",
     {},
     "/*       2 */ FLOAT M_DECL_FUNC (__cabs ) _P((CFLOAT z));\n/*       4 */ TYPE (F (cos )) _P((TYPE x));\n"
     "/*       5 */ enum s NAME (a ,b ) _P((void));\n/*       6 */ A (x )(y ) _P((int z));\n"},
    {"NameBuiltByMacrosOptions", {"-z", "-s", "-x", "-A"},
     "static double (sqrt)(double x) { }\nFLOAT M_DECL_FUNC (__cabs) (CFLOAT z) { }\n", {},
     "static double (sqrt )(double);\nFLOAT M_DECL_FUNC (__cabs )(CFLOAT);\n"},
    {"ParenthesisedNamePrototypes", {"-z"}, "int (x)(y);\nint (f)(int a);\nint g(int b) { }\n", {},
     "int g _P((int b));\n"},
    {"ParenthesisedNameOldStyle", {"-z"}, "int (f)(a) char a; { }\n", {}, "int (f ) _P((int a));\n"},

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

// The test body is the Matches test of the EndToEnd fixture, defined once in harness.cc; this line
// only supplies its rows. A row then runs under a name such as
// Definitions/EndToEnd.Matches/NewStyle, which can be given to a test filter. GoogleTest needs the
// row names to be unique within the table and made of letters and digits, without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Definitions, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
