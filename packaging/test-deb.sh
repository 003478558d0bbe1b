#!/usr/bin/env bash
# test-deb.sh BUILD_DIR
#
# The package test, in clean roots of this machine's Debian release
# (tools/debian-root), installing nothing on this machine: the source and
# binary packages of HEAD built there (debian/) into BUILD_DIR/deb/RELEASE;
# then, side by side, autopkgtest and lintian on them in a second root, and
# the packages built again in a third, later and at another path, into
# BUILD_DIR/deb/RELEASE-again: the two builds' .debs must be the same byte
# for byte. Needs root (or sudo) for the roots.
set -euo pipefail

say() { printf 'test-deb: %s\n' "$*"; }
fail() { printf 'test-deb: FAILED: %s\n' "$*" >&2; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
mkdir -p "$1"
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" = 0 ]; then SUDO=(); else SUDO=(sudo); fi
root_tool=("${SUDO[@]}" env JOBS="${JOBS:-$(nproc)}" "$here/tools/debian-root")
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
first=$build/deb/$release again=$build/deb/$release-again

"${root_tool[@]}" deb "$release" "$first"

# The second build's output is shown once it is done, after the check's.
"${root_tool[@]}" deb "$release" "$again" >"$build/deb-again.log" 2>&1 &
again_pid=$!
check=0
"${root_tool[@]}" check-deb "$release" "$first" || check=$?
rebuild=0
wait "$again_pid" || rebuild=$?
cat "$build/deb-again.log"
failed=()
[ "$check" = 0 ] || failed+=("autopkgtest or lintian (above)")
[ "$rebuild" = 0 ] || failed+=("the second build (above)")

# Reproducible: the same .debs, byte for byte; where they differ, the files
# inside that do (diffoscope, from Debian, shows how).
if [ "$rebuild" = 0 ]; then
    different=()
    for deb in "$first"/*.deb; do
        name=$(basename "$deb")
        [ -f "$again/$name" ] && cmp -s "$deb" "$again/$name" || different+=("$name")
    done
    for name in "${different[@]}"; do
        say "$name differs between the two builds:"
        if [ -f "$again/$name" ]; then
            work=$(mktemp -d)
            dpkg-deb -R "$first/$name" "$work/first" && dpkg-deb -R "$again/$name" "$work/again"
            diff -rq "$work/first" "$work/again" | sed "s|$work/||g; s/^/  /" || true
            rm -rf "$work"
            echo "  diffoscope $first/$name $again/$name"
        else
            echo "  the second build made none"
        fi
    done
    [ ${#different[@]} = 0 ] || failed+=("the two builds' packages differ: ${different[*]}")
fi
[ ${#failed[@]} = 0 ] || fail "$(printf '%s; ' "${failed[@]}")"
say "PASSED: $(cd "$first" && ls -- *.deb | tr '\n' ' ')built twice, byte for byte the same; autopkgtest and lintian passed"
