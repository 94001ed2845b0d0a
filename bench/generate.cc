// Writes benchmark inputs to standard output, the same bytes on every run.
//
// clang-format off
//   generate corpus BYTES        ordinary C: definitions new and old, comments, literals, directives,
//                                conditionals (some whose first arm leaves a block open)
//   generate oldstyle BYTES      the same proportions, with old-style definitions only
//   generate statement N         a statement of N words and no ";"
//   generate parameters N        a definition with N parameters
//   generate declarators N       an old-style definition of N parameters declared in one declaration
//   generate parentheses N       N nested "("
//   generate braces N            N nested "{"
//   generate identifier N        an identifier of N characters
//   generate literal N           a string literal of N characters
//   generate comment N           a comment of N characters
//   generate glued N             N macro calls without ";", each glued onto the definition after it
//   generate calls N             N macro calls without ";" in a row, then a definition
//   generate prototypes N        N prototypes that end in a macro, each followed by an old-style
//                                definition
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A small deterministic generator (xorshift64*), so the corpus is the same everywhere.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
  }
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
  template <size_t N>
  const char* pick(const char* const (&choices)[N]) {
    return choices[below(N)];
  }
};

std::string out;

void flush() {
  fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

void emit(const std::string& text) {
  out += text;
  if (out.size() > (1 << 20)) flush();
}

const char* const TYPES[] = {"int",         "char",   "short",     "long",
                             "unsigned",    "float",  "double",    "unsigned char",
                             "struct node", "size_t", "const char"};
const char* const WORDS[] = {"value",  "count", "buffer", "node",  "index", "length",
                             "result", "state", "next",   "table", "entry", "limit"};

std::string name(Random& r, const char* prefix) {
  return std::string(prefix) + "_" + r.pick(WORDS) + std::to_string(r.below(10000));
}

std::string comment(Random& r) {
  std::string text = "/*";
  for (size_t lines = 1 + r.below(4); lines > 0; --lines) {
    text += " ";
    for (size_t w = 3 + r.below(9); w > 0; --w) text += std::string(r.pick(WORDS)) + " ";
    text += "\n**";
  }
  return text + "/\n";
}

std::string statement(Random& r, int depth);

// A conditional in a body: mostly both arms balanced, sometimes each arm opening the block that
// one "}" after "#endif" closes.
std::string conditional_statement(Random& r, int depth) {
  std::string macro = name(r, "HAVE");
  if (r.below(3) == 0) {
    return "#ifdef " + macro + "\n    if (" + name(r, "a") + ") {\n#else\n    if (" + name(r, "b") +
           ") {\n#endif\n" + statement(r, depth + 1) + "    }\n";
  }
  return "#if defined(" + macro + ") && " + name(r, "LEVEL") + " > 2\n" + statement(r, depth + 1) +
         "#else\n" + statement(r, depth + 1) + "#endif\n";
}

std::string statement(Random& r, int depth) {
  switch (r.below(depth < 3 ? 19 : 13)) {
    case 0: return "x = " + name(r, "v") + " / 2 + 'a';\n";
    case 1: return "printf(\"%d: {value} \\\"quoted\\\"\\n\", " + name(r, "n") + ");\n";
    case 2: return "/* " + std::string(r.pick(WORDS)) + " } */ y += *p++;\n";
    case 3: return "if (a > b) return c;\n";
    case 4: return "p->" + std::string(r.pick(WORDS)) + "[i] = q[i] * 3;\n";
    case 5: return "buf[len++] = '\\\\';\n";
    case 6: return name(r, "rc") + " = " + name(r, "call") + "(p, n, &" + name(r, "out") + ");\n";
    case 7:
      return "if (" + name(r, "rc") + " != 0 && p->" + r.pick(WORDS) + " == NULL) goto done;\n";
    case 8:
      return "n = (int)(p->" + std::string(r.pick(WORDS)) + " - q->" + r.pick(WORDS) +
             ") * sizeof(*p);\n";
    case 9: return "memset(&" + name(r, "s") + ", 0, sizeof " + name(r, "s") + ");\n";
    case 10:
      return "assert(" + name(r, "x") + " >= 0 && " + name(r, "x") + " < " + name(r, "limit") +
             ");\n";
    case 11: return "return " + name(r, "f") + "(" + name(r, "a") + ", " + name(r, "b") + ");\n";
    case 12: return "i += " + name(r, "step") + "; j -= i << 2;\n";
    case 13:
      return "if (x) {\n" + statement(r, depth + 1) + "} else {\n" + statement(r, depth + 1) +
             "}\n";
    case 14:
      return "for (i = 0; i < n; i++) {\n" + statement(r, depth + 1) + statement(r, depth + 1) +
             "}\n";
    case 15:
      if (r.below(8) == 0) return conditional_statement(r, depth);
      return "puts(\"" + std::string(r.pick(WORDS)) + ": " + r.pick(WORDS) + " " + r.pick(WORDS) + "\");\n";
    case 16:
      return "fprintf(stderr, \"%s: cannot open '%s' (%s) {%d}\\n\", " + name(r, "prog") + ", " +
             name(r, "path") + ", strerror(errno), " + name(r, "n") + ");\n";
    case 17: return "/* " + std::string(r.pick(WORDS)) + " " + r.pick(WORDS) + " */\n";
    default: return "while (x) {\n" + statement(r, depth + 1) + "}\n";
  }
}

std::string body(Random& r) {
  std::string text = "{\n";
  for (size_t n = 4 + r.below(24); n > 0; --n) {
    std::string line = statement(r, 0);
    text += (line[0] == '#' ? "" : "    ") + line;  // a directive stands at the line start
  }
  return text + "}\n\n";
}

std::string new_style(Random& r) {
  std::string text = r.below(4) == 0 ? "static " : "";
  text += std::string(r.pick(TYPES)) + (r.below(3) == 0 ? " *" : " ") + name(r, "fn") + "(";
  size_t params = r.below(5);
  if (params == 0) text += "void";
  for (size_t i = 0; i < params; ++i) {
    text += (i ? ", " : "") + std::string(r.pick(TYPES)) + (r.below(2) ? " *" : " ") + name(r, "a");
  }
  return text + ")\n" + body(r);
}

// The header pair of portable older code: one header for each kind of compiler.
std::string portable(Random& r) {
  std::string fn = name(r, "port");
  std::string a = name(r, "a");
  std::string b = name(r, "b");
  return "#ifdef __STDC__\nint " + fn + "(const char *" + a + ", int " + b + ")\n#else\nint " + fn + "(" +
         a + ", " + b + ")\n    char *" + a + ";\n    int " + b + ";\n#endif\n" + body(r);
}

std::string old_style(Random& r) {
  std::string list, declarations;
  size_t params = 1 + r.below(4);
  for (size_t i = 0; i < params; ++i) {
    std::string p = name(r, "p");
    list += (i ? ", " : "") + p;
    declarations +=
        "    " + std::string(r.pick(TYPES)) + (r.below(3) == 0 ? " *" : " ") + p + ";\n";
  }
  return std::string(r.pick(TYPES)) + " " + name(r, "old") + "(" + list + ")\n" + declarations +
         body(r);
}

std::string file_level(Random& r) {
  switch (r.below(16)) {
    case 13:
    case 14: return "#include <" + std::string(r.pick(WORDS)) + "/" + r.pick(WORDS) + ".h>\n";
    case 15: return "#define " + name(r, "NAME") + " \"" + r.pick(WORDS) + " " + r.pick(WORDS) + "\"\n";
    case 0: return "#include <" + std::string(r.pick(WORDS)) + ".h>\n";
    case 9:
      return "# define " + name(r, "CONFIG") + " \"" + r.pick(WORDS) + "\"\n";
    case 10: return "#include \"" + std::string(r.pick(WORDS)) + "/" + r.pick(WORDS) + ".h\"\n";
    case 11: return "#define " + name(r, "LIMIT") + " " + std::to_string(r.below(4096)) + "\n";
    case 12: {
      std::string table = "static const char *const " + name(r, "names") + "[] = {\n";
      for (size_t n = 8 + r.below(24); n > 0; --n) {
        table += "    \"" + std::string(r.pick(WORDS)) + " " + r.pick(WORDS) + "\", \"" + r.pick(WORDS) + "\",\n";
      }
      return table + "};\n";
    }
    case 1:
      return "#define " + name(r, "M") + "(x, y) \\\n    do { if ((x) > " + name(r, "LIMIT") +
             ") (y) = (x) - 1; \\\n         else (y) = " + name(r, "f") + "(x); } while (0)\n";
    case 2:
      return "#if defined(" + name(r, "HAVE") + ")\nstatic int " + name(r, "flag") +
             " = 1;\n#endif\n";
    case 3:
      return "static const char *" + name(r, "msg") + " = \"a /* text */ with { braces }\";\n";
    case 4: return "struct " + name(r, "s") + " {\n    int a;\n    char *b;\n};\n";
    case 5: return "typedef int (*" + name(r, "cb") + ")(int, char *);\n";
    case 6: return "#undef " + name(r, "M") + "\n";
    case 7: return "#line " + std::to_string(1 + r.below(100000)) + "\n";
    default: return "int " + name(r, "table") + "[] = { 1, 2, 3 };\n";
  }
}

// `old_code`: old-style code, whose definitions are all old-style ones; otherwise ordinary code.
void corpus(uint64_t bytes, bool old_code) {
  Random r;
  uint64_t written = 0;
  while (written < bytes) {
    std::string unit;
    // Proportions of ordinary code: most bytes in function bodies, a good share in comments.
    // Measured on a large real C library (bench/proportions.py): about 29% of the bytes are
    // comments, 12% literals, 6% directive lines, 48% bodies and 5% other text at file level, with
    // 18 conditional directives in 1000 lines.
    size_t kind = r.below(70);
    if (kind < 33)
      unit = comment(r);
    else if (kind < 62)
      unit = file_level(r);
    else if (kind < 65)
      unit = old_code ? old_style(r) : new_style(r);
    else if (kind < 68)
      unit = old_style(r);
    else
      unit = old_code ? old_style(r) : portable(r);
    written += unit.size();
    emit(unit);
  }
}

void repeat(const std::string& piece, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) emit(piece);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr,
            "usage: generate corpus|oldstyle|statement|parameters|declarators|parentheses|braces|"
            "identifier|literal|comment|glued|calls|prototypes N\n");
    return 2;
  }
  std::string shape = argv[1];
  uint64_t n = strtoull(argv[2], nullptr, 10);
  if (shape == "corpus" || shape == "oldstyle") {
    corpus(n, shape == "oldstyle");
  } else if (shape == "statement") {
    repeat("word ", n);
  } else if (shape == "parameters") {
    emit("int f(");
    for (uint64_t i = 0; i < n; ++i) emit((i ? ", int p" : "int p") + std::to_string(i));
    emit(") { }\n");
  } else if (shape == "declarators") {
    emit("f(");
    for (uint64_t i = 0; i < n; ++i) emit((i ? ", p" : "p") + std::to_string(i));
    emit(")\nchar ");
    for (uint64_t i = 0; i < n; ++i) emit((i ? ", *p" : "p") + std::to_string(i));
    emit(";\n{ }\n");
  } else if (shape == "parentheses") {
    emit("int f");
    repeat("(", n);
  } else if (shape == "braces") {
    repeat("{", n);
  } else if (shape == "identifier") {
    emit("int ");
    repeat("a", n);
    emit("(int x) { }\n");
  } else if (shape == "literal") {
    emit("char *s = \"");
    repeat("x", n);
    emit("\";\nint f(int a) { }\n");
  } else if (shape == "comment") {
    emit("/*");
    repeat("x", n);
    emit("*/\nint f(int a) { }\n");
  } else if (shape == "glued") {
    repeat("weak_alias (a, b)\nint f (int a) { return a; }\n", n);
  } else if (shape == "calls") {
    repeat("libc_hidden_def (f)\n", n);
    emit("int f (int a) { return a; }\n");
  } else if (shape == "prototypes") {
    repeat("int f (int a) __THROW;\ng (c) char c; { return c; }\n", n);
  } else {
    fprintf(stderr, "generate: unknown shape %s\n", argv[1]);
    return 2;
  }
  flush();
  return ferror(stdout) ? 1 : 0;
}
