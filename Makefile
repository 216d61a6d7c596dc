# SPDX-License-Identifier: MIT
# Front door: `make run` builds and runs the demo, `make test` builds and
# runs the tests.  Both install missing Debian packages when run as root.

BUILD     ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

BUILD_PACKAGES := cmake make g++ gcc libgtest-dev libmpfr-dev libgmp-dev libmpfi-dev libmpc-dev pkg-config
PREFIX    ?= /usr/local
BENCH_BUILD ?= build-bench
MATRIX_DIR ?= build-matrix
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
# The Maintainer field of the Debian packages, "Name <address>"; empty keeps
# the build directory's setting (at first "Velmar developers <maintainers@velmar-math.org>").
MAINTAINER ?=
# Clang and its sanitizer runtimes, by names that hold on Debian 12 and 13.
CLANG_PACKAGES := clang libclang-rt-dev

CR_CHECK_ARGS ?= 1000000000

# The build's own progress lines only, not make's directory changes.
MAKEFLAGS += --no-print-directory

.PHONY: all build run test deps clean bench bench-complex cc-check install uninstall package package-check matrix fuzz bounds proofs cross cr-check

all: build

deps:
	@scripts/need-packages $(BUILD_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tools/velmar/velmar demo
	$(BUILD)/tools/velmar/velmar accuracy --samples 5000

# The first line names the builds the tests run (velmar_paths).
test: build
	@$(BUILD)/tests/paths_test
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Measure and prove the accuracy bounds again (about a minute):
# tests/accuracy_bounds.csv and the table of bounds in docs/accuracy.md,
# from `velmar accuracy --bounds` (largest errors found) and velmar-proofs
# (proven bounds, docs/accuracy.md#how-the-bounds-are-proven; MPFI from libmpfi-dev).
bounds: build
	VELMAR=$(BUILD)/tools/velmar/velmar PROOFS=$(BUILD)/tools/bounds/velmar-proofs \
	  scripts/accuracy-bounds

# The machine checks of the error bounds: first the proof tools tried on
# mistakes they must report (proofs/selftest/run), then those of exp, cosh
# and sinh (proofs/run, docs/exp.md: Sollya for the polynomials and
# tables, Gappa for the rounding errors in each rounding mode, the
# constants, tables and ranges read from the code as built), then the
# kernels' proven accuracy bounds recomputed (interval arithmetic over each
# region, docs/accuracy.md#how-the-bounds-are-proven) and compared with
# tests/accuracy_bounds.csv, whose largest errors found must lie below them.
proofs: export PROOF_BUILD = $(BUILD)
proofs: build
	@scripts/need-packages sollya gappa
	proofs/selftest/run $(BUILD)/tools/bounds/velmar-proofs
	proofs/run
	$(BUILD)/tools/bounds/velmar-proofs --check tests/accuracy_bounds.csv

# The long check of our exp, cosh and sinh against MPFR: 10^9 seeded
# arguments on all cores, with progress (CR_CHECK_ARGS: count [threads
# [seed]]).
cr-check: build
	$(BUILD)/tools/crcheck/cr_check $(CR_CHECK_ARGS)

# The long check of the complex functions against MPC (tools/ccheck):
# CC_CHECK_ARGS = count [threads [seed]] [--nearest] [--fn NAME] [--box NAME].
CC_CHECK_ARGS ?= 10000000
cc-check: build
	$(BUILD)/tools/ccheck/cc_check $(CC_CHECK_ARGS)

# The benchmarks in a Release build of their own; only the summary of
# ratios (ours / theirs, lower is better) is printed, BENCH_ARGS=--verbose
# adds the raw benchmark lines after it, --goals the developers' goals.
# BENCH_ARGS go to the benchmark program, split at white space only: no
# quotes, no |, ; or * are read by a shell.
bench: export VELMAR_BENCH_ARGS = $(BENCH_ARGS)
bench: deps
	@scripts/need-packages libbenchmark-dev libsleef-dev
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target velmar_bench
	set -f; exec $(BENCH_BUILD)/bench/velmar_bench $$VELMAR_BENCH_ARGS

# The complex functions against the C library's, in the same Release build
# (bench/bench_complex.cpp); BENCH_ARGS as for make bench.
bench-complex: export VELMAR_BENCH_ARGS = $(BENCH_ARGS)
bench-complex: deps
	@scripts/need-packages libbenchmark-dev libsleef-dev
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target velmar_bench_complex
	set -f; exec $(BENCH_BUILD)/bench/velmar_bench_complex $$VELMAR_BENCH_ARGS

# The build matrix (scripts/matrix): GCC -O0 and -O3 -march=native, Clang
# -O2, GCC with address/undefined-behaviour sanitizers, ThreadSanitizer;
# each runs the tests.  MATRIX=NAME... picks builds.
matrix: deps
	@scripts/need-packages $(CLANG_PACKAGES)
	MATRIX_DIR=$(MATRIX_DIR) JOBS=$(JOBS) scripts/matrix $(MATRIX)

# Cross builds tested under qemu-user (scripts/cross): ARCH=aarch64, s390x,
# ppc64le, riscv64 or i686, or all five when ARCH is empty; each with its
# cross GCC, aarch64 and riscv64 also with Clang.  Builds go to
# build-cross-ARCH and build-cross-ARCH-clang.
CROSS_ARCHES := aarch64 s390x ppc64le riscv64 i686
CROSS_TRIPLE_aarch64 := aarch64-linux-gnu
CROSS_TRIPLE_s390x := s390x-linux-gnu
CROSS_TRIPLE_ppc64le := powerpc64le-linux-gnu
CROSS_TRIPLE_riscv64 := riscv64-linux-gnu
CROSS_TRIPLE_i686 := i686-linux-gnu
cross: deps
	$(if $(filter-out $(CROSS_ARCHES),$(ARCH)),$(error ARCH=$(ARCH): one of $(CROSS_ARCHES)))
	@scripts/need-packages qemu-user-static $(CLANG_PACKAGES) googletest \
	  $(foreach a,$(or $(ARCH),$(CROSS_ARCHES)),g++-$(CROSS_TRIPLE_$(a)))
	JOBS=$(JOBS) scripts/cross $(ARCH)

# The libFuzzer target for FUZZ_TIME seconds from fuzz/corpus (fuzz/run).
fuzz: deps
	@scripts/need-packages $(CLANG_PACKAGES)
	FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) fuzz/run $(FUZZ_TIME)

# Install the library, headers, CMake and pkg-config files, the evaluator
# and its manual page under DESTDIR and PREFIX (a relative one is taken
# from this folder), record each file written, with its checksum, in
# DESTDIR/PREFIX/share/velmar/installed, and run ldconfig where it is
# needed and allowed (scripts/install).  make uninstall with the same
# DESTDIR and PREFIX, from any clone, removes those files that are still as
# written, and the folders the install created once empty
# (scripts/uninstall).  docs/install.md has more.
# The values reach the scripts as environment variables, never as shell text.
install uninstall: export VELMAR_PREFIX = $(PREFIX)
install uninstall: export VELMAR_DESTDIR = $(DESTDIR)
install: build
	@scripts/install $(BUILD)

uninstall:
	@scripts/uninstall

# The Debian packages libvelmar0, libvelmar-dev and velmar-tools:
# $(BUILD)/PACKAGE_VERSION_ARCH.deb, ARCH the Debian architecture built for.
package: export VELMAR_MAINTAINER = $(MAINTAINER)
package: build
	@scripts/need-packages dpkg-dev file
	@if [ -n "$$VELMAR_MAINTAINER" ]; then \
	  cmake -S . -B $(BUILD) "-DVELMAR_MAINTAINER=$$VELMAR_MAINTAINER" >/dev/null; fi
	rm -f $(BUILD)/*.deb
	cd $(BUILD) && cpack -G DEB

# Install libvelmar-dev with apt-get, build users' programs against it in
# /usr, then velmar-tools, and remove them again (as root).
package-check: package
	sh tests/consumer/check-deb.sh $(BUILD)

# The build directories made here (build-cross-* by make cross), each only
# if it holds a CMake build, so that a mistyped BUILD=... removes nothing
# else.
BUILD_DIRS = $(sort $(BUILD) build $(BENCH_BUILD) $(MATRIX_DIR) $(FUZZ_BUILD) build-generic \
  $(patsubst %/,%,$(dir $(wildcard build-cross-*/CMakeCache.txt))))
clean:
	rm -rf -- $(strip $(foreach d,$(BUILD_DIRS),$(if $(wildcard $(d)/CMakeCache.txt $(d)/*/CMakeCache.txt),'$(d)')))
