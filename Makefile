# The two set-up commands (make run, make test) and the rest; thin wrappers over scripts/ and CMake.
BUILD ?= build
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WERROR := $(if $(GALVISTA_WERROR),-DGALVISTA_WERROR=$(GALVISTA_WERROR),)

.PHONY: all deps configure build run test test-sanitize fuzz bench install uninstall format clean screenshots

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Without a display the program says so in one line (and make adds no error report of its own).
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then $(BUILD)/src/galvista || true; \
	 else $(BUILD)/src/galvista; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j 1

# The engine and its tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(BUILD)-asan -DGALVISTA_SANITIZE=ON -DGALVISTA_ENGINE_ONLY=ON \
	    -DCMAKE_BUILD_TYPE=Debug $(WERROR) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j 1

# The libFuzzer harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer), each run for
# FUZZ_SECONDS from the shared test pictures; a finding stops with the input that caused it.
FUZZ_SECONDS ?= 60
TESTDATA ?= $(CURDIR)/../shared/testdata

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DGALVISTA_FUZZ=ON -DGALVISTA_ENGINE_ONLY=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target jpeg_fuzzer qt_formats_fuzzer page_fuzzer
	@bash scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(TESTDATA)

# The thumbnail run against vipsthumbnail and Pillow on the photo corpus (built once into
# $(CORPUS) from Debian packages by the shared corpus script), publishing the same folder again
# (republish.py), then the engine's micro benchmarks.
CORPUS ?= $(BUILD)/corpus
CORPUS_SCRIPT ?= $(CURDIR)/../shared/tools/make-corpus.sh
FLOOR_SOURCE ?= $(CURDIR)/../shared/tools/jpeg-floor.c

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target galvista-batch
	@[ -f $(CORPUS)/MANIFEST.tsv ] || bash $(CORPUS_SCRIPT) $(CORPUS)
	@/usr/bin/python3 bench/compare.py --batch $(BUILD)/src/galvista-batch --corpus $(CORPUS) \
	    --floor-source $(FLOOR_SOURCE)
	@/usr/bin/python3 bench/republish.py --batch $(BUILD)/src/galvista-batch --corpus $(CORPUS)
	@for b in galvista_engine_bench selection_bench; do \
	    if cmake --build $(BUILD) -j $(JOBS) --target $$b >/dev/null 2>&1; then $(BUILD)/bench/$$b; fi; \
	done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)
	@command -v update-desktop-database >/dev/null && update-desktop-database -q $(PREFIX)/share/applications || true

# Removes exactly what install puts in place (not read from a manifest, which a later install into
# another prefix would have replaced).
uninstall:
	@rm -f $(PREFIX)/bin/galvista $(PREFIX)/bin/galvista-batch \
	    $(PREFIX)/libexec/galvista/galvista $(PREFIX)/libexec/galvista/Galvista.hlp \
	    $(PREFIX)/share/applications/galvista.desktop \
	    $(PREFIX)/share/icons/hicolor/32x32/apps/galvista.png \
	    $(PREFIX)/share/icons/hicolor/128x128/apps/galvista.png \
	    $(PREFIX)/share/man/man1/galvista-batch.1 \
	    $(PREFIX)/share/bash-completion/completions/galvista-batch
	@rmdir $(PREFIX)/libexec/galvista 2>/dev/null || true
	@echo "Galvista removed from $(PREFIX)"

# The README's pictures of the window, taken on a virtual X server.
screenshots: build
	@xvfb-run -a -s "-screen 0 1024x768x24" $(BUILD)/tests/galvista_screenshots docs
