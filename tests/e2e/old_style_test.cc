// Old-style definitions: declarations bound to parameters, types promoted.

#include "e2e/harness.h"

namespace {

// An old-style definition of `count` parameters declared in reverse order, one declaration each,
// alternately "char" (promoted) and "char *" (kept), and its prototype.
std::string reversed_declarations(int count, bool prototype) {
  // The three strings are built side by side: the parameter list, the declarations under it, and
  // the prototype that should come out. A table row calls this twice, once for the input and once
  // for the output, so both calls must pass the same count.
  std::string list, declarations, expected;
  for (int i = 0; i < count; ++i) {
    // Declarations are matched to parameters by name, so each one carries its index: p0, p1, p2
    // and so on.
    std::string name = "p";
    name += std::to_string(i);
    list += (i ? ", " : "") + name;
    // Even parameters are declared char and must come out as int, while odd ones are pointers and
    // keep their type. For a count of 3 this gives "int p0, char *p1, int p2".
    expected += std::string(i ? ", " : "") + (i % 2 ? "char *" : "int ") + name;
  }
  // Counting down puts the declarations in the opposite order to the list, so a count of 3
  // declares p2, p1, p0. The prototype must still follow the list, which shows that binding goes
  // by name and not by position.
  for (int i = count - 1; i >= 0; --i) {
    // The parity test has to agree with the one that builds the expected text, or a parameter
    // would be declared as one type and expected as another.
    declarations += std::string(i % 2 ? "char *" : "char ") + "p" + std::to_string(i) + ";\n";
  }
  // The definition has no return type, so the prototype starts with an implicit int. The count
  // should be at least 1: with 0 the expected text would be "_P(())", whereas an empty list is
  // printed as "_P((void))".
  return prototype ? "int f _P((" + expected + "));\n" : "f(" + list + ")\n" + declarations + "{ }\n";
}

// Fields are positional, so the {} before the output stands for the files, and err and status keep
// their defaults, empty and 0. Odd spacing such as "a[10 ]" is part of the expected bytes.
// Promotion is decided per declarator: "unsigned short a, *b, c" yields int, unsigned short * and
// int. Qualifiers survive it, so const unsigned short becomes const int. Binding takes the first
// match: in "struct a *b" the tag a matches parameter a, leaving b an undeclared int, and in
// "f(a,,b) int b;" the empty entry takes the declaration before b does.
const Case CASES[] = {
    {"PromotionTable", {"-z"},
     "f(a, b, c, d, e, g) char a; short b; float c; unsigned char d; char *e; short int g; { }\n", {},
     "int f _P((int a, int b, double c, int d, char *e, int g));\n"},
    {"PointersAndArraysKeepTheirTypes", {"-z"}, "f(p, s, u) float *p; char s[]; unsigned short u; { }\n", {},
     "int f _P((float *p, char s[], int u));\n"},
    {"AnyOrder", {"-z"}, "f(a, b, c) int c; char *b; { }\n", {}, "int f _P((int a, char *b, int c));\n"},
    {"SeveralDeclarators", {"-z"},
     "f(a, b) char a, b; { }\ng(p, q) char *p, q; { }\nh(a, b) int a[10], b; { }\n"
     "i(fp, x) int (*fp)(), x; { }\n",
     {},
     "int f _P((int a, int b));\nint g _P((char *p, int q));\nint h _P((int a[10 ], int b));\n"
     "int i _P((int (*fp )(), int x));\n"},
    {"TypeFromTheFirstDeclaratorOnly", {"-z"}, "f(a, b, c) unsigned char *a, b, c; { }\n", {},
     "int f _P((unsigned char *a, int b, int c));\n"},
    {"FunctionPointerListsAsWritten", {"-z"},
     "f(fp) int (*fp)(char); { }\ng(fp) int (*fp)(register int, float); { }\n"
     "h(g) float (*g)(float); { }\n", {},
     "int f _P((int (*fp )(char )));\nint g _P((int (*fp )(int, float )));\n"
     "int h _P((float (*g )(float )));\n"},
    // One row per spelling: only a parameter declared as a plain name is promoted, and every
    // char or short spelling becomes int.
    {"PromoteUnsignedChar", {"-z"}, "f(c) unsigned char c; { }\n", {}, "int f _P((int c));\n"},
    {"PromoteSignedChar", {"-z"}, "f(c) signed char c; { }\n", {}, "int f _P((int c));\n"},
    {"PromoteShortInt", {"-z"}, "f(g) short int g; { }\n", {}, "int f _P((int g));\n"},
    {"PromoteUnsignedShort", {"-z"}, "f(s) unsigned short s; { }\n", {}, "int f _P((int s));\n"},
    {"PromoteConstUnsignedShort", {"-z"}, "f(s) const unsigned short s; { }\n", {},
     "int f _P((const int s));\n"},
    {"PromoteShortUnsignedInt", {"-z"}, "f(u) short unsigned int u; { }\n", {}, "int f _P((int u));\n"},
    {"PromoteVolatileFloat", {"-z"}, "f(v) volatile float v; { }\n", {}, "int f _P((volatile double v));\n"},
    {"PromoteSharedTypeWords", {"-z"}, "f(a, b, c) unsigned short a, *b, c; { }\n", {},
     "int f _P((int a, unsigned short *b, int c));\n"},
    {"KeepUnsignedLong", {"-z"}, "f(n) unsigned long n; { }\n", {}, "int f _P((unsigned long n));\n"},
    {"KeepCharPointer", {"-z"}, "f(p) char *p; { }\n", {}, "int f _P((char *p));\n"},
    {"KeepCharArray", {"-z"}, "f(s) char s[]; { }\n", {}, "int f _P((char s[]));\n"},
    {"KeepTypedefName", {"-z"}, "f(c) u_char c; { }\n", {}, "int f _P((u_char c));\n"},
    {"PromoteWithoutNames", {"-z", "-x"}, "f(a, b) unsigned char a; float b; { }\n", {},
     "int f _P((int, double));\n"},
    {"MissingDeclaration", {"-z"}, "f(a, b) int b; { }\n", {}, "int f _P((int a, int b));\n"},
    {"DeclarationNamingNoParameter", {"-z"}, "f(a) int a, b; long c; { }\n", {}, "int f _P((int a));\n"},
    {"DeclaredTwice", {"-z"}, "f(a) int a; long a; { }\n", {}, "int f _P((int a));\n"},
    {"NoTypeWord", {"-z"}, "f(a) register a; { }\ng(a) unsigned a; { }\n", {},
     "int f _P((int a));\nint g _P((unsigned a));\n"},
    // A parameter declared by its name alone is an int, as one left undeclared is.
    {"DeclaredByNameAlone", {"-z"},
     "collect(c, c1) register c, c1; { }\nf(c, d) register c; d; { }\ng(a, b) register a; register int b; { }\n", {},
     "int collect _P((int c, int c1));\nint f _P((int c, int d));\nint g _P((int a, int b));\n"},
    {"DeclaredByNameAloneWithoutNames", {"-z", "-x"}, "f(c, d) register c; d; { }\n", {}, "int f _P((int , int ));\n"},
    {"LoneTypeKeywordGetsNothing", {"-z"}, "f(char) unsigned char; { }\ng(int) int; { }\n", {},
     "int f _P((int));\nint g _P((int));\n"},
    {"RegisterDropped", {"-z"}, "f(a) register int a; { }\n", {}, "int f _P((int a));\n"},
    {"StructureTagMatchesFirst", {"-z"}, "f(a, b) struct a *b; { }\n", {},
     "int f _P((struct a *b, int b));\n"},
    {"EmptyEntryBoundFirst", {"-z"}, "f(a,,b) int b; { }\n", {}, "int f _P((int a, int b, int b));\n"},
    {"EmptyDeclarations", {"-z"}, "f(a) int a;; { }\n", {}, "int f _P((int a));\n"},
    {"UnfinishedDeclarationDropped", {"-z"}, "f(a) char *a { }\n", {}, "int f _P((int a));\n"},
    {"OmittedNames", {"-z", "-x"}, "f(a, s, v) char a; char *s; float v[]; { }\n", {},
     "int f _P((int, char *, float[]));\n"},
    {"StaticOldStyle", {"-s", "-n"}, "static char *dup(s) char *s; { return s; }\n", {},
     with_macro_block("/*       1 */ static char *dup _P((char *s));\n")},
    {"MoreThanTwentyParameters", {"-z"}, reversed_declarations(30, false), {}, reversed_declarations(30, true)},
    {"HundredThousandDeclarations", {"-z"}, reversed_declarations(100000, false), {},
     reversed_declarations(100000, true)},
};

// ValuesIn takes the length from the array, so a new row needs no other change. GoogleTest wants
// names unique within one instantiation; the OldStyle prefix keeps this SeveralDeclarators row
// apart from the one of that name under Typedefs.
INSTANTIATE_TEST_SUITE_P(OldStyle, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
