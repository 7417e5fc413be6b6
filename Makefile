# make run: installs what is missing, builds and starts Kalotrix.
# make test: installs what is missing, builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench clean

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
	tools/run-tests.sh $(BUILD)

bench: build
	tools/run-bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
