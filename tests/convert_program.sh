#!/usr/bin/env bash
# An old-style program of several files, converted in place, builds with a compiler in C23 mode
# (which rejects old-style definitions) and still as C89, with its header made again, and prints
# what it printed before.
# Usage: convert_program.sh DECLMINE PROGRAM_DIR
set -euo pipefail
declmine=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$2" "$work/program"
cd "$work/program"
sources=(tally.c main.c)

# A compiler in C23 mode: clang 19 where it is installed, else GCC's C2x mode, which also rejects
# old-style definitions with -pedantic-errors.
if command -v clang-19 > /dev/null; then
  c23=(clang-19 -std=c23 -pedantic-errors -Werror)
else
  echo "clang-19 not found: C23 mode checked with gcc -std=c2x" >&2
  c23=(gcc -std=c2x -pedantic-errors -Werror)
fi
c89=(gcc -std=c89 -pedantic-errors -Werror)

"$declmine" -T kr.h "${sources[@]}" > proto.h
"${c89[@]}" -o before "${sources[@]}"
./before > before.out
if "${c23[@]}" -fsyntax-only "${sources[@]}" 2> /dev/null; then
  echo "FAIL: the old-style program builds in C23 mode before the conversion" >&2
  exit 1
fi

"$declmine" --convert -i "${sources[@]}" 2> convert.err
if [ -s convert.err ]; then
  echo "FAIL: definitions left in old style:" >&2
  cat convert.err >&2
  exit 1
fi
"$declmine" -T kr.h "${sources[@]}" > proto.h
for compiler in c23 c89; do
  declare -n command=$compiler
  if ! "${command[@]}" -o "after-$compiler" "${sources[@]}"; then
    echo "FAIL: the converted program does not build with ${command[*]}" >&2
    cat "${sources[@]}" proto.h >&2
    exit 1
  fi
  ./"after-$compiler" > "after-$compiler.out"
  if ! cmp -s before.out "after-$compiler.out"; then
    echo "FAIL: the program converted and built with ${command[*]} prints something else" >&2
    diff before.out "after-$compiler.out" >&2
    exit 1
  fi
done

# Converting the converted files changes nothing.
for source in "${sources[@]}"; do
  "$declmine" --convert "$source" | cmp -s - "$source" || { echo "FAIL: $source converted again changes" >&2; exit 1; }
done
echo "the converted program builds in C23 mode and as C89 and prints the same"
