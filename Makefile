# Two commands for a fresh Debian 12 machine:
#   make run   build the toolkit and start it in a demo folder
#   make test  build everything and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO := $(BUILD)/demo
# Extra CMake settings, e.g. CMAKE_ARGS=-DTOLMAR_WERROR=ON as CI builds.
CMAKE_ARGS ?=
# The fuzz build (clang, libFuzzer, ASan and UBSan) and how long each fuzz
# target runs.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 10

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(DEMO)
	@cp $(BUILD)/share/* $(DEMO)/
	@cp -n data/samples/* $(DEMO)/ 2>/dev/null || true
	@cd $(DEMO) && ../tolmar

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@status=0; for b in $(BUILD)/bench/*_bench; do $$b || status=1; done; exit $$status

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOLMAR_FUZZ=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD)
