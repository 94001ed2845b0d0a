#!/usr/bin/env bash
# The reader's two builds (baseline and AVX2) must not share a symbol: where they do, the linker
# keeps one copy for both, and a processor without AVX2 could be handed the AVX2 one.
# Usage: wide_build_symbols.sh BASELINE_OBJECTS WIDE_OBJECTS   (each a ";"-separated list; the
# wide one empty where there is no wide build)
set -euo pipefail
IFS=';' read -r -a baseline <<< "$1"
IFS=';' read -r -a wide <<< "${2:-}"
[ ${#wide[@]} -gt 0 ] || { echo "no wide build here"; exit 0; }
defined() { nm --defined-only "$@" | awk '$2 ~ /^[TWVu]$/ { print $3 }' | sort -u; }
shared=$(comm -12 <(defined "${baseline[@]}") <(defined "${wide[@]}"))
if [ -n "$shared" ]; then
  echo "FAIL: symbols defined by both builds of the reader:" >&2
  echo "$shared" | c++filt >&2
  exit 1
fi
echo "the two builds share no symbol"
