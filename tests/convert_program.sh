#!/usr/bin/env bash
# An old-style program of several files and its header, converted in place in one run, builds with
# a compiler in C23 mode (which rejects old-style definitions, implicit declarations, and a
# declaration's "()" against a definition's parameters) and still as C89, with its header of
# prototypes made again, and prints what it printed before.
# Usage: convert_program.sh DECLMINE PROGRAM_DIR
set -euo pipefail
declmine=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$2" "$work/program"
cd "$work/program"
sources=(tally.c main.c)  # what proto.h declares
program=("${sources[@]}" extra.c)

# A compiler in C23 mode: clang 19 where it is installed, else GCC's C2x mode, which also rejects
# old-style definitions with -pedantic-errors.
if command -v clang-19 > /dev/null; then
  c23=(clang-19 -std=c23 -pedantic-errors -Werror)
else
  echo "clang-19 not found: C23 mode checked with gcc -std=c2x" >&2
  c23=(gcc -std=c2x -pedantic-errors -Werror)
fi
c89=(gcc -std=c89 -pedantic -Werror)

"$declmine" -T kr.h "${sources[@]}" > proto.h
"${c89[@]}" -o before "${program[@]}"
./before > before.out
if "${c23[@]}" -fsyntax-only "${program[@]}" 2> /dev/null; then
  echo "FAIL: the old-style program builds in C23 mode before the conversion" >&2
  exit 1
fi

"$declmine" --convert -i kr.h "${program[@]}" 2> convert.err
if [ -s convert.err ]; then
  echo "FAIL: definitions left in old style:" >&2
  cat convert.err >&2
  exit 1
fi
"$declmine" -T kr.h "${sources[@]}" > proto.h
for compiler in c23 c89; do
  declare -n command=$compiler
  if ! "${command[@]}" -o "after-$compiler" "${program[@]}"; then
    echo "FAIL: the converted program does not build with ${command[*]}" >&2
    cat kr.h "${program[@]}" proto.h >&2
    exit 1
  fi
  ./"after-$compiler" > "after-$compiler.out"
  if ! cmp -s before.out "after-$compiler.out"; then
    echo "FAIL: the program converted and built with ${command[*]} prints something else" >&2
    diff before.out "after-$compiler.out" >&2
    exit 1
  fi
done

# Converting the converted files again, in one run, changes nothing.
"$declmine" --convert kr.h "${program[@]}" 2> /dev/null | cmp -s - <(cat kr.h "${program[@]}") ||
  { echo "FAIL: the converted files converted again change" >&2; exit 1; }
echo "the converted program builds in C23 mode and as C89 and prints the same"
