# Top-level driver: make build | make test | make demo | make bench
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= demo

.PHONY: all build test demo demo-run bench clean

all: build

# Configuring every time is quick and picks up folders added since the last build.
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@$(MAKE) --no-print-directory demo-run

# The demo on what is built: a new demo folder, or the old one with a fresh
# session file and orders up to today; the folder is the root of the drive,
# so its REPLACE.QVX is the replacement table.
demo-run:
	"$(BUILD)/qvxgen" --demo "$(DEMO_DIR)"
	cd "$(DEMO_DIR)" && QVX_DRIVE_ROOT="$$PWD" "$(abspath $(BUILD))/qvxreport"

bench: build
	$(BUILD)/bench/qvxbench

clean:
	rm -rf $(BUILD)
