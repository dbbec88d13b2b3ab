# Wraps the CMake presets: `make run` and `make test` do all the set-up.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# BUILD_ROOT lets several checkouts or helpers build side by side.
BUILD_ROOT ?= build

.PHONY: all run release debug test bench format clean

all: release

release:
	cmake --preset release -B $(BUILD_ROOT)/release
	cmake --build $(BUILD_ROOT)/release -j $(JOBS)

run: release
	cd data && ../$(BUILD_ROOT)/release/grumbolt

debug:
	cmake --preset debug -B $(BUILD_ROOT)/debug
	cmake --build $(BUILD_ROOT)/debug -j $(JOBS)

test: debug
	cd $(BUILD_ROOT)/debug && ctest --output-on-failure -j $(JOBS) --no-tests=error

bench:
	cmake --preset bench -B $(BUILD_ROOT)/bench
	cmake --build $(BUILD_ROOT)/bench -j $(JOBS)
	$(BUILD_ROOT)/bench/bench/grumbolt_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_ROOT)
