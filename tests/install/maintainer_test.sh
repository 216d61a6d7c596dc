#!/bin/sh
# SPDX-License-Identifier: MIT
# A refused VELMAR_MAINTAINER is not kept in the build directory: after
# it, configuring again with no value and with a good one both work, and
# the good one is what the packages get.
#
#   maintainer_test.sh SOURCE
set -eu
[ $# -eq 1 ] || { echo "usage: maintainer_test.sh SOURCE" >&2; exit 2; }
src=$1
t=$(mktemp -d)
trap 'rm -rf -- "$t"' EXIT
fail() {
    echo "maintainer_test: FAILED: $*" >&2
    exit 1
}
configure() {
    cmake -S "$src" -B "$t/b" -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_TOOLS=OFF "$@" >"$t/out" 2>&1
}
cached() { sed -n 's/^VELMAR_MAINTAINER:STRING=//p' "$t/b/CMakeCache.txt"; }

configure || { cat "$t/out"; fail "first configure"; }
configure -DVELMAR_MAINTAINER=Jane && fail "VELMAR_MAINTAINER=Jane accepted"
grep -q "Name <address>" "$t/out" || fail "the refusal does not say what is wanted: $(cat "$t/out")"
[ "$(cached)" != Jane ] || fail "the refused value stayed in the cache"
configure || { cat "$t/out"; fail "configure after the refused value"; }
configure "-DVELMAR_MAINTAINER=Jane Doe <j@x.org>" || { cat "$t/out"; fail "a good value after the refused one"; }
[ "$(cached)" = "Jane Doe <j@x.org>" ] || fail "cache holds '$(cached)'"
configure -DVELMAR_MAINTAINER="x <y>" && fail "VELMAR_MAINTAINER='x <y>' accepted"
[ "$(cached)" = "Jane Doe <j@x.org>" ] || fail "after a refusal the cache holds '$(cached)', not the last good value"
echo "maintainer_test: passed"
