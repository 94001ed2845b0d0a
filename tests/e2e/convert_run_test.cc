// The conversion of a whole run (--convert): declarations made to agree with the converted
// definitions, prototypes written for what is called above its definition, implicit int written
// out, and what cannot be done safely left with its reason.

#include <string>

#include "e2e/harness.h"

namespace {

const std::string C = "--convert";

std::string left(const std::string& file, const std::string& line, const std::string& name,
                 const std::string& reason) {
  return file + ":" + line + ": " + name + ": declaration left as it is: " + reason + "\n";
}

const Case CASES[] = {
    // "()" gets the definition's types, without names; "(void)" for none; each declarator on its
    // own; pointer returns keep their declarator; implicit int is written out.
    {"EmptyParenthesesGetTheTypes", {C, "h.h", "a.c"}, "",
     {{"h.h", "typedef long TIME;\nint write_char();\nTIME make(), getmodified();\nchar *strsave();\nextern XT();\n"},
      {"a.c", "#include \"h.h\"\nwrite_char(fd, c) int fd; char c; { return fd + c; }\nTIME make(s) char *s; { return 0; }\n"
              "TIME getmodified(s) char *s; { return 1; }\nchar *strsave(s) char *s; { return s; }\nXT() { }\n"}},
     "typedef long TIME;\nint write_char(int, char);\nTIME make(char *), getmodified(char *);\nchar *strsave(char *);\n"
     "extern int XT(void);\n"
     "#include \"h.h\"\nint write_char(int fd, char c) { return fd + c; }\nTIME make(char *s) { return 0; }\n"
     "TIME getmodified(char *s) { return 1; }\nchar *strsave(char *s) { return s; }\nint XT() { }\n"},
    // A name in parentheses, which no macro of it takes, declares the function all the same.
    {"NameInParenthesesIsDeclared", {C, "h.h", "a.c"}, "",
     {{"h.h", "int (twice) ();\nint (thrice) (int x);\n"},
      {"a.c", "#include \"h.h\"\nint user() { return twice(3) + thrice(1); }\n"
              "int twice(x) short x; { return 2 * x; }\nint thrice(int x) { return 3 * x; }\n"}},
     "int (twice) (short);\nint (thrice) (int x);\n"
     "#include \"h.h\"\nint user() { return twice(3) + thrice(1); }\n"
     "int twice(short x) { return 2 * x; }\nint thrice(int x) { return 3 * x; }\n"},
    // Where a macro with a parameter list of the name is defined above, the parentheses are its
    // arguments: a generated parser's `YYPARSE_DECL()` stands for `yyparse(void)`, and another
    // source of the run, whose macro the run does not see, defines a function of that name.
    {"DeclarationThatIsAMacroCall", {C, "a.c", "b.c"}, "",
     {{"a.c", "#define YYPARSE_DECL() yyparse(void)\nextern int YYPARSE_DECL();\nint YYPARSE_DECL()\n{ return 0; }\n"},
      {"b.c", "#include \"b.i\"\nint YYPARSE_DECL()\n{ return 1; }\n"}},
     "#define YYPARSE_DECL() yyparse(void)\nextern int YYPARSE_DECL();\nint YYPARSE_DECL()\n{ return 0; }\n"
     "#include \"b.i\"\nint YYPARSE_DECL()\n{ return 1; }\n",
     left("a.c", "2", "YYPARSE_DECL", "its name is a macro's")},
    // A declarator that returns a pointer to a function gets the types in its inner parentheses.
    {"FunctionPointerReturnGetsTheTypes", {C, "a.c"}, "",
     {{"a.c", "typedef int (*sig_t)();\nint (*signal())();\nsig_t signal(s, f) int s; sig_t f; { return f; }\n"}},
     "typedef int (*sig_t)();\nint (*signal(int, sig_t))();\nsig_t signal(int s, sig_t f) { return f; }\n"},
    // A macro of the run that stands for nothing or for a storage class gives no type: "int" is
    // written after it. One that stands for a type in another arm may give it.
    {"ImplicitIntAfterAStorageClassMacro", {C, "h.h", "a.c"}, "",
     {{"h.h", "#define PUBLIC\n#define PRIVATE static\n#define EXTERN extern\n#ifdef BIG\n#define WORD long\n#else\n"
              "#define WORD\n#endif\nEXTERN run();\n"},
      {"a.c", "#include \"h.h\"\nPRIVATE helper();\nPUBLIC run(n) char n; { return helper(); }\n"
              "PRIVATE helper() { return 0; }\nWORD size(n) int n; { return n; }\n"}},
     "#define PUBLIC\n#define PRIVATE static\n#define EXTERN extern\n#ifdef BIG\n#define WORD long\n#else\n"
     "#define WORD\n#endif\nEXTERN int run(char);\n"
     "#include \"h.h\"\nPRIVATE int helper(void);\nPUBLIC int run(char n) { return helper(); }\n"
     "PRIVATE int helper() { return 0; }\nWORD size(int n) { return n; }\n"},
    // Nor does a type keyword that a macro takes away: the "int" written would go with it, or
    // follow "char" where the macro is not defined.
    {"TypeKeywordThatAMacroTakesAway", {C, "h.h", "a.c"}, "",
     {{"h.h", "#define int\n#ifdef K\n#define char\n#endif\n"},
      {"a.c", "int v(u) short u; { return u; }\nchar c(u) short u; { return u; }\n"}},
     "#define int\n#ifdef K\n#define char\n#endif\n"
     "int v(short u) { return u; }\nchar c(short u) { return u; }\n"},
    // A prototype written with the promoted type gets the narrow one, its names kept.
    {"PromotedTypeGetsTheNarrowOne", {C, "h.h", "a.c"}, "",
     {{"h.h", "char lowc(int);\ndouble scaled(int n, double x);\nint same(int);\n"},
      {"a.c", "char lowc(sym) char sym; { return sym; }\ndouble scaled(n, x) short n; float x; { return n * x; }\n"
              "int same(c) int c; { return c; }\n"}},
     "char lowc(char);\ndouble scaled(short n, float x);\nint same(int);\n"
     "char lowc(char sym) { return sym; }\ndouble scaled(short n, float x) { return n * x; }\nint same(int c) { return c; }\n"},
    // So does one that a macro of the run stands for, where it has one definition; not one that
    // stands for float in one arm and double in another.
    {"PromotedTypeOfAMacro", {C, "h.h", "a.c"}, "",
     {{"h.h", "#define REAL float\n#ifdef BIG\n#define WIDE double\n#else\n#define WIDE float\n#endif\n"
              "double area(double r);\ndouble span(double w);\n"},
      {"a.c", "#include \"h.h\"\ndouble area(r) REAL r; { return r * r; }\ndouble span(w) WIDE w; { return w; }\n"}},
     "#define REAL float\n#ifdef BIG\n#define WIDE double\n#else\n#define WIDE float\n#endif\n"
     "double area(REAL r);\ndouble span(double w);\n"
     "#include \"h.h\"\ndouble area(REAL r) { return r * r; }\ndouble span(w) WIDE w; { return w; }\n",
     "a.c:3: span: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // _Bool is as narrow as char: a "()" declaration gets it, and so does one that gives int.
    {"BoolIsNarrow", {C, "h.h", "a.c"}, "",
     {{"h.h", "int flag();\nint twice(int);\n"},
      {"a.c", "#include \"h.h\"\nflag(b) _Bool b; { return b; }\ntwice(b) _Bool b; { return 2 * b; }\n"}},
     "int flag(_Bool);\nint twice(_Bool);\n"
     "#include \"h.h\"\nint flag(_Bool b) { return b; }\nint twice(_Bool b) { return 2 * b; }\n"},
    // At the start of a block inside a body too.
    {"DeclarationInABody", {C, "a.c"}, "",
     {{"a.c", "struct inode { int n; };\nint use()\n{\n    extern struct inode *get_inode();\n    int x = 0;\n"
              "    return get_inode(3) != 0;\n}\nstruct inode *get_inode(n) short n; { return 0; }\n"}},
     "struct inode { int n; };\nint use()\n{\n    extern struct inode *get_inode(short);\n    int x = 0;\n"
     "    return get_inode(3) != 0;\n}\nstruct inode *get_inode(short n) { return 0; }\n"},
    // In a body, a macro that stands for nothing is none of a declaration's names: after it, a
    // name and its parentheses are a call, into which nothing is written, and which counts.
    {"CallAfterAMacroThatStandsForNothing", {C, "a.c"}, "",
     {{"a.c", "#define CTX_STORE\nstatic void init(char *p) { }\nint user(p) char *p;\n{\n    CTX_STORE init(p);\n"
              "    CTX_STORE twice(3);\n    return 0;\n}\nstatic twice(x) short x; { return 2 * x; }\n"}},
     "#define CTX_STORE\nstatic void init(char *p) { }\nstatic int twice(short);\nint user(char *p)\n{\n"
     "    CTX_STORE init(p);\n    CTX_STORE twice(3);\n    return 0;\n}\nstatic int twice(short x) { return 2 * x; }\n"},
    // A header's typedef names open declarations in the bodies of every source after it; a
    // source's own are not known in another, where the name may be a function's.
    {"TypedefNamesOfAnotherSource", {C, "h.h", "a.c", "b.c"}, "",
     {{"h.h", "typedef long TIME;\n"},
      {"a.c", "#include \"h.h\"\ntypedef char *pointer;\nstatic pointer last;\n"},
      {"b.c", "#include \"h.h\"\nstatic void pointer();\nint use(data, ul) long data, ul;\n{\n    TIME make();\n"
              "    pointer(data, ul);\n    return make(1) > 0;\n}\nstatic void pointer(p, d) long p, d; { }\n"
              "TIME make(n) short n; { return n; }\n"}},
     "typedef long TIME;\n#include \"h.h\"\ntypedef char *pointer;\nstatic pointer last;\n"
     "#include \"h.h\"\nstatic void pointer(long, long);\nint use(long data, long ul)\n{\n    TIME make(short);\n"
     "    pointer(data, ul);\n    return make(1) > 0;\n}\nstatic void pointer(long p, long d) { }\n"
     "TIME make(short n) { return n; }\n"},
    // A typedef of a function type declares a type: another program of the run may define a
    // function of its name.
    {"TypedefOfAFunctionType", {C, "h.h", "a.c", "b.c"}, "",
     {{"h.h", "typedef int handler();\nextern handler *on_key;\n"},
      {"a.c", "#include \"h.h\"\nint beep() { return 7; }\nhandler *on_key = beep;\n"},
      {"b.c", "handler(n) short n; { return n; }\n"}},
     "typedef int handler();\nextern handler *on_key;\n"
     "#include \"h.h\"\nint beep() { return 7; }\nhandler *on_key = beep;\n"
     "int handler(short n) { return n; }\n"},
    // Nor are its macros: a use of a header's macro that calls a function named like another
    // source's macro calls that function.
    {"MacroNamesOfAnotherSource", {C, "m.c", "h.h", "a.c"}, "",
     {{"m.c", "#define fail(c) my_fail(c)\nint my_fail(int c) { return c; }\n"},
      {"h.h", "#define CHECK(c) fail(c)\n"},
      {"a.c", "#include \"h.h\"\nint use() { return CHECK(1); }\nfail(c) char c; { return c; }\n"}},
     "#define fail(c) my_fail(c)\nint my_fail(int c) { return c; }\n#define CHECK(c) fail(c)\n"
     "#include \"h.h\"\nint fail(char);\nint use() { return CHECK(1); }\nint fail(char c) { return c; }\n"},
    // A word alone on its line at a statement's start is a macro's that makes a statement of its
    // own (`Py_BEGIN_ALLOW_THREADS`), not the type of a declaration on the next line.
    {"MacroOnALineOfItsOwnBeforeACall", {C, "a.c"}, "",
     {{"a.c", "static void lock(void) { }\nint run()\n{\n    BEGIN_THREADS\n    lock();\n    return 0;\n}\n"}},
     "static void lock(void) { }\nint run()\n{\n    BEGIN_THREADS\n    lock();\n    return 0;\n}\n"},
    // What is called above its definition, with no declaration in scope, gets its prototype on a
    // line of its own before the first definition that calls it, directly or through a macro,
    // and before the comments right above that one, which go with it (a blank line parts them).
    {"PrototypeBeforeTheFirstCall", {C, "a.c"}, "",
     {{"a.c", "#define putchar(c) write_char(1, (c))\n/* first */\n/**/\nint user()\n{\n    putchar('x');\n"
              "    return twice(3);\n}\n// notes\n\n// on more\nint more() { return again(1); }\n"
              "write_char(fd, c) int fd; char c; { return fd + c; }\n"
              "static twice(x) short x; { return 2 * x; }\nagain(c) char c; { return c; }\n"}},
     "#define putchar(c) write_char(1, (c))\nint write_char(int, char);\nstatic int twice(short);\n/* first */\n/**/\n"
     "int user()\n{\n    putchar('x');\n    return twice(3);\n}\n// notes\n\nint again(char);\n// on more\n"
     "int more() { return again(1); }\nint write_char(int fd, char c) { return fd + c; }\n"
     "static int twice(short x) { return 2 * x; }\nint again(char c) { return c; }\n"},
    // Where the first caller stands in a conditional and a later one does not, the prototype
    // goes before the conditional's "#if" line, indented as that line, where both see it; where the
    // later one stands in another arm of the same conditional too. The guard is shared by all.
    {"PrototypeOutsideTheFirstCallersConditional", {C, "a.h"}, "",
     {{"a.h", "#ifndef A_H\n#define A_H\n  #ifdef DEBUG\nint dbg() { return twice(1) + thrice(1); }\n#else\n"
              "int quiet() { return thrice(2); }\n#endif\nint user() { return twice(2); }\n"
              "twice(x) short x; { return 2 * x; }\nthrice(x) short x; { return 3 * x; }\n#endif\n"}},
     "#ifndef A_H\n#define A_H\n  int twice(short);\n  int thrice(short);\n  #ifdef DEBUG\n"
     "int dbg() { return twice(1) + thrice(1); }\n#else\n"
     "int quiet() { return thrice(2); }\n#endif\nint user() { return twice(2); }\n"
     "int twice(short x) { return 2 * x; }\nint thrice(short x) { return 3 * x; }\n#endif\n"},
    // Where that conditional opens inside a statement, no line before it is between statements:
    // the definition stays in old style.
    {"FirstCallersConditionalOpensInAStatement", {C, "a.c"}, "",
     {{"a.c", "int v = 1\n#ifdef X\n+ 1;\nint dbg() { return twice(1); }\n#else\n;\n#endif\n"
              "int user() { return twice(2); }\ntwice(x) short x; { return 2 * x; }\n"}},
     "int v = 1\n#ifdef X\n+ 1;\nint dbg() { return twice(1); }\n#else\n;\n#endif\n"
     "int user() { return twice(2); }\ntwice(x) short x; { return 2 * x; }\n",
     "a.c:9: twice: left in old style: called above it in conditional arms, from a conditional that opens inside a "
     "statement\n"},
    // A header included inside that conditional declares the function for the first caller
    // alone: the prototype is written all the same.
    {"HeaderIncludedInTheFirstCallersConditional", {C, "d.h", "a.c"}, "",
     {{"d.h", "int twice(short);\n"},
      {"a.c", "#ifdef DEBUG\n#include \"d.h\"\nint dbg() { return twice(1); }\n#endif\n"
              "int user() { return twice(2); }\ntwice(x) short x; { return 2 * x; }\n"}},
     "int twice(short);\nint twice(short);\n#ifdef DEBUG\n#include \"d.h\"\nint dbg() { return twice(1); }\n#endif\n"
     "int user() { return twice(2); }\nint twice(short x) { return 2 * x; }\n"},
    // The last word of a comment before a "(" on the next line is no call of it.
    {"WordOfACommentBeforeAParenthesis", {C, "a.c"}, "",
     {{"a.c", "int f(a, b) int a, b;\n{\n  if (a &&  // see g\n      (b || a)) return 2;\n  return g(a, b);\n}\n"
              "int g(a, b) int a, b; { return a + b; }\n"}},
     "int g(int, int);\nint f(int a, int b)\n{\n  if (a &&  // see g\n      (b || a)) return 2;\n  return g(a, b);\n}\n"
     "int g(int a, int b) { return a + b; }\n"},
    // A prototype's line ends as the line it stands before does: a file written with "\r\n"
    // stays so.
    {"PrototypeLineInAFileOfCarriageReturns", {C, "a.c"}, "",
     {{"a.c", "int f()\r\n{\r\n  return g(1);\r\n}\r\ng(c) char c; { return c; }\r\n"}},
     "int g(char);\r\nint f()\r\n{\r\n  return g(1);\r\n}\r\nint g(char c) { return c; }\r\n"},
    {"DeclaredAboveNeedsNoPrototype", {C, "a.c"}, "",
     {{"a.c", "int g();\nint f() { return g('a'); }\ng(c) char c; { return c; }\n"}},
     "int g(char);\nint f() { return g('a'); }\nint g(char c) { return c; }\n"},
    // Before the macro call glued onto the calling definition, which goes with it.
    {"PrototypeBeforeAGluedCall", {C, "a.c"}, "",
     {{"a.c", "weak_alias (a, b)\nint f(x) { return h(x); }\nh(c) char c; { return c; }\n"}},
     "int h(char);\nweak_alias (a, b)\nint f(int x) { return h(x); }\nint h(char c) { return c; }\n"},
    // After the declaration of a type its prototype names; where no place comes before the first
    // call, the definition stays in old style.
    {"PrototypeAfterItsTypes", {C, "a.c"}, "",
     {{"a.c", "struct point { int x; };\nint f() { struct point p; return norm(&p); }\nnorm(p) struct point *p; { return p->x; }\n"}},
     "struct point { int x; };\nint norm(struct point *);\nint f() { struct point p; return norm(&p); }\n"
     "int norm(struct point *p) { return p->x; }\n"},
    // A macro between the "*" and the name, as glibc's internal_function: the prototype reads as
    // one, so the next run finds the function declared. One whose head a declaration cannot hold
    // ("$" is no letter here) is not written.
    {"PrototypeWithAMacroAfterTheStar", {C, "a.c"}, "",
     {{"a.c", "char *g() { return f(1); }\nchar *internal_function\nf(a)\n  char a;\n{ return 0; }\n"}},
     "char *internal_function f(char);\nchar *g() { return f(1); }\nchar *internal_function\nf(char a)\n{ return 0; }\n"},
    {"PrototypeThatWouldNotReadAsOne", {C, "a.c"}, "",
     {{"a.c", "int g() { return f$x(1); }\nint f$x(a) char a; { return a; }\n"}},
     "int g() { return f$x(1); }\nint f$x(a) char a; { return a; }\n",
     "a.c:2: x: left in old style: called above it, and its prototype would not read as one\n"},
    // A line of its own before a "#" inside a line would make a directive of the rest.
    {"CallerOpensWithAHash", {C, "a.c"}, "",
     {{"a.c", "int x; #if f(a) int a; { return g(1); }\ng(b) char b; { return b; }\n"}},
     "int x; #if f(int a) { return g(1); }\ng(b) char b; { return b; }\n",
     "a.c:2: g: left in old style: called above it from a statement that opens with a \"#\"\n"},
    // A "#" after a form feed begins no directive line, as the analysis reads it: the call
    // below is one; after a carriage return and a newline it does.
    {"FormFeedBeforeAHash", {C, "a.c"}, "",
     {{"a.c", "int main() {\n\f#if 0\n  return f('a');\n#endif\n}\nf(c) char c; { return c; }\n"
              "int h() {\r\n#if 0\n  return g('a');\n#endif\n}\ng(c) char c; { return c; }\n"}},
     "int f(char);\nint main() {\n\f#if 0\n  return f('a');\n#endif\n}\nint f(char c) { return c; }\n"
     "int h() {\r\n#if 0\n  return g('a');\n#endif\n}\nint g(char c) { return c; }\n"},
    // In a body, a declaration of a function whose type a header names (no word the run knows
    // opens it) is one by its shape; a macro that stands for the start of a statement makes a call.
    {"BodyDeclarationOfAHeadersType", {C, "a.c"}, "",
     {{"a.c", "#include <stdio.h>\nint main() { FILE *opener(); return opener(\"x\") != 0; }\n"
              "FILE *opener(s) char *s; { return 0; }\n"}},
     "#include <stdio.h>\nint main() { FILE *opener(char *); return opener(\"x\") != 0; }\n"
     "FILE *opener(char *s) { return 0; }\n"},
    {"BodyDeclarationConvertedAgain", {C, "a.c"}, "",
     {{"a.c", "#include <stdio.h>\nint main() { FILE *opener(char *); return opener(\"x\") != 0; }\n"
              "FILE *opener(char *s) { return 0; }\n"}},
     "#include <stdio.h>\nint main() { FILE *opener(char *); return opener(\"x\") != 0; }\n"
     "FILE *opener(char *s) { return 0; }\n"},
    {"StatementMacroBeforeACall", {C, "a.c"}, "",
     {{"a.c", "#define DEBUG if (debug)\nint debug;\nint main() { DEBUG flush(); return 0; }\nflush(c) char c; { return c; }\n"}},
     "#define DEBUG if (debug)\nint debug;\nint main() { DEBUG flush(); return 0; }\nflush(c) char c; { return c; }\n",
     "a.c:4: flush: left in old style: called with 0 arguments where it declares 1\n"},
    // The names of a prototype written above count as known below it, as they will be when the
    // file is converted again.
    {"TypesKnownFromAWrittenPrototype", {C, "a.c"}, "",
     {{"a.c", "#include <stdio.h>\nint main() { return show(stdout, 'x'); }\nint show();\n"
              "show(fp, c) FILE *fp; char c; { return putc(c, fp); }\n"}},
     "#include <stdio.h>\nint show(FILE *, char);\nint main() { return show(stdout, 'x'); }\nint show(FILE *, char);\n"
     "int show(FILE *fp, char c) { return putc(c, fp); }\n"},
    // A declaration of a function that a macro is named like changes nothing of what a use of
    // the macro calls: converted again (the prototype of report written), log_line stays.
    {"DeclaredLikeAMacro", {C, "a.c"}, "",
     {{"a.c", "struct entry { int n; };\n#define report(e) log_line(e, 0)\nint report(struct entry *);\n"
              "int main() { struct entry x; report(&x); return 0; }\nstruct more { int m; };\n"
              "int report(struct entry *e) { return 0; }\nlog_line(e, m) struct entry *e; struct more *m; { return 0; }\n"}},
     "struct entry { int n; };\n#define report(e) log_line(e, 0)\nint report(struct entry *);\n"
     "int main() { struct entry x; report(&x); return 0; }\nstruct more { int m; };\n"
     "int report(struct entry *e) { return 0; }\nlog_line(e, m) struct entry *e; struct more *m; { return 0; }\n",
     "a.c:7: log_line: left in old style: called above it, before a type its prototype names is declared\n"},
    // A list whose parameter opens with no word of a type declares no parameters: nothing is
    // copied from it.
    {"ListThatDeclaresNoParameters", {C, "a.c"}, "", {{"a.c", "after((1)) { }\nint after();\n"}},
     "after((1)) { }\nint after();\n", left("a.c", "2", "after", "its definition stays in old style")},
    // After a "}" that closes nothing the walk has lost its way: the analysis may read a header
    // that ends there once the declaration has a type.
    {"DeclarationAfterAStrayBrace", {C, "a.c"}, "", {{"a.c", "int after(int i) { return i; }\nF(1) }\nafter();\n"}},
     "int after(int i) { return i; }\nF(1) }\nafter();\n", left("a.c", "3", "after", "a \"}\" before it closes nothing")},
    {"NoPlaceAfterItsTypes", {C, "a.c"}, "",
     {{"a.c", "int f() { return norm(0); }\nunion ptr_union { int *p; };\nnorm(u) union ptr_union *u; { return 0; }\n"}},
     "int f() { return norm(0); }\nunion ptr_union { int *p; };\nnorm(u) union ptr_union *u; { return 0; }\n",
     "a.c:3: norm: left in old style: called above it, before a type its prototype names is declared\n"},

    // The definition in the declaration's own file counts first: programs of one tree each define
    // their own error. A header that both include sees two that disagree.
    {"TwoProgramsEachDefineError", {C, "h.h", "one.c", "two.c"}, "",
     {{"h.h", "int error();\n"},
      {"one.c", "int error();\nerror(s) char *s; { return 0; }\nint main() { return error(\"x\"); }\n"},
      {"two.c", "int error();\nerror(n, m) int n; char *m; { return n; }\nint main() { return error(1, \"x\"); }\n"}},
     "int error();\n"
     "int error(char *);\nint error(char *s) { return 0; }\nint main() { return error(\"x\"); }\n"
     "int error(int, char *);\nint error(int n, char *m) { return n; }\nint main() { return error(1, \"x\"); }\n",
     left("h.h", "1", "error", "the definitions disagree")},
    // A header included above the call, or one it includes, declares the function: no prototype
    // is written for it (the header's declaration is made to agree); one included below the call
    // does not, nor one in a conditional's arm that the call is not in, nor a declaration in an
    // arm of the header's own but for its guard, nor one no input of the run is.
    {"CalledAboveWhereAnIncludedHeaderDeclaresIt", {C, "h.h", "inc.h", "late.h", "only.h", "feat.h", "a.c"}, "",
     {{"h.h", "#ifndef H_H\n#define H_H\nextern void done();\nint shown(int c);\n#endif\n"},
      {"inc.h", "#include \"h.h\"\n"},
      {"late.h", "int later();\n"},
      {"only.h", "int rare();\n"},
      {"feat.h", "#ifndef FEAT_H\n#define FEAT_H\n#ifdef FEATURE\nint odd();\n#endif\n#endif\n"},
      {"a.c", "#include <stdio.h>\n#ifdef RARE\n#include \"only.h\"\n#endif\n#include \"inc.h\"\n#include \"feat.h\"\n"
              "int main() { shown('x'); done(1); return early() + rare('z') + odd('o'); }\n"
              "int early() { return later('y') + own(1); }\n#include \"late.h\"\n"
              "shown(c) char c; { return c; }\nvoid done(code) int code; { }\nlater(c) char c; { return c; }\n"
              "own(s) short s; { return s; }\nrare(c) char c; { return c; }\nodd(c) char c; { return c; }\n"}},
     "#ifndef H_H\n#define H_H\nextern void done(int);\nint shown(char c);\n#endif\n"
     "#include \"h.h\"\n"
     "int later(char);\n"
     "int rare(char);\n"
     "#ifndef FEAT_H\n#define FEAT_H\n#ifdef FEATURE\nint odd(char);\n#endif\n#endif\n"
     "#include <stdio.h>\n#ifdef RARE\n#include \"only.h\"\n#endif\n#include \"inc.h\"\n#include \"feat.h\"\n"
     "int early(void);\nint rare(char);\nint odd(char);\n"
     "int main() { shown('x'); done(1); return early() + rare('z') + odd('o'); }\n"
     "int later(char);\nint own(short);\nint early() { return later('y') + own(1); }\n#include \"late.h\"\n"
     "int shown(char c) { return c; }\nvoid done(int code) { }\nint later(char c) { return c; }\n"
     "int own(short s) { return s; }\nint rare(char c) { return c; }\nint odd(char c) { return c; }\n"},
    // Found beside the input that includes it, or as the one input whose name ends in the
    // header's (a directory the build names); where two inputs may be it, neither counts.
    {"IncludedHeaderInAnotherDirectory", {C, "lib/defs.h", "lib/util.h", "src/util.h", "src/main.c"}, "",
     {{"lib/defs.h", "int shown(int c);\n"},
      {"lib/util.h", "int twice();\n"},
      {"src/util.h", "int twice();\n"},
      {"src/main.c", "#include \"../lib/defs.h\"\n#include <defs.h>\n#include <util.h>\n"
                     "int main() { return shown('x') + twice(1) + ready(2); }\n#include \"util.h\"\n"
                     "shown(c) char c; { return c; }\ntwice(c) char c; { return c; }\nready(c) char c; { return c; }\n"}},
     "int shown(char c);\nint twice(char);\nint twice(char);\n"
     "#include \"../lib/defs.h\"\n#include <defs.h>\n#include <util.h>\n"
     "int twice(char);\nint ready(char);\nint main() { return shown('x') + twice(1) + ready(2); }\n#include \"util.h\"\n"
     "int shown(char c) { return c; }\nint twice(char c) { return c; }\nint ready(char c) { return c; }\n"},
    // The old-style declarations of a header's definition declare nothing to what includes it.
    {"DefinitionInAnIncludedHeader", {C, "h.h", "a.c"}, "",
     {{"h.h", "static shown(c) char c; { return c; }\n"},
      {"a.c", "#include \"h.h\"\nint main() { return twice(1); }\ntwice(c) char c; { return shown(c) * 2; }\n"}},
     "static int shown(char c) { return c; }\n"
     "#include \"h.h\"\nint twice(char);\nint main() { return twice(1); }\nint twice(char c) { return shown(c) * 2; }\n"},
    // A static function counts only in its own file.
    {"StaticFunctionInTwoFiles", {C, "h.h", "one.c", "two.c"}, "",
     {{"h.h", "int helper();\n"},
      {"one.c", "static int helper();\nstatic helper(c) char c; { return c; }\n"},
      {"two.c", "static int helper();\nstatic helper(s) short s; { return s; }\n"}},
     "int helper();\nstatic int helper(char);\nstatic int helper(char c) { return c; }\n"
     "static int helper(short);\nstatic int helper(short s) { return s; }\n"},
    // ... and in the headers it includes, which may declare it for it alone; where the files
    // that include one disagree, its declaration is left.
    {"StaticFunctionThatAHeaderDeclares", {C, "g.h", "s.h", "g.c", "one.c", "two.c"}, "",
     {{"g.h", "static int lowc();\n"},
      {"s.h", "static int helper();\n"},
      {"g.c", "#include \"g.h\"\nint use() { return lowc(65); }\nstatic int lowc(c) char c; { return c + 32; }\n"},
      {"one.c", "#include \"s.h\"\nstatic int helper(c) int c; { return c; }\n"},
      {"two.c", "#include \"s.h\"\nstatic int helper(c, d) int c, d; { return c + d; }\n"}},
     "static int lowc(char);\nstatic int helper();\n"
     "#include \"g.h\"\nint use() { return lowc(65); }\nstatic int lowc(char c) { return c + 32; }\n"
     "#include \"s.h\"\nstatic int helper(int c) { return c; }\n"
     "#include \"s.h\"\nstatic int helper(int c, int d) { return c + d; }\n",
     left("s.h", "1", "helper", "the definitions disagree")},
    // A definition that returns another type than a declaration gives is another program's: the
    // declaration goes by the one that returns its type, or is left where none does.
    {"DefinitionOfAnotherReturnType", {C, "hack.h", "hack.c", "ph.c", "x.h"}, "",
     {{"hack.h", "void findname();\n"},
      {"hack.c", "#include \"hack.h\"\nvoid findname(n, c) char *n; char c; { }\n"},
      {"ph.c", "long findname(n, p) char *n; int p; { return 0; }\nint lib1(x) int x; { return x; }\n"},
      {"x.h", "extern void lib1();\n"}},
     "void findname(char *, char);\n#include \"hack.h\"\nvoid findname(char *n, char c) { }\n"
     "long findname(char *n, int p) { return 0; }\nint lib1(int x) { return x; }\nextern void lib1();\n",
     left("x.h", "1", "lib1", "its definition returns another type")},
    // Nor is "int" written before a definition that a declaration in its file, or in a header it
    // includes, gives another type (gcc lets it go by the declaration's).
    {"ImplicitIntAgainstAVoidDeclaration", {C, "m.h", "m.c"}, "",
     {{"m.h", "void extrapolate();\nvoid undoex(int);\n"},
      {"m.c", "#include \"m.h\"\nextrapolate(pp) char *pp; { }\nundoex(int n) { }\n"}},
     "void extrapolate();\nvoid undoex(int);\n#include \"m.h\"\nextrapolate(pp) char *pp; { }\nundoex(int n) { }\n",
     left("m.h", "1", "extrapolate", "its definition returns another type") +
         left("m.h", "2", "undoex", "its definition returns another type") +
         "m.c:2: extrapolate: left in old style: a declaration of it gives another return type\n"},
    // A file that holds a class, a namespace or a template outside conditionals is C++: it is
    // left as it is, and its members are no declarations of the run's functions. A C header's
    // C++ for C++ alone keeps it C.
    {"CplusplusFileIsLeft", {C, "hm.h", "ns.h", "c.h", "r.c"}, "",
     {{"hm.h", "#ifndef HM_H\n#define HM_H\nclass HashMap {\npublic:\n  void resize ();\n};\n#endif\n"},
      {"ns.h", "namespace gold {\nvoid clear();\n}\n"},
      {"c.h", "#ifdef __cplusplus\nclass Guard { };\n#endif\nvoid clear();\n"},
      {"r.c", "void resize(n) long n; { }\nvoid clear(x) char x; { }\n"}},
     "#ifndef HM_H\n#define HM_H\nclass HashMap {\npublic:\n  void resize ();\n};\n#endif\n"
     "namespace gold {\nvoid clear();\n}\n"
     "#ifdef __cplusplus\nclass Guard { };\n#endif\nvoid clear(char);\n"
     "void resize(long n) { }\nvoid clear(char x) { }\n"},
    // A word after "()" may make the analysis read an old-style list there; with types it would
    // read otherwise.
    {"WordAfterTheEmptyList", {C, "h.h", "a.c"}, "",
     {{"h.h", "void die() NORETURN;\n"}, {"a.c", "void die(m) char *m; { }\n"}},
     "void die() NORETURN;\nvoid die(char *m) { }\n", "h.h:1: die: declaration left as it is: a word or mark follows its list\n"},
    // A macro that stands for "register" (or nothing) is a storage class, which the types leave
    // out: the header that declares the function need not know it.
    {"RegisterMacroLeftOut", {C, "config.h", "vi.h", "ex.c"}, "",
     {{"config.h", "#ifdef FAST\n# define REG register\n#else\n# define REG\n#endif\n"},
      {"vi.h", "extern char *parseptrn();\n"},
      {"ex.c", "#include \"config.h\"\n#include \"vi.h\"\nchar *parseptrn(ptrn) REG char *ptrn; { return ptrn; }\n"}},
     "#ifdef FAST\n# define REG register\n#else\n# define REG\n#endif\nextern char *parseptrn(char *);\n"
     "#include \"config.h\"\n#include \"vi.h\"\nchar *parseptrn(REG char *ptrn) { return ptrn; }\n"},
    // An attribute of a parameter is no part of its type.
    {"AttributeOfAParameter", {C, "h.h", "a.c"}, "",
     {{"h.h", "int g();\nint k();\n"},
      {"a.c", "int g(int a __attribute__((unused)), char *p) { return 0; }\n"
              "k(n) char n __attribute__((__unused__)); { return 0; }\n"}},
     "int g(int, char *);\nint k(char);\n"
     "int g(int a __attribute__((unused)), char *p) { return 0; }\n"
     "int k(char n __attribute__((__unused__))) { return 0; }\n"},
    // A word between the "*" and the name may give the type: no "int", as in the definition.
    {"WordAfterTheStarGivesNoInt", {C, "a.c"}, "", {{"a.c", "*FAR g();\n*FAR g(a) char a; { return 0; }\n"}},
     "*FAR g(char);\n*FAR g(char a) { return 0; }\n"},
    {"StandardInput", {C}, "int f();\nf(c) char c; { return c; }\nint g() { return f('a'); }\n", {},
     "int f(char);\nint f(char c) { return c; }\nint g() { return f('a'); }\n"},
    {"ConvertedAgainChangesNothing", {C, "h.h", "a.c"}, "",
     {{"h.h", "int write_char(int, char);\nchar lowc(char);\n"},
      {"a.c", "int write_char(int, char);\nint user() { return write_char(1, 'x'); }\n"
              "int write_char(int fd, char c) { return fd + c; }\nchar lowc(char sym) { return sym; }\n"}},
     "int write_char(int, char);\nchar lowc(char);\n"
     "int write_char(int, char);\nint user() { return write_char(1, 'x'); }\n"
     "int write_char(int fd, char c) { return fd + c; }\nchar lowc(char sym) { return sym; }\n"},

    // Left as they are, each with its reason.
    {"CalledWithOtherArguments", {C, "h.h", "a.c", "b.c"}, "",
     {{"h.h", "void msg();\n"},
      {"a.c", "void msg(fmt, a, b) char *fmt; long a, b; { }\n"},
      {"b.c", "#include \"h.h\"\nint f() { msg(\"one\"); return 0; }\n"}},
     "void msg();\nvoid msg(fmt, a, b) char *fmt; long a, b; { }\n#include \"h.h\"\nint f() { msg(\"one\"); return 0; }\n",
     "h.h:1: msg: declaration left as it is: its definition stays in old style\n"
     "a.c:1: msg: left in old style: called with 1 argument where it declares 3\n"},
    {"TypeNotDeclaredAbove", {C, "h.h", "a.c"}, "",
     {{"h.h", "void flush();\n"},
      {"a.c", "#include \"h.h\"\nstruct buffer { int n; };\nvoid flush(b) struct buffer *b; { }\n"}},
     "void flush();\n#include \"h.h\"\nstruct buffer { int n; };\nvoid flush(struct buffer *b) { }\n",
     left("h.h", "1", "flush", "a type its definition names is not declared above it")},
    // A call with no declaration in scope declares the function without parameter types: a
    // declaration below it cannot get a narrow type, and the definition stays in old style. A
    // header's declaration above the call covers it.
    // A declaration at the start of a block counts for the whole file, as gcc keeps it: a call
    // outside the block, below it too, declares the function again.
    {"DeclarationBelowACallThatDeclaresIt", {C, "h.h", "a.c", "b.c", "c.c", "d.c"}, "",
     {{"h.h", "extern int put();\n"},
      {"a.c", "int f() { return get('a'); }\nint g() { extern int get(); return get('b'); }\n"},
      {"b.c", "int get(c) char c; { return c; }\nint put(c) char c; { return c; }\nint set(c) char c; { return c; }\n"},
      {"c.c", "#include \"h.h\"\nint f() { return put('a'); }\nint g() { extern int put(); return put('b'); }\n"},
      {"d.c", "int f() { extern int set(); return set('a'); }\nint g() { return set('b'); }\n"}},
     "extern int put(char);\n"
     "int f() { return get('a'); }\nint g() { extern int get(); return get('b'); }\n"
     "int get(c) char c; { return c; }\nint put(char c) { return c; }\nint set(c) char c; { return c; }\n"
     "#include \"h.h\"\nint f() { return put('a'); }\nint g() { extern int put(char); return put('b'); }\n"
     "int f() { extern int set(); return set('a'); }\nint g() { return set('b'); }\n",
     left("a.c", "2", "get", "its definition stays in old style") +
         "b.c:1: get: left in old style: a call of it with no declaration in scope declares it without parameter types, "
         "which its narrow parameter types would not match\n"
         "b.c:3: set: left in old style: a call of it with no declaration in scope declares it without parameter types, "
         "which its narrow parameter types would not match\n" +
         left("d.c", "1", "set", "its definition stays in old style")},
    // A type that a header of the run declares is known below an include of it, in the header
    // that includes it too, and not above the include, nor in a file that does not include it.
    {"TypeDeclaredByAnIncludedHeader", {C, "types.h", "ext.h", "a.c", "b.c"}, "",
     {{"types.h", "typedef unsigned char uchar;\nstruct buffer { int n; };\n#define VOID_PARAM void\n"},
      {"ext.h", "#include \"types.h\"\nextern int put();\n"},
      {"a.c", "extern int flush();\n#include \"types.h\"\nextern int get(), none();\n"
              "int put(c) uchar c; { return c; }\nint get(b) struct buffer *b; { return 0; }\n"
              "int flush(b) struct buffer *b; { return 0; }\nint none(VOID_PARAM) { return 0; }\n"},
      {"b.c", "extern int get();\n"}},
     "typedef unsigned char uchar;\nstruct buffer { int n; };\n#define VOID_PARAM void\n"
     "#include \"types.h\"\nextern int put(uchar);\n"
     "extern int flush();\n#include \"types.h\"\nextern int get(struct buffer *), none(VOID_PARAM);\n"
     "int put(uchar c) { return c; }\nint get(struct buffer *b) { return 0; }\n"
     "int flush(struct buffer *b) { return 0; }\nint none(VOID_PARAM) { return 0; }\n"
     "extern int get();\n",
     left("a.c", "1", "flush", "a type its definition names is not declared above it") +
         left("b.c", "1", "get", "a type its definition names is not declared above it")},
    // A declaration left as it is agrees with a definition that keeps a narrow type only where
    // its list gives that type (in a macro's double parentheses too): else the definition stays
    // in old style, which a promoted type or "()" agrees with.
    // A macro of the file that stands for a type stands for what it names: here a union declared
    // only below (a parser that bison writes).
    {"MacroForATypeDeclaredBelow", {C, "a.c"}, "",
     {{"a.c", "#define YYSTYPE UNITSSTYPE\nint yylex();\nunion UNITSSTYPE { int n; };\n"
              "typedef union UNITSSTYPE UNITSSTYPE;\nint yylex(YYSTYPE *lvalp) { return 0; }\n"}},
     "#define YYSTYPE UNITSSTYPE\nint yylex();\nunion UNITSSTYPE { int n; };\n"
     "typedef union UNITSSTYPE UNITSSTYPE;\nint yylex(YYSTYPE *lvalp) { return 0; }\n",
     left("a.c", "2", "yylex", "a type its definition names is not declared above it")},
    {"MacroBuildsTheDeclaration", {C, "h.h", "a.c"}, "",
     {{"h.h", "int f PARAMS((int));\nint g PARAMS((char, long));\nint h PARAMS((int));\nint k PARAMS(());\n"},
      {"a.c", "#include \"h.h\"\nf(c) char c; { return c; }\ng(c, n) char c; long n; { return c; }\n"
              "h(n) int n; { return n; }\nk(c) char c; { return c; }\n"}},
     "int f PARAMS((int));\nint g PARAMS((char, long));\nint h PARAMS((int));\nint k PARAMS(());\n"
     "#include \"h.h\"\nf(c) char c; { return c; }\nint g(char c, long n) { return c; }\n"
     "int h(int n) { return n; }\nk(c) char c; { return c; }\n",
     left("h.h", "1", "f", "a macro builds it") + left("h.h", "2", "g", "a macro builds it") +
         left("h.h", "3", "h", "a macro builds it") + left("h.h", "4", "k", "a macro builds it") +
         "a.c:2: f: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"
         "a.c:5: k: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // A macro's call with the name inside builds a declaration too (`FDECL(f, (BOOLEAN_P))`), and
    // a typedef name is narrow by what it stands for, whatever order the headers come in.
    {"NameInsideAMacrosCall", {C, "align.h", "global.h", "a.c"}, "",
     {{"align.h", "typedef schar aligntyp;\n"},
      {"global.h", "#define FDECL(f, p) f p\n#define NDECL(f) f()\n#define ALIGNTYP_P int\n"
                   "typedef signed char schar;\ntypedef schar xchar;\ntypedef long MARK;\n"
                   "void FDECL(dprince, (ALIGNTYP_P));\nvoid FDECL(shk, (xchar));\nvoid FDECL(mark, (int));\n"
                   "void NDECL(moveloop);\n"},
      {"a.c", "#include \"global.h\"\n#include \"align.h\"\nvoid dprince(a) aligntyp a; { }\n"
              "void shk(x) xchar x; { }\nvoid mark(m) MARK m; { }\nvoid moveloop() { }\n"}},
     "typedef schar aligntyp;\n"
     "#define FDECL(f, p) f p\n#define NDECL(f) f()\n#define ALIGNTYP_P int\n"
     "typedef signed char schar;\ntypedef schar xchar;\ntypedef long MARK;\n"
     "void FDECL(dprince, (ALIGNTYP_P));\nvoid FDECL(shk, (xchar));\nvoid FDECL(mark, (int));\nvoid NDECL(moveloop);\n"
     "#include \"global.h\"\n#include \"align.h\"\nvoid dprince(a) aligntyp a; { }\n"
     "void shk(xchar x) { }\nvoid mark(MARK m) { }\nvoid moveloop() { }\n",
     left("global.h", "7", "dprince", "a macro builds it") + left("global.h", "8", "shk", "a macro builds it") +
         left("global.h", "9", "mark", "a macro builds it") + left("global.h", "10", "moveloop", "a macro builds it") +
         "a.c:3: dprince: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // With the type's words inside the call too.
    {"TypeWordsInsideAMacrosCall", {C, "ansi.h", "a.c"}, "",
     {{"ansi.h", "#define _PROTOTYPE(function, params) function params\n_PROTOTYPE( int lowc, (int c) );\n"
                 "_PROTOTYPE( char *strsave, (char *s) );\n_PROTOTYPE( int same, (char c) );\n"},
      {"a.c", "#include \"ansi.h\"\nint lowc(c) char c; { return c; }\nchar *strsave(s) char *s; { return s; }\n"
              "int same(c) char c; { return c; }\n"}},
     "#define _PROTOTYPE(function, params) function params\n_PROTOTYPE( int lowc, (int c) );\n"
     "_PROTOTYPE( char *strsave, (char *s) );\n_PROTOTYPE( int same, (char c) );\n"
     "#include \"ansi.h\"\nint lowc(c) char c; { return c; }\nchar *strsave(char *s) { return s; }\n"
     "int same(char c) { return c; }\n",
     left("ansi.h", "2", "lowc", "a macro builds it") + left("ansi.h", "3", "strsave", "a macro builds it") +
         left("ansi.h", "4", "same", "a macro builds it") +
         "a.c:2: lowc: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // Macros and typedef names that stand for a type are spelt out: "bool" and "phbool" are one
    // type, BOOLEAN_P's "int" is no "boolean".
    {"MacroForATypeInAPrototype", {C, "h.h", "a.c"}, "",
     {{"h.h", "#define bool char\n#define phbool char\n#define BOOLEAN_P int\ntypedef signed char boolean;\n"
              "void see(bool);\nchar *hist(BOOLEAN_P);\n"},
      {"a.c", "#include \"h.h\"\nvoid see(f) phbool f; { }\nchar *hist(b) boolean b; { return 0; }\n"}},
     "#define bool char\n#define phbool char\n#define BOOLEAN_P int\ntypedef signed char boolean;\n"
     "void see(bool);\nchar *hist(BOOLEAN_P);\n"
     "#include \"h.h\"\nvoid see(phbool f) { }\nchar *hist(b) boolean b; { return 0; }\n",
     "a.c:3: hist: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // A macro that stands for attributes alone is no part of a type: the list a macro builds gives
    // the same types, as uucp's callbacks declare them; one that stands for more is not known.
    {"AttributeMacroAfterAParameter", {C, "a.c"}, "",
     {{"a.c", "typedef void *pointer;\n#define UNUSED __attribute__ ((__unused__))\n#define ODD (__unused__)\n#define P(x) x\n"
              "static int check P((pointer p, int n));\nstatic int check(p, n) pointer p UNUSED; int n; { return n; }\n"
              "static int odd P((pointer p, int n));\nstatic int odd(p, n) pointer p ODD; int n; { return n; }\n"}},
     "typedef void *pointer;\n#define UNUSED __attribute__ ((__unused__))\n#define ODD (__unused__)\n#define P(x) x\n"
     "static int check P((pointer p, int n));\nstatic int check(pointer p UNUSED, int n) { return n; }\n"
     "static int odd P((pointer p, int n));\nstatic int odd(p, n) pointer p ODD; int n; { return n; }\n",
     left("a.c", "5", "check", "a macro builds it") + left("a.c", "7", "odd", "a macro builds it") +
         "a.c:8: odd: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // A promoted type that a word follows is left: the analysis may read the list otherwise once
    // it holds another type. The definition stays in old style then, which the declaration agrees
    // with as it is.
    {"PromotedTypeBeforeAWord", {C, "a.c"}, "",
     {{"a.c", "#define DEPRECATED\nchar lowc(int) DEPRECATED;\nchar lowc(c) char c; { return c; }\n"}},
     "#define DEPRECATED\nchar lowc(int) DEPRECATED;\nchar lowc(c) char c; { return c; }\n",
     "a.c:3: lowc: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    // A prototype's "int" where the definition's type is a typedef name of no header the run reads
    // may be the promoted type of a narrow one.
    // A prototype that qualifies a pointer's target otherwise than the definition does agrees
    // with the old-style definition alone, which some compilers take with a warning; the
    // qualifiers of the parameter itself change nothing.
    {"PointerTargetQualifiedOtherwise", {C, "h.h", "a.c"}, "",
     {{"h.h", "typedef struct dir DIR;\nlong telldir(DIR *);\nint look(const char *, int);\nint top(char *const);\n"},
      {"a.c", "#include \"h.h\"\nlong telldir(d) const DIR *d; { return 0; }\nint look(s, n) char *s; { return n; }\n"
              "int top(p) char *p; { return *p; }\n"}},
     "typedef struct dir DIR;\nlong telldir(DIR *);\nint look(const char *, int);\nint top(char *const);\n"
     "#include \"h.h\"\nlong telldir(d) const DIR *d; { return 0; }\nint look(s, n) char *s; { return n; }\n"
     "int top(char *p) { return *p; }\n",
     "a.c:2: telldir: left in old style: a prototype of it gives a pointer's target other qualifiers, which its prototype form would not match\n"
     "a.c:3: look: left in old style: a prototype of it gives a pointer's target other qualifiers, which its prototype form would not match\n"},
    {"IntWhereATypedefOfAnotherHeaderStands", {C, "h.h", "a.c"}, "",
     {{"h.h", "int put(int);\n"}, {"a.c", "#include <sys/types.h>\n#include \"h.h\"\nint put(c) u_char c; { return c; }\n"}},
     "int put(int);\n#include <sys/types.h>\n#include \"h.h\"\nint put(c) u_char c; { return c; }\n",
     "a.c:3: put: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n"},
    {"DirectiveInsideTheDeclaration", {C, "a.c"}, "",
     {{"a.c", "int f(\n#ifdef WIDE\n  long\n#endif\n);\nint f(c) char c; { return c; }\n"
              "int g(\n#ifdef WIDE\n#endif\n);\nint g(p) char *p; { return *p; }\n"}},
     "int f(\n#ifdef WIDE\n  long\n#endif\n);\nint f(c) char c; { return c; }\n"
     "int g(\n#ifdef WIDE\n#endif\n);\nint g(char *p) { return *p; }\n",
     left("a.c", "1", "f", "a directive line inside it") +
         "a.c:6: f: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n" +
         left("a.c", "7", "g", "a directive line inside it")},
    // A tag that a macro call makes is no function's name.
    {"TagThatAMacroMakes", {C, "a.c"}, "",
     {{"a.c", "#define PREFIX(name) byte_##name\nunion PREFIX(fail_stack_elt)\n{\n  int integer;\n};\n"
              "typedef union PREFIX(fail_stack_elt) PREFIX(fail_stack_elt_t);\n"
              "static PREFIX(fail_stack_elt_t) *stack;\n"}},
     "#define PREFIX(name) byte_##name\nunion PREFIX(fail_stack_elt)\n{\n  int integer;\n};\n"
     "typedef union PREFIX(fail_stack_elt) PREFIX(fail_stack_elt_t);\nstatic PREFIX(fail_stack_elt_t) *stack;\n",
     "a.c:2: PREFIX: left in old style: its name is a tag's\n"},
    // A header named like a macro with a list, defined above it, is the macro's call where the
    // macro's parameters do not take the list's one for one, as byacc's parsers write
    // `YYPARSE_DECL()` for `yyparse(void)`: the declaration stays a call of it too. One that they
    // do take so is converted, its declarations too: they are still calls of as many arguments.
    {"DefinitionNamedLikeAMacroAbove", {C, "a.c"}, "",
     {{"a.c", "#ifdef YYPARSE_PARAM\n# define YYPARSE_DECL() yyparse(void *YYPARSE_PARAM)\n#else\n"
              "# define YYPARSE_DECL() yyparse(void)\n#endif\nextern int YYPARSE_DECL();\nint step();\n"
              "int\nYYPARSE_DECL()\n{\n  return step('x');\n}\n#define SHIFT(c, n) shift_char(c, n)\n"
              "SHIFT(c) char c; { return c; }\nstep(c) char c; { return c; }\n"
              "#define search(p, c) x_search(p, c)\nint search();\nsearch(p, c) char *p; char c; { return c; }\n"}},
     "#ifdef YYPARSE_PARAM\n# define YYPARSE_DECL() yyparse(void *YYPARSE_PARAM)\n#else\n"
     "# define YYPARSE_DECL() yyparse(void)\n#endif\nextern int YYPARSE_DECL();\nint step(char);\n"
     "int\nYYPARSE_DECL()\n{\n  return step('x');\n}\n#define SHIFT(c, n) shift_char(c, n)\n"
     "SHIFT(c) char c; { return c; }\nint step(char c) { return c; }\n"
     "#define search(p, c) x_search(p, c)\nint search(char *, char);\nint search(char *p, char c) { return c; }\n",
     "a.c:14: SHIFT: left in old style: its name is a macro's\n"},
    // Not in another arm of the macro's conditional, nor after an "#undef" that is compiled
    // wherever its "#define" is; in the arm of another conditional it may be the macro's call.
    {"DefinitionNamedLikeAMacroElsewhere", {C, "a.c"}, "",
     {{"a.c", "#ifdef _LIBC\n# define name_of(c, n) names[c]\n#else\nstatic char *name_of();\n"
              "static char *name_of(c) char c; { return 0; }\n#endif\n"
              "#if FAST\n#define lower(c, n) ((c) | 32)\n#endif\n#undef lower\nlower(c) char c; { return c; }\n"
              "#ifdef CHECK\n#define upper(c, n) ((c) & ~32)\n#endif\n#ifndef CHECK\nupper(c) char c; { return c; }\n#endif\n"}},
     "#ifdef _LIBC\n# define name_of(c, n) names[c]\n#else\nstatic char *name_of(char);\n"
     "static char *name_of(char c) { return 0; }\n#endif\n"
     "#if FAST\n#define lower(c, n) ((c) | 32)\n#endif\n#undef lower\nint lower(char c) { return c; }\n"
     "#ifdef CHECK\n#define upper(c, n) ((c) & ~32)\n#endif\n#ifndef CHECK\nupper(c) char c; { return c; }\n#endif\n",
     "a.c:16: upper: left in old style: its name is a macro's\n"},
    // A macro that calls what its arguments name builds the header of another function from them,
    // whatever their number: its call is no function's definition, in the input that defines it
    // and in those that include that one above it.
    {"MacroThatBuildsAHeaderFromItsArguments", {C, "a.h", "b.c"}, "",
     {{"a.h", "#define PROTO(func, value) int func(ARG value)\n#define HOOK(n) void hook_##n(void)\n"
              "#define CB(func) int func(char *data)\nstatic CB(check) { return *data; }\n"},
      {"b.c", "#include \"a.h\"\nstatic\nPROTO(outc, c)\n{\n  return c;\n}\nHOOK(done) { }\n"
              "step(c) char c; { return c; }\n"}},
     "#define PROTO(func, value) int func(ARG value)\n#define HOOK(n) void hook_##n(void)\n"
     "#define CB(func) int func(char *data)\nstatic CB(check) { return *data; }\n"
     "#include \"a.h\"\nstatic\nPROTO(outc, c)\n{\n  return c;\n}\nHOOK(done) { }\n"
     "int step(char c) { return c; }\n",
     "a.h:4: CB: left in old style: its name is a macro's\n"
     "b.c:3: PROTO: left in old style: its name is a macro's\n"
     "b.c:7: HOOK: left in old style: its name is a macro's\n"},
    // A declaration that may be compiled where the one definition it goes by is not (a library's
    // function that the input defines for the systems without it) may declare the library's, and
    // is left; a static one is the input's own wherever it is, and definitions in each arm of a
    // conditional may be compiled wherever it is.
    {"DeclarationWhereItsDefinitionMayBeAbsent", {C, "a.c", "b.c"}, "",
     {{"a.c", "char *rindex();\nint ttyread();\nstatic int helper();\n"
              "void g() { char *cp, *rindex(); cp = rindex(\"a\", 47); }\n"
              "#if !defined(BSD)\nchar *rindex(s, c) char *s; char c; { return s; }\n#endif\n"
              "#ifdef FEATURE\nstatic int helper(c) char c; { return c; }\n#endif\n"
              "#ifdef UNIX\nint ttyread(n) long n; { return 0; }\n#else\nint ttyread(n) long n; { return 1; }\n#endif\n"
              "#ifndef HAVE_STRSAVE\nchar *strsave(s) char *s; { return s; }\n#endif\n"},
      {"b.c", "extern char *strsave();\n"}},
     "char *rindex();\nint ttyread(long);\nstatic int helper(char);\n"
     "void g() { char *cp, *rindex(); cp = rindex(\"a\", 47); }\n"
     "#if !defined(BSD)\nchar *rindex(s, c) char *s; char c; { return s; }\n#endif\n"
     "#ifdef FEATURE\nstatic int helper(char c) { return c; }\n#endif\n"
     "#ifdef UNIX\nint ttyread(long n) { return 0; }\n#else\nint ttyread(long n) { return 1; }\n#endif\n"
     "#ifndef HAVE_STRSAVE\nchar *strsave(char *s) { return s; }\n#endif\n"
     "extern char *strsave();\n",
     left("a.c", "1", "rindex", "its definition stays in old style") + left("a.c", "4", "rindex", "its definition stays in old style") +
         "a.c:6: rindex: left in old style: a declaration of it is left as it is, which its narrow parameter types would not match\n" +
         left("b.c", "1", "strsave", "its definition is not compiled wherever it is")},
    // A function whose address is taken (assigned, passed, in a table) keeps its old-style
    // definition where a parameter's type is narrow: a pointer to it without parameters, or with
    // promoted ones, agrees with that alone. Called only, or with no narrow type, it is converted.
    {"FunctionWhoseAddressIsTaken", {C, "a.c"}, "",
     {{"a.c", "typedef long MARK;\nMARK (*prevfn)();\nMARK m_fch(m, key) MARK m; char key; { return m; }\nMARK m_Fch(m, key) MARK m; char key; { return m; }\nint outc(c) char c; { return c; }\nint twice(c) char c; { return c + c; }\nint wide(n) int n; { return n; }\nstruct cmd { MARK (*fn)(); int flags; } cmds[] = { {m_Fch, 1} };\nint (*hook)() = wide;\nextern int tputs();\nvoid f(key) char key;\n{\n  prevfn = m_fch;\n  tputs(\"x\", 1, outc);\n  twice(key);\n}\n"}},
     "typedef long MARK;\nMARK (*prevfn)();\nMARK m_fch(m, key) MARK m; char key; { return m; }\nMARK m_Fch(m, key) MARK m; char key; { return m; }\nint outc(c) char c; { return c; }\nint twice(char c) { return c + c; }\nint wide(int n) { return n; }\nstruct cmd { MARK (*fn)(); int flags; } cmds[] = { {m_Fch, 1} };\nint (*hook)() = wide;\nextern int tputs();\nvoid f(char key)\n{\n  prevfn = m_fch;\n  tputs(\"x\", 1, outc);\n  twice(key);\n}\n",
     "a.c:3: m_fch: left in old style: its address is taken, which its narrow parameter types would not match\n"
     "a.c:4: m_Fch: left in old style: its address is taken, which its narrow parameter types would not match\n"
     "a.c:5: outc: left in old style: its address is taken, which its narrow parameter types would not match\n"},
    // So does one that a conditional expression chooses.
    {"FunctionChosenByAConditional", {C, "a.c"}, "",
     {{"a.c", "int (*hp)();\nint outc(c) char c; { return c; }\nint echo(c) char c; { return c; }\n"
              "void f(raw) int raw; { hp = raw ? outc : echo; }\n"}},
     "int (*hp)();\nint outc(c) char c; { return c; }\nint echo(c) char c; { return c; }\n"
     "void f(int raw) { hp = raw ? outc : echo; }\n",
     "a.c:2: outc: left in old style: its address is taken, which its narrow parameter types would not match\n"
     "a.c:3: echo: left in old style: its address is taken, which its narrow parameter types would not match\n"},
    // So does one whose name a macro's replacement text uses as a value, or that a macro stands
    // for where a value uses that; a macro that renames a function is no value of its own.
    {"FunctionWhoseAddressAMacroTakes", {C, "a.c"}, "",
     {{"a.c", "#define HOOK outc\n#define TABLE { echo, 0 }\n#define seek seek64\nint outc(c) char c; { return c; }\n"
              "int echo(c) char c; { return c; }\nint seek64(c) char c; { return c; }\nint (*hp)();\n"
              "void f() { hp = HOOK; seek('x'); }\n"}},
     "#define HOOK outc\n#define TABLE { echo, 0 }\n#define seek seek64\nint outc(c) char c; { return c; }\n"
     "int echo(c) char c; { return c; }\nint seek64(char c) { return c; }\nint (*hp)();\n"
     "void f() { hp = HOOK; seek('x'); }\n",
     "a.c:4: outc: left in old style: its address is taken, which its narrow parameter types would not match\n"
     "a.c:5: echo: left in old style: its address is taken, which its narrow parameter types would not match\n"},
    // One whose address a function the run does not define is given (`qsort`, `signal`), right
    // as an argument or chosen by a conditional, keeps the form that agrees with a pointer of
    // any prototype: its old-style definition, or the "()" of its declarations; but not where
    // the library's pointer has its own types (`signal`'s "int"). Cast, or given to a function
    // of the run whose pointer has no prototype, it is converted; given to one whose pointer has
    // a prototype, as that says. A name that nothing in its input declares as a function is a
    // variable there (`count`).
    {"FunctionWhoseAddressIsPassedOn", {C, "a.h", "a.c", "b.c"}, "",
     {{"a.h", "int cmp();\nvoid onintr();\nint back();\n"},
      {"a.c", "#include \"a.h\"\nint cmp(a, b) char *a, *b; { return *a - *b; }\nint up(a, b) char *a, *b; { return *b - *a; }\n"
              "int back(a, b) char *a, *b; { return *b - *a; }\nint down(a, b) char *a, *b; { return *a - *b; }\n"
              "void onintr(void) { }\nint count(n) int n; { return n; }\n"
              "void sort(v, n, compare) char *v; int n; int (*compare)(); { qsort(v, n, 1, (int (*)())down); }\n"
              "void go(v, n) char *v; int n; { sort(v, n, back); qsort(v, n, 1, n ? cmp : up); signal(2, onintr); }\n"},
      {"b.c", "#define CATCH signal(15, done)\nvoid done(sig) int sig; { }\nvoid hang(sig) long sig; { }\n"
              "void show(count) int count; { CATCH; signal(1, hang); printf(\"%d\", count); }\n"
              "void hook(void (*fn)(char *)) { }\nvoid put(s) char *s; { }\nvoid get(s) long s; { }\n"
              "void go() { hook(put); hook(get); }\n"}},
     "int cmp();\nvoid onintr();\nint back(char *, char *);\n"
     "#include \"a.h\"\nint cmp(a, b) char *a, *b; { return *a - *b; }\nint up(a, b) char *a, *b; { return *b - *a; }\n"
     "int back(char *a, char *b) { return *b - *a; }\nint down(char *a, char *b) { return *a - *b; }\n"
     "void onintr(void) { }\nint count(int n) { return n; }\n"
     "void sort(char *v, int n, int (*compare)()) { qsort(v, n, 1, (int (*)())down); }\n"
     "void go(char *v, int n) { sort(v, n, back); qsort(v, n, 1, n ? cmp : up); signal(2, onintr); }\n"
     "#define CATCH signal(15, done)\nvoid done(int sig) { }\nvoid hang(sig) long sig; { }\n"
     "void show(int count) { CATCH; signal(1, hang); printf(\"%d\", count); }\n"
     "void hook(void (*fn)(char *)) { }\nvoid put(char *s) { }\nvoid get(s) long s; { }\n"
     "void go() { hook(put); hook(get); }\n",
     left("a.h", "1", "cmp", "its definition stays in old style") +
         left("a.h", "2", "onintr", "its address is passed to signal, which may expect other parameter types") +
         "a.c:2: cmp: left in old style: its address is passed to qsort, which may expect other parameter types\n"
         "a.c:3: up: left in old style: its address is passed to qsort, which may expect other parameter types\n"
         "b.c:3: hang: left in old style: its address is passed to signal, which may expect other parameter types\n"
         "b.c:7: get: left in old style: its address is passed to hook, which may expect other parameter types\n"},
    // A name of an old-style list that no declaration types may be a macro's, which stands for
    // a type or nothing (`#define Void void`): alone, it is the list, which the header keeps and
    // its declarations get; beside a parameter, the definition stays in old style.
    {"ListThatAMacroStandsFor", {C, "a.h", "a.c"}, "",
     {{"a.h", "#ifdef KR_headers\n#define Void\n#else\n#define Void void\n#endif\nextern int done();\n"},
      {"a.c", "#include \"a.h\"\nstatic void rmtdir(Void) { }\ndone(Void) { atexit(rmtdir); return 0; }\n"
              "int count(s, Void) char *s; { return 0; }\n"}},
     "#ifdef KR_headers\n#define Void\n#else\n#define Void void\n#endif\nextern int done(Void);\n"
     "#include \"a.h\"\nstatic void rmtdir(Void) { }\nint done(Void) { atexit(rmtdir); return 0; }\n"
     "int count(s, Void) char *s; { return 0; }\n",
     "a.c:4: count: left in old style: its list holds Void, which is a macro's name\n"},
    // A macro whose replacement begins with what its argument is builds a header from it too; a
    // definition of no type named like such a macro of any input is its call, in a header that
    // does not include the macro's own (the sources include both): no "int" goes before it.
    {"MacroWhoseArgumentIsTheHeader", {C, "sys.h", "bytes.h", "a.c"}, "",
     {{"sys.h", "#ifdef __GNUC__\n#define UNUSED(x) x __attribute__ ((unused));x\n#else\n#define UNUSED(x) x\n#endif\n"},
      {"bytes.h", "UNUSED(static void set_word(unsigned char *data, unsigned short value))\n{\n  data[0] = value;\n}\n"
                  "UNUSED(static char upper(c))\n{\n  return c;\n}\n"},
      {"a.c", "#include \"sys.h\"\n#include \"bytes.h\"\n"}},
     "#ifdef __GNUC__\n#define UNUSED(x) x __attribute__ ((unused));x\n#else\n#define UNUSED(x) x\n#endif\n"
     "UNUSED(static void set_word(unsigned char *data, unsigned short value))\n{\n  data[0] = value;\n}\n"
     "UNUSED(static char upper(c))\n{\n  return c;\n}\n"
     "#include \"sys.h\"\n#include \"bytes.h\"\n",
     ""},
    // A macro that gives its arguments to no call of its own builds the header it stands in
    // (`#define SIGDEFARG(s) (int s UNUSED)`, whose call is a list): a definition named like it in
    // another input, after a name that no type has, is its call however the headers reach it,
    // but below an "#undef" of it; after a type's words, only where a header included above it
    // defines the macro. One that passes them on to a call stands for that call's function, and
    // is converted.
    {"MacroThatGivesItsArgumentsToNoCall", {C, "os.h", "a.c", "b.c", "c.c"}, "",
     {{"os.h", "#if UNIX\n#define SIGDEFARG(s) (int s UNUSED)\n#endif\n#define regexec(preg, n) my_regexec(preg, n)\n"},
      {"a.c", "#ifdef HAVE_OS\n#include \"os.h\"\n#endif\nstatic void\nsig_handler SIGDEFARG(sigarg)\n{\n}\n"
              "int regexec(preg, n) char *preg; int n; { return n; }\n"},
      {"b.c", "#undef SIGDEFARG\nint SIGDEFARG(s) int s; { return s; }\n"},
      {"c.c", "int SIGDEFARG(s) int s; { return s; }\n"}},
     "#if UNIX\n#define SIGDEFARG(s) (int s UNUSED)\n#endif\n#define regexec(preg, n) my_regexec(preg, n)\n"
     "#ifdef HAVE_OS\n#include \"os.h\"\n#endif\nstatic void\nsig_handler SIGDEFARG(sigarg)\n{\n}\n"
     "int regexec(char *preg, int n) { return n; }\n"
     "#undef SIGDEFARG\nint SIGDEFARG(int s) { return s; }\n"
     "int SIGDEFARG(int s) { return s; }\n",
     "a.c:5: SIGDEFARG: left in old style: its name is a macro's\n"},
    // A macro that stands for a whole statement, its ";" and all, is no type before the words
    // that follow it in a body: they are a statement of their own (a call, here).
    {"MacroThatStandsForAStatement", {C, "a.c"}, "",
     {{"a.c", "#ifdef CHECK\n#define CHECK_DECL int before;\n#else\n#define CHECK_DECL\n#endif\nint check();\n"
              "void f()\n{\n    int a;\n    CHECK_DECL\n\n    check();\n}\nint check(void) { return 0; }\n"}},
     "#ifdef CHECK\n#define CHECK_DECL int before;\n#else\n#define CHECK_DECL\n#endif\nint check(void);\n"
     "void f()\n{\n    int a;\n    CHECK_DECL\n\n    check();\n}\nint check(void) { return 0; }\n",
     ""},
    // An "=" after a parenthesised declarator's brackets is an initializer's: the array defines
    // no function, and the conversion tells nothing of it. One in a tag's members inside an
    // old-style declaration is no initializer.
    {"ArrayOfAParenthesisedDeclarator", {C, "a.c"}, "",
     {{"a.c", "static char *(names[]) = {\"a\", \"b\"};\nchar *(more[2]) =\n{\n  \"c\"\n};\n"
              "int f(e) enum { A = 1 } e; { return e; }\n"}},
     "static char *(names[]) = {\"a\", \"b\"};\nchar *(more[2]) =\n{\n  \"c\"\n};\n"
     "int f(e) enum { A = 1 } e; { return e; }\n",
     "a.c:6: f: left in old style: a declaration it cannot split\n"},
    {"DefinitionLeftInOldStyle", {C, "a.c"}, "",
     {{"a.c", "int f();\nf(a, va_alist) int a; va_dcl { }\n"}},
     "int f();\nf(a, va_alist) int a; va_dcl { }\n",
     left("a.c", "1", "f", "its definition stays in old style") + "a.c:2: f: left in old style: the va_alist/va_dcl idiom\n"},
};

INSTANTIATE_TEST_SUITE_P(ConvertRun, EndToEnd, testing::ValuesIn(CASES), case_name);

// Macros that each name the next many times: what a type stands for is looked up eight macros
// deep, and a walk through every word of it would visit 16 to the 8th words. The run ends at
// once, and the type is spelt as written.
TEST(ConvertRun, MacrosThatNameTheNextManyTimes) {
  std::string header;
  for (int i = 0; i < 9; ++i) {
    header += "#define M" + std::to_string(i);
    for (int k = 0; k < 16; ++k) header += " M" + std::to_string(i + 1);
    header += "\n";
  }
  header += "#define M9 char\n";
  Outcome outcome = run_binary(Invocation{
      .args = {C, "a.c"}, .files = {{"a.c", header + "extern int f();\nint f(c) M0 c; { return c; }\n"}}});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, header + "extern int f(M0);\nint f(M0 c) { return c; }\n");
}

}  // namespace
