# Top-level driver: make build | test | demo | bench | sanitize | fuzz | install
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= demo
PREFIX ?= /usr/local
# WERROR=ON makes compiler warnings errors (CI does).
WERROR ?= OFF
# The sanitizer and fuzz builds use clang, each in a folder of its own.
CLANG ?= clang++
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# How long make fuzz runs each target.
FUZZ_SECONDS ?= 60

# cmake --build runs make below this one; neither names the directories it enters.
MAKEFLAGS += --no-print-directory

.PHONY: all build test demo demo-run bench sanitize fuzz install clean

all: build

# Configuring every time is quick and picks up folders added since the last build.
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_WERROR=$(WERROR) >/dev/null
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

# The whole suite, end-to-end tests included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then again with ThreadSanitizer, which also
# runs START on a generated data set; any report fails it.
sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CLANG) \
	    -DQVX_SANITIZE=ON -DQVX_WERROR=$(WERROR) >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	bash tests/sanitized.sh $(SANITIZE_BUILD) ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CLANG) \
	    -DQVX_TSAN=ON -DQVX_WERROR=$(WERROR) >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	bash tests/sanitized.sh $(TSAN_BUILD) ctest --output-on-failure -j $(JOBS)
	bash tests/sanitized.sh $(TSAN_BUILD) bash $(abspath tests/tsan_run.sh) $(abspath $(TSAN_BUILD))

# Each fuzz target for FUZZ_SECONDS on its corpus; findings go to $(FUZZ_BUILD)/fuzz-findings/.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CLANG) \
	    -DQVX_FUZZ=ON -DBUILD_TESTING=OFF -DQVX_WERROR=$(WERROR) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# Stripped, as a package ships them; DESTDIR is honoured.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
