#!/bin/sh
# SPDX-License-Identifier: MIT
# make bench hands BENCH_ARGS to the benchmark program as words, with
# nothing in them read by a shell (|, ;, quotes, *).  The program and
# cmake are stand-ins that print their arguments, so nothing is built.
#
#   bench_args_test.sh SOURCE
set -eu
[ $# -eq 1 ] || { echo "usage: bench_args_test.sh SOURCE" >&2; exit 2; }
src=$1
t=$(mktemp -d)
trap 'rm -rf -- "$t"' EXIT
fail() {
    echo "bench_args_test: FAILED: $*" >&2
    exit 1
}
# make bench installs libbenchmark-dev first, which only root can do.
if [ "$(id -u)" != 0 ] && ! "$src/scripts/need-packages" libbenchmark-dev >/dev/null 2>&1; then
    echo "bench_args_test: skipped, libbenchmark-dev is not installed"
    exit 77
fi
mkdir -p "$t/bin" "$t/bb/bench"
printf '#!/bin/sh\nexit 0\n' >"$t/bin/cmake"
printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]\\n" "$a"; done\n' >"$t/bb/bench/velmar_bench"
chmod +x "$t/bin/cmake" "$t/bb/bench/velmar_bench"

PATH=$t/bin:$PATH make -C "$src" --no-print-directory -s bench BENCH_BUILD="$t/bb" \
    BENCH_ARGS="--benchmark_filter=redupil|remainder --x='a;b' *" >"$t/out" 2>&1 ||
    { cat "$t/out"; fail "make bench failed"; }
want="[--benchmark_filter=redupil|remainder]
[--x='a;b']
[*]"
got=$(grep '^\[' "$t/out")
[ "$got" = "$want" ] || fail "the benchmark got
$got
want
$want"
echo "bench_args_test: passed"
