# Front door: `make run` builds and runs the demo, `make test` builds and
# runs the tests.  Both install missing Debian packages when run as root.

BUILD     ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

BUILD_PACKAGES := cmake make g++ gcc libgtest-dev libmpfr-dev libgmp-dev

.PHONY: all build run test deps clean

all: build

deps:
	@scripts/need-packages $(BUILD_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tools/velmar/velmar demo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
