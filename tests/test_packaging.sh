#!/usr/bin/env bash
# What a packager does with the build: install it stripped into a prefix
# (the programs, their manual pages, the README), and configure it on a
# machine without cairo, where everything but qvxprint is built.
# Usage: test_packaging.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"
programs=(qvxreport qvxrun qvxgen qvxexport)
[ -x "$build/qvxprint" ] && programs+=(qvxprint)
for p in "${programs[@]}"; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
    [ -f "$prefix/share/man/man1/$p.1" ] || fail "share/man/man1/$p.1 is not installed"
    readelf -S "$prefix/bin/$p" | grep -q '\.debug_info' && fail "bin/$p is not stripped"
    readelf -S "$prefix/bin/$p" | grep -q '\.symtab' && fail "bin/$p keeps its symbol table"
    version=$("$prefix/bin/$p" --version) || fail "the installed $p --version failed"
    [[ "$version" =~ ^$p\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$p --version: $version"
    # Nothing installed leads back into the build or the source tree.
    grep -qaF "$source/README" "$prefix/bin/$p" && fail "bin/$p names the source tree's README"
done
cmp -s "$source/README.md" "$prefix/share/doc/qvxreport/README.md" || fail "the README is not installed"
[ -f "$prefix/share/man/man1/qvxbench.1" ] && fail "a manual page of a test tool is installed"
[ -e "$prefix/bin/qvxbench" ] && fail "the benchmark is installed"

# Without cairo: qvxreport and the tools, and one line saying qvxprint is out.
configure() {
    PKG_CONFIG_LIBDIR=/nonexistent cmake -S "$source" -B "$work/nocairo" -DBUILD_TESTING=OFF "$@" \
        >"$work/configure.log" 2>&1
}
configure || fail "configure without cairo failed: $(cat "$work/configure.log")"
grep -qx -- "-- qvxprint is left out: cairo was not found (Debian: libcairo2-dev pkg-config)" \
    "$work/configure.log" || fail "configure does not say qvxprint is left out: $(cat "$work/configure.log")"
targets=$(cmake --build "$work/nocairo" --target help)
grep -q "qvxreport" <<<"$targets" || fail "no qvxreport target without cairo"
grep -q "qvxprint" <<<"$targets" && fail "a qvxprint target without cairo"
rm -rf "$work/nocairo"
configure -DQVX_PRINT=ON && fail "QVX_PRINT=ON configured without cairo"
grep -q "QVX_PRINT=ON: qvxprint needs cairo" "$work/configure.log" || fail "QVX_PRINT=ON: $(cat "$work/configure.log")"
rm -rf "$work/nocairo"
configure -DQVX_PRINT=maybe && fail "QVX_PRINT=maybe was taken"
rm -rf "$work/nocairo"
cmake -S "$source" -B "$work/off" -DBUILD_TESTING=OFF -DQVX_PRINT=OFF >"$work/configure.log" 2>&1 ||
    fail "QVX_PRINT=OFF: $(cat "$work/configure.log")"
grep -q "qvxprint is left out (QVX_PRINT=OFF)" "$work/configure.log" || fail "QVX_PRINT=OFF says nothing"
# A fresh configure without a build type builds optimised with debug information.
grep -qx "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo" "$work/off/CMakeCache.txt" ||
    fail "the default build type: $(grep CMAKE_BUILD_TYPE "$work/off/CMakeCache.txt")"
echo "PASS"
