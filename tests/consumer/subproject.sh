#!/bin/sh
# SPDX-License-Identifier: MIT
# velmar as a subproject (tests/consumer/subproject): configure the parent
# with no build type, build it, run its consumer (exit status 0 when all
# holds).
#
#   subproject.sh SOURCE WORK
#
# SOURCE is the velmar tree, WORK a scratch folder (emptied first).  CC and
# CXX name the compilers.
set -eu
[ $# -eq 2 ] || { echo "usage: subproject.sh SOURCE WORK" >&2; exit 2; }
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cmake -S "$src/tests/consumer/subproject" -B "$work" -DVELMAR_SOURCE_DIR="$src" \
    -DCMAKE_C_COMPILER="${CC:-cc}" -DCMAKE_CXX_COMPILER="${CXX:-c++}" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "subproject: FAILED: configuring" >&2; exit 1; }
cmake --build "$work" -j "${JOBS:-4}" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; echo "subproject: FAILED: building" >&2; exit 1; }
"$work/consumer_cxx" || { echo "subproject: FAILED: consumer_cxx" >&2; exit 1; }
echo "subproject: all checks passed"
