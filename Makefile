# Quick start: `make demo` and `make test`. Both install what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
WIN_BUILD ?= build-win
JOBS ?= $(shell nproc)

.PHONY: all deps build test asan demo fuzz bench clean win-deps win-build win dist format format-check

all: build

deps:
	@tools/ensure-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DTALVO_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DTALVO_WERROR=ON -DTALVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The demo needs the tool, its code tables and the demo's game file maker, not
# the tests.
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target talvofont codetables make_demo_res
	@tools/demo.sh $(BUILD)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTALVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

# The Windows build: cross-compiled with mingw-w64 into $(WIN_BUILD)/, with the
# code tables of the native build beside talvofont.exe, and every test run
# under Wine in a prefix made inside $(WIN_BUILD)/.
win-deps: deps
	@tools/ensure-deps.sh win

$(WIN_BUILD)/build.ninja: | $(BUILD)/build.ninja
	cmake -S . -B $(WIN_BUILD) -G Ninja -DTALVO_WERROR=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DTALVO_GTEST_SOURCE_DIR=/usr/src/googletest \
	  -DTALVO_CODETABLES_FROM=$(abspath $(BUILD))/CodeTable \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(abspath tools/wine-run.sh);$(abspath $(WIN_BUILD))/wineprefix"

win-build: win-deps $(BUILD)/build.ninja $(WIN_BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target codetables
	cmake --build $(WIN_BUILD) -j $(JOBS)

win: win-build
	tools/win-test.sh $(WIN_BUILD) $(JOBS)

# Release archives for both systems in dist/: only what they ship is built
# (each executable and its code tables), and the version is CMake's.
dist: win-deps $(BUILD)/build.ninja $(WIN_BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target talvofont codetables
	cmake --build $(WIN_BUILD) -j $(JOBS) --target talvofont codetables
	tools/dist.sh $(BUILD) $(WIN_BUILD)

# The house format (.clang-format): format rewrites the tracked C++ files,
# format-check only lists those that differ, as CI does.
format: deps
	git ls-files '*.cc' '*.h' | xargs clang-format -i

format-check:
	tools/check-format.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz $(WIN_BUILD) dist
