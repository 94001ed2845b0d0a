#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/definition.h"
#include "output/printer.h"
#include "output/writer.h"
#include "test_support.h"

namespace {

// The definition of the two lists, as the scanner hands it out.
Definition definition_of(const TokenList& declaration, const TokenList& parameters, int64_t line) {
  Definition found;
  found.declaration = declaration;
  found.parameters = parameters;
  found.line = line;
  describe_declaration(found);
  return found;
}

// Prints one prototype in the style set by `configure` and returns the line.
template <typename Configure>
std::string printed(const TokenList& declaration, const TokenList& parameters, int64_t line,
                    Configure configure) {
  PrototypeStyle style;
  configure(style);
  int fd = memory_file("");
  set_output_descriptor(fd);
  print_prototype(style, definition_of(declaration, parameters, line));
  flush_output();
  set_output_descriptor(1);
  std::string text = memory_file_content(fd);
  close(fd);
  return text;
}

std::string printed(const TokenList& declaration, const TokenList& parameters) {
  return printed(declaration, parameters, 1, [](PrototypeStyle&) {});
}

auto omit_names = [](PrototypeStyle& s) { s.omit_names = true; };

// The parameter list of a definition without parameters: "void" alone, without a head.
const TokenList void_list = {TokenTexts::VOID};

}  // namespace

TEST(Printer, SpacingFollowsIdentifierLikeTokens) {
  EXPECT_EQ(printed(make_list({"static", "char", "*", "name"}), make_list({"char", "*", "s"})),
            "static char *name _P((char *s));\n");
  EXPECT_EQ(printed(make_list({"unsigned", "*", "*", "p"}), void_list),
            "unsigned **p _P((void));\n");
  // Punctuation takes a blank after an identifier or number, never before "," or "[".
  EXPECT_EQ(printed(make_list({"int", "f"}),
                    make_list({"int", "c", "[", "10", "]", ",", "int", "(", "*", "cb", ")", "(",
                               "int", ",", "char", "*", ")"})),
            "int f _P((int c[10 ], int (*cb )(int, char *)));\n");
}

// "int" goes where no word gives the type, before the first word that is none of those that give
// none (a "*" or the name), with the declaration's spacing.
TEST(Printer, ImplicitIntIsWrittenOut) {
  struct Row {
    std::vector<const char*> declaration;
    const char* expected;
  };
  const Row rows[] = {
      {{"f"}, "int f"},
      {{"static", "f"}, "static int f"},
      {{"extern", "g"}, "extern int g"},
      {{"*", "p"}, "int *p"},
      {{"static", "*", "q"}, "static int *q"},
      {{"const", "k"}, "const int k"},
      {{"static", "inline", "__inline__", "_Noreturn", "*", "*", "r"}, "static inline __inline__ _Noreturn int **r"},
      {{"register", "auto", "volatile", "__inline", "s"}, "register auto volatile __inline int s"},
      // Empty tokens are not words.
      {{"", "", "f"}, "int f"},
      {{"static", "", "f"}, "static int f"},
      // A word that gives a type, or may: unchanged.
      {{"unsigned", "u"}, "unsigned u"},
      {{"FAR", "*", "w"}, "FAR *w"},
      {{"static", "#", "define", "f"}, "static #define f"},
      {{"}", "int", "f"}, "}int f"},
      {{"ElfW", "(", "Addr", ")", "f"}, "ElfW (Addr )f"},
      // A type keyword is no name: without a name, a single word takes "int" in front.
      {{"const", "char", "*"}, "const char *"},
      {{"int"}, "int int"},
      {{"static"}, "int static"},
      {{"}"}, "int }"},
  };
  for (const Row& row : rows) {
    TokenList declaration = make_list({});
    for (const char* word : row.declaration) token_list_append(declaration, word);
    EXPECT_EQ(printed(declaration, void_list), std::string(row.expected) + " _P((void));\n")
        << row.expected;
  }
}

TEST(Printer, EmptyTokensTakeADueBlank) {
  // "int" added in front of an empty parameter, then the parameter's empty head.
  EXPECT_EQ(printed(make_list({"int", "f"}),
                    make_list({"", "int", "a", ",", "int", "", ",", "", "int", "b"})),
            "int f _P((int a, int , int b));\n");
}

TEST(Printer, LineNumbersAndExtern) {
  auto numbered = [](PrototypeStyle& s) { s.line_numbers = true; };
  EXPECT_EQ(printed(make_list({"int", "f"}), void_list, 12, numbered),
            "/*      12 */ int f _P((void));\n");
  EXPECT_EQ(printed(make_list({"int", "f"}), void_list, 123456789, numbered),
            "/*123456789 */ int f _P((void));\n");
  EXPECT_EQ(printed(make_list({"int", "f"}), void_list, 9876543210LL, numbered),
            "/*9876543210 */ int f _P((void));\n");
  // Exactly as the printf format "/*%8" PRId64 " */ " writes it, over the whole range.
  for (int64_t line : {int64_t{0}, int64_t{-1}, int64_t{7}, int64_t{99999999}, int64_t{100000000},
                       int64_t{-9999999}, int64_t{-10000000}, INT64_MAX, INT64_MIN}) {
    char expected[64];
    snprintf(expected, sizeof expected, "/*%8" PRId64 " */ int f _P((void));\n", line);
    EXPECT_EQ(printed(make_list({"int", "f"}), void_list, line, numbered), expected);
  }

  auto external = [](PrototypeStyle& s) { s.extern_keyword = true; };
  EXPECT_EQ(printed(make_list({"int", "f"}), make_list({"int", "a"}), 1, external),
            "extern int f _P((int a));\n");
  EXPECT_EQ(printed(make_list({"static", "int", "f"}), make_list({"int", "a"}), 1, external),
            "static int f _P((int a));\n");
}

TEST(Printer, LinesWrittenAcrossTheOutputBuffersEnd) {
  // Texts of every length up to and past the short-copy size, written over and over so that the
  // buffer fills at every position: the output is the same line each time.
  std::vector<std::string> texts;
  for (size_t length = 0; length <= 20; ++length) texts.push_back(std::string(length, 'a' + length % 26));
  auto build = [&](bool as_parameters) {
    TokenList list = make_list({});
    for (const std::string& text : texts) {
      token_list_append(list, text);
      if (as_parameters) token_list_append(list, ",");
    }
    return list;
  };
  std::string line = printed(build(false), build(true));
  TokenList declaration = build(false);
  TokenList parameters = build(true);
  int fd = memory_file("");
  set_output_descriptor(fd);
  const int count = 1000;  // some 450 KB
  for (int i = 0; i < count; ++i) {
    print_prototype(PrototypeStyle{}, definition_of(declaration, parameters, 1));
  }
  flush_output();
  set_output_descriptor(1);
  std::string all = memory_file_content(fd);
  close(fd);
  ASSERT_EQ(all.size(), line.size() * count);
  for (int i = 0; i < count; ++i) ASSERT_EQ(all.compare(i * line.size(), line.size(), line), 0) << i;
}

TEST(Printer, MacroChoices) {
  auto plain = [](PrototypeStyle& s) { s.use_macro = false; };
  EXPECT_EQ(printed(make_list({"int", "f"}), make_list({"int", "a"}), 1, plain), "int f(int a);\n");
  auto named = [](PrototypeStyle& s) { s.macro = "%s%n"; };
  EXPECT_EQ(printed(make_list({"int", "f"}), make_list({"int", "a"}), 1, named),
            "int f %s%n((int a));\n");
  auto empty = [](PrototypeStyle& s) { s.macro = ""; };
  EXPECT_EQ(printed(make_list({"int", "f"}), make_list({"int", "a"}), 1, empty),
            "int f ((int a));\n");
}

TEST(Printer, OmittedNames) {
  struct Row {
    std::vector<const char*> parameters;
    const char* expected;
  };
  const Row rows[] = {
      {{"int", "a", ",", "char", "*", "b"}, "int, char *"},
      {{"struct", "point", "p"}, "struct point"},
      {{"int", "c", "[", "10", "]"}, "int[10 ]"},
      {{"char", "*", "argv", "[", "]"}, "char *[]"},
      // A function pointer's name stands before ")" and stays.
      {{"int", "(", "*", "fp", ")", "(", ")"}, "int (*fp )()"},
      // Type keywords are never left out.
      {{"int", "int"}, "int int"},
      {{"struct", "point", ",", "enum", "color"}, "struct, enum"},
      {{"int", "", "size_t"}, "int "},
      {{"void"}, "void"},
  };
  for (const Row& row : rows) {
    TokenList parameters = make_list({});
    for (const char* word : row.parameters) token_list_append(parameters, word);
    EXPECT_EQ(printed(make_list({"int", "f"}), parameters, 1, omit_names),
              std::string("int f _P((") + row.expected + "));\n")
        << row.expected;
  }
}

TEST(Printer, MacroBlockBannerAndTrailer) {
  int fd = memory_file("");
  set_output_descriptor(fd);
  PrototypeStyle style;
  style.macro = "M";
  print_macro_header(style);
  print_file_banner("dir/a file.c");
  print_macro_trailer(style);
  // Without the macro, or without its definition, neither the block nor the trailer.
  for (bool use_macro : {false, true}) {
    PrototypeStyle other = style;
    other.use_macro = use_macro;
    other.macro_definition = false;
    if (!use_macro) other.macro_definition = true;
    print_macro_header(other);
    print_macro_trailer(other);
  }
  flush_output();
  set_output_descriptor(1);
  EXPECT_EQ(memory_file_content(fd),
            "#if defined(__STDC__) || defined(__cplusplus)\n# define M(s) s\n#else\n"
            "# define M(s) ()\n#endif\n\n\n/* dir/a file.c */\n\n#undef M\n");
  close(fd);
}
