#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package as a user meets it: apt-get installs the package of
# BUILD's version, BUILD/velmar_VERSION_ARCH.deb,
# run.sh tests what it put in /usr through the default pkg-config and CMake
# search paths, and apt-get removes it again.  Needs root, and refuses to
# run while a velmar package is already installed (except on CI).
#
#   check-deb.sh BUILD
set -eu
[ $# -eq 1 ] || { echo "usage: check-deb.sh BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "check-deb: FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || fail "apt-get install needs root"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
set -- "$build"/velmar_"$version"_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "want one velmar_${version}_*.deb in $build, found: $*"
deb=$1
export DEBIAN_FRONTEND=noninteractive
if dpkg-query -W -f='${Status}\n' velmar 2>/dev/null | grep -q 'install ok installed'; then
    # On CI's machine it can only be left over from a run that was killed.
    [ "${CI:-}" = true ] || fail "a velmar package is installed already; remove it first (apt-get remove velmar)"
    apt-get purge -y -qq -o DPkg::Lock::Timeout=120 velmar >/dev/null
fi

echo "check-deb: $(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
forwards=1
grep -q '^VELMAR_PLATFORM_HAS_EXPL:INTERNAL=1$' "$build/CMakeCache.txt" && forwards=0

trap 'apt-get purge -y -qq -o DPkg::Lock::Timeout=120 velmar >/dev/null' EXIT
apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$build/check-deb.log" 2>&1 ||
    { cat "$build/check-deb.log"; fail "apt-get install $deb"; }
sh "$here/run.sh" "$here" "$version" "$forwards" --prefix /usr
