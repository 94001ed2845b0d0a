#!/usr/bin/env bash
# The generated headers compile with the real compilers: each example source is compiled with its
# header included ahead of it and again behind it, so a prototype that disagrees with its
# definition is an error; the branch for compilers without prototypes gives empty lists; and each
# fixture, which includes its own header ahead of its definitions, compiles without one diagnostic
# under gcc and clang.
# Usage: compile_headers.sh DECLMINE EXAMPLES_DIR FIXTURES_DIR
set -euo pipefail
declmine=$1
examples=$2
fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy, so that building the example leaves the source tree as it was.
cp -r "$examples" "$work/examples"
examples="$work/examples"
cd "$examples"
sources=(geometry.c legacy.c)
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# compile HEADER STANDARD [PRELUDE]: every source between two copies of HEADER.
compile() {
  local header=$1 standard=$2 prelude=${3:-}
  for source in "${sources[@]}"; do
    local unit="$work/unit.c"
    {
      echo '#include "shapes.h"'
      [ -n "$prelude" ] && echo "$prelude"
      echo "#include \"$header\""
      echo "#include \"$source\""
      echo "#include \"$header\""
    } > "$unit"
    if ! gcc "-std=$standard" -pedantic -Werror -I "$examples" -I "$work" -c "$unit" -o "$work/unit.o" 2> "$work/errors"; then
      fail "$(basename "$header") with $source under -std=$standard"
      cat "$work/errors" >&2
    fi
  done
}

# header NAME OPTIONS...: the prototypes of all sources, made with OPTIONS.
header() {
  local name=$1
  shift
  "$declmine" "$@" "${sources[@]}" > "$work/$name"
}

header default.h
for standard in c89 c17; do compile default.h "$standard"; done

header plain.h -A
compile plain.h c89
header named.h -p PROTO
compile named.h c17
header external.h -e -x
compile external.h c89
header bare.h -z
compile bare.h c89 '#define _P(s) s'

# Static functions too: each source with the prototypes of its own statics.
for source in "${sources[@]}"; do
  "$declmine" -s "$source" > "$work/static.h"
  sources_backup=("${sources[@]}")
  sources=("$source")
  compile static.h c89
  sources=("${sources_backup[@]}")
done

# A compiler without prototypes: __STDC__ is not defined, every list is empty.
gcc -E -P -traditional-cpp "$work/default.h" > "$work/traditional.out"
declarations=$(grep -c ';' "$work/traditional.out" || true)
empty=$(grep -c ' ();$' "$work/traditional.out" || true)
if [ "$declarations" -eq 0 ] || [ "$declarations" -ne "$empty" ] || grep -q '_P' "$work/traditional.out"; then
  fail "the branch without prototypes"
  cat "$work/traditional.out" >&2
fi

# The example program itself, built by its Makefile.
if ! make -s -C "$examples" DECLMINE="$declmine" CC=gcc example > /dev/null ||
   [ "$("$examples/example")" != "25 2 3.0 101 1 14 + 65538" ]; then
  fail "the example program"
fi

# The fixtures: each names its header HEADER and includes it ahead of its definitions. A fixture
# whose first line says "Needs C99" is not compiled as C89; one whose first line says "Needs C89"
# is compiled as C89 only, and its header, made with -s, compiles alone as C17 (no implicit int is
# left in it) with every compiler here.
all_compilers=("gcc -std=c89" "gcc -std=c17")
if command -v clang > /dev/null; then
  all_compilers+=("clang -std=c17")
else
  echo "clang not found: fixtures compiled with gcc only" >&2
fi
c17_compilers=("gcc -std=c17")
if command -v clang-19 > /dev/null; then
  c17_compilers+=("clang-19 -std=c17")
else
  echo "clang-19 not found: headers checked for implicit int with gcc only" >&2
fi
for fixture in "$fixtures"/*.c; do
  compilers=("${all_compilers[@]}")
  if head -n 1 "$fixture" | grep -q 'Needs C99'; then
    compilers=()
    for compiler in "${all_compilers[@]}"; do
      [ "$compiler" = "gcc -std=c89" ] || compilers+=("$compiler")
    done
  fi
  if head -n 1 "$fixture" | grep -q 'Needs C89'; then
    compilers=("gcc -std=c89")
    # The types and macros the header names, from the fixture's lines before its "#include".
    sed -n '1,/^#include HEADER/p' "$fixture" | grep -v '^#include HEADER' > "$work/alone.c"
    "$declmine" -s "$fixture" >> "$work/alone.c"
    for compiler in "${c17_compilers[@]}"; do
      # shellcheck disable=SC2086
      if ! $compiler -pedantic-errors -fsyntax-only "$work/alone.c" 2> "$work/errors" || [ -s "$work/errors" ]; then
        fail "the header of $(basename "$fixture") alone under $compiler"
        cat "$work/errors" "$work/alone.c" >&2
      fi
    done
  fi
  for options in "" "-A"; do
    # shellcheck disable=SC2086 # the options are words
    "$declmine" $options "$fixture" > "$work/fixture.h"
    for compiler in "${compilers[@]}"; do
      # shellcheck disable=SC2086
      if ! $compiler -pedantic-errors -DHEADER='"fixture.h"' -I "$work" -c "$fixture" -o "$work/fixture.o" \
           2> "$work/errors" || [ -s "$work/errors" ]; then
        fail "$(basename "$fixture") with ${options:-no options} under $compiler"
        cat "$work/errors" "$work/fixture.h" >&2
      fi
    done
  done
done

# A program whose small types live in its own header: the header of prototypes, made with -T that
# header, must promote them as the definitions are passed.
program="$fixtures/typedef_program"
"$declmine" -T "$program/types.h" "$program/game.c" "$program/score.c" > "$work/program.h"
for compiler in "${all_compilers[@]}"; do
  for source in game.c score.c; do
    # shellcheck disable=SC2086
    if ! $compiler -pedantic -Werror -DHEADER='"program.h"' -I "$work" -I "$program" -c "$program/$source" \
         -o "$work/program.o" 2> "$work/errors"; then
      fail "typedef_program/$source under $compiler"
      cat "$work/errors" "$work/program.h" >&2
    fi
  done
done

# A program whose definitions lie in arms that only some configurations compile: the header made
# with the build's configuration (-T its config.h, -U NDEBUG) names only what this build declares.
program="$fixtures/configured_program"
"$declmine" -T "$program/config.h" -U NDEBUG "$program/main.c" > "$work/configured.h"
for compiler in "${all_compilers[@]}"; do
  # shellcheck disable=SC2086
  if ! $compiler -pedantic-errors -Werror -DHEADER='"configured.h"' -I "$work" -I "$program" \
       -c "$program/main.c" -o "$work/configured.o" 2> "$work/errors"; then
    fail "configured_program/main.c under $compiler"
    cat "$work/errors" "$work/configured.h" >&2
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures compile checks failed" >&2
  exit 1
fi
echo "all compile checks passed"
