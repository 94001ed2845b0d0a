// Typedef names of narrow types: learnt from the typedefs the inputs and the -T files define, and
// promoted in old-style parameters as the types they name.

#include "e2e/harness.h"

namespace {

// A name is resolved when its typedef is read, through names learnt before it: schar is narrow, so
// xchar defined from it is too, and a parameter of type xchar becomes int. A later plain typedef
// replaces the entry, so B as char and then long is left alone, while L as long and then short is
// promoted. An array typedef leaves an earlier entry as it was, so s stays short after "typedef
// char s[4]". A const written on the parameter is kept, giving const int, but one inside the
// typedef is not: creal becomes plain double.
const Case CASES[] = {
    {"Chain", {"-z"}, "typedef signed char schar;\ntypedef schar xchar;\nf(a) xchar a; { }\n", {}, "int f _P((int a));\n"},
    {"Qualifiers", {"-z"},
     "typedef signed char schar;\ntypedef const unsigned short cus;\ntypedef volatile schar vs;\n"
     "f(a, b, c) const schar a; cus b; vs c; { }\n",
     {}, "int f _P((const int a, int b, int c));\n"},
    {"NarrowNameWithIntegerWords", {"-z"}, "typedef char B;\nf(a, b) unsigned B a; B *b; { }\n", {},
     "int f _P((int a, B *b));\n"},
    {"SeveralDeclarators", {"-z"},
     "typedef unsigned char u, *up, v;\nf(a, b, c) u a; up b; v c; { }\ntypedef char *p, c;\ng(a, b) p a; c b; { }\n",
     {}, "int f _P((int a, up b, int c));\nint g _P((p a, int b));\n"},
    {"OtherDeclaratorsLeaveTheTable", {"-z"},
     "typedef char a[2], (*fp)(char), *p;\nf(x, y, z) a x; fp y; p z; { }\n"
     "typedef short s;\ntypedef char s[4];\ng(v) s v; { }\n",
     {}, "int f _P((a x, fp y, p z));\nint g _P((int v));\n"},
    {"StructureTypedefsLearnNothing", {"-z"},
     "typedef struct { char c; } S;\nf(a) S a; { }\ntypedef struct t T;\ng(a) T a; { }\nint h(int b) { }\n", {},
     "int f _P((S a));\nint g _P((T a));\nint h _P((int b));\n"},
    {"LaterTypedefWins", {"-z"},
     "typedef char B;\ntypedef long B;\nf(a) B a; { }\ntypedef short W;\ntypedef int W;\ng(a) W a; { }\n"
     "typedef long L;\ntypedef short L;\nh(a) L a; { }\n",
     {}, "int f _P((B a));\nint g _P((W a));\nint h _P((int a));\n"},
    {"FloatTypedefs", {"-z"},
     "typedef float real;\ntypedef const real creal;\ntypedef real *rp;\nf(x, y, z) real x; creal y; rp z; { }\n", {},
     "int f _P((double x, double y, rp z));\n"},
    {"NotNarrow", {"-z"},
     "typedef int I;\ntypedef unsigned long UL;\ntypedef double D;\ntypedef float F2, G2;\n"
     "f(a, b, c, d) I a; UL b; D c; G2 d; { }\n",
     {}, "int f _P((I a, UL b, D c, double d));\n"},
    {"NewStyleParametersKeepTheirTypes", {"-z"}, "typedef char B;\nint f(B a) { }\n", {}, "int f _P((B a));\n"},
    {"NameAsTheParameterIsNoType", {"-z"}, "typedef char B;\nf(B) register B; { }\n", {}, "int f _P((int B));\n"},
    {"ExtensionsPassedOver", {"-z"}, "typedef unsigned char __attribute__((aligned(1))) u8;\nf(a) u8 a; { }\n", {},
     "int f _P((int a));\n"},
    {"InAPassedOverArm", {"-z"}, "#if 0\ntypedef char B;\n#endif\nf(a) B a; { }\n", {}, "int f _P((B a));\n"},
    {"LearntFromAnEarlierFile", {"-z", "types.h", "a.c"}, "",
     {{"types.h", "typedef unsigned char boolean;\n"}, {"a.c", "void welcome(new_game) boolean new_game; { }\n"}},
     "\n/* types.h */\n\n/* a.c */\nvoid welcome _P((int new_game));\n"},
    {"NotLearntFromALaterFile", {"-z", "a.c", "types.h"}, "",
     {{"types.h", "typedef unsigned char boolean;\n"}, {"a.c", "void welcome(new_game) boolean new_game; { }\n"}},
     "\n/* a.c */\nvoid welcome _P((boolean new_game));\n\n/* types.h */\n"},
    {"LearntFromATypeFile", {"-T", "types.h", "-n", "a.c"}, "",
     {{"types.h", "typedef unsigned char boolean;\nint helper(int a) { }\n"},
      {"a.c", "void welcome(new_game) boolean new_game; { }\n"}},
     with_macro_block("\n/* a.c */\n/*       1 */ void welcome _P((int new_game));\n")},
    {"TypeFilesInOrder", {"-zT", "a.h", "-T", "b.h"}, "typedef xchar *p;\nf(a, b) xchar a; p b; { }\n",
     {{"a.h", "typedef char schar;\n"}, {"b.h", "typedef schar xchar;\n"}}, "int f _P((int a, p b));\n"},
    {"TypeFileEndsItsGroup", {"-Tz", "types.h"}, "f(a) B a; { }\n", {{"types.h", "typedef short B;\n"}},
     with_macro_block("int f _P((int a));\n")},
    {"TypeFileMissing", {"-T", "missing.h", "a.c"}, "", {{"a.c", "int f(int a) { }\n"}}, "",
     "missing.h: No such file or directory\n", 1},
    {"TypeFileUnreadable", {"-T", "/proc/self/mem"}, "int f(int a) { }\n", {}, "",
     "/proc/self/mem: Input/output error\n", 1},
    {"TypeFileAtTheEnd", {"-T"}, "int f(int a) { }\n", {}, "", usage_text(), 1},
};

// The file rows depend on order: types.h before a.c turns boolean into int, and after it leaves
// boolean as written. A -T file only teaches names, so its helper function and its header comment
// do not appear. In "-zT" the z counts, but in "-Tz" the T ends the group and the macro block is
// still printed. A type file that cannot be opened or read ends the run with status 1 and no
// output, even when the source itself is fine. The /proc/self/mem row relies on Linux, where that
// file opens but reading its start fails.
INSTANTIATE_TEST_SUITE_P(Typedefs, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
