# Thin wrapper over CMake: `make play` and `make test` are all a newcomer needs.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO ?= examples/demo.vl

.PHONY: all play test test-release test-sanitize test-fuzz-smoke clean

all: build/vosas

build/vosas: FORCE
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build -j $(JOBS) --target vosas

play: build/vosas
	@if [ -f $(DEMO) ]; then build/vosas $(DEMO); else build/vosas; fi

test: test-release test-sanitize test-fuzz-smoke

test-release:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)
	cd build && ctest -j $(JOBS) --output-on-failure

test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVOSAS_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest -j $(JOBS) --output-on-failure

# Each fuzz target once over its seed corpus and regression inputs.
test-fuzz-smoke:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVOSAS_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	cd build-fuzz && ctest --output-on-failure

clean:
	rm -rf build build-sanitize build-fuzz

FORCE:
