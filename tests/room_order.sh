#!/usr/bin/env bash
# Every room of src/ includes only from itself and from the rooms below it: the driver on top, then
# the conversion, the output, the analysis, the reader, and at the ground the conditions and the
# words of C. An include that runs upward, or between the two rooms at the ground, fails.
# Usage: room_order.sh SRC_DIR
set -euo pipefail
cd "$1"
declare -A floor=([language]=0 [conditions]=0 [reader]=1 [analysis]=2 [output]=3 [convert]=4 [driver]=5)
failures=0
for file in */*.h */*.cc; do
  room=${file%%/*}
  [ -n "${floor[$room]:-}" ] || { echo "FAIL: $file is in no known room" >&2; failures=$((failures + 1)); continue; }
  while IFS= read -r included; do
    other=${included%%/*}
    [ "$other" = "$room" ] && continue
    if [ -z "${floor[$other]:-}" ] || [ "${floor[$other]}" -ge "${floor[$room]}" ]; then
      echo "FAIL: $file includes $included" >&2
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
[ "$failures" -eq 0 ] || exit 1
echo "every room includes only from the rooms below it"
