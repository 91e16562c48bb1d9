# Two entry points: `make demo` builds and runs the main job, `make test`
# builds and runs every test (a release build and a sanitizer build).
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN = -G Ninja
# WERROR=ON (CI) makes any compiler warning fail the build.
WERROR  ?= OFF

.PHONY: all deps deps-core release asan demo install test test-release test-asan bench fuzz fuzz-build fuzz-ci clean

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
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTVX_WERROR=$(WERROR)
	cmake --build $(BUILD)/release -j $(JOBS)

asan: deps
	cmake -S . -B $(BUILD)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_SANITIZE=ON -DTVX_WERROR=$(WERROR)
	cmake --build $(BUILD)/asan -j $(JOBS)

# Builds only the library, the database builder and the example client (no
# tests, no benchmarks), writes the sample database with the builder, then
# runs the C client of examples/ on it through the shared library.
demo: deps-core
	cmake -S . -B $(BUILD)/demo $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=OFF -DTVX_BENCH=OFF
	cmake --build $(BUILD)/demo -j $(JOBS)
	cd $(BUILD)/demo && ./mkdb data/tarvx.sp1 sample/gasplant && ./tvx_client sample/gasplant data/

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

# The in-process fuzz targets (clang, libFuzzer, address and undefined
# sanitizers): fuzz_files mutates the three files of a builder sample, shrunk
# to a few kB (tools/lib/tvxfuzz.hpp), and runs open, count, every reader
# (each attribute with the blank identifier and one more) and close; fuzz_services decodes its input
# into one VFLASH, VPROPS or UFLSH call on an open sample and checks the
# call's contract. `make fuzz` runs each for FUZZ_SECONDS from the builder's
# seeds and the kept corpus (fuzz/corpus/<target>, hex text, given to the
# fuzzer as the bytes it stands for from $(BUILD)/fuzz/corpus/<target>:
# read raw, a kept input would be twice its size and none of its meaning);
# what it finds goes to
# $(BUILD)/fuzz/findings/ (replay with TVX_FUZZ_CORPUS=<folder> for files,
# TVX_FUZZ_SERVICES_CORPUS=<folder> for services, build/release/test_fuzz;
# keep each finding as hex text, `xxd -p FINDING > fuzz/corpus/<target>/NAME.hex`). `make fuzz-ci` runs each
# target for FUZZ_RUNS inputs with a fixed seed: the same inputs every time,
# so a failure is a finding, never chance. Only the library, the builder and
# the two targets are built. A single call may take a minute under the
# sanitizers (the flash searches' bounded worst cases), so only a call of
# five minutes counts as a hang. The timed run leaves out the fuzzer's leak
# check after each input that allocated more than it freed (a second run of
# the input and a scan of the heap: a fifth of its inputs a second); leaks
# are still looked for after every input of `make fuzz-ci` and at the end of
# the sanitizer build's test_fuzz, which replays the kept corpus.
FUZZ_SECONDS ?= 120
FUZZ_RUNS ?= 1500
FUZZ_TARGETS = fuzz_files fuzz_services
FUZZ_DIR = $(BUILD)/fuzz
FUZZ_ENV = ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1
FUZZ_FLAGS = -timeout=300 -rss_limit_mb=2048 -print_final_stats=1

fuzz-build: deps-core
	@command -v clang++ >/dev/null 2>&1 || { SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y clang; }
	@command -v xxd >/dev/null 2>&1 || { SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y xxd; }
	@[ -f "$$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ] || { SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y \
	  libclang-rt-$$(clang++ -dumpversion | cut -d. -f1)-dev; }
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTVX_SANITIZE=ON -DTVX_FUZZ=ON -DTVX_TESTS=OFF -DTVX_BENCH=OFF -DTVX_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS) mkseed
	rm -rf $(FUZZ_DIR)/seeds
	$(FUZZ_DIR)/mkseed $(FUZZ_DIR)/data/tarvx.sp $(FUZZ_DIR)/seeds/files $(FUZZ_DIR)/seeds/services
	mkdir -p $(FUZZ_DIR)/findings fuzz/corpus/files fuzz/corpus/services
	rm -rf $(FUZZ_DIR)/corpus
	for t in files services; do mkdir -p $(FUZZ_DIR)/corpus/$$t; \
	  for f in fuzz/corpus/$$t/*.hex; do [ -f "$$f" ] || continue; \
	    xxd -r -p "$$f" > $(FUZZ_DIR)/corpus/$$t/$$(basename "$$f" .hex) || exit 1; done; done

fuzz: fuzz-build
	for t in files services; do mkdir -p $(FUZZ_DIR)/work/$$t; \
	  $(FUZZ_ENV) $(FUZZ_DIR)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) -detect_leaks=0 \
	    -dict=fuzz/$$t.dict -artifact_prefix=$(FUZZ_DIR)/findings/$$t- \
	    $(FUZZ_DIR)/work/$$t $(FUZZ_DIR)/seeds/$$t $(FUZZ_DIR)/corpus/$$t || exit 1; done

fuzz-ci: fuzz-build
	for t in files services; do rm -rf $(FUZZ_DIR)/ci/$$t; mkdir -p $(FUZZ_DIR)/ci/$$t; \
	  $(FUZZ_ENV) $(FUZZ_DIR)/fuzz_$$t -seed=1 -runs=$(FUZZ_RUNS) $(FUZZ_FLAGS) \
	    -dict=fuzz/$$t.dict -artifact_prefix=$(FUZZ_DIR)/findings/$$t- \
	    $(FUZZ_DIR)/ci/$$t $(FUZZ_DIR)/seeds/$$t $(FUZZ_DIR)/corpus/$$t || exit 1; done

clean:
	rm -rf $(BUILD)
