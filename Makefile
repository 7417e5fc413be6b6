# make run: installs what is missing, builds and starts Kalotrix.
# make test: installs what is missing, builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test package bench sanitize sanitize-core fuzz clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/bin/kalotrix

test: build
	tools/check-architecture.py $(BUILD)
	tools/run-tests.sh $(BUILD)

# A Debian package of the build, checked with lintian, desktop-file-validate,
# appstreamcli and against the expected file list.
package: build
	cd $(BUILD) && cpack -G DEB
	tools/check-package.sh $(BUILD)

bench: build
	tools/run-bench.sh $(BUILD)

# The sanitizers' tree. Line tables (-g1) are all their stack traces need
# (function, file and line) and compile and link quicker than full debug info.
ASAN_CMAKE = cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
	-DKALOTRIX_SANITIZE=ON -DKALOTRIX_BENCH=OFF

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	$(ASAN_CMAKE)
	cmake --build build-asan
	KALOTRIX_SANITIZE=1 tools/run-tests.sh build-asan

# Every fuzz target for FUZZ_SECONDS each, from the seeds in fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz: deps
	tools/install-deps.sh clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKALOTRIX_FUZZ=ON -DKALOTRIX_TESTS=OFF -DKALOTRIX_BENCH=OFF
	cmake --build build-fuzz --target fuzzers
	tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The tests without windows under the sanitizers: what CI runs.
sanitize-core: deps
	$(ASAN_CMAKE)
	cmake --build build-asan --target core_tests
	KALOTRIX_SANITIZE=1 CTEST_ARGS="-L core" tools/run-tests.sh build-asan

clean:
	rm -rf $(BUILD) build-asan build-fuzz
