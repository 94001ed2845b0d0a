#!/usr/bin/env python3
"""Shares of a C source's bytes by what they are, as the benchmark's generator aims for them:
comments, string and character literals, directive lines, text inside brace blocks (bodies and
initialisers) and the rest at file level, and how many lines are conditional directives.
Approximate: read without a preprocessor, as declmine reads (no line comments).
Usage: proportions.py FILE"""
import re
import sys

TOKEN = re.compile(
    rb"(?P<comment>/\*.*?(?:\*/|\Z))"
    rb"|(?P<literal>\"(?:\\.|[^\"\\])*\"?|'(?:\\.|[^'\\])*'?)"
    rb"|(?P<directive>(?:(?<=\n)|\A)#(?:\\.|/\*.*?\*/|[^\n\\])*)"
    rb"|(?P<open>\{)|(?P<close>\})"
    rb"|(?P<text>[^/\"'#{}]+|.)",
    re.S,
)
CONDITIONAL = re.compile(rb"#\s*(if|ifdef|ifndef|elif|else|endif)\b")


def main():
    data = open(sys.argv[1], "rb").read()
    counts = dict(comment=0, literal=0, directive=0, body=0, file_level=0)
    depth = 0
    conditionals = 0
    opened = []  # brace depth at each open conditional
    pos = 0
    while pos < len(data):
        m = TOKEN.match(data, pos)
        kind = m.lastgroup
        size = m.end() - m.start()
        pos = m.end()
        if kind == "open":
            depth += 1
            kind = "body"
        elif kind == "close":
            kind = "body" if depth > 0 else "file_level"
            depth = max(depth - 1, 0)
        elif kind == "text":
            kind = "body" if depth > 0 else "file_level"
        elif kind == "directive":
            name = CONDITIONAL.match(m.group())
            if name:
                conditionals += 1
                word = name.group(1)
                if word.startswith(b"if"):
                    opened.append(depth)
                elif word == b"endif":
                    opened = opened[:-1]
                elif opened and opened[-1] != depth:
                    # As declmine reads it: an arm after one that left a block open is passed over.
                    nesting, start = 0, pos
                    for d in re.finditer(rb"\n#\s*(if|ifdef|ifndef|endif)\b[^\n]*", data[pos:]):
                        if d.group(1) != b"endif":
                            nesting += 1
                        elif nesting == 0:
                            pos += d.end()
                            break
                        else:
                            nesting -= 1
                    else:
                        pos = len(data)
                    opened = opened[:-1]
                    counts["body" if depth > 0 else "file_level"] += pos - start
        counts[kind] += size
    total = len(data)
    for kind, size in counts.items():
        print(f"{kind:10} {100 * size / total:5.1f} %")
    lines = data.count(b"\n")
    print(f"conditional directives: {conditionals} in {lines} lines ({1000 * conditionals / max(lines, 1):.1f} per 1000)")


if __name__ == "__main__":
    main()
