// How the conversion reads a declaration's declarators and a prototype's parameters, and spells
// their types.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/narrow_types.h"
#include "convert/declarators.h"
#include "convert/declared_functions.h"
#include "convert/parameter_types.h"
#include "convert/source_walker.h"

namespace {

// The tokens of a parameter list's text, cut as the conversion's readers cut them: names and
// numbers, and one character for each other token.
std::vector<ListToken> list_tokens(const std::string& text, std::vector<std::string>& storage) {
  storage.clear();
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    size_t begin = i;
    bool word = isalnum(static_cast<unsigned char>(c)) || c == '_';
    if (word) {
      while (i < text.size() && (isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    } else {
      ++i;
    }
    storage.push_back(text.substr(begin, i - begin));
  }
  std::vector<ListToken> tokens;
  for (const std::string& s : storage) tokens.push_back(ListToken{s, isalnum(static_cast<unsigned char>(s[0])) || s[0] == '_'});
  return tokens;
}

// Each parameter's type and name ("-" for none), or "unreadable".
std::string parameters_of(const std::string& list) {
  std::vector<std::string> storage;
  std::vector<ListToken> tokens = list_tokens(list, storage);
  std::vector<ListParameter> parameters;
  if (!read_parameters(tokens, parameters)) return "unreadable";
  std::string out;
  for (const ListParameter& p : parameters) {
    if (!out.empty()) out += " | ";
    out += p.type + " / " + (p.name == ListParameter::NONE ? std::string("-") : std::string(tokens[p.name].text));
  }
  return out;
}

TEST(ParameterTypes, ReadAndSpelled) {
  struct Case {
    const char* list;
    const char* parameters;
  } cases[] = {
      {"", ""},
      {"void", ""},
      {"int a, char *b", "int / a | char * / b"},
      {"char * const p", "char *const / p"},
      {"int (*cb)(int, char *)", "int (*)(int, char *) / cb"},
      {"char c[11]", "char[11] / c"},
      {"struct point *p", "struct point * / p"},
      {"struct point", "struct point / -"},
      {"register x", "int / x"},
      {"register int x", "int / x"},
      {"unsigned long", "unsigned long / -"},
      {"size_t n, ...", "size_t / n | ... / -"},
      {"int a UNUSED", "int UNUSED / a"},
      {"FILE *fp", "FILE * / fp"},
      // GCC's spellings of the qualifiers are no names.
      {"char *, __const char *", "char * / - | __const char * / -"},
      {"__volatile__ int v", "__volatile__ int / v"},
      // A GCC attribute is no part of the type, and neither is a name in its group.
      {"char c __attribute__((unused)), int n", "char / c | int / n"},
      {"int __attribute((mode(HI))) h", "int / h"},
      // A macro after a declarator's ")" is not its name.
      {"int (***dtabp)__P((DB_ENV *, DBT *))", "int (***) __P ((DB_ENV *, DBT *)) / dtabp"},
      {"int (*fp)(*g)", "int (*)(*g) / fp"},
      // Marks that would spell a comment together are kept apart.
      {"char c[N / *p]", "char[N/ *p] / c"},
      {"int a, , b", "unreadable"},
      {"} *p", "unreadable"},
      {"int a)", "unreadable"},
  };
  for (const Case& c : cases) EXPECT_EQ(parameters_of(c.list), c.parameters) << c.list;
}

TEST(ParameterTypes, Promotions) {
  narrow_types.clear();
  narrow_types.learn("u_char", NarrowKind::INT);
  narrow_types.learn("real", NarrowKind::FLOAT);
  struct Case {
    const char* type;
    const char* promoted;
  } cases[] = {
      {"char", "int"},          {"unsigned char", "int"}, {"const short", "int"},   {"short int", "int"},
      {"float", "double"},      {"u_char", "int"},        {"real", "double"},       {"int", ""},
      {"long", ""},             {"char *", ""},           {"double", ""},           {"unsigned", ""},
      {"struct s", ""},         {"char [4]", ""},         {"TIME", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(promoted_type(c.type), c.promoted) << c.type;
  narrow_types.clear();
  EXPECT_EQ(joined_types({}), "void");
  EXPECT_EQ(joined_types({"int", "char *"}), "int, char *");
}

// Types that one prototype and another declaration of a function may give a parameter: one type
// but for what a pointer's target is qualified with, or another type, or the same.
TEST(ParameterTypes, QualifiersOfAPointersTarget) {
  struct Case {
    const char* a;
    const char* b;
    bool differs;
  } cases[] = {
      {"DIR *", "const DIR *", true},         {"const char *", "char *", true},
      {"char **", "const char **", true},     {"char *const *", "char **", true},
      {"volatile int *", "int *", true},      {"const char []", "char *", false},
      {"const char []", "char []", true},     {"const char *", "char const *", false},
      {"const int", "int", false},            {"char *const", "char *", false},
      {"char *", "int *", false},             {"struct s *", "const struct t *", false},
      {"int (*)(const char *)", "int (*)(char *)", false}, {"char *", "char *", false},
      {"const char *restrict", "const char *", false},      {"char **", "char *", false},
      {"__const char *", "const char *", false},            {"char *__const *", "char *const *", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(differs_in_qualifiers(c.a, c.b), c.differs) << c.a << " / " << c.b;
    EXPECT_EQ(differs_in_qualifiers(c.b, c.a), c.differs) << c.b << " / " << c.a;
  }
}

// The declarators of a statement as the walk hands it out: each one's name, and "()" where its
// own parameter list follows it; "macro" where a macro stands between its name and a group.
std::string declarators_of(const std::string& text) {
  struct Reading {
    std::string out;
  } reading;
  WalkListener listener;
  listener.context = &reading;
  listener.statement = [](void* context, const WalkStatement* s) {
    std::string& out = static_cast<Reading*>(context)->out;
    size_t specifiers = 0;
    std::vector<Declarator> declarators;
    if (s == nullptr || !read_declarators(*s, specifiers, declarators)) {
      out = "none";
      return;
    }
    out = std::to_string(specifiers) + ":";
    for (const Declarator& d : declarators) {
      out += " ";
      out += d.name == Declarator::NONE ? "-" : std::string(s->text(s->tokens[d.name]));
      if (d.list_open != Declarator::NONE) out += "()";
      if (d.macro_after_name) out += " macro";
    }
  };
  SourceWalker walker(listener);
  walker.feed(text.data(), text.size(), 0);
  walker.finish();
  return reading.out;
}

TEST(Declarators, OfADeclaration) {
  struct Case {
    const char* text;
    const char* declarators;
  } cases[] = {
      {"int write_char();", "1: write_char()"},
      {"TIME make(), getmodified();", "1: make() getmodified()"},
      {"char *strsave();", "1: strsave()"},
      {"int (*signal())();", "1: signal()"},
      {"extern int (*fp)(int);", "2: fp"},
      {"LUA_API int (lua_gettop) (lua_State *L);", "2: lua_gettop()"},
      {"int *(dup)(), (*(fp))();", "1: dup() fp"},
      {"static int a = f(1), g();", "2: a g()"},
      {"struct s { int a; } *mk(int n);", "7: mk()"},
      {"int f PARAMS((int));", "1: f macro"},
      {"char *internal_function f(char);", "1: f()"},
      {"static char *optstring LESSPARAMS((char *s, char **p));", "2: optstring macro"},
      {"int x[3], *y;", "1: x y"},
      {"unsigned long long n;", "3: n"},
      {"int f(a) int a;", "none"},
      {"typedef int T;", "2: T"},
  };
  for (const Case& c : cases) EXPECT_EQ(declarators_of(c.text), c.declarators) << c.text;
}

// A prototype the conversion writes must read back as a declaration of the function.
TEST(Declarators, PrototypesReadBack) {
  EXPECT_TRUE(declares_function("int f(char);", "f"));
  EXPECT_TRUE(declares_function("static char *internal_function g(int, ...);", "g"));
  EXPECT_TRUE(declares_function("struct s *mk(int);", "mk"));
  EXPECT_FALSE(declares_function("int f$x(char);", "x"));
  EXPECT_FALSE(declares_function("TYPE (F (cos))(TYPE);", "cos"));
  EXPECT_FALSE(declares_function("int f(char); int g(int);", "f"));
  EXPECT_FALSE(declares_function("int /*f(char);", "f"));
  EXPECT_FALSE(declares_function("int f ()(int);", "f"));  // its own list would be the "()"
}

}  // namespace
