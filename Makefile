# Two entry points: `make demo` builds and runs the main job, `make test`
# builds and runs every test (a release build and a sanitizer build).
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN = -G Ninja

.PHONY: all deps deps-core release asan demo install test test-release test-asan bench fuzz clean

all: release

# Install what a fresh Debian machine lacks, only when it is missing: the
# build tools for everything, the test frameworks and Python only for the
# tests (the demo needs none of them).
CORE_TOOLS = command -v cmake >/dev/null 2>&1 || missing="$$missing cmake"; \
	command -v ninja >/dev/null 2>&1 || missing="$$missing ninja-build"; \
	command -v g++ >/dev/null 2>&1 || missing="$$missing g++";
TEST_TOOLS = [ -f /usr/include/gtest/gtest.h ] || missing="$$missing libgtest-dev"; \
	[ -f /usr/include/benchmark/benchmark.h ] || missing="$$missing libbenchmark-dev"; \
	command -v python3 >/dev/null 2>&1 || missing="$$missing python3";
INSTALL_MISSING = if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

deps-core:
	@missing=""; $(CORE_TOOLS) $(INSTALL_MISSING)

deps:
	@missing=""; $(CORE_TOOLS) $(TEST_TOOLS) $(INSTALL_MISSING)

release: deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/release -j $(JOBS)

asan: deps
	cmake -S . -B $(BUILD)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_SANITIZE=ON
	cmake --build $(BUILD)/asan -j $(JOBS)

# Builds only the library, the database builder and the example client (no
# tests, no benchmarks), writes the sample database with the builder, then
# runs the C client of examples/ on it through the shared library.
demo: deps-core
	cmake -S . -B $(BUILD)/demo $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=OFF -DTVX_BENCH=OFF
	cmake --build $(BUILD)/demo -j $(JOBS)
	cd $(BUILD)/demo && ./mkdb data/tarvx.sp sample/gasplant && ./tvx_client sample/gasplant data/

# Builds what `make demo` builds and installs it under PREFIX: the library,
# the header, the work-directory files, the package files, the attribute
# reference and the database builder.
PREFIX ?= /usr/local
install: deps-core
	cmake -S . -B $(BUILD)/demo $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=OFF -DTVX_BENCH=OFF
	cmake --build $(BUILD)/demo -j $(JOBS)
	cmake --install $(BUILD)/demo --prefix $(PREFIX)

test-release: release
	ctest --test-dir $(BUILD)/release --output-on-failure -j $(JOBS)

test-asan: asan
	UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS)

test: test-release test-asan

bench: release
	for b in $(BUILD)/release/bench_*; do $$b --benchmark_min_time=0.2; done

# The corrupted-file fuzzer (clang, libFuzzer, address and undefined
# sanitizers) for FUZZ_TIME seconds, from the builder's seed inputs. Inputs
# that fail are written to $(BUILD)/fuzz/crashes/; replay them with
# TVX_FUZZ_CORPUS=$(BUILD)/fuzz/crashes build/release/test_fuzz.
FUZZ_TIME ?= 120
fuzz: deps
	@command -v clang++ >/dev/null 2>&1 || { SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y clang; }
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTVX_SANITIZE=ON -DTVX_FUZZ=ON -DTVX_BENCH=OFF
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzz_open mkseed
	mkdir -p $(BUILD)/fuzz/seeds $(BUILD)/fuzz/work $(BUILD)/fuzz/crashes
	$(BUILD)/fuzz/mkseed $(BUILD)/fuzz/data/tarvx.sp $(BUILD)/fuzz/seeds
	ASAN_OPTIONS=detect_leaks=0 $(BUILD)/fuzz/fuzz_open -max_total_time=$(FUZZ_TIME) -timeout=60 \
	  -rss_limit_mb=4096 -artifact_prefix=$(BUILD)/fuzz/crashes/ -print_final_stats=1 \
	  $(BUILD)/fuzz/work $(BUILD)/fuzz/seeds

clean:
	rm -rf $(BUILD)
