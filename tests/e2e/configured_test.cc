// Configured conditionals: with -D or -U, each arm's condition decides whether it is read.

#include "e2e/harness.h"

namespace {

// Expected results are put together from F and G. F or G alone means that one arm was chosen; F +
// G means that the condition could not be decided and both arms were read, in the order of the
// text.
const std::string F = "int f _P((int a));\n";
const std::string G = "int g _P((int b));\n";
// Shows whether X holds where the text is read. In DefinesEndWithTheirFile a.c puts "#define X 1"
// before it and yields f, while b.c has the same text without the define and yields g: X is gone
// by then and counts as 0, not as undecided.
const std::string F_OR_G = "#if X\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n";

// Every arm opens one brace and the single "}" after "#endif" closes it, so exactly one arm may be
// read. LEVEL=2 fails "> 2", meets "== 2" and gives g; 3 gives f. Undefined, LEVEL counts as 0 and
// the last arm is read, a bare block that defines nothing.
const std::string LEVELS =
    "#if LEVEL > 2\nint f(int a) {\n#elif LEVEL == 2\nint g(int b) {\n#else\n{\n#endif\n}\n";
// With A defined and B undefined the first two arms fail. C is named by no option, which makes it
// undefined, so "#elifndef C" holds and h is read. The "{" in the last arm is never closed, so
// reading that arm by mistake would leave a block open.
const std::string DEFINED_CHAIN =
    "#ifndef A\nint f(int a) { }\n#elifdef B\nint g(int b) { }\n#elifndef C\nint h(int c) { }\n#else\n{\n#endif\n";

// The rows at the end add two fields, the expected error text and exit status: a bad "-D" or "-U"
// argument prints the usage text, no output, and ends with 1. Limits are tested from both sides:
// "1+" 2047 times and a "0" make 4095 tokens, which are evaluated and choose f; one more "1+"
// makes 4097, and both arms are read.
const Case CASES[] = {
    // The arm whose condition holds is read; the others are passed over, braces and all.
    {"Levels", {"-z", "-D", "LEVEL=2"}, LEVELS, {}, G},
    {"LevelsHigher", {"-z", "-DLEVEL=3"}, LEVELS, {}, F},
    {"LevelsUndefined", {"-z", "-U", "LEVEL"}, LEVELS, {}, ""},
    {"DefinedChain", {"-z", "-D", "A", "-U", "B"}, DEFINED_CHAIN, {}, "int h _P((int c));\n"},
    {"AttachedArguments", {"-zDA", "-sUB"}, DEFINED_CHAIN, {}, "int h _P((int c));\n"},
    {"NameAloneMeansOne", {"-z", "-DX"}, "#if X == 1\nint f(int a) { }\n#endif\n", {}, F},
    {"EmptyValue", {"-z", "-DX="}, "#if X\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {}, F + G},
    {"LaterOptionsWin", {"-z", "-DX", "-UX"}, F_OR_G, {}, G},
    {"FunctionLikeMacroIsNoValue", {"-z", "-DY"}, "#define F(x) x\n#if F(1)\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n",
     {}, F + G},
    {"MacrosDefinedInTheFile", {"-z", "-DY"},
     "#define X 2\n#if X == 2\nint f(int a) { }\n#endif\n#undef X\n#ifdef X\nint g(int b) { }\n#endif\n", {}, F},
    {"DefineInAnUnknownArm", {"-z", "-DY"},
     "#if HAS(x)\n#define M 1\n#endif\n#ifdef M\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {}, F + G},
    {"DefineInAnArmAfterAnUnknownOne", {"-z", "-DY"},
     "#if HAS(x)\n#elif 1\n#define M 1\n#endif\n#if M\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {},
     F + G},
    {"DefineInAKnownArm", {"-z", "-DY"},
     "#if Y\n#define M 1\n#else\n#define M 2\n#endif\n#if M == 1\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {},
     F},
    {"ElifChain", {"-z", "-n", "-DV=3"},
     "#if V == 1\nint f(int a) { }\n#elif V == 2\nint g(int b) { }\n#elif V == 3\nint h(int c) { }\n#elif V == 3\n"
     "int k(int d) { }\n#else\nint m(int e) { }\n#endif\nint last(void) { }\n",
     {}, "/*       6 */ int h _P((int c));\n/*      12 */ int last _P((void));\n"},
    {"ElifAfterAnUnknownArm", {"-z", "-DY"},
     "#if U(1)\nint f(int a) { }\n#elif 0\nint g(int b) { }\n#else\nint h(int c) { }\n#endif\n", {},
     F + "int h _P((int c));\n"},
    {"ConditionalsInAPassedOverArm", {"-z", "-UX"},
     "#ifdef X\n# if 1\nint f(int a) { }\n# else\n# define M\n# endif\n#else\n# ifndef M\nint g(int b) { }\n# endif\n#endif\n", {},
     G},
    {"ZeroAndOneAreConditionsLikeAnyOther", {"-z", "-DY"},
     "#if 00\nint f(int a) { }\n#elif (0)\nint g(int b) { }\n#elif 1\nint h(int c) { }\n#endif\n", {},
     "int h _P((int c));\n"},
    {"OpenBlockRuleComesFirst", {"-z", "-DX"},
     "int f(int a)\n{\n#if Y\n  if (a) {\n#elif X\n  while (a) {\n#endif\n  }\n}\nint g(int b) { }\n", {}, F + G},
    {"LineNumbersAcrossPassedOverArms", {"-z", "-n", "-DX"},
     "#ifndef X\nint f(int a) { }\n/* a\n   comment */\n#else\nint g(int b) { }\n#endif\nint h(void) { }\n", {},
     "/*       6 */ int g _P((int b));\n/*       8 */ int h _P((void));\n"},
    {"ConditionsWithCommentsAndContinuations", {"-z", "-DX=1"},
     "#if X /* one */ \\\n  == 1 // yes\nint f(int a) { }\n#endif\n", {}, F},
    {"DefinesEndWithTheirFile", {"-z", "-DY", "a.c", "b.c"}, "",
     {{"a.c", "#define X 1\n" + F_OR_G}, {"b.c", F_OR_G}},
     "\n/* a.c */\n" + F + "\n/* b.c */\n" + G},
    {"TypeFileConfigures", {"-z", "-D", "Z", "-T", "c.h", "a.c", "b.c"}, "",
     {{"c.h", "#ifdef Z\n#define CFG 2\n#endif\n#define GONE\n#undef GONE\ntypedef char B;\n"},
      {"a.c", "#if CFG == 2 && !defined GONE\nf(a) B a; { }\n#endif\n"},
      {"b.c", "#if CFG == 2\nint g(int b) { }\n#endif\n"}},
     "\n/* a.c */\nint f _P((int a));\n\n/* b.c */\n" + G},
    {"TypeFileConfiguresAfterTheCommandLine", {"-z", "-DCFG=1", "-T", "c.h"}, "#if CFG == 2\nint f(int a) { }\n#endif\n",
     {{"c.h", "#undef CFG\n#define CFG 2\n"}}, F},
    {"TypeFilesWithoutConfigurationDefineNothing", {"-z", "-T", "c.h"}, "#if CFG == 2\nint f(int a) { }\n#else\n{\n#endif\n",
     {{"c.h", "#define CFG 1\n"}}, F},
    {"NoConfigurationNoEvaluation", {"-z"}, "#define X 0\n#if X\nint f(int a) { }\n#endif\n#if 0\nint g(int b) { }\n#endif\n",
     {}, F},
    {"NestingPastTheLimitReadAsWithoutConfiguration", {"-z", "-DY"},
     repeated("#if 1\n", 1025) + "#ifdef NOPE\nint f(int a) { }\n#else\nint h(int c) { }\n#endif\n#if 0\n"
         "int k(int d) { }\n#endif\n" + repeated("#endif\n", 1025) + "#ifdef NOPE\nint g(int b) { }\n#endif\n",
     {}, F + "int h _P((int c));\n"},
    {"DefinePastTheLimitIsUnknown", {"-z", "-DY"},
     repeated("#if 1\n", 1025) + "#define M\n" + repeated("#endif\n", 1025) + "#ifdef M\nint f(int a) { }\n#else\n"
         "int g(int b) { }\n#endif\n",
     {}, F + G},
    {"LongCondition", {"-z", "-DX"}, "#if " + repeated("1+", 2047) + "0\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {},
     F},
    {"TooManyTokens", {"-z", "-DX"}, "#if " + repeated("1+", 2048) + "0\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n", {},
     F + G},
    {"MacroChain64Deep", {"-z", "-DM64=1"},
     [] {
       std::string text;
       // Stops at 63, whose line is "#define M63 M64". M64 gets its value from the "-DM64=1"
       // argument, so the chain begins in the file and ends on the command line.
       for (int i = 1; i < 64; ++i) {
         text += "#define M";
         text += std::to_string(i);
         text += " M";
         text += std::to_string(i + 1);
         text += "\n";
       }
       // M1 has to be followed through all the names up to M64 to become 1. The expected output is
       // f alone, so the case fails if the chain is given up on the way and the arm with g is
       // read.
       return text + "#if M1\nint f(int a) { }\n#else\nint g(int b) { }\n#endif\n";
     }(),
     {}, F},

    // Arguments.
    {"DefineAtTheEnd", {"-z", "-D"}, "", {}, "", usage_text(), 1},
    {"UndefineAtTheEnd", {"-zU"}, "", {}, "", usage_text(), 1},
    {"DefineOfNoName", {"-D", "1A"}, "", {}, "", usage_text(), 1},
    {"DefineWithBlank", {"-D", "A B"}, "", {}, "", usage_text(), 1},
    {"UndefineWithValue", {"-U", "A=1"}, "", {}, "", usage_text(), 1},
    {"EmptyDefine", {"-D", ""}, "", {}, "", usage_text(), 1},
};

// The prefix keeps these tests apart from those of the other tables run through EndToEnd:
// ElifChain, for one, is a row name in the Conditionals table too.
INSTANTIATE_TEST_SUITE_P(Configured, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
