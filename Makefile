# Entry points: make run (play), make test (every test), make build.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SANITIZED_SOAK_RUNS ?= 20

.PHONY: setup configure build run test install sanitize clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)
	@# The save-file fuzzer (clang only) is built here, so that its test only runs it.
	@if command -v clang++ >/dev/null 2>&1; then \
		cmake -S fuzz -B $(BUILD)/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ > /dev/null && \
		cmake --build $(BUILD)/fuzz --target fuzz_save -j $(JOBS); fi

run: build
	./$(BUILD)/cupcake-skate $(ARGS)

# The game, its content, desktop entry, metainfo and icons under PREFIX (DESTDIR=... stages them elsewhere).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

# The tests' temporary folders in memory where there is /dev/shm: a save is synced to disk at every write,
# which a loaded disk makes slow; one folder a run, removed after it. The run's games share one sprite cache
# there, drawn by the first that needs it, instead of one in every fresh data folder.
test: build
	@tmp="$$(mktemp -d -p /dev/shm cupcake-test.XXXXXX 2> /dev/null || mktemp -d)" && \
		cd $(BUILD) && SDL_AUDIODRIVER=dummy TMPDIR="$$tmp" CUPCAKE_SPRITE_CACHE="$$tmp/sprites.cache" \
		ctest --output-on-failure -j $(JOBS); \
		status=$$?; rm -rf "$$tmp"; exit $$status

# Unit suites under address and undefined-behaviour sanitizers.
sanitize: setup
	@cmake -S . -B build-asan -G Ninja -DCUPCAKE_SANITIZE=ON -DCUPCAKE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" > /dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS) -E '^script_' -LE test_engine_render
	@# The software OpenGL driver keeps a few allocations of its own until exit: no leak check where it draws.
	cd build-asan && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -L test_engine_render
	@# The programs themselves, played under the sanitizers for a short soak.
	python3 scripts/soak $(SANITIZED_SOAK_RUNS) --build build-asan --asan-build build-asan --asan-every 1 --jobs $(JOBS)

clean:
	rm -rf $(BUILD) build-asan
