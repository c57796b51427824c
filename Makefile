# Top-level driver: make build | make test | make demo | make bench
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= demo

.PHONY: all build test demo bench clean

all: build

# Configuring every time is quick and picks up folders added since the last build.
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@if [ ! -d $(DEMO_DIR) ]; then $(BUILD)/qvxgen --demo $(DEMO_DIR); fi
	cd $(DEMO_DIR) && $(abspath $(BUILD))/qvxreport

bench: build
	$(BUILD)/bench/qvxbench

clean:
	rm -rf $(BUILD)
