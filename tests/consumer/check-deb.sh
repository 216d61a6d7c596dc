#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian packages as a user meets them.  apt-get installs libvelmar-dev
# of BUILD's version from BUILD, with the libvelmar0 it depends on and
# nothing else of velmar; neither may bring in MPFR.  run.sh tests what they
# put in /usr through the default pkg-config and CMake search paths.  Then
# velmar-tools goes on and its velmar must run; every package must carry
# its copyright file; the shared library must be in Debian's multiarch
# folder, marked Multi-Arch: same; each package must carry a Debian
# changelog, velmar-tools the manual page.  A make install into /usr/local
# must leave a program built with pkg-config runnable (ldconfig).  make install into a staged DESTDIR and into /usr, and make
# uninstall, with and without that DESTDIR, before and after the packages
# go on, must leave dpkg -V clean.  apt-get removes them all again.  Needs root, and
# refuses to run while a velmar package is already installed (except on
# CI, where it can only be left over from a killed run).
#
#   check-deb.sh BUILD
set -eu
[ $# -eq 1 ] || { echo "usage: check-deb.sh BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
packages="libvelmar0 libvelmar-dev velmar-tools"
apt="apt-get -y -qq -o DPkg::Lock::Timeout=120"

fail() {
    echo "check-deb: FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || fail "apt-get install needs root"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# deb PACKAGE: the one PACKAGE_VERSION_*.deb in BUILD.
deb() {
    set -- "$build/$1_${version}"_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fail "want one $(basename "$1") in $build, found: $*"
    echo "$1"
}
runtime=$(deb libvelmar0) dev=$(deb libvelmar-dev) tools=$(deb velmar-tools)

export DEBIAN_FRONTEND=noninteractive
installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q 'install ok installed'
}
# "velmar" is the name of the one package that came before the split.
for p in $packages velmar; do
    if installed "$p"; then
        [ "${CI:-}" = true ] || fail "package $p is installed already; remove it first (apt-get purge $p)"
        $apt purge "$p" >/dev/null
    fi
done

maintainer=$(sed -n 's/^VELMAR_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
for d in "$runtime" "$dev" "$tools"; do
    echo "check-deb: $(basename "$d"): Depends: $(dpkg-deb -f "$d" Depends)"
    [ "$(dpkg-deb -f "$d" Maintainer)" = "$maintainer" ] ||
        fail "$(basename "$d"): Maintainer '$(dpkg-deb -f "$d" Maintainer)', want '$maintainer'"
done
# What libvelmar-dev and libvelmar0 need, all the way down, without MPFR
# (present on this machine for the build, so installing would not show it).
needs=$(dpkg-deb -f "$dev" Depends; echo; dpkg-deb -f "$runtime" Depends)
names=$(echo "$needs" | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | grep -v '^libvelmar0$' | grep . | sort -u)
# shellcheck disable=SC2086
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances $names 2>/dev/null | sed -n 's/^\([^ <].*\)$/\1/p' | sort -u)
[ -n "$closure" ] || fail "apt-cache found nothing for: $names"
echo "$closure" | grep -qi mpfr && fail "libvelmar-dev pulls in MPFR: $(echo "$closure" | grep -i mpfr | tr '\n' ' ')"

forwards=1
grep -q '^VELMAR_PLATFORM_HAS_EXPL:INTERNAL=1$' "$build/CMakeCache.txt" && forwards=0

# make install and make uninstall beside the packages: a staged install
# (DESTDIR, PREFIX=/usr) before they go on, then after; make uninstall
# without DESTDIR (nothing of that install is there) and with it.
src=$(cd "$here/../.." && pwd)
stage=$(mktemp -d)/stage
mk() {
    make -C "$src" --no-print-directory BUILD="$build" "$@" >>"$build/check-deb-install.log" 2>&1
}
verified() {
    out=$(dpkg -V libvelmar0 libvelmar-dev 2>&1) && [ -z "$out" ] || fail "dpkg -V after $1: $out"
}
: >"$build/check-deb-install.log"
# make install with the default PREFIX, /usr/local, whose library folder
# the loader finds through its cache alone: make install must run ldconfig,
# so that a program built through pkg-config, without an rpath, starts.
[ ! -e /usr/local/share/velmar/installed ] ||
    fail "velmar is installed under /usr/local already; make uninstall it first"
trap 'mk uninstall || true' EXIT
mk install || { cat "$build/check-deb-install.log"; fail "make install"; }
printf '#include <velmar/velmar_subrl.h>\n#include <stdio.h>\nint main(void) { return puts(velmar_version()) < 0; }\n' \
    >"$(dirname "$stage")/app.c"
# shellcheck disable=SC2046
${CC:-cc} "$(dirname "$stage")/app.c" $(pkg-config --cflags --libs velmar) -o "$(dirname "$stage")/app" ||
    fail "building a program with pkg-config against /usr/local"
got=$("$(dirname "$stage")/app") || fail "a program built against make install's /usr/local does not start"
[ "$got" = "$version" ] || fail "the program under /usr/local says '$got', want $version"
trap - EXIT
mk uninstall || { cat "$build/check-deb-install.log"; fail "make uninstall"; }
[ ! -e /usr/local/share/velmar ] || fail "make uninstall left /usr/local/share/velmar"
echo "check-deb: make install into /usr/local: a program built with pkg-config runs"
mk install DESTDIR="$stage" PREFIX=/usr || { cat "$build/check-deb-install.log"; fail "make install DESTDIR=$stage"; }
# And one into /usr itself, which the packages then overwrite: make
# uninstall must leave what they hold and remove the rest (bin/velmar).
mk install PREFIX=/usr || { cat "$build/check-deb-install.log"; fail "make install PREFIX=/usr"; }

# Remove the packages again, each only if installed: apt-get purges none
# of the names it is given if it knows one of them not.
cleanup() {
    for p in $packages; do
        if installed "$p"; then $apt purge "$p" >/dev/null; fi
    done
    rm -rf -- "$(dirname "$stage")"
}
trap cleanup EXIT
log=$build/check-deb.log
$apt install "$dev" "$runtime" >"$log" 2>&1 || { cat "$log"; fail "apt-get install $dev $runtime"; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
dpkg -L libvelmar0 | grep -qx "/usr/lib/$multiarch/libvelmar.so.0" ||
    fail "libvelmar0 has no /usr/lib/$multiarch/libvelmar.so.0: $(dpkg -L libvelmar0 | grep '\.so' | tr '\n' ' ')"
verified "a staged make install, then the packages"
mk uninstall PREFIX=/usr || { cat "$build/check-deb-install.log"; fail "make uninstall PREFIX=/usr"; }
verified "make install PREFIX=/usr, the packages, make uninstall PREFIX=/usr"
grep -q "left /usr/include/velmar/velmar_subrl.h: the Debian package libvelmar-dev holds it" \
    "$build/check-deb-install.log" || fail "make uninstall did not say why it left the header"
[ ! -e /usr/bin/velmar ] || fail "make uninstall PREFIX=/usr left /usr/bin/velmar"
mk uninstall || true
verified "make uninstall without DESTDIR"
mk install DESTDIR="$stage" PREFIX=/usr || { cat "$build/check-deb-install.log"; fail "make install DESTDIR=$stage again"; }
mk uninstall PREFIX=/usr || true
verified "make install DESTDIR=$stage PREFIX=/usr, make uninstall PREFIX=/usr"
mk uninstall DESTDIR="$stage" PREFIX=/usr || { cat "$build/check-deb-install.log"; fail "make uninstall DESTDIR=$stage"; }
verified "make uninstall DESTDIR=$stage PREFIX=/usr"
[ ! -e "$stage" ] || fail "left under $stage: $(find "$stage" | head -n 5 | tr '\n' ' ')"
mk install DESTDIR="$stage" PREFIX=/usr && mk uninstall DESTDIR="$stage" PREFIX=/usr ||
    { cat "$build/check-deb-install.log"; fail "make install and uninstall DESTDIR=$stage with the packages on"; }
verified "make install and make uninstall DESTDIR=$stage PREFIX=/usr"
echo "check-deb: dpkg -V clean around staged make install and make uninstall"
installed velmar-tools && fail "installing libvelmar-dev brought in velmar-tools"
sh "$here/run.sh" "$here" "$version" "$forwards" --prefix /usr

$apt install "$tools" >>"$log" 2>&1 || { cat "$log"; fail "apt-get install $tools"; }
got=$(/usr/bin/velmar --version | head -n 1) && [ "$got" = "velmar $version" ] || fail "velmar --version says '$got'"
/usr/bin/velmar redupil 3 | grep -q 0xBFC21FB54442D180 || fail "velmar redupil 3"
for p in $packages; do
    grep -q '^License: Expat$' "/usr/share/doc/$p/copyright" ||
        fail "no Expat licence in /usr/share/doc/$p/copyright"
    zcat "/usr/share/doc/$p/changelog.Debian.gz" | head -n 1 | grep -q "^velmar ($version) " ||
        fail "no entry for $version in /usr/share/doc/$p/changelog.Debian.gz"
done
[ "$(dpkg-deb -f "$runtime" Multi-Arch)" = same ] || fail "libvelmar0 is not Multi-Arch: same"
zcat /usr/share/man/man1/velmar.1.gz | grep -q '^\.TH VELMAR 1 ' || fail "no manual page of velmar"
echo "check-deb: the three packages installed, used and removed"
