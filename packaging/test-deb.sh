#!/usr/bin/env bash
# test-deb.sh [--build-only] BUILD_DIR
#
# Builds the Debian package in BUILD_DIR/deb (the program built again there
# with dpkg-buildflags' flags, then cpack) and copies it into BUILD_DIR,
# checks its control fields,
# checks it with lintian, then installs it in a clean root of this machine's
# Debian release and starts it there (tools/debian-root install-deb). Nothing
# is installed on this machine. Needs root (or sudo) for the clean root.
# --build-only: build the package and stop there.
set -euo pipefail

say() { printf 'test-deb: %s\n' "$*"; }
fail() { printf 'test-deb: FAILED: %s\n' "$*" >&2; exit 1; }

build_only=false
[ "${1:-}" = --build-only ] && { build_only=true; shift; }
[ $# -eq 1 ] || { echo "usage: $0 [--build-only] BUILD_DIR" >&2; exit 2; }
[ -f "$1/CPackConfig.cmake" ] || fail "$1 is not a configured build directory (no CPackConfig.cmake)"
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" = 0 ]; then SUDO=(); else SUDO=(sudo); fi
for tool in cpack dpkg-buildflags dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
package=pemu-biorhythm

# 1. Build the package afresh, in a build of its own (BUILD_DIR/deb) made
#    with the flags Debian builds its packages with (dpkg-buildflags:
#    hardening, fortified functions, the source path kept out of the binary).
#    Build type None and prefix /usr, as Debian's cmake builds use, so that
#    those flags alone decide.
pkgbuild=$build/deb
flags=$(cd "$here" && dpkg-buildflags --export=sh) || fail "dpkg-buildflags"
(
    eval "$flags"
    cd "$here"
    cmake -S "$here" -B "$pkgbuild" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBIORHYTHM_TESTS=OFF -DBIORHYTHM_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
        -DCMAKE_STRIP="$here/packaging/strip-for-deb" \
        -DBIORHYTHM_PACKAGE_MAINTAINER="$(sed -n 's/^BIORHYTHM_PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")" &&
    cmake --build "$pkgbuild" -j "${JOBS:-6}"
) >"$build/deb-build.log" 2>&1 || { tail -40 "$build/deb-build.log" >&2; fail "building the package's binary"; }
rm -f "$pkgbuild/${package}"_*.deb
(cd "$pkgbuild" && timeout 600 cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack"; }
debs=("$pkgbuild/${package}"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one ${package}_*.deb in $pkgbuild, found: ${debs[*]}"
cp "${debs[0]}" "$build/"
debs=("$build/$(basename "${debs[0]}")")
deb=${debs[0]}
say "built $(basename "$deb")"
$build_only && exit 0

# 2. Its control fields.
for field in Package Version Architecture Depends Recommends; do
    printf '  %s: %s\n' "$field" "$(dpkg-deb -f "$deb" "$field")"
done
depends=$(dpkg-deb -f "$deb" Depends)
# (Debian 13 calls Qt Core's library package libqt6core6t64.)
for need in libqt6widgets6 libqt6gui6 'libqt6core6(t64)?' qt6-qpa-plugins fonts-ipafont-gothic; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends does not name $need"
done

# 3. lintian: no error and no warning. It is run as an ordinary user when
#    this is root, as lintian asks: in a temporary folder of that user's own,
#    on a copy of the package there, since the checkout may lie in a folder
#    that user cannot enter.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
work=$("${as_user[@]}" mktemp -d -t test-deb.XXXXXX) || fail "could not make a temporary folder for lintian"
trap 'rm -rf "$work"' EXIT
cp "$deb" "$work/" && chmod 644 "$work/$(basename "$deb")"
(cd "$work" && "${as_user[@]}" env HOME="$work" lintian --fail-on error,warning --display-info "$(basename "$deb")") \
    | tee "$work/lintian.log" || fail "lintian reports errors or warnings"
say "lintian: no errors, no warnings"

# 4. Installed and started only in a clean root of this release.
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
"${SUDO[@]}" "$here/tools/debian-root" install-deb "$release" "$deb"
