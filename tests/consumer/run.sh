#!/bin/sh
# SPDX-License-Identifier: MIT
# An installed velmar as its users take it: the files in place, the shared
# library's SONAME, exports and symbol version, the version macros, and
# three programs outside the tree that call the kernels and compare the
# result bits (exit status 0 when all hold):
#   C11 through pkg-config (shared), C11 by a plain compiler line (static),
#   C++ through find_package(velmar) (velmar::velmar and velmar::velmar_static).
#
#   run.sh DIR VERSION FORWARDS --install BUILD
#       install the build tree BUILD into a fresh temporary prefix, test it
#   run.sh DIR VERSION FORWARDS --prefix PREFIX
#       test the library installed in PREFIX (/usr for the Debian package
#       libvelmar-dev), found by pkg-config and CMake on their default
#       search paths
#
# DIR is this folder, VERSION the project version, FORWARDS 1 where the
# library carries its own _expl, _coshl and _sinhl, else 0.  CC and CXX name
# the compilers.
set -eu
[ $# -eq 5 ] || { echo "usage: run.sh DIR VERSION FORWARDS --install BUILD | --prefix PREFIX" >&2; exit 2; }
dir=$1 version=$2 forwards=$3 mode=$4 where=$5
CC=${CC:-cc}
CXX=${CXX:-c++}
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}

work=$(mktemp -d "${TMPDIR:-/tmp}/velmar-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "consumer: FAILED: $*" >&2
    exit 1
}
step() {
    echo "consumer: $*"
}

case $mode in
--install)
    prefix=$work/prefix
    VELMAR_PREFIX=$prefix sh "$dir/../../scripts/install" "$where" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "scripts/install $where"; }
    pc=$(find "$prefix" -name velmar.pc)
    [ -n "$pc" ] || fail "no velmar.pc under $prefix"
    PKG_CONFIG_PATH=$(dirname "$pc")
    export PKG_CONFIG_PATH
    ;;
--prefix)
    prefix=$where
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

libdir=$(pkg-config --variable=libdir velmar) || fail "pkg-config finds no velmar"
includedir=$(pkg-config --variable=includedir velmar)
case $libdir in "$prefix"/*) ;; *) fail "pkg-config's velmar is in $libdir, not under $prefix" ;; esac
[ "$(pkg-config --modversion velmar)" = "$version" ] || fail "pkg-config version $(pkg-config --modversion velmar), want $version"

step "files under $prefix"
for f in "$includedir/velmar/velmar_subrl.h" "$includedir/velmar/velmar_version.h" "$includedir/velmar/velmar_complex.h" "$libdir/libvelmar.a" "$libdir/libvelmar.so" \
    "$libdir/libvelmar.so.$major" "$libdir/libvelmar.so.$version"; do
    [ -e "$f" ] || fail "missing $f"
done
# The evaluator (with its manual page) and the licence are installed with
# the rest; the evaluator is a package of its own, and each package has
# the licence in its copyright file.
if [ "$mode" = --install ]; then
    for f in "$prefix/share/man/man1/velmar.1.gz" "$prefix/share/doc/velmar/LICENSE"; do
        [ -f "$f" ] || fail "missing $f"
    done
    got=$("$prefix/bin/velmar" --version | head -n 1)
    [ "$got" = "velmar $version" ] || fail "velmar --version says '$got', want 'velmar $version'"
fi

step "SONAME, exported symbols and their version, the version macros"
readelf -d "$libdir/libvelmar.so" | grep -q "Library soname: \[libvelmar.so.$major\]" ||
    fail "SONAME of libvelmar.so is not libvelmar.so.$major"
batch="velmar_cchshl_n velmar_cosh_n velmar_ctansl_n velmar_exp_n velmar_paths velmar_redupil_n velmar_sinh_n"
names="velmar_cosh velmar_exp velmar_sinh velmar_version"
names="$names velmar_ccos velmar_csin velmar_ctan velmar_ccot velmar_ccosh velmar_csinh velmar_ctanh velmar_ccoth velmar_cexp"
want="_cchshl _ctansl _redupil $batch $names"
[ "$forwards" = 1 ] && want="_cchshl _coshl _ctansl _expl _redupil _sinhl $batch $names"
node=VELMAR_$major.$minor
want=$(for w in $want; do echo "$w@@$node"; done; echo "$node")
want=$(echo "$want" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
got=$(nm -D --defined-only "$libdir/libvelmar.so" | awk '{ print $NF }' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$want" ] || fail "libvelmar.so exports '$got', want '$want'"
# The macros of <velmar/velmar_version.h> spell the project version.
got=$(printf '#include <velmar/velmar_version.h>\nVELMAR_VERSION_MAJOR.VELMAR_VERSION_MINOR.VELMAR_VERSION_PATCH VELMAR_VERSION_STRING\n' |
    "$CC" -E -P -I"$includedir" - | tr -d ' ' | grep .)
[ "$got" = "$version\"$version\"" ] || fail "velmar_version.h gives '$got', want $version and \"$version\""

# The shared consumers must load libvelmar.so.MAJOR from $libdir.
uses_installed_so() {
    readelf -d "$1" | grep -q "Shared library: \[libvelmar.so.$major\]" ||
        fail "$1 does not need libvelmar.so.$major"
    loaded=$(ldd "$1" | sed -n "s/^[[:space:]]*libvelmar.so.$major => \([^ ]*\) .*/\1/p")
    [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$libdir/libvelmar.so.$major")" ] ||
        fail "$1 does not load $libdir/libvelmar.so.$major: $(ldd "$1" | grep velmar)"
}
rpath=
[ "$mode" = --install ] && rpath=-Wl,-rpath,$libdir

step "C11 through pkg-config, shared"
# shellcheck disable=SC2046,SC2086
"$CC" -std=c11 -pedantic-errors -Wall -Wextra -Werror "$dir/consumer.c" \
    $(pkg-config --cflags --libs velmar) $rpath -o "$work/c_shared"
uses_installed_so "$work/c_shared"
"$work/c_shared" || fail "c_shared"

step "C11 by a plain compiler line, static"
"$CC" -std=c11 -pedantic-errors -Wall -Wextra -Werror "$dir/consumer.c" \
    -I"$includedir" "$libdir/libvelmar.a" -lm -o "$work/c_static"
if readelf -d "$work/c_static" | grep -q 'libvelmar'; then fail "c_static needs libvelmar.so"; fi
"$work/c_static" || fail "c_static"

step "C++ through find_package(velmar $major.$minor), which refuses another minor version"
set --
[ "$mode" = --install ] && set -- "-DCMAKE_PREFIX_PATH=$prefix"
for other in "$major.$((minor + 1))" "$major.$((minor - 1))"; do
    case $other in *-*) continue ;; esac
    if cmake -S "$dir" -B "$work/cxx-$other" -DCMAKE_CXX_COMPILER="$CXX" -DVELMAR_WANT="$other" "$@" \
        >"$work/cxx.log" 2>&1; then
        fail "find_package(velmar $other) accepted $version"
    fi
    grep -q "not compatible\|version: $version" "$work/cxx.log" ||
        { cat "$work/cxx.log"; fail "find_package(velmar $other) failed for another reason"; }
done
cmake -S "$dir" -B "$work/cxx" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=Release \
    -DVELMAR_WANT="$major.$minor" "$@" \
    >"$work/cxx.log" 2>&1 || { cat "$work/cxx.log"; fail "configuring the find_package consumer"; }
found=$(sed -n 's/^velmar_DIR:PATH=//p' "$work/cxx/CMakeCache.txt")
case $found in "$prefix"/*) ;; *) fail "find_package(velmar) found $found, not under $prefix" ;; esac
cmake --build "$work/cxx" >>"$work/cxx.log" 2>&1 || { cat "$work/cxx.log"; fail "building the find_package consumer"; }
uses_installed_so "$work/cxx/consumer_cxx"
if readelf -d "$work/cxx/consumer_cxx_static" | grep -q 'libvelmar'; then
    fail "consumer_cxx_static needs libvelmar.so"
fi
"$work/cxx/consumer_cxx" || fail "consumer_cxx"
"$work/cxx/consumer_cxx_static" || fail "consumer_cxx_static"

if [ "$mode" = --install ]; then
    step "make uninstall's script leaves nothing behind"
    VELMAR_PREFIX=$prefix sh "$dir/../../scripts/uninstall" >/dev/null
    [ ! -e "$prefix" ] || fail "left after uninstall: $(find "$prefix" | head -n 5 | tr '\n' ' ')"
fi

step "all checks passed"
