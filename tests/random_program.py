#!/usr/bin/env python3
"""Writes a small random old-style C program that compiles as gnu89: two headers (types.h, which
h.h or each source includes, and h.h) and two sources (a.c, b.c). It mixes what old code bases
do: header declarations with "()" or with the
promoted types, old-style definitions with narrow parameters (char, short, float, typedef names
of them), parameters left without a declaration, "register" and comments among the parameter
declarations, calls above definitions, macros that call, declarations at the start of blocks,
a static function of one name in both files, a function defined otherwise in each arm of a
conditional, storage classes that macros stand for (PUBLIC, PRIVATE), and (with pointers on)
pointers to functions.

Usage: random_program.py SEED OUTDIR [--no-pointers]
"""
import os
import random
import sys

seed = int(sys.argv[1])
out = sys.argv[2]
pointers = "--no-pointers" not in sys.argv[3:]
rng = random.Random(seed)

# A parameter's type, a value of it for a call, and its type once promoted.
TYPES = [
    ("int", "1", "int"), ("char", "'a'", "int"), ("short", "2", "int"), ("unsigned char", "3", "int"),
    ("float", "1.5f", "double"), ("double", "2.5", "double"), ("long", "4L", "long"),
    ("char *", '"s"', "char *"), ("struct pt *", "&origin", "struct pt *"), ("uchar", "5", "int"),
    ("Point *", "&origin", "Point *"), ("unsigned", "6u", "unsigned"), ("enum color", "RED", "enum color"),
    ("const char *", '"c"', "const char *"), ("int *", "&counter", "int *"),
    ("unsigned short", "7", "int"), ("signed char", "8", "int"), ("struct pt", "origin", "struct pt"),
    ("char []", '"t"', "char *"), ("int (*)()", "pick", "int (*)()"),
]
# Storage class and return type as a definition writes them ("" for implicit int).
RETURNS = ["", "int", "char *", "void", "long", "static int", "static", "double", "static char",
           "PRIVATE", "PRIVATE int", "PUBLIC", "PUBLIC char *"]
RETURN_STATEMENTS = {"int": "return 0;", "char *": "return 0;", "void": "return;", "long": "return 0;",
                     "double": "return 0;", "char": "return 0;"}


class Function:
    def __init__(self, name, file, returns, params, old, declared):
        self.name = name
        self.file = file
        self.returns = returns
        self.static = returns.startswith(("static", "PRIVATE"))
        self.params = params
        self.old = old  # defined in old style
        self.declared = declared  # "none", "empty" or "proto"
        self.in_header = False

    def type(self):
        words = [w for w in self.returns.replace("*", " *").split() if w not in ("static", "PRIVATE", "PUBLIC")]
        return " ".join(words).replace(" *", " *") or "int"

    def narrow(self):
        return any(written != promoted for written, _, promoted in self.params)

    def call(self, functions=()):
        """A call, a function among `functions` (or `pick`) given where a pointer to one goes."""
        values = [rng.choice(list(functions) + ["pick"]) if value == "pick" else value for _, value, _ in self.params]
        return f"{self.name}({', '.join(values)})"

    def declaration(self):
        storage = "static " if self.static else "extern "
        if self.declared == "empty":
            types = ""
        elif self.old:
            types = ", ".join(promoted for _, _, promoted in self.params) or "void"
        else:
            types = ", ".join(written for written, _, _ in self.params) or "void"
        name = f"*{self.name}" if self.type() == "char *" else f" {self.name}"
        return f"{storage}{self.type().rstrip(' *')}{name}({types});"


def functions(prefix, count, file):
    made = []
    for k in range(count):
        returns = rng.choice(RETURNS)
        params = [rng.choice(TYPES) for _ in range(rng.randint(0, 3))]
        f = Function(f"{prefix}{k}", file, returns, params, rng.random() < 0.8, "none")
        f.declared = rng.choice(["none", "empty"]) if f.static else rng.choice(["none", "empty", "proto", "empty"])
        # A definition in prototype form with a narrow type conflicts with a "()" declaration.
        if not f.old and f.narrow() and f.declared == "empty":
            f.declared = "proto"
        f.in_header = not f.static and rng.random() < 0.7
        made.append(f)
    # A static function of one name in each file.
    made.append(Function("helper", file, "static int", [rng.choice(TYPES)], True, "none"))
    return made


def declarator(written, name):
    """A parameter's declaration: its type with its name where the name goes."""
    if written.endswith("[]"):
        return f"{written[:-2].rstrip()} {name}[]"
    if "(*)" in written:
        return written.replace("(*)", f"(*{name})")
    if written.endswith("*"):
        return f"{written[:-1].rstrip()} *{name}"
    return f"{written} {name}"


def definition(f, callees, macros, functions):
    names = [f"p{i}" for i in range(len(f.params))]
    head = f"{f.returns[:-1]}*{f.name}" if f.returns.endswith("char *") else f"{f.returns} {f.name}".strip()
    lines = []
    if f.old:
        lines.append(f"{head}({', '.join(names)})")
        declared = [(written, name) for (written, _, _), name in zip(f.params, names)
                    if not (written == "int" and rng.random() < 0.3)]  # an int may go undeclared
        rng.shuffle(declared)  # in any order
        while declared:
            written, name = declared.pop(0)
            # Another of the same plain type in the same declaration: `char *s, c;` reads so too.
            group = [name]
            if rng.random() < 0.4 and not written.endswith(("*", "[]")) and "(" not in written:
                same = [n for w, n in declared if w == written]
                group += same
                declared = [(w, n) for w, n in declared if w != written]
            pointer = written.endswith("*") or written.endswith("[]") or "(" in written
            register = "register " if not pointer and rng.random() < 0.15 else ""
            comment = f"  /* the {', '.join(group)} */" if rng.random() < 0.2 else ""
            lines.append(f"    {register}{', '.join(declarator(written, n) if i == 0 else n for i, n in enumerate(group))};{comment}")
    else:
        listed = ", ".join(declarator(written, name) for (written, _, _), name in zip(f.params, names))
        lines.append(f"{head}({listed or 'void'})")
    lines.append("{")
    for callee in callees:
        if callee.name in macros and rng.random() < 0.3:
            lines.append(f"    {macros[callee.name]};")
        elif not callee.static and callee.type() == "int" and rng.random() < 0.2:
            lines.append(f"    {{ extern int {callee.name}(); {callee.call(functions)}; }}")
        else:
            lines.append(f"    {callee.call(functions)};")
    lines.append(f"    {RETURN_STATEMENTS[f.type()]}")
    lines.append("}")
    return "\n".join(lines)


def may_call(g, file, defined, declared):
    """Whether a call of `g` in `file`, where `defined` and `declared` are above, compiles as
    gnu89 before the conversion."""
    in_scope = g.name in defined or g.name in declared or (g.in_header and g.declared != "none")
    if g.static:
        # Another file's static is out of reach; an undeclared static called above its definition
        # is implicitly extern first.
        return g.file == file and in_scope
    if in_scope:
        return not (g.file == file and not g.old and g.narrow() and g.name not in defined and g.declared != "proto")
    # An implicit declaration: "int", and a definition in old style.
    return g.type() == "int" and g.old


a_functions = functions("fa", rng.randint(3, 7), "a")
b_functions = functions("fb", rng.randint(2, 5), "b")
everything = a_functions + b_functions

# The types in a header of their own, which h.h includes (or each source includes first).
types = ["#define PUBLIC", "#define PRIVATE static", "struct pt { int x, y; };", "typedef unsigned char uchar;", "typedef struct pt Point;", "enum color { RED, GREEN };"]
types_in_sources = rng.random() < 0.3
header = ["#ifndef H_H", "#define H_H"] + ([] if types_in_sources else ['#include "types.h"'])
header += ["extern struct pt origin;", "extern int counter;", "extern int pick();"]
header += [f.declaration() for f in everything if f.in_header and f.declared != "none"]
macros = {}
for f in everything:
    if f.in_header and rng.random() < 0.3:
        macro = f"CALL_{f.name.upper()}"
        arguments = [f"x{i}" for i in range(len(f.params))]
        header.append(f"#define {macro}({', '.join(arguments)}) {f.name}({', '.join('(' + a + ')' for a in arguments)})")
        macros[f.name] = f"{macro}({', '.join(value for _, value, _ in f.params)})"
header.append("#endif")


def source(own, file):
    lines = (['#include "types.h"'] if types_in_sources else []) + ['#include "h.h"']
    if file == "a":
        lines += ["struct pt origin;", "int counter;", "int pick() { return 0; }"]
    order = own[:]
    rng.shuffle(order)
    defined, declared = set(), set()
    for f in order:
        if f.declared != "none" and not f.in_header and rng.random() < 0.7:
            lines.append(f.declaration())
            declared.add(f.name)
    # Two "()" declarations in one statement.
    pair = [f for f in order if f.declared == "empty" and not f.static and not f.in_header and f.name not in declared and f.type() == "int"]
    if len(pair) >= 2:
        lines.append(f"extern int {pair[0].name}(), {pair[1].name}();")
        declared.update({pair[0].name, pair[1].name})
    for f in order:
        pool = [g for g in everything if g is not f and (g.name != "helper" or g.file == file)]
        callees = [g for g in rng.sample(pool, min(len(pool), rng.randint(0, 3))) if may_call(g, file, defined, declared)]
        if pointers and rng.random() < 0.2:
            targets = [g for g in own if g.name in defined and g.type() == "int" and g.name != "helper"]
            if targets:
                lines.append(f"static int (*pointer_{f.name})() = {rng.choice(targets).name};")
        # The functions defined above that return int may be given where a pointer to one goes;
        # not one in prototype form with a narrow type, which no pointer without parameters
        # agrees with (a fault that the converted declarations reveal).
        functions = [g.name for g in own if g.name in defined and g.type() == "int" and (g.old or not g.narrow())]
        lines.append(definition(f, callees, macros, functions))
        defined.add(f.name)
    # A function that returns a pointer to a function, declared with "()" above, called below.
    if rng.random() < 0.3:
        narrow = rng.choice(["char", "short", "int", "float"])
        lines += [f"int (*chooser_{file}())();", f"int (*chooser_{file}(n))() {narrow} n; {{ return n ? pick : 0; }}",
                  f"int use_chooser_{file}() {{ int (*f)() = chooser_{file}(1); return f != 0; }}"]
    # A function defined otherwise in each arm of a conditional, which no declaration names.
    if rng.random() < 0.3:
        lines += ["#ifdef WIDE", f"int arm_{file}(a) long a; {{ return a != 0; }}", "#else",
                  f"int arm_{file}(a) char a; {{ return a; }}", "#endif", f"int use_arm_{file}() {{ return arm_{file}(1); }}"]
    return "\n".join(lines) + "\n"


os.makedirs(out, exist_ok=True)
for name, text in (("types.h", "\n".join(types) + "\n"), ("h.h", "\n".join(header) + "\n"),
                   ("a.c", source(a_functions, "a")), ("b.c", source(b_functions, "b"))):
    with open(os.path.join(out, name), "w") as f:
        f.write(text)
