#!/usr/bin/env bash
# Random old-style programs (random_program.py), each converted in place in one run: every file
# that compiled as gnu89 before, with gcc and with clang where it is installed, still compiles,
# and converting again changes nothing. The seeds are fixed, so a failure names its program:
#   random_program.py SEED DIR    writes it again.
# Usage: random_programs.sh DECLMINE FIRST_SEED LAST_SEED
set -euo pipefail
declmine=$1
first=$2
last=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compilers=("gcc -std=gnu89 -w -fsyntax-only")
command -v clang-19 > /dev/null && compilers+=("clang-19 -std=gnu89 -w -fsyntax-only")

check() {
  local seed=$1 dir=$work/$1
  local options=()
  [ $((seed % 2)) = 0 ] && options=(--no-pointers)
  python3 "$here/random_program.py" "$seed" "$dir/before" "${options[@]}"
  cd "$dir/before"
  local compiled=()
  for compiler in "${compilers[@]}"; do
    for file in a.c b.c; do
      $compiler "$file" 2> /dev/null && compiled+=("$compiler $file")
    done
  done
  [ ${#compiled[@]} -gt 0 ] || return 0
  echo "compiled $seed" >> "$work/count"
  cp -r "$dir/before" "$dir/after"
  cd "$dir/after"
  "$declmine" --convert -i types.h h.h a.c b.c 2> /dev/null || echo "FAIL: seed $seed: the conversion failed"
  for command in "${compiled[@]}"; do
    $command 2> /dev/null || echo "FAIL: seed $seed: $command no longer compiles"
  done
  "$declmine" --convert types.h h.h a.c b.c 2> /dev/null | cmp -s - <(cat types.h h.h a.c b.c) ||
    echo "FAIL: seed $seed: converting again changes it"
}
export -f check
export declmine here work

failures=$(seq "$first" "$last" | xargs -P "$(nproc)" -I{} bash -c "$(declare -p compilers); check {}")
seeds=$((last - first + 1))
compiled=$(wc -l < "$work/count" 2> /dev/null || echo 0)
if [ -n "$failures" ]; then
  echo "$failures" >&2
  exit 1
fi
# Most programs must compile before, or the test tests little.
if [ $((compiled * 4)) -lt $((seeds * 3)) ]; then
  echo "FAIL: only $compiled of $seeds programs compile before the conversion" >&2
  exit 1
fi
echo "$compiled of $seeds programs compiled before and after the conversion"
