# Two commands for a fresh Debian 12 machine:
#   make run   build the toolkit and start it in a demo folder, against
#              the controller simulator
#   make test  build everything and run every test
# and two for putting it on a machine:
#   make install [PREFIX=folder]   install the programs, data and manual pages
#   make deb                       build the Debian package in the build folder
BUILD ?= build
JOBS ?= $(shell nproc)
# Extra CMake settings, e.g. CMAKE_ARGS=-DTOLMAR_WERROR=ON as CI builds.
CMAKE_ARGS ?=
# Empty: the prefix the build was configured with (/usr/local by default).
PREFIX ?=

# The fuzz build (clang, libFuzzer, ASan and UBSan) and how long each fuzz
# target runs.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 10

.PHONY: all deps run-deps configure run-configure build run test bench install deb fuzz clean

all: build

# Two sets of packages: what building and running the toolkit needs, and
# that with what the tests, the fuzz targets and the package need.
run-deps:
	@sh tools/install-deps.sh run

deps:
	@sh tools/install-deps.sh test

# The run build leaves the tests, the benchmarks and GoogleTest out.
run-configure: run-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMAR_TESTS=OFF $(CMAKE_ARGS) >/dev/null

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMAR_TESTS=ON $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the demo runs: the toolkit, its data files and the simulator,
# with the build's chatter kept in a log that is shown when the build fails.
run: run-configure
	@cmake --build $(BUILD) -j $(JOBS) --target tolmar tolmar-sim help_files \
		>$(BUILD)/run-build.log 2>&1 || { cat $(BUILD)/run-build.log; exit 1; }
	@sh tools/run-demo.sh $(BUILD)

# Everything, quietly as for run, then every test.
test: configure
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/test-build.log 2>&1 || \
		{ cat $(BUILD)/test-build.log; exit 1; }
	@bash tools/run-tests.sh $(BUILD) $(JOBS)

bench: build
	@status=0; for b in $(BUILD)/bench/*_bench; do $$b || status=1; done; exit $$status

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

deb: build
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/tolmar_*.deb

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOLMAR_FUZZ=ON -DTOLMAR_TESTS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD)
