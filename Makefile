# The project's entry points. `make run` and `make test` install what is
# missing, build, and then run the program or every test.
BUILD       ?= build
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_BUILD  ?= build-asan
JOBS        ?= $(shell nproc)
FUZZ_TARGETS = alignment fasta clustal stockholm codons user_weights dendrogram run
CMAKE_FLAGS ?=

.PHONY: all deps build build-asan test run bench fuzz format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVELIN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

run: build
	@scripts/run-example $(BUILD)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target tarvelin-bench
	$(BUILD)/bench/tarvelin-bench $(BUILD)/batch/tarvelin-batch examples/ecoli.cod $(BUILD)/bench-data

# make fuzz [FUZZ_SECONDS=60]: each fuzz target in turn for that long, starting
# from its seed corpus; what a target finds lands in tests/fuzz/findings/.
fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTARVELIN_FUZZ=ON -DTARVELIN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
