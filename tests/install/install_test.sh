#!/bin/sh
# SPDX-License-Identifier: MIT
# make install and make uninstall with DESTDIR and PREFIX, all under a
# scratch folder:
#   - a staged install (DESTDIR) writes under DESTDIR only, and its
#     velmar.pc names PREFIX;
#   - make uninstall without that DESTDIR leaves both the staged files and
#     a copy of them at PREFIX itself (standing for a package's files);
#     with it, removes the staged files and every folder the install made;
#   - a file whose content, owner or link target changed is left, with
#     one line saying so, and its folder too;
#   - a relative PREFIX is taken from the folder make runs in;
#   - on Debian the libraries go to lib/MULTIARCH;
#   - an install into a folder the loader does not search says how
#     programs find the library, and a clone without a build folder
#     uninstalls it.
#
#   install_test.sh SOURCE BUILD
set -eu
[ $# -eq 2 ] || { echo "usage: install_test.sh SOURCE BUILD" >&2; exit 2; }
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
t=$(mktemp -d)
trap 'rm -rf -- "$t"' EXIT
fails=0
fail() {
    echo "install_test: FAILED: $*" >&2
    fails=$((fails + 1))
}
mk() {
    make -C "$src" --no-print-directory BUILD="$build" "$@" >"$t/out" 2>&1
}
# tree DIR: every path under DIR with its checksum or link target.
tree() {
    (cd "$1" && find . -type f -exec sha256sum {} + | sort; find . -type l -printf '%p -> %l\n' | sort)
}

step() { echo "install_test: $*"; }

step "staged install, uninstalled without its DESTDIR, then with it"
p=$t/usr
stage=$t/stage
mk install DESTDIR="$stage" PREFIX="$p" || { cat "$t/out"; fail "make install DESTDIR=$stage"; }
pc=$(find "$stage" -name velmar.pc)
[ -n "$pc" ] || fail "no velmar.pc under $stage"
[ ! -e "$p" ] || fail "a staged install wrote to $p"
grep -qx "prefix=$p" "$pc" || fail "velmar.pc under DESTDIR says $(grep '^prefix=' "$pc"), want prefix=$p"
if command -v dpkg-architecture >/dev/null 2>&1; then
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    [ -f "$stage$p/lib/$multiarch/libvelmar.a" ] || fail "no libvelmar.a in $p/lib/$multiarch"
fi
# The same files at PREFIX itself, put there by someone else.
mkdir -p "$p" && cp -a "$stage$p/." "$p/"
tree "$p" >"$t/before"
mk uninstall PREFIX="$p" && fail "make uninstall without DESTDIR claimed an install"
tree "$p" >"$t/after"
cmp -s "$t/before" "$t/after" || fail "make uninstall without DESTDIR changed $p: $(diff "$t/before" "$t/after" | head -n 4)"
[ -f "$pc" ] || fail "make uninstall without DESTDIR removed $pc"
mk uninstall DESTDIR="$stage" PREFIX="$p" || { cat "$t/out"; fail "make uninstall DESTDIR=$stage"; }
[ ! -e "$stage" ] || fail "left under $stage: $(find "$stage" | head -n 5 | tr '\n' ' ')"
tree "$p" >"$t/after"
cmp -s "$t/before" "$t/after" || fail "make uninstall DESTDIR=$stage changed $p"

# Each changed file is left, with one line naming it, and nothing else.
# CHANGE PATH (under the prefix).
while read -r change path; do
    step "a file whose $change changed is left, with one line"
    stage=$t/stage2
    mk install DESTDIR="$stage" PREFIX=/opt/v || { cat "$t/out"; fail "make install DESTDIR=$stage"; }
    f=$(find "$stage/opt/v" -path "$stage/opt/v/$path")
    [ -n "$f" ] || { fail "nothing installed at $path"; continue; }
    case $change in
    content) echo "/* edited */" >>"$f" ;;
    owner)
        if [ "$(id -u)" != 0 ]; then
            echo "install_test: not root, the owner case skipped"
            rm -rf -- "$stage"; continue
        fi
        chown 1234 "$f" ;;
    target) ln -sfn libm.so.6 "$f" ;;
    esac
    mk uninstall DESTDIR="$stage" PREFIX=/opt/v || { cat "$t/out"; fail "make uninstall DESTDIR=$stage"; }
    [ -e "$f" ] || [ -L "$f" ] || fail "make uninstall removed $f, whose $change changed"
    [ "$(grep -c "left $f" "$t/out")" = 1 ] || fail "want one line on $f, got: $(cat "$t/out")"
    left=$(find "$stage" ! -type d)
    [ "$left" = "$f" ] || fail "left besides $f: $left"
    rm -rf -- "$stage"
done <<'END'
content include/velmar/velmar_subrl.h
owner   include/velmar/velmar_subrl.h
target  lib*/libvelmar.so
END

step "a relative PREFIX"
stage=$t/stage3
rel=velmar-install-test-$$
mk install DESTDIR="$stage" PREFIX="$rel" || { cat "$t/out"; fail "make install PREFIX=$rel"; }
pc=$(find "$stage" -name velmar.pc)
grep -qx "prefix=$src/$rel" "$pc" || fail "velmar.pc says $(grep '^prefix=' "$pc"), want prefix=$src/$rel"
[ -f "$stage$src/$rel/include/velmar/velmar_subrl.h" ] || fail "header not under $src/$rel"
mk uninstall DESTDIR="$stage" PREFIX="$rel" || { cat "$t/out"; fail "make uninstall PREFIX=$rel"; }
[ ! -e "$stage" ] || fail "left under $stage: $(find "$stage" | head -n 5 | tr '\n' ' ')"
[ ! -e "$src/$rel" ] || fail "a staged install wrote $src/$rel"

step "an install without DESTDIR, uninstalled from a clone without a build folder"
p=$t/plain
mk install PREFIX="$p" || { cat "$t/out"; fail "make install PREFIX=$p"; }
grep -q "the loader does not search $p/lib.*: link programs with -Wl,-rpath," "$t/out" ||
    fail "make install PREFIX=$p did not say how programs find the library: $(cat "$t/out")"
[ -f "$p/share/velmar/installed" ] || fail "no record at $p/share/velmar/installed"
clone=$t/clone
mkdir -p "$clone" && cp -R "$src/Makefile" "$src/scripts" "$clone/"
make -C "$clone" --no-print-directory uninstall PREFIX="$p" >"$t/out" 2>&1 ||
    { cat "$t/out"; fail "make uninstall PREFIX=$p in a clone without a build folder"; }
[ ! -e "$p" ] || fail "left under $p: $(find "$p" | head -n 5 | tr '\n' ' ')"
[ ! -e "$clone/build" ] || fail "make uninstall made a build folder in the clone"

[ "$fails" = 0 ] || exit 1
echo "install_test: passed"
