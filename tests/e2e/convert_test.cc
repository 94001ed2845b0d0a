// The rewrite of old-style definitions in prototype form (--convert), to standard output and in
// place.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"

namespace {

const std::string C = "--convert";

std::string left(const std::string& line, const std::string& name, const std::string& reason) {
  return "standard input:" + line + ": " + name + ": left in old style: " + reason + "\n";
}

const std::string PROGRAM =
    "/* sums */\n"
    "static int\n"
    "add(a, b)\n"
    "    int a, b;\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "double scale(x, factor, label)\n"
    "    float x;        /* value */\n"
    "    short factor;   /* multiplier */\n"
    "    char *label;    /* unused */\n"
    "{\n"
    "    return x * factor;\n"
    "}\n"
    "\n"
    "int proto(int a, char *b) { return a; }\n";
const std::string CONVERTED =
    "/* sums */\n"
    "static int\n"
    "add(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "double scale(float x, /* value */\n"
    "             short factor, /* multiplier */\n"
    "             char *label)    /* unused */\n"
    "{\n"
    "    return x * factor;\n"
    "}\n"
    "\n"
    "int proto(int a, char *b) { return a; }\n";

const Case CASES[] = {
    {"Plain", {C}, "int f(a, b) int a; char *b; { return a; }\n", {}, "int f(int a, char *b) { return a; }\n"},
    {"Program", {C}, PROGRAM, {}, CONVERTED},
    {"ConvertedAgainChangesNothing", {C}, CONVERTED, {}, CONVERTED},
    {"SeveralNamesInOneDeclaration", {C}, "f(s, c, t) char *s, c, *t; { }\n", {}, "int f(char *s, char c, char *t) { }\n"},
    {"DeclaredTypesNotPromoted", {C}, "f(c, s, x) char c; unsigned short s; float x; { }\n", {},
     "int f(char c, unsigned short s, float x) { }\n"},
    {"PointersArraysAndFunctionPointers", {C}, "f(p, s, fp) char **p; char s[10]; int (*fp)(int, char *); { }\n",
     {}, "int f(char **p, char s[10], int (*fp)(int, char *)) { }\n"},
    {"SpellingKept", {C}, "f(a, p)\n  unsigned   long\n  a;\n  struct point  *  p ; { }\n", {},
     "int f(unsigned long a, struct point * p) { }\n"},
    {"UndeclaredParameters", {C}, "f(a, b, c) char *b; { }\nmain(argc, argv) { }\n", {},
     "int f(int a, char *b, int c) { }\nint main(int argc, int argv) { }\n"},
    {"Register", {C}, "f(c, d, e) register c; register char d; e; { }\n", {},
     "int f(register int c, register char d, int e) { }\n"},
    {"QualifiersAlone", {C}, "f(c) const c; { }\n", {}, "int f(const int c) { }\n"},
    {"OrderOfTheList", {C}, "f(a, b, c) int c; char *b; long a; { }\n", {}, "int f(long a, char *b, int c) { }\n"},
    {"StructureTagAsTheName", {C}, "f(obj) struct obj *obj; { }\n", {}, "int f(struct obj *obj) { }\n"},
    {"MacrosInTheDeclarations", {C},
     "int ZEXPORT deflate(strm, flush, w) z_streamp strm; int flush; unsigned short FAR *w; { }\n"
     "f(mode, n) int mode UNUSED; long n __attribute__((unused)); { }\n",
     {},
     "int ZEXPORT deflate(z_streamp strm, int flush, unsigned short FAR *w) { }\n"
     "int f(int mode UNUSED, long n __attribute__((unused))) { }\n"},
    {"ReturnTypeOnItsOwnLine", {C}, "static char *\ndup(s)\nchar *s;\n{\n  return s;\n}\n", {},
     "static char *\ndup(char *s)\n{\n  return s;\n}\n"},
    {"CommentsBetweenDeclarations", {C},
     "int f(a, b) /* lead */ int a; /* between */ char *b; { }\nint g(/* first */ a, b /* of b */) char *b; int a; { }\n",
     {}, "int f(int a, /* lead */ /* between */\n      char *b) { }\nint g(int a, /* first */\n      char *b /* of b */) { }\n"},
    {"CommentsInsideADeclaration", {C}, "f(a) int /* count */ a; { }\n", {}, "int f(int /* count */ a) { }\n"},
    {"LineComments", {C}, "int f(a, b)\n    int a;   // count\n    char *b; // name\n{ }\n", {},
     "int f(int a, // count\n      char *b) // name\n{ }\n"},
    {"LineCommentOnTheLastParameter", {C}, "int f(a, b)\n    char *b; // name\n    int a;\n{ }\n", {},
     "int f(int a,\n      char *b // name\n      )\n{ }\n"},
    // A comment after a line comment goes on the next line, or it would be taken into it.
    {"CommentsAfterALineComment", {C}, "f(// lead\n  /* )\n { x */ a, b) int b; // of b\n /* more */ { }\n", {},
     "int f(int a, // lead\n      /* )\n { x */\n      int b) // of b\n /* more */ { }\n"},
    {"LongListOnePerLine", {C},
     "int ZEXPORT deflateInit2_(strm, level, method, windowBits, memLevel, strategy)\n"
     "    z_streamp strm; int level; int method; int windowBits; int memLevel; int strategy;\n{ }\n",
     {},
     "int ZEXPORT deflateInit2_(z_streamp strm,\n                          int level,\n                          int method,\n"
     "                          int windowBits,\n                          int memLevel,\n                          int strategy)\n{ }\n"},
    {"AlignedUnderTabs", {C}, "\tint\tf(a, b) int a; /* first */ char *b; { }\n", {},
     "\tint\tf(int a, /* first */\n\t   \t  char *b) { }\n"},
    {"CarriageReturnLineEnds", {C}, "f(a, b)\r\nint a; /* c */\r\nchar *b;\r\n{ }\r\n", {},
     "int f(int a, /* c */\r\n      char *b)\r\n{ }\r\n"},
    {"MacroForAWholeList", {C}, "int f(VOID_ARGS) { }\nint g(NOARGS) { }\nvoid h(__G) { }\n", {},
     "int f(VOID_ARGS) { }\nint g(NOARGS) { }\nvoid h(__G) { }\n"},
    {"OneLetterIsAParameter", {C}, "Label(L) { }\n", {}, "int Label(int L) { }\n"},
    {"HeaderBuiltByAMacro", {C}, "DEFINE_VARARGS_FN(Msg) { }\nNSS_DECLARE_MODULE_FUNCTIONS (compat) { }\n", {},
     "DEFINE_VARARGS_FN(Msg) { }\nNSS_DECLARE_MODULE_FUNCTIONS (compat) { }\n",
     left("1", "DEFINE_VARARGS_FN", "its name is a macro's") +
         left("2", "NSS_DECLARE_MODULE_FUNCTIONS", "its name is a macro's")},
    {"AfterAPrototypeEndingInAMacro", {C}, "int f (int a) __THROW;\nint g(a) char a; { }\n", {},
     "int f (int a) __THROW;\nint g(char a) { }\n"},
    {"PrototypeStyleLeftAlone", {C}, "int f(int a, char *b) { }\nint g(void) { }\nint h() { }\nint k(size_t n) { }\n", {},
     "int f(int a, char *b) { }\nint g(void) { }\nint h() { }\nint k(size_t n) { }\n"},
    {"DeclarationsAndBodiesLeftAlone", {C},
     "int f(int);\nextern char *g();\nint v = sizeof(f(a, b));\nstruct s { int a; };\nint h(a) int a; { k(x, y) int x; }\n",
     {}, "int f(int);\nextern char *g();\nint v = sizeof(f(a, b));\nstruct s { int a; };\nint h(int a) { k(x, y) int x; }\n"},
    {"EveryArmThatIsRead", {C},
     "#ifdef __STDC__\nint f(int a)\n#else\nint f(a) int a;\n#endif\n{ }\n#ifdef X\ng(a) int a; { }\n#else\ng(b) int b; { }\n#endif\n"
     "#if 0\nh(c) int c; { }\n#endif\n",
     {},
     "#ifdef __STDC__\nint f(int a)\n#else\nint f(a) int a;\n#endif\n{ }\n#ifdef X\nint g(int a) { }\n#else\nint g(int b) { }\n#endif\n"
     "#if 0\nh(c) int c; { }\n#endif\n"},
    {"GluedDefinitionConverted", {C}, "libc_hidden_def (x)\nint f (a, b) { }\n", {},
     "libc_hidden_def (x)\nint f (int a, int b) { }\n"},
    {"GluedOldStyleWithDeclarations", {C}, "libc_hidden_def (x)\nint f (a) char *a; { }\n", {},
     "libc_hidden_def (x)\nint f (char *a) { }\n"},
    // Read again after a list it does not continue: once converted, nothing would end the
    // statement before it.
    {"OldStyleReadAgainAfterAList", {C}, "int f(int a)\ng(b) int b; { }\n", {}, "int f(int a)\ng(b) int b; { }\n",
     left("2", "g", "the text before it reads as part of its header")},
    // An "int" written right after a word stands apart from it.
    {"ImplicitIntAfterAWord", {C}, "register*f(a, b)\n  int a; /* first */\n  char *b; /* second */\n{ }\n", {},
     "register int *f(int a, /* first */\n                char *b) /* second */\n{ }\n"},
    // A group before the list is the name in parentheses only after a type word, a "*" or nothing.
    {"NameInParentheses", {C}, "int (getc)(fp) char *fp; { }\nstatic char *(f)(a) int a; { }\n", {},
     "int (getc)(char *fp) { }\nstatic char *(f)(int a) { }\n"},
    {"GroupBeforeTheList", {C}, "g(sstatic)(a, b) int a, b; { }\nf()(a) int a; { }\n", {},
     "g(sstatic)(a, b) int a, b; { }\nf()(a) int a; { }\n",
     left("1", "sstatic", "the text before it reads as part of its header") +
         left("2", "f", "the text before it reads as part of its header")},
    // Bytes that no identifier holds: before the name in parentheses, they may end what the
    // reading takes for a call; as the last word, they name nothing.
    {"BytesNoWordHolds", {C}, "\xfe(\xc2\x80)\xdc(c)(b) int b; { }\n\xfe(\xc2) char \xc2; { }\n", {},
     "\xfe(\xc2\x80)\xdc(c)(b) int b; { }\n\xfe(\xc2) char \xc2; { }\n",
     left("1", "c", "the text before it reads as part of its header") + left("2", "", "it has no name")},
    // Read again after a list that ends in bytes no identifier holds: one word before the name in
    // parentheses, which a converted list would follow as more declarations of that list.
    {"NameInParenthesesReadAgain", {C}, "\xfe(\xc2\x80)float(c)(a,b)b;{mk(n)}mk(n){", {},
     "\xfe(\xc2\x80)float(c)(a,b)b;{mk(n)}mk(n){",
     left("1", "c", "the text before it reads as part of its header") +
         left("1", "mk", "called above it, where the text before its caller reads as part of that one's header")},
    // A number among the words before the list: the reading has lost its way there.
    {"NumberBeforeTheName", {C}, "x 0 t(a) int a; { return a; }\n", {}, "x 0 t(a) int a; { return a; }\n",
     left("1", "t", "the text before it reads as part of its header")},
    // Nor a list of names alone after a "}" that closes nothing: with types, the analysis may
    // read it as a declaration of a header before the brace.
    {"NamesAloneAfterAStrayBrace", {C}, "F(1) }\nt(a) { return a; }\n", {}, "F(1) }\nt(a) { return a; }\n",
     left("2", "t", "the text before it reads as part of its header")},
    // Nor is a prototype written before a caller there: in the next run, its line would be the
    // statement after the brace.
    {"CallerAfterAStrayBrace", {C}, "}M()t k(a){{mk(n)}}mk(n){", {}, "}M()t k(a){{mk(n)}}mk(n){",
     left("1", "k", "the text before it reads as part of its header") +
         left("1", "mk", "called above it, where the text before its caller reads as part of that one's header")},
    // A parameter's declaration holds nothing but a type's words and marks.
    {"MarkAmongTheDeclarations", {C}, "t(p) p(=); { }\n", {}, "t(p) p(=); { }\n",
     left("1", "t", "a declaration it cannot split")},
    {"EmptyInput", {C}, "", {}, ""},
    {"EndInsideTheHeader", {C}, "int f(a, b) int a;", {}, "int f(a, b) int a;"},
    {"TwoFilesOneAfterTheOther", {C, "a.c", "b.c"}, "",
     {{"a.c", "f(a) int a; { }\n"}, {"b.c", "no newline at the end g(b) char b; { }"}},
     "int f(int a) { }\nno newline at the end g(char b) { }"},

    // Left in old style, each with its reason.
    {"DirectiveInTheDeclarations", {C}, "f(a)\n#ifdef WIDE\nlong a;\n#else\nint a;\n#endif\n{ }\n", {},
     "f(a)\n#ifdef WIDE\nlong a;\n#else\nint a;\n#endif\n{ }\n", left("1", "f", "a directive line in its list or declarations")},
    {"DeclaredNameNotInTheList", {C}, "int f(a) int a; int x; { }\n", {}, "int f(a) int a; int x; { }\n",
     left("1", "f", "declares x, which is not in its list")},
    {"DeclaredTwice", {C}, "\nint f(a) int a; long a; { }\n", {}, "\nint f(a) int a; long a; { }\n",
     left("2", "f", "declares a twice")},
    {"ListOfMoreThanNames", {C}, "int f(a, int b) int a; { }\n", {}, "int f(a, int b) int a; { }\n",
     left("1", "f", "its list holds more than names")},
    {"VarargsIdiom", {C}, "int f(va_alist) va_dcl { }\nint g(a, va_alist) int a; va_dcl { }\n", {},
     "int f(va_alist) va_dcl { }\nint g(a, va_alist) int a; va_dcl { }\n",
     left("1", "f", "the va_alist/va_dcl idiom") + left("2", "g", "the va_alist/va_dcl idiom")},
    {"DeclarationBuiltByAMacro", {C}, "int f(fn) int FDECL((*fn), (int)); { }\n", {},
     "int f(fn) int FDECL((*fn), (int)); { }\n", left("1", "f", "a declaration it cannot split")},
    {"DeclarationWithoutSemicolon", {C}, "int f(a) int a { }\n", {}, "int f(a) int a { }\n",
     left("1", "f", "a declaration it cannot split")},

    // The command line.
    {"OtherOptionsAreUsageErrors", {C, "-s"}, "", {}, "", usage_text(), 1},
    {"ConvertNotFirst", {"-s", C}, "", {}, "", usage_text(), 1},
    {"InPlaceWithoutConvert", {"-i", "a.c"}, "", {{"a.c", ""}}, "", usage_text(), 1},
    {"InPlaceWithoutFiles", {C, "-i"}, "", {}, "", usage_text(), 1},
    // Every input is read before any is written: nothing is written where one cannot be read.
    {"MissingFile", {C, "a.c", "missing.c"}, "", {{"a.c", "f(a) int a; { }\n"}}, "",
     "missing.c: No such file or directory\n", 1},
    {"Help", {"--help"}, "", {}, usage_text(), "", 0},
    {"Version", {"--version"}, "", {}, "declmine 1.0.0\n", "", 0},
    {"OtherLongOption", {"--verbose"}, "", {}, "", usage_text(), 1},
    {"HelpNotFirst", {"-z", "--help"}, "", {}, "", usage_text(), 1},
};

INSTANTIATE_TEST_SUITE_P(Convert, EndToEnd, testing::ValuesIn(CASES), case_name);

TEST(ConvertInPlace, RewritesWithThePermissionsAndLeavesTheRestAlone) {
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "a.c", "b.c", "sub/c.c"},
      .files = {{"a.c", "f(a) int a; { }\n"}, {"b.c", "int g(int b) { }\n"}},
      .prepare = [](const std::string& dir) {
        chmod((dir + "/a.c").c_str(), 0640);
        mkdir((dir + "/sub").c_str(), 0755);
        int fd = open((dir + "/sub/c.c").c_str(), O_WRONLY | O_CREAT, 0600);
        if (write(fd, "h(c) char *c; { }\n", 18) != 18) abort();
        close(fd);
      },
      .restore = [](const std::string& dir) {
        // The file in the folder is read back here, where the harness looks at the top only.
        int fd = open((dir + "/sub/c.c").c_str(), O_RDONLY);
        char text[64] = {};
        if (read(fd, text, sizeof text - 1) < 0) abort();
        close(fd);
        EXPECT_STREQ(text, "int h(char *c) { }\n");
        struct stat status;
        EXPECT_EQ(stat((dir + "/sub/c.c").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(system(("test $(ls -A '" + dir + "/sub' | wc -l) = 1").c_str()), 0) << "a stray file";
      }});
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.files["a.c"].content, "int f(int a) { }\n");
  EXPECT_EQ(outcome.files["a.c"].mode, 0640u);
  EXPECT_EQ(outcome.files["b.c"].content, "int g(int b) { }\n");
  EXPECT_EQ(outcome.files.size(), 3u) << "a stray temporary file";  // a.c, b.c, sub
}

// Run by the superuser over another's files, the rewritten file keeps its owner and group.
TEST(ConvertInPlace, KeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another";
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "a.c"},
      .files = {{"a.c", "f(a) int a; { }\n"}},
      .prepare = [](const std::string& dir) {
        if (chown((dir + "/a.c").c_str(), 1234, 2345) != 0 || chmod((dir + "/a.c").c_str(), 02640) != 0) abort();
      },
      .restore = [](const std::string& dir) {
        struct stat status;
        EXPECT_EQ(stat((dir + "/a.c").c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 2345u);
        EXPECT_EQ(status.st_mode & 07777, 02640u);
      }});
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.files["a.c"].content, "int f(int a) { }\n");
}

TEST(ConvertInPlace, FileWithNothingToConvertIsNotRewritten) {
  uint64_t inode_before = 0;
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "a.c"},
      .files = {{"a.c", "int g(int b) { }\nf(a) int a; int x; { }\n"}},
      .prepare = [&](const std::string& dir) {
        struct stat status;
        stat((dir + "/a.c").c_str(), &status);
        inode_before = status.st_ino;
      }});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "a.c:2: f: left in old style: declares x, which is not in its list\n");
  EXPECT_EQ(outcome.files["a.c"].inode, inode_before);
  EXPECT_EQ(outcome.files.size(), 1u);
}

// A file named twice, by another path or through a link, is converted once: its second write
// would apply the first reading's plan to bytes the first write changed. The link stays a link.
TEST(ConvertInPlace, FileNamedTwiceIsConvertedOnce) {
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "l.c", "a.c", "./a.c", "b.c"},
      .files = {{"a.c", "f(a) char a; { return a; }\nint g() { return f(1); }\n"}, {"b.c", "int h() { return f(2); }\n"}},
      .prepare = [](const std::string& dir) {
        if (symlink("a.c", (dir + "/l.c").c_str()) != 0) abort();
      },
      .restore = [](const std::string& dir) {
        struct stat status;
        EXPECT_EQ(lstat((dir + "/l.c").c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
      }});
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.files["a.c"].content, "int f(char a) { return a; }\nint g() { return f(1); }\n");
  EXPECT_EQ(outcome.files["b.c"].content, "int h() { return f(2); }\n");
}

// A symbolic link named alone stays a link too: the file it leads to is rewritten, in its own
// folder.
TEST(ConvertInPlace, SymbolicLinkStaysALink) {
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "sub/l.c"},
      .files = {{"a.c", "f(a) char a; { return a; }\n"}},
      .prepare = [](const std::string& dir) {
        if (mkdir((dir + "/sub").c_str(), 0755) != 0 || symlink("../a.c", (dir + "/sub/l.c").c_str()) != 0) abort();
      },
      .restore = [](const std::string& dir) {
        struct stat status;
        EXPECT_EQ(lstat((dir + "/sub/l.c").c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        DIR* sub = opendir((dir + "/sub").c_str());
        size_t entries = 0;
        while (readdir(sub) != nullptr) ++entries;
        closedir(sub);
        EXPECT_EQ(entries, 3u);  // ".", ".." and the link: no file left beside it
      }});
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.files["a.c"].content, "int f(char a) { return a; }\n");
}

// A signal that ends an in-place run while it writes a file takes the run's new file with it,
// and the file stays as it was. The run is held there by its messages, which fill a pipe that
// nobody reads.
TEST(ConvertInPlace, SignalLeavesNoFileOfTheRunBehind) {
  for (int signal_number : {SIGTERM, SIGINT, SIGPIPE}) {
    char folder[] = "/tmp/declmine-signal-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string dir = folder;
    std::string text = "g(b) char b; { }\n";
    for (int i = 0; i < 4000; ++i) text += "f" + std::to_string(i) + "(a) int a; int x; { }\n";
    {
      FILE* file = fopen((dir + "/a.c").c_str(), "w");
      ASSERT_NE(file, nullptr);
      fputs(text.c_str(), file);
      fclose(file);
    }
    int messages[2];
    ASSERT_EQ(pipe(messages), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(folder) != 0 || dup2(messages[1], 2) < 0) _exit(127);
      close(messages[0]);
      close(messages[1]);
      execl(DECLMINE_BINARY, "declmine", "--convert", "-i", "a.c", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(messages[1]);
    // The run's new file, once it is there.
    auto files_of_the_run = [&] {
      std::vector<std::string> found;
      DIR* listing = opendir(folder);
      while (dirent* entry = readdir(listing)) {
        if (std::string_view(entry->d_name).starts_with(".declmine-")) found.emplace_back(entry->d_name);
      }
      closedir(listing);
      return found;
    };
    for (int wait = 0; wait < 1000 && files_of_the_run().empty(); ++wait) usleep(10000);
    EXPECT_EQ(files_of_the_run().size(), 1u);
    kill(pid, signal_number);
    int status = 0;
    waitpid(pid, &status, 0);
    close(messages[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_TRUE(files_of_the_run().empty()) << signal_number;
    FILE* file = fopen((dir + "/a.c").c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::string after;
    for (int c; (c = fgetc(file)) != EOF;) after.push_back(static_cast<char>(c));
    fclose(file);
    EXPECT_EQ(after, text);
    unlink((dir + "/a.c").c_str());
    rmdir(folder);
  }
}

// To standard output, it is written for each of its names, with its messages.
TEST(ConvertInPlace, FileNamedTwiceIsWrittenForEachName) {
  Outcome outcome = run_binary(Invocation{
      .args = {C, "a.c", "./a.c"},
      .files = {{"a.c", "f(a) int a; int x; { }\ng(b) char b; { }\n"}}});
  EXPECT_EQ(outcome.out, repeated("f(a) int a; int x; { }\nint g(char b) { }\n", 2));
  EXPECT_EQ(outcome.err, "a.c:1: f: left in old style: declares x, which is not in its list\n"
                         "./a.c:1: f: left in old style: declares x, which is not in its list\n");
  EXPECT_EQ(outcome.status, 0);
}

// A named pipe is read once, into memory, for both readings: a second opening would wait for
// another writer, and `/dev/stdin` on a pipe would read empty. In place, there is nothing to
// rewrite it as.
TEST(ConvertInPlace, NamedPipeIsReadOnce) {
  for (bool in_place : {false, true}) {
    pid_t writer = -1;
    std::vector<std::string> args = {C, "p.c"};
    if (in_place) args.insert(args.begin() + 1, "-i");
    Outcome outcome = run_binary(Invocation{
        .args = args,
        .prepare = [&](const std::string& dir) {
          std::string path = dir + "/p.c";
          if (mkfifo(path.c_str(), 0644) != 0) abort();
          writer = fork();
          if (writer == 0) {
            int fd = open(path.c_str(), O_WRONLY);
            const char text[] = "f(a) char a; { return a; }\n";
            if (fd >= 0 && write(fd, text, sizeof text - 1) == sizeof text - 1) _exit(0);
            _exit(1);
          }
        },
        .restore = [&](const std::string&) {
          if (writer > 0) waitpid(writer, nullptr, 0);
        }});
    if (in_place) {
      EXPECT_EQ(outcome.err, "p.c: not a regular file\n");
      EXPECT_EQ(outcome.status, 1);
    } else {
      EXPECT_EQ(outcome.out, "int f(char a) { return a; }\n");
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(outcome.status, 0);
    }
  }
}

// Every file is read before any is rewritten: a missing one stops the run with every file as it
// was.
TEST(ConvertInPlace, MissingFileAmongSeveralStopsTheRun) {
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "a.c", "missing.c", "b.c"},
      .files = {{"a.c", "f(a) int a; { }\n"}, {"b.c", "g(b) int b; { }\n"}}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "missing.c: No such file or directory\n");
  EXPECT_EQ(outcome.files["a.c"].content, "f(a) int a; { }\n");
  EXPECT_EQ(outcome.files["b.c"].content, "g(b) int b; { }\n");
  EXPECT_EQ(outcome.files.size(), 2u);
}

TEST(ConvertInPlace, UnreadableFileStaysAsItWas) {
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "a.c", "dir.c"},
      .files = {{"a.c", "f(a) int a; { }\n"}},
      .prepare = [](const std::string& dir) { mkdir((dir + "/dir.c").c_str(), 0755); }});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "dir.c: Is a directory\n");
  EXPECT_EQ(outcome.files["a.c"].content, "f(a) int a; { }\n");
  EXPECT_EQ(outcome.files.size(), 2u) << "a stray temporary file";
}

TEST(ConvertInPlace, FolderThatCannotBeWritten) {
  // Even the superuser cannot write an immutable folder; others cannot write one without the
  // write permission.
  bool locked = false;
  auto lock = [&](const std::string& dir, bool on) {
    std::string folder = dir + "/ro";
    if (geteuid() != 0) {
      bool done = chmod(folder.c_str(), on ? 0555 : 0755) == 0;
      if (on) locked = done;
      return;
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
      if (fd >= 0) close(fd);
      return;
    }
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    bool done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (on) locked = done;
    close(fd);
  };
  std::string left_content;
  Outcome outcome = run_binary(Invocation{
      .args = {C, "-i", "ro/a.c"},
      .prepare = [&](const std::string& dir) {
        mkdir((dir + "/ro").c_str(), 0755);
        int fd = open((dir + "/ro/a.c").c_str(), O_WRONLY | O_CREAT, 0644);
        if (write(fd, "f(a) int a; { }\n", 16) != 16) abort();
        close(fd);
        lock(dir, true);
      },
      .restore = [&](const std::string& dir) {
        lock(dir, false);
        int fd = open((dir + "/ro/a.c").c_str(), O_RDONLY);
        char text[64] = {};
        if (read(fd, text, sizeof text - 1) < 0) abort();
        close(fd);
        left_content = text;
        EXPECT_EQ(system(("test $(ls -A '" + dir + "/ro' | wc -l) = 1").c_str()), 0) << "a stray file";
      }});
  if (!locked) GTEST_SKIP() << "the folder could not be made unwritable here";
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, geteuid() == 0 ? "ro/a.c: Operation not permitted\n" : "ro/a.c: Permission denied\n");
  EXPECT_EQ(left_content, "f(a) int a; { }\n");
}

TEST(ConvertInPlace, FullDevice) {
  // A write that fails leaves the file as it was, with no temporary file: /dev/full stands for
  // the file, where a rewrite could not be written.
  Outcome outcome = run_binary(Invocation{.args = {C}, .input = "f(a) int a; { }\n", .output = StandardOutput::DevFull});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "standard output: No space left on device\n");
}

}  // namespace
