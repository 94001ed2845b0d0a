#include "convert/source_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/name_set.h"

namespace {

// What a walk reports, one line per event, in order.
std::vector<std::string> walk(const std::string& text, size_t piece, const NameSet* type_names = nullptr,
                              const NameSet* statement_macros = nullptr, const NameSet* empty_macros = nullptr) {
  std::vector<std::string> events;
  WalkListener listener;
  listener.context = &events;
  listener.call = [](void* context, std::string_view name, int64_t offset, int arguments) {
    static_cast<std::vector<std::string>*>(context)->push_back("call " + std::string(name) + "@" +
                                                               std::to_string(offset) + " " + std::to_string(arguments));
  };
  listener.statement = [](void* context, const WalkStatement* s) {
    std::string line = "statement";
    if (s == nullptr) {
      line += " none";
    } else {
      line += (s->in_body ? " body " : " file ") + std::to_string(s->begin) + "-" + std::to_string(s->end) + ":";
      for (size_t i = 0; i < s->count; ++i) {
        const WalkToken& t = s->tokens[i];
        line += ' ';
        line += t.kind == WalkToken::MARK ? std::string(1, t.mark) : t.kind == WalkToken::LITERAL ? "\"\"" : std::string(s->text(t));
      }
      if (s->ends_in_body) line += " {";
    }
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  };
  listener.body_opens = [](void* context, int64_t offset) {
    static_cast<std::vector<std::string>*>(context)->push_back("body " + std::to_string(offset));
  };
  listener.body_ends = [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("end"); };
  listener.define = [](void* context, std::string_view name, int64_t offset, bool function_like,
                       const std::vector<std::string>& parameters, std::string_view replacement) {
    std::string line = "define " + std::string(name) + "@" + std::to_string(offset) + " ";
    if (function_like) {
      line += "(";
      for (const std::string& p : parameters) line += p + ",";
      line += ") ";
    }
    static_cast<std::vector<std::string>*>(context)->push_back(line + std::string(replacement));
  };
  SourceWalker walker(listener, WalkNames{type_names, nullptr, statement_macros, empty_macros});
  for (size_t at = 0; at < text.size(); at += piece) {
    walker.feed(text.data() + at, std::min(piece, text.size() - at), static_cast<int64_t>(at));
  }
  walker.finish();
  return events;
}

std::vector<std::string> whole(const std::string& text) { return walk(text, text.size() + 1); }

// The calls of a walk alone.
std::vector<std::string> calls(const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& e : whole(text)) {
    if (e.rfind("call ", 0) == 0) found.push_back(e);
  }
  return found;
}

// A body's calls and their arguments, as the fast walk and the token walk read them alike.
TEST(SourceWalker, CallsAndTheirArguments) {
  struct Case {
    const char* text;
    std::vector<std::string> calls;
  } cases[] = {
      {"f() { g(); }", {"call g@6 0"}},
      {"f() { g(a, (b, c), h(d)); }", {"call h@19 1", "call g@6 3"}},
      {"f() { g( /* nothing */ ); }", {"call g@6 0"}},
      {"f() { g(/**/ a); }", {"call g@6 1"}},
      {"f() { g(\"x\", 'y'); }", {"call g@6 2"}},
      {"f() { if (a) return (b); while (c) sizeof(d); }", {}},
      {"f() { int x = g(1); h (2); }", {"call g@14 1", "call h@20 1"}},
      {"f() { char *g(); g(); }", {"call g@17 0"}},
      {"f() { x = a\n  (b); }", {"call a@10 1"}},
      // A byte that a backslash takes is no part of the name after it.
      {"f() { \\fter(1); \\\\g(2); }", {"call ter@8 1", "call g@18 1"}},
      // No word of a comment is the name before a "(" after it.
      {"f() { if (a &&  // see g\n      (b || c)) x(); }", {"call x@41 0"}},
      {"f() { y = a /* h */ (b); }", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(calls(c.text), c.calls) << c.text;
}

// Every event is the same whatever the pieces the bytes come in: a name, a call's "(" and its
// argument, a comment or a directive line may stand across two pieces.
TEST(SourceWalker, PiecesChangeNothing) {
  const std::string texts[] = {
      "int f(a) char a; { return g(a, b) + h( ) + k(/* c */); }\n",
      "static int x = 3, y[] = { 1, 2 };\nstruct s { int a; } *mk(int n);\nextern int e();\n"
      "int m() { char *strsave(); close(fd); msg(\"a \\\"q\\\"\", 2); }\n",
      "#define put(c) write_char(1, (c))\n#if 0\nint dead();\n#else\nint live();\n#endif\n"
      "int z() {\n#ifdef X\n  a(1);\n#endif\n  b(\n  );\n}\n",
      "f() { x();{ int x; } *p; { } }\nin(f)(a) { }\nf(p) struct { int x; } *p; { g(p); }\n",
      "extern \"C\" { int c(int); }\ntypedef int T;\nint u() { T *q(); return w(q()); }\n",
      // A "#" begins a directive where only blanks stand before it on its line, a comment too.
      "f() {n x() \r\n}\r#\nint g() { }\n",
      "int f() { a(); /* c */\n /* d */ #if 0\n b();\n#endif\n c(); x; #if 1\n}\n",
      // A backslash outside a literal takes the next byte with it, a carriage return and newline
      // together.
      "f() { a \\' x(1); b \\\r\n y(2); }\n",
      // A byte that a backslash takes, at a piece's start or end too.
      "f() { \\fter(1); \\\\g(2); }\n",
      // A "#" right after a ";" that ends a piece begins no directive line (in pieces of three),
      // and neither does one after a "/" that ends one (in pieces of two).
      "f() {\n x;#if 0\n g(1);\n}\n",
      "f() {\n/#if 0\n g(1);\n}\n",
      // Form feeds and vertical tabs between a call's name and its "(" are blanks too.
      "f() { x\f\f\f\f\f\f\f\f\v\v(); }\n",
      // No word of a directive line is the name before a "(" on the next, a byte that a
      // backslash takes there neither.
      "i(){\n#\\p\n()}p(){\n",
      "i(){\n#if X\n(1); y\n#endif\n(2);}\n",
      // Nor a word of a comment, whose backslash takes the byte after it across two pieces.
      "i(){p()}p(){//\\p\n()}\n",
      "f() { if (a &&  // see g\n (b || c)) x(); y = a /* h */ (b); }\n",
  };
  NameSet names;
  names.add("T");
  for (const std::string& text : texts) {
    std::vector<std::string> expected = walk(text, text.size() + 1, &names);
    for (size_t piece : {1, 2, 3, 5, 7, 16, 64}) EXPECT_EQ(walk(text, piece, &names), expected) << piece << ": " << text;
  }
}

// Statements at file level are handed out whole; in a body, only those that open as declarations.
TEST(SourceWalker, Statements) {
  std::vector<std::string> events = whole("int a, *b();\nint f(x) int x; { T y(); z = 1; char *s(); }\n");
  // An old-style definition's declarations end a statement at file level, and its body's "{"
  // begins one of no tokens; without the typedef name, "T y()" declares by its shape.
  std::vector<std::string> expected = {
      "statement file 0-12: int a , * b ( )",
      "statement file 13-28: int f ( x ) int x",
      "statement file 29-29: {",
      "body 29",
      "statement body 31-37: T y ( )",
      "statement body 45-55: char * s ( )",
      "end",
  };
  EXPECT_EQ(events, expected);
  NameSet names;
  names.add("T");
  events = walk("int f() { T y(); }", 100, &names);
  expected = {"statement file 0-8: int f ( ) {", "body 8", "statement body 10-16: T y ( )", "end"};
  EXPECT_EQ(events, expected);
}

// In a body, names and "*"s before a function's declarator declare it, though no name among them
// is known to give a type (a header's typedef name); a macro that stands for a statement's
// beginning, anything after the ")" but a ";" or a ",", or a directive line among the words makes
// them the words of no declaration. The same, whatever the pieces.
TEST(SourceWalker, DeclarationsByTheirShape) {
  struct Row {
    std::string text;
    std::vector<std::string> body;  // the events between "body" and "end"
  };
  std::vector<Row> rows = {
      {"f() { FILE *open_log(), *g(void); x = open_log(); }",
       {"statement body 6-33: FILE * open_log ( ) , * g ( void )", "call open_log@38 0"}},
      {"f() { FAR char *s(); }", {"statement body 6-20: FAR char * s ( )"}},
      {"f() { T /* c */ y(); }", {"statement body 6-20: T y ( )"}},
      {"f() { size_t n; n = h(1); }", {"call h@20 1"}},
      {"f() { DEBUG flush(); }", {"call flush@12 0"}},
      // A macro that stands for nothing is none of a header's names: two names in a row may then
      // be an expression's.
      {"f() { CTX_STORE init(p); }", {"call init@16 1"}},
      {"f() { CTX_STORE *init(p); }", {"call init@17 1"}},
      {"f() { CTX_STORE T y(); }", {"statement body 6-22: CTX_STORE T y ( )"}},
      {"f() { CTX_STORE char *s(); }", {"statement body 6-26: CTX_STORE char * s ( )"}},
      // Nor is a word alone on its line, comments aside.
      {"f() { LOCK\n open_log(); }", {"call open_log@12 0"}},
      {"f() { LOCK /* all */\n open_log(); }", {"call open_log@22 0"}},
      {"f() { FILE /* all */ *open_log(); }", {"statement body 6-33: FILE * open_log ( )"}},
      {"f() { time_t stamp(char *, time_t); }", {"statement body 6-35: time_t stamp ( char * , time_t )"}},
      {"f() { a * b(c); }", {"statement body 6-15: a * b ( c )"}},
      {"f() { a * b(c) + 1; }", {"call b@10 1"}},
      {"f() { a = b(c); }", {"call b@10 1"}},
      {"f() { T y() + 1; }", {"call y@8 0"}},
      {"f() { T\n#if 1\n y();\n#endif\n}", {"call y@15 0"}},
      {"f() { return x(); }", {"call x@13 0"}},
      {"f() { g(); }", {"call g@6 0"}},
  };
  // Words past the most that are held declare nothing: memory stays bounded.
  std::string words;
  for (int i = 0; i < 5000; ++i) words += "a ";
  rows.push_back(Row{"f() { " + words + "g(); }", {"call g@" + std::to_string(6 + words.size()) + " 0"}});
  NameSet macros;
  macros.add("DEBUG");
  NameSet empty;
  empty.add("CTX_STORE");
  for (const Row& row : rows) {
    const std::string& text = row.text;
    std::vector<std::string> expected = {"statement file 0-4: f ( ) {", "body 4"};
    expected.insert(expected.end(), row.body.begin(), row.body.end());
    expected.push_back("end");
    for (size_t piece : {1, 2, 3, 5, 7, 16, 64, 100}) {
      EXPECT_EQ(walk(text, piece, nullptr, &macros, &empty), expected) << piece << ": " << text;
    }
  }
}

// Macros with their parameters and replacement text, comments and line splices aside; the arms
// that no compiler reads make no events.
TEST(SourceWalker, DirectiveLines) {
  std::vector<std::string> events = whole(
      "#define put(c, ...) w(1, (c)) /* out */\n#define N 3 \\\n + 1\n#define E() e\n#if 0\nint g();\n#define D 1\n#endif\n");
  std::vector<std::string> expected = {"define put@0 (c,__VA_ARGS__,)  w(1, (c))  ", "define N@40  3  + 1", "define E@59 ()  e"};
  EXPECT_EQ(events, expected);
}

}  // namespace
