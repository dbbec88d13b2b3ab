# SPDX-License-Identifier: MIT
# Wraps the CMake presets: `make run` and `make test` do all the set-up.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# No "Entering directory" lines from the makes that the CMake builds run.
MAKEFLAGS += --no-print-directory
# BUILD_ROOT lets several checkouts or helpers build side by side; relative to this
# directory or absolute.
BUILD_ROOT ?= build
BUILD_DIR = $(abspath $(BUILD_ROOT))
# make run ARGS="--seed 5": the program's arguments.
ARGS ?=
# make install PREFIX=... DESTDIR=...: where the program is installed (DESTDIR, for
# packagers, is put in front of every installed path).
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all run release debug doc-figures test e2e-release bench fuzz fuzz-build soak install uninstall package format format-check clean

all: release

release:
	cmake --preset release -B $(BUILD_DIR)/release
	cmake --build $(BUILD_DIR)/release -j $(JOBS)

run: release
	cd data && $(BUILD_DIR)/release/grumbolt $(ARGS)

# The program in $(PREFIX)/bin, its data in $(PREFIX)/share/grumbolt, the manual pages
# in $(PREFIX)/share/man/man1 and .../de/man1, the bash completion in
# $(PREFIX)/share/bash-completion/completions, the user's README and the changes of each
# version (NEWS.md, as changelog.gz) in $(PREFIX)/share/doc/grumbolt.
install: release
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD_DIR)/release --prefix '$(PREFIX)'

# Removes exactly what `make install` with the same PREFIX and DESTDIR put there: its
# files, and the directories it created once they are empty.
uninstall:
	cmake --preset release -B $(BUILD_DIR)/release
	DESTDIR='$(DESTDIR)' cmake -DCMAKE_INSTALL_PREFIX='$(PREFIX)' -P $(BUILD_DIR)/release/cmake_uninstall.cmake

# A Debian package of the optimised program, in $(BUILD_DIR)/release. Its time stamps
# are the date of doc/changelog.Debian.in's top entry (cpack is given it as
# SOURCE_DATE_EPOCH, unless that is set), so two builds of one source are the same bytes.
package: release
	cd $(BUILD_DIR)/release && cpack -G DEB
	@ls $(BUILD_DIR)/release/*.deb

# The documents' pictures drawn anew from the program (doc/figures.sh says how): the
# foxes' extinction from the sweep doc/experiments.md shows, and the screenshot where
# xterm and Xvfb are at hand. PYTHON: a Python with pandas and matplotlib.
PYTHON ?= python3

doc-figures: release
	PYTHON='$(PYTHON)' bash doc/figures.sh $(BUILD_DIR)/release/grumbolt

debug:
	cmake --preset debug -B $(BUILD_DIR)/debug
	cmake --build $(BUILD_DIR)/debug -j $(JOBS)

test: debug
	cd $(BUILD_DIR)/debug && ctest --output-on-failure -j $(JOBS) --no-tests=error

# The end-to-end tests (ctest label e2e) against the optimised program: a test that
# passes only because the sanitizer's build is slow fails here.
e2e-release:
	cmake --preset release -B $(BUILD_DIR)/e2e-release -DGRUMBOLT_TESTS=ON
	cmake --build $(BUILD_DIR)/e2e-release -j $(JOBS)
	cd $(BUILD_DIR)/e2e-release && ctest -L e2e --output-on-failure -j $(JOBS) --no-tests=error

# The benchmarks, ending with one line per goal; exit status 1 when one is missed.
# BENCH_ARGS go to the benchmark program (e.g. --benchmark_filter=Step). Then the
# program itself at delay 0 in tmux against the batch on the same field, a line
# each for 80 x 24 and 60 x 25 with its goal (TERMINAL_RATE_SECONDS each; 0 leaves
# them out).
TERMINAL_RATE_SECONDS ?= 10

bench:
	cmake --preset bench -B $(BUILD_DIR)/bench
	cmake --build $(BUILD_DIR)/bench -j $(JOBS)
	status=0; $(BUILD_DIR)/bench/bench/grumbolt_bench $(BENCH_ARGS) || status=$$?; \
	if [ $(TERMINAL_RATE_SECONDS) != 0 ]; then \
	  for field in "80 24" "60 25"; do \
	    bash bench/terminal_rate.sh $(BUILD_DIR)/bench/grumbolt data $$field $(TERMINAL_RATE_SECONDS) || status=1; \
	  done; \
	fi; exit $$status

# The fuzz targets under libFuzzer (clang), each run for FUZZ_SECONDS. New inputs go to
# $(BUILD_ROOT)/fuzz/corpus/<target>, crashes to $(BUILD_ROOT)/fuzz/crashes/; the
# committed seeds in fuzz/corpus/ are read, never written.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= key_decoder readme_lines driver_file program
FUZZ_FLAGS ?=
# The whole program needs long inputs (runs, menus, plots, key after key): long ones
# from the start, rather than grown from a few bytes.
FUZZ_FLAGS_program ?= -len_control=0 -max_len=4096

fuzz-build:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_DIR)/fuzz -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DGRUMBOLT_FUZZ=ON -DGRUMBOLT_SANITIZE=ON -DGRUMBOLT_TESTS=OFF
	cmake --build $(BUILD_DIR)/fuzz -j $(JOBS)

# They run in data/, where the program finds its readme and driver files.
FUZZ_DIR = $(BUILD_DIR)/fuzz

fuzz: fuzz-build
	mkdir -p $(FUZZ_DIR)/crashes
	for target in $(FUZZ_TARGETS); do \
	  case $$target in program) own="$(FUZZ_FLAGS_program)";; *) own="";; esac; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$target && \
	  (cd data && $(FUZZ_DIR)/fuzz/$${target}_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$target- $$own $(FUZZ_FLAGS) \
	    $(FUZZ_DIR)/corpus/$$target $(CURDIR)/fuzz/corpus/$$target) || exit 1; \
	done

# The program in tmux at delay 0, fed random keys and resizes for SOAK_SECONDS; `make
# test` leaves it out: it is a stress run, not a check of one behaviour.
SOAK_SECONDS ?= 60

soak: release
	SOAK_SECONDS=$(SOAK_SECONDS) bash tests/e2e/soak.sh $(BUILD_DIR)/release/grumbolt .

FORMAT_FILES = $$(git ls-files '*.cpp' '*.h')

format:
	clang-format -i $(FORMAT_FILES)

# Fails, naming the places, when a file is not as `make format` would leave it.
format-check:
	clang-format --dry-run -Werror $(FORMAT_FILES)

# Removes the folders the build made (those CMake configured, with a CMakeCache.txt and
# no CMakeLists.txt of their own), then the build root if that leaves it empty; never
# the build root itself with whatever else it holds: BUILD_ROOT=. is the checkout.
BUILD_FOLDERS = release debug bench fuzz ci-release e2e-release

clean:
	@for folder in $(BUILD_FOLDERS); do \
	  dir='$(BUILD_DIR)'/$$folder; \
	  [ -d "$$dir" ] || continue; \
	  if [ -f "$$dir/CMakeCache.txt" ] && [ ! -e "$$dir/CMakeLists.txt" ]; then \
	    echo "rm -rf $$dir"; rm -rf "$$dir"; \
	  else \
	    echo "left alone: $$dir (not a build folder)"; \
	  fi; \
	done
	@rmdir '$(BUILD_DIR)' 2>/dev/null || true
