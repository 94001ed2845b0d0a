#!/usr/bin/env bash
# Builds the Debian package in a build directory and checks what it holds and that it installs;
# checks the plain install too.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && rm -f declmine_*.deb && cpack -G DEB > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
package=$(ls "$build"/declmine_*.deb)
dpkg-deb -c "$package" | awk '{print $6}' > "$work/contents"
for path in ./usr/bin/declmine ./usr/share/man/man1/declmine.1.gz; do
  grep -qx "$path" "$work/contents" || { echo "FAIL: $path is not in the package" >&2; cat "$work/contents" >&2; exit 1; }
done

# Install it with dpkg into a root of its own, and run what it installed.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$package" > "$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; exit 1; }
printf 'f(c) char c; { }\n' | "$root/usr/bin/declmine" -A > "$work/out"
[ "$(cat "$work/out")" = "int f(int c);" ] || { echo "FAIL: the installed program's output" >&2; exit 1; }
gzip -dc "$root/usr/share/man/man1/declmine.1.gz" | grep -q '^.SH NAME' || { echo "FAIL: manual page" >&2; exit 1; }
# A plain install puts the program and the uncompressed page under the prefix.
cmake --install "$build" --prefix "$work/prefix" > /dev/null
for path in bin/declmine share/man/man1/declmine.1; do
  [ -f "$work/prefix/$path" ] || { echo "FAIL: cmake --install did not install $path" >&2; exit 1; }
done

echo "package checks passed: $(basename "$package")"
