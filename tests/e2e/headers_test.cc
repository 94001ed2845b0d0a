// Headers that today's compilers accept: implicit int written out; a prototype that ends in a
// macro, or a macro call, before an old-style definition; a macro that stands for a whole list;
// a macro that builds a definition's header. Each row runs with -z -s, and again with
// -n -e -x -A as well.

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

struct Row {
  std::string name;
  std::string input;
  std::string out;         // with -z -s
  std::string out_others;  // with -z -s -n -e -x -A
};

const Row ROWS[] = {
    // Implicit int, before the first word that gives no type, a "*" or the name.
    {"ImplicitIntAfterStatic", "static f(a) { }\n", "static int f _P((int a));\n",
     "/*       1 */ static int f(int );\n"},
    {"ImplicitIntAfterExtern", "extern g() { }\n", "extern int g _P((void));\n",
     "/*       1 */ extern int g(void);\n"},
    {"ImplicitIntBeforeAPointer", "*p() { }\n", "int *p _P((void));\n", "/*       1 */ extern int *p(void);\n"},
    {"ImplicitIntAfterStaticBeforeAPointer", "static *q() { }\n", "static int *q _P((void));\n",
     "/*       1 */ static int *q(void);\n"},
    {"ImplicitIntAfterConst", "const k() { }\n", "const int k _P((void));\n",
     "/*       1 */ extern const int k(void);\n"},
    {"TypesGivenOrPerhapsGiven", "unsigned u() { }\nFAR *w() { }\n", "unsigned u _P((void));\nFAR *w _P((void));\n",
     "/*       1 */ extern unsigned u(void);\n/*       2 */ extern FAR *w(void);\n"},

    // The first declaration binds no name of the list: the list was a prototype's, or a call's.
    {"PrototypeEndingInAMacro", "int f (int a) __THROW;\nint g(a) char a; { }\n", "int g _P((int a));\n",
     "/*       2 */ extern int g(int);\n"},
    {"PrototypeWithoutNamesEndingInAMacro", "void die(const char *) NORETURN;\nmain(ac, av) char *av[]; { }\n",
     "int main _P((int ac, char *av[]));\n", "/*       2 */ extern int main(int , char *[]);\n"},
    {"PrototypeOfATypeKeywordEndingInAMacro", "int f(int) NORETURN;\ng(c) char c; { }\n",
     "int g _P((int c));\n", "/*       2 */ extern int g(int);\n"},
    {"CallBeforeAnOldStyleDefinition", "libc_hidden_def (glob)\nvoid globfree (pglob) glob_t *pglob; { }\n",
     "void globfree _P((glob_t *pglob));\n", "/*       2 */ extern void globfree(glob_t *);\n"},
    // Read again, the definition keeps its own line: that of its list's "(".
    {"ReadAgainOnItsOwnLine", "libc_hidden_def (glob)\nvoid\nglobfree\n(pglob)\n glob_t *pglob;\n{ }\n",
     "void globfree _P((glob_t *pglob));\n", "/*       4 */ extern void globfree(glob_t *);\n"},
    // As before: a declaration after one that bound a name, and a macro for the declarations.
    {"SecondDeclarationBindsNone", "f(a) int a, b; { }\n", "int f _P((int a));\n",
     "/*       1 */ extern int f(int);\n"},
    {"MacroForTheDeclarations", "pkread(S) SDEF; { }\n", "int pkread _P((int S));\n",
     "/*       1 */ extern int pkread(int );\n"},
    {"UnclosedGroupInTheDeclaration", "libc_hidden_def (glob)\nvoid globfree (pglob; { }\n",
     "int libc_hidden_def _P((int glob));\n", "/*       1 */ extern int libc_hidden_def(int );\n"},

    // A macro that stands for the whole list is written as it stands, with -x too.
    {"ListMacro", "int ch_get(VOID_PARAM) { }\nvoid init(__G) { }\n", "int ch_get _P((VOID_PARAM));\nvoid init _P((__G));\n",
     "/*       1 */ extern int ch_get(VOID_PARAM);\n/*       2 */ extern void init(__G);\n"},
    {"OneLetterStaysAParameter", "Label(L) { }\n", "int Label _P((int L));\n",
     "/*       1 */ extern int Label(int );\n"},
    {"ListMacroDeclaredIsAParameter", "int f(ARGS) long ARGS; { }\n", "int f _P((long ARGS));\n",
     "/*       1 */ extern int f(long);\n"},

    // A macro that builds the header: no prototype, and the body is passed over.
    {"HeaderMacro", "DEFINE_VARARGS_FN(Msg) { x(); }\nNSS_DECLARE_MODULE_FUNCTIONS (compat) { }\nint h(void) { }\n",
     "int h _P((void));\n", "/*       3 */ extern int h(void);\n"},
    {"HeaderMacroWithAWordBefore", "static DEFINE_FN(Msg) { }\n", "static int DEFINE_FN _P((int Msg));\n",
     "/*       1 */ static int DEFINE_FN(int );\n"},
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Row& row : ROWS) {
    all.push_back(Case{row.name, {"-z", "-s"}, row.input, {}, row.out});
    all.push_back(Case{row.name + "WithOtherOptions", {"-z", "-s", "-n", "-e", "-x", "-A"}, row.input, {},
                       row.out_others});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Headers, EndToEnd, testing::ValuesIn(cases()), case_name);

}  // namespace
