# SPDX-License-Identifier: MIT
# Front door: `make run` builds and runs the demo, `make test` builds and
# runs the tests.  Both install missing Debian packages when run as root.

BUILD     ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

BUILD_PACKAGES := cmake make g++ gcc libgtest-dev libmpfr-dev libgmp-dev pkg-config
PREFIX    ?= /usr/local
BENCH_BUILD ?= build-bench
MATRIX_DIR ?= build-matrix
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600

CR_CHECK_ARGS ?= 1000000000

.PHONY: all build run test deps clean bench install package package-check matrix fuzz cr-check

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

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The long check of our exp, cosh and sinh against MPFR: 10^9 seeded
# arguments on all cores, with progress (CR_CHECK_ARGS: count [threads
# [seed]]).
cr-check: build
	$(BUILD)/tools/crcheck/cr_check $(CR_CHECK_ARGS)

# The benchmarks in a Release build of their own; the summary of ratios
# comes last.  BENCH_ARGS go to the benchmark program.
bench: deps
	@scripts/need-packages libbenchmark-dev
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target velmar_bench
	$(BENCH_BUILD)/bench/velmar_bench $(BENCH_ARGS)

# The build matrix (scripts/matrix): GCC -O0 and -O3 -march=native, Clang
# -O2, GCC with address/undefined-behaviour sanitizers, ThreadSanitizer;
# each runs the tests.  MATRIX=NAME... picks builds.
matrix: deps
	@scripts/need-packages clang libclang-rt-14-dev
	MATRIX_DIR=$(MATRIX_DIR) JOBS=$(JOBS) scripts/matrix $(MATRIX)

# The libFuzzer target for FUZZ_TIME seconds from fuzz/corpus (fuzz/run).
fuzz: deps
	@scripts/need-packages clang libclang-rt-14-dev
	FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) fuzz/run $(FUZZ_TIME)

# Install the library, header, CMake and pkg-config files and the evaluator
# under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package: $(BUILD)/velmar_VERSION_ARCH.deb.
package: build
	@scripts/need-packages dpkg-dev file
	cd $(BUILD) && cpack -G DEB

# Install the package with apt-get, build users' programs against it in
# /usr, remove it again (as root).
package-check: package
	sh tests/consumer/check-deb.sh $(BUILD)

clean:
	rm -rf $(BUILD)
