# Two commands for a fresh Debian 12 machine:
#   make run   build the toolkit and start it in a demo folder
#   make test  build everything and run every test
# and two for putting it on a machine:
#   make install [PREFIX=folder]   install the programs, data and manual pages
#   make deb                       build the Debian package in the build folder
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO := $(BUILD)/demo
# Extra CMake settings, e.g. CMAKE_ARGS=-DTOLMAR_WERROR=ON as CI builds.
CMAKE_ARGS ?=
# Empty: the prefix the build was configured with (/usr/local by default).
PREFIX ?=

.PHONY: all deps configure build run test bench install deb clean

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

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

deb: build
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/tolmar_*.deb

clean:
	@rm -rf $(BUILD)
