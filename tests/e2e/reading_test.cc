// Source reading as it shows in the output: comments, literals, directives, line numbers, odd bytes.

#include "e2e/harness.h"

namespace {

const Case CASES[] = {
    {"CommentsVanish", {"-z"}, "int/* c */ f(/* a */int a) /* b */ { }\n", {}, "int f _P((int a));\n"},
    {"CommentJoinsWords", {"-z"}, "int/**/f(void) { }\n", {}, "int intf _P((void));\n"},
    {"LineCommentIsNotAComment", {"-z"}, "// int f(int a) { }\nint g(void) { }\n", {},
     "//int f _P((int a));\nint g _P((void));\n"},
    {"CommentsDoNotNest", {"-z"}, "/* a /* b */ int f(int a) { }\n", {}, "int f _P((int a));\n"},
    {"EndInsideComment", {"-z"}, "int f(int a) { }\n/* int g(void) { }\n", {}, "int f _P((int a));\n"},
    {"BracesInLiterals", {"-z"}, "int f(int a) { puts(\"}\"); c = '{'; }\nint g(void) { }\n", {},
     "int f _P((int a));\nint g _P((void));\n"},
    {"CommentMarkersInLiterals", {"-z"}, "char *s = \"/*\"; int f(int a) { }\n", {},
     "int f _P((int a));\n"},
    {"EscapedQuotes", {"-z"}, "int f(int a) { s = \"\\\"}\"; c = '\\''; }\nint g(void) { }\n", {},
     "int f _P((int a));\nint g _P((void));\n"},
    {"EndInsideLiteral", {"-z"}, "int f(int a) { }\nchar *s = \"open\n", {}, "int f _P((int a));\n"},
    {"DirectivesVanish", {"-z"},
     "#include <stdio.h>\n#define BODY { }\n#define LONG(x) \\\n  (x)\nint f(int a) { }\n", {},
     "int f _P((int a));\n"},
    {"HashNotAtLineStart", {"-z"}, " #define X\nint f(int a) { }\n", {}, "#define X int f _P((int a));\n"},
    {"DirectiveWithComment", {"-z"}, "#define W \"a/*b\"\nint x(void) { }\n*/ int y(void) { }\nint f(int a) { }\n", {},
     "int f _P((int a));\n"},
    {"ConditionalBranchesBothRead", {"-z"}, "#if 0\nint f(int a) { }\n#else\nint g(void) { }\n#endif\n", {},
     "int f _P((int a));\nint g _P((void));\n"},
    {"BackslashJoinsLines", {"-z", "-n"}, "int \\\nf(int a) { }\n", {}, "/*       2 */ int f _P((int a));\n"},
    {"LineNumbersThroughEverything", {"-n", "-z"},
     "/* one\ntwo */\n\"a\\\nb\";\n#define X \\\n  y\nint f(int a) { }\n", {},
     "/*       7 */ int f _P((int a));\n"},
    {"LineDirective", {"-n", "-z"}, "#line 100\nint f(int a) { }\n# 7 \"x.c\"\n\nint g(void) { }\n", {},
     "/*     100 */ int f _P((int a));\n/*       8 */ int g _P((void));\n"},
    {"ShortLineDirective", {"-n", "-z"}, "#li 40\nint f(int a) { }\n", {}, "/*      40 */ int f _P((int a));\n"},
    {"NineDigitsAtMost", {"-n", "-z"}, "# 12345678901\nint f(int a) { }\n", {},
     "/*123456789 */ int f _P((int a));\n"},
    {"LineCountAtParenthesis", {"-n", "-z"}, "int\nf(\nint a)\n{ }\nint g(/*\n\n*/int b) { }\n", {},
     "/*       3 */ int f _P((int a));\n/*       7 */ int g _P((int b));\n"},
    {"CarriageReturnLineEnds", {"-n", "-z"}, "#define X \\\r\n  1\r\nint f(int a)\r\n{\r\n}\r\n", {},
     "/*       3 */ int f _P((int a));\n"},
    {"LoneCarriageReturnIsWhitespace", {"-z"}, "int\rf(int\ra)\r{ }\r", {}, "int f _P((int a));\n"},
    {"HighBytesAreSingleWords", {"-z"}, "int n\xc3\xa9(int a) { }\n", {},
     "int n \xc3\xa9 _P((int a));\n"},
    {"NulByteIsAnEmptyWord", {"-z"}, std::string("int f(int a\0) { }\n", 18), {}, "int f _P((int a ));\n"},
    {"Byte255IsNotEndOfInput", {"-z"}, "int f(int a) { \xff }\nint g(void) { }\n", {},
     "int f _P((int a));\nint g _P((void));\n"},
    {"LongIdentifierWhole", {"-z"}, "int " + std::string(300, 'n') + "(int a) { }\n", {},
     "int " + std::string(300, 'n') + " _P((int a));\n"},
    {"OpenLiteralDoesNotCrossFiles", {"-z", "a.c", "b.c"}, "",
     {{"a.c", "char *s = \"open\n"}, {"b.c", "/* c */ int f(int a) { }\n"}},
     "\n/* a.c */\n\n/* b.c */\nint f _P((int a));\n"},
    {"OpenBlockDoesNotCrossFiles", {"-z", "a.c", "b.c"}, "",
     {{"a.c", "int f(int a) {\n"}, {"b.c", "int g(void) { }\n"}},
     "\n/* a.c */\n\n/* b.c */\nint g _P((void));\n"},
};

// The last two rows name input files, so their expected output has a header comment for each file,
// even for a.c, which yields no prototype. They check that an open string or body ends with its
// file: b.c must be read from a fresh state, or its definition would be lost. The Reading prefix
// sets these tests apart from the other EndToEnd tables, and each name must be unique within this
// one.
INSTANTIATE_TEST_SUITE_P(Reading, EndToEnd, testing::ValuesIn(CASES), case_name);

}  // namespace
