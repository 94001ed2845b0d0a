// What stands at file level without being a definition: macro calls without ";" and prototypes
// that end in a macro, glued onto the definition after them; array sizes; macro calls in a return
// type; statements of a body the reader lost track of.

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

const std::string F = "int f _P((int a));\n";

const Case CASES[] = {
    // A call glued onto the next definition: the call prints nothing, the definition is found.
    {"GluedCall", {"-z"}, "libc_hidden_def (x)\nint f (int a) { }\n", {}, F},
    {"TwoGluedCalls", {"-z"}, "libc_hidden_def (x)\nweak_alias (a, b)\nint f (int a) { }\nint g(int b) { }\n", {},
     F + "int g _P((int b));\n"},
    {"GluedCallWithStorageWord", {"-z", "-s"},
     "__libc_lock_define_initialized (static, lock)\nstatic void init (void) { }\n", {},
     "static void init _P((void));\n"},
    {"PrototypeEndingInAMacro", {"-z"}, "int f (int) __THROW;\nint g (char *s) { }\n", {}, "int g _P((char *s));\n"},
    {"GluedOntoNamesInParentheses", {"-z"}, "weak_alias (a, b)\nint M_DECL_FUNC (cabs) (double z) { }\n", {},
     "int M_DECL_FUNC (cabs ) _P((double z));\n"},
    {"GluedLineNumbers", {"-z", "-n"},
     "libc_hidden_def (x)\nint\nf (int a)\n{ }\n_syscall3 (int, write, int, fd)\n\nstatic\nint g (void) { }\n", {},
     "/*       3 */ int f _P((int a));\n"},
    {"GluedLineNumbersWithStatic", {"-z", "-n", "-s"},
     "libc_hidden_def (x)\nint\nf (int a)\n{ }\n_syscall3 (int, write, int, fd)\n\nstatic\nint g (void) { }\n", {},
     "/*       3 */ int f _P((int a));\n/*       8 */ static int g _P((void));\n"},
    // A glued old-style definition is found, with or without declarations: with them, its first
    // declaration, which binds none of the call's names, shows that the call's list was none.
    {"GluedOldStyleWithoutDeclarations", {"-z"}, "libc_hidden_def (x)\nint f (a, b) { }\n", {},
     "int f _P((int a, int b));\n"},
    {"GluedOldStyleWithDeclarations", {"-z"}, "libc_hidden_def (x)\nint f (a) int a; { }\nint g(int b) { }\n", {},
     "int f _P((int a));\nint g _P((int b));\n"},
    // Shapes that read as before: no group at the end, or a single word before it.
    {"VarargsIdiom", {"-z"}, "f(a, va_alist) int a; va_dcl { }\n", {}, "int f _P((int a, int va_alist));\n"},
    {"AttributeMacroAfterTheList", {"-z"}, "int f (size_t n) __nonnull (1) { }\n", {}, "int f _P((size_t n));\n"},
    {"StructureAmongDeclarations", {"-z"}, "f(p) struct { int x; } *p; { }\n", {}, "int f _P((int p));\n"},
    {"FunctionPointerDeclaredLast", {"-z"}, "f(fp) int (*fp)() { }\n", {}, "int f _P((int fp));\n"},
    {"HeadersInConditionalArms", {"-z", "-n"}, "#ifdef __STDC__\nint f(int a)\n#else\nint f(a)\n#endif\n{ }\n", {},
     "/*       2 */ int f _P((int a));\n"},
    {"OpenDeclarationOf256Words", {"-z"}, "M (x)\n" + repeated("w ", 250) + "int f (int a) { }\n", {},
     repeated("w ", 250) + "int f _P((int a));\n"},
    {"OpenDeclarationOfMoreThan256Words", {"-z"}, "M (x)\n" + repeated("w ", 251) + "int f (int a) { }\n", {},
     "int M _P((int x));\n"},
    {"MillionCallsInARow", {"-z"}, repeated("libc_hidden_def (x)\n", 1000000) + "int f(int a) { }\n", {},
     "int libc_hidden_def _P((int x));\n"},
    {"HundredThousandGluedDefinitions", {"-z"}, repeated("weak_alias (a, b) int g(int b) { }\n", 100000), {},
     repeated("int g _P((int b));\n", 100000)},

    // A "(" in an array size.
    {"ArraySizeBeforeNewStyle", {"-z"}, "static char buf[sizeof (X) + 20];\nint f(int a) { }\n", {}, F},
    {"ArraySizeBeforeOldStyle", {"-z"}, "char buf[sizeof (struct x) * N (2)];\nf(a) int a; { }\n", {}, F},
    {"ArraysOfArrays", {"-z"}, "int t[2][f(3)] = { 0 };\nint m[N][M(4)];\nint f(int a) { }\n", {}, F},
    {"ArrayClosedBeforeTheList", {"-z"}, "int (*f(int a))[3] { }\nint g(int a[N(2)]) { }\n", {},
     "int g _P((int a[N (2 )]));\n"},

    // A macro call in the return type.
    {"MacroInTheReturnType", {"-z", "-n"}, "ElfW(Addr)\npltenter (ElfW(Sym) *sym, int n) { }\n", {},
     "/*       1 */ ElfW (Addr )pltenter _P((ElfW (Sym )*sym, int n));\n"},
    {"MacroInTheReturnTypeOptions", {"-z", "-x", "-A"}, "ElfW(Addr) pltenter (ElfW(Sym) *sym) { }\n", {},
     "ElfW (Addr )pltenter(ElfW (Sym )*);\n"},
    {"MacroInTheReturnTypeStatic", {"-z", "-s", "-e"},
     "static ElfW(Addr) pltenter (ElfW(Sym) *sym) { }\nTYPE(x) f (void) { }\n", {},
     "static ElfW (Addr )pltenter _P((ElfW (Sym )*sym));\nextern TYPE (x )f _P((void));\n"},
    {"ListOfTwoWordsIsNoReturnType", {"-z"}, "ElfW(long Addr) pltenter (ElfW(Sym) *sym) { }\n", {},
     "int ElfW _P((long Addr));\n"},
    {"DeclaredListIsNoReturnType", {"-z"}, "f(a) int a; g (int b) { }\n", {}, F},

    // Statement keywords are never function names.
    {"IfAtFileLevel", {"-z"}, "if (!wizard) {\n  x();\n}\nint f(int a) { }\n", {}, F},
    {"EveryStatementKeyword", {"-z"},
     "if (a) b(); else if (c) d();\nwhile (x) y();\nfor (i = 0; i < n; i++) { }\ndo { } while (a);\n"
     "switch (c) { }\ncase (1): x;\ndefault (2);\nreturn (0);\ngoto (l);\nbreak (x);\ncontinue (x);\n"
     "sizeof (x);\nint f(int a) { }\n",
     {}, F},
    {"KeywordsLaterInTheStatement", {"-z"}, "}\nreturn (x);\nint f(int a) { }\n", {}, F},
    {"OtherWordsStayNames", {"-z"}, "int inline(int a) { }\nint entry(int a) { }\nint asm(int a) { }\n", {},
     "int inline _P((int a));\nint entry _P((int a));\nint asm _P((int a));\n"},
};

INSTANTIATE_TEST_SUITE_P(FileLevel, EndToEnd, testing::ValuesIn(CASES), case_name);

// Words read again after a glued call are read as the same words are straight from the input: the
// look-ahead after "extern", extension words, and the empty word of a NUL byte among them. Each
// row is run with -z -s, and again with -n -e -x -A.
struct ReadAgain {
  std::string name;
  std::string input;
  std::string out;         // with -z -s
  std::string out_others;  // with -z -s -n -e -x -A
};

const ReadAgain READ_AGAIN[] = {
    {"Extern", "libc_hidden_def (x)\nextern int f (int a) { }\n", "extern int f _P((int a));\n",
     "/*       2 */ extern int f(int);\n"},
    {"ExternPointer", "weak_alias (a, b) extern char *i (char *s) { }\n", "extern char *i _P((char *s));\n",
     "/*       1 */ extern char *i(char *);\n"},
    {"ExternAsTheName", "M (y) struct s extern (int a) { }\n", "struct s extern _P((int a));\n",
     "/*       1 */ struct s extern(int);\n"},
    {"BareExtensionWord", "M(x) __declspec S(int a) { }\n", "__declspec S _P((int a));\n",
     "/*       1 */ extern __declspec S(int);\n"},
    {"ExtensionWordInTheList", "ElfW(Addr) f(__attribute__) { }\n", "ElfW (Addr )f _P((int __attribute__));\n",
     "/*       1 */ extern ElfW (Addr )f(int );\n"},
    {"NulInAGroup", std::string("W(r) c(()\0()) { }\n", 18), "W (r )c _P((()()));\n",
     "/*       1 */ extern W (r )c(()());\n"},
    {"NulAsTheList", std::string("M (x)\nint f(\0) { }\n", 19), "int f _P((int ));\n",
     "/*       2 */ extern int f(int );\n"},
    {"NulInAnInnerGroup", std::string("M (x)\nint g(int (\0)) { }\n", 25), "int g _P((int ()));\n",
     "/*       2 */ extern int g(int ());\n"},
    {"NulAfterAName", std::string("M (x)\nint f(int a\0) { }\n", 24), "int f _P((int a ));\n",
     "/*       2 */ extern int f(int a );\n"},
};

std::vector<Case> read_again_cases() {
  std::vector<Case> cases;
  for (const ReadAgain& row : READ_AGAIN) {
    cases.push_back(Case{row.name, {"-z", "-s"}, row.input, {}, row.out});
    cases.push_back(Case{row.name + "WithOtherOptions", {"-z", "-s", "-n", "-e", "-x", "-A"}, row.input, {},
                         row.out_others});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ReadAgain, EndToEnd, testing::ValuesIn(read_again_cases()), case_name);

}  // namespace
