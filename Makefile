# The project's entry points. `make run` and `make test` install what is
# missing, build, and then run the program or every test. Our builds treat
# warnings as errors (TARVELIN_WERROR); a plain cmake configure does not.
BUILD       ?= build
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_BUILD  ?= build-asan
RELEASE_BUILD ?= build-release
CLANG_BUILD ?= build-clang
JOBS        ?= $(shell nproc)
FUZZ_TARGETS = alignment fasta clustal stockholm interleaved codons codon_usage_text emboss_codons user_weights dendrogram newick run
CMAKE_FLAGS ?=

.PHONY: all deps build build-asan build-release test test-clang package run bench fuzz format docs-picture clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVELIN_SANITIZE=ON \
	  -DTARVELIN_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The build a distribution makes: the programs compile at -O3, and they,
# the installation and the package are tested from it. The unit tests have
# run in the two builds above, so this one builds none (TARVELIN_UNIT_TESTS).
build-release: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVELIN_WERROR=ON \
	  -DTARVELIN_UNIT_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

test: build build-asan build-release
	@scripts/install-deps workflow || echo "make test: snakemake could not be installed, so the workflow test will be skipped"
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE package
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE package
	ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS) -L 'programs|package'

# The same build and tests with clang (CI runs it after `make test`).
test-clang:
	@scripts/install-deps clang
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTARVELIN_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS) -LE package

# The Debian package tarvelin_VERSION_ARCH.deb, from the release build.
package: build-release
	cmake --build $(RELEASE_BUILD) --target package

run: build
	@scripts/run-example $(BUILD)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target tarvelin-bench tarvelin-graph-bench
	$(BUILD)/bench/tarvelin-graph-bench
	$(BUILD)/bench/tarvelin-bench $(BUILD)/batch/tarvelin-batch examples/ecoli.cod $(BUILD)/bench-data

# make fuzz [FUZZ_SECONDS=60]: each fuzz target in turn for that long, starting
# from its seed corpus; what a target finds lands in tests/fuzz/findings/.
fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTARVELIN_FUZZ=ON -DTARVELIN_SANITIZE=ON -DTARVELIN_WERROR=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# docs/graph.png, the README's picture: the graph page of the bundled example
# as `--graph` draws it, and docs/pairs.png, the manual's picture of its
# primer pairs as `--pairs-graph` draws it. Run it when either changes, and
# check the pictures in; the report of the run is thrown away.
docs-picture: build
	@scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	  $(BUILD)/batch/tarvelin-batch --alignment examples/globins.msf --codons examples/ecoli.cod \
	    --output "$$scratch/globins.out" --graph docs/graph.png --pairs-graph docs/pairs.png >/dev/null
	@echo "docs/graph.png and docs/pairs.png drawn from examples/globins.msf"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD)
