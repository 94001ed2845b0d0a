// The command line: options, the usage text, the macro block, banners and exit statuses.

#include "e2e/harness.h"

namespace {

// The input and prototype shared by many rows. The doubled parentheses make the whole parameter
// list one macro argument, so commas in it don't split it.
const std::string F = "int f(int a) { }\n";
const std::string PROTO = "int f _P((int a));\n";

// Builds the expected output for a macro name given with -p. The name appears in both definitions
// and in the closing #undef, so all three must follow the option. The lines passed in must already
// use the same macro.
std::string block_for(const std::string& macro, const std::string& lines) {
  return "#if defined(__STDC__) || defined(__cplusplus)\n# define " + macro + "(s) s\n#else\n# define " +
         macro + "(s) ()\n#endif\n\n" + lines + "\n#undef " + macro + "\n";
}

// Each row gives a name, the arguments, standard input, the named files and the expected output;
// rows that fail add the error text and exit status. Between -A and -p the later one wins, and -p
// ends its letter group, so the A in "-pA" has no effect. -z drops the block but keeps the macro
// in the prototypes. A bad option must leave the output empty, while a missing file is met only
// after the block and earlier files are written, and ends the run before later files.
const Case CASES[] = {
    {"DefaultOutput", {}, F, {}, with_macro_block(PROTO)},
    {"NoMacroBlock", {"-z"}, F, {}, PROTO},
    {"NoMacro", {"-A"}, F, {}, "int f(int a);\n"},
    {"MacroName", {"-p", "PROTO"}, F, {}, block_for("PROTO", "int f PROTO((int a));\n")},
    {"MacroNameEndsItsGroup", {"-pA", "PROTO"}, F, {}, block_for("PROTO", "int f PROTO((int a));\n")},
    {"MacroNameAfterA", {"-Ap", "PROTO"}, F, {}, block_for("PROTO", "int f PROTO((int a));\n")},
    {"AAfterMacroName", {"-p", "M", "-A"}, F, {}, "int f(int a);\n"},
    {"MacroNameIsData", {"-p", "%s%n%%"}, F, {}, block_for("%s%n%%", "int f %s%n%%((int a));\n")},
    {"EmptyMacroName", {"-p", ""}, F, {},
     "#if defined(__STDC__) || defined(__cplusplus)\n# define (s) s\n#else\n# define (s) ()\n#endif\n\n"
     "int f ((int a));\n\n#undef \n"},
    {"GroupedLetters", {"-ens"}, "static int s(int a) { }\nint f(int a) { }\n", {},
     with_macro_block("/*       1 */ static int s _P((int a));\n/*       2 */ extern int f _P((int a));\n")},
    {"SeparateLetters", {"-e", "-n", "-s"}, "static int s(int a) { }\nint f(int a) { }\n", {},
     with_macro_block("/*       1 */ static int s _P((int a));\n/*       2 */ extern int f _P((int a));\n")},
    {"LoneDashDoesNothing", {"-", "-z"}, F, {}, PROTO},
    {"RepeatedLetters", {"-zzA", "-A"}, F, {}, "int f(int a);\n"},
    {"UnknownLetter", {"-q"}, F, {}, "", usage_text(), 1},
    {"UnknownLetterAfterGoodOnes", {"-ezq"}, F, {}, "", usage_text(), 1},
    {"UppercaseIsAnotherOption", {"-E"}, F, {}, "", usage_text(), 1},
    {"MacroNameMissing", {"-p"}, F, {}, "", usage_text(), 1},
    {"DoubleDash", {"--"}, F, {}, "", usage_text(), 1},
    {"EmptyInput", {}, "", {}, with_macro_block("")},
    {"EmptyInputNoBlock", {"-z"}, "", {}, ""},
    {"EmptyNamedFile", {"-z", "e.c"}, "", {{"e.c", ""}}, "\n/* e.c */\n"},
    {"NamedFileIgnoresInput", {"a.c"}, F, {{"a.c", "int g(void) { }\n"}},
     with_macro_block("\n/* a.c */\nint g _P((void));\n")},
    {"TwoFilesRestartLineNumbers", {"-n", "a.c", "b.c"}, "",
     {{"a.c", "\nint f(int a) { }\n"}, {"b.c", "int g(void) { }\n"}},
     with_macro_block("\n/* a.c */\n/*       2 */ int f _P((int a));\n\n/* b.c */\n/*       1 */ int g _P((void));\n")},
    {"BannerNameAsGiven", {"-z", "./a.c"}, "", {{"a.c", F}}, "\n/* ./a.c */\n" + PROTO},
    {"MissingFile", {"missing.c"}, F, {}, MACRO_BLOCK, "missing.c: No such file or directory\n", 1},
    {"MissingSecondFile", {"a.c", "missing.c", "b.c"}, "", {{"a.c", F}, {"b.c", "int g(void) { }\n"}},
     MACRO_BLOCK + "\n/* a.c */\n" + PROTO, "missing.c: No such file or directory\n", 1},
    {"OptionAfterFileIsAFile", {"a.c", "-x"}, "", {{"a.c", F}},
     MACRO_BLOCK + "\n/* a.c */\n" + PROTO, "-x: No such file or directory\n", 1},
    {"EmptyFileName", {"-z", ""}, F, {}, "", "No such file or directory\n", 1},
    {"DirectoryNamed", {"-z", "a.c", "."}, "", {{"a.c", F}}, "\n/* a.c */\n" + PROTO + "\n/* . */\n",
     ".: Is a directory\n", 1},
    {"UnreadableFile", {"-z", "/proc/self/mem"}, "", {}, "\n/* /proc/self/mem */\n",
     "/proc/self/mem: Input/output error\n", 1},
};

// Makes every row a separate test named by case_name, so a single row can be run or fail by
// itself.
INSTANTIATE_TEST_SUITE_P(CommandLine, EndToEnd, testing::ValuesIn(CASES), case_name);

// With no arguments and a terminal as input, the program must print its usage and fail instead of
// waiting for typing.
TEST(CommandLine, UsageWhenStandardInputIsATerminal) {
  Outcome outcome = run_binary(Invocation{.terminal_input = true});
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, usage_text());
  EXPECT_EQ(outcome.status, 1);
}

TEST(CommandLine, OptionsAloneReadTheTerminal) {
  // The terminal test comes before the options: with any argument, the terminal is read.
  Outcome outcome = run_binary(Invocation{.args = {"-A"}, .terminal_input = true, .typed = "int f(int a) { }"});
  EXPECT_EQ(outcome.out, "int f(int a);\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
}

// The unknown option is there only to bring out the usage text, which shows the name the program
// goes by.
TEST(CommandLine, EmptyProgramNameIsReplaced) {
  Outcome outcome = run_binary(Invocation{.args = {"-q"}, .program_name = ""});
  EXPECT_EQ(outcome.out, "");
  // The 17 characters are the newline, "Usage:", a blank, the eight letters of the name and
  // another blank. Comparing just these keeps the check to the name.
  EXPECT_EQ(outcome.err.substr(0, 17), "\nUsage: declmine ");
  EXPECT_EQ(outcome.status, 1);
}

}  // namespace
