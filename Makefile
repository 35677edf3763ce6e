# The developers' targets; thin wrappers over scripts/ and CMake. On a fresh machine, run.sh and
# test.sh install make and the rest first, then call make run and make test.
BUILD ?= build
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WERROR := $(if $(GALVISTA_WERROR),-DGALVISTA_WERROR=$(GALVISTA_WERROR),)

.PHONY: all deps configure build run test test-sanitize test-clang format-check deb check-release \
	fuzz bench install uninstall format clean screenshots

all: build

# What scripts/install-deps.sh installs: run, test, release, ci, fuzz, bench or shots (see there).
PURPOSE ?= run
# Whether the tests are built: ON for make test, and otherwise as the last configure left it
# (built whenever GoogleTest is installed).
TESTS ?=

deps:
	@bash scripts/install-deps.sh $(PURPOSE)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(WERROR) \
	    $(if $(TESTS),-DGALVISTA_TESTS=$(TESTS),) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Without a display the program says so in one line and exits with status 1.
run: build
	@$(BUILD)/src/galvista

# Every test case is its own CTest entry; two run at a time. A case that cannot run here is
# reported as skipped in the summary, never as passed.
test: PURPOSE = test
test: TESTS = ON
# The checks of a release (the formatting, the install layout, the manual pages and desktop
# data, the Debian package and its lint) are left to check-release: they test how the product is
# made, not what it does.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j 2 -LE release

# Every test program, the window's offscreen tests included, under AddressSanitizer and
# UndefinedBehaviorSanitizer. LeakSanitizer passes over only the leaks of Qt's and the system's own
# libraries listed, each with its reason, in tests/sanitizer/lsan.supp; the environment reaches
# the listing of the cases too.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Built with clang, the tree is also the check that the whole program builds with a second compiler.
test-sanitize: PURPOSE = test fuzz
test-sanitize: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-asan -DGALVISTA_SANITIZE=ON -DGALVISTA_TESTS=ON -DGALVISTA_ENGINE_ONLY=OFF \
	    -DCMAKE_BUILD_TYPE=Debug $(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && $(SANITIZER_ENV) ctest --output-on-failure -j 2

# The engine and its tests built and run once more with clang, without the sanitizers: quicker
# than test-sanitize where only the second compiler is in question.
test-clang: PURPOSE = ci
test-clang: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-clang -DGALVISTA_ENGINE_ONLY=ON \
	    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
	    -DGALVISTA_TESTS=ON $(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-clang -j $(JOBS)
	@cd $(BUILD)-clang && ctest --output-on-failure -j 2

# The sources as clang-format leaves them: any change it would make is an error.
format-check: PURPOSE = test
format-check: deps
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# The Debian packages galvista and galvista-dbgsym, built with debhelper (debian/) from a copy of
# the sources, into $(BUILD)/deb.
deb: PURPOSE = release
deb: deps
	@bash scripts/build-deb.sh $(BUILD)/deb $(JOBS)

# What a release must pass besides make test: the tests labelled release (the sources as
# clang-format leaves them, make install's layout, the manual pages, desktop data and completion),
# then, on the package that make deb builds: the same files as make install, Debian's hardening on
# both programs, lintian, the desktop entry and AppStream data as validated, and the autopkgtest
# run against the package's own programs.
check-release: PURPOSE = test release
check-release: TESTS = ON
check-release: build deb
	@cd $(BUILD) && ctest --output-on-failure -j 2 -L release
	@bash tests/install/check-deb.sh $(BUILD) $(BUILD)/deb

# The libFuzzer harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer), each run for
# FUZZ_SECONDS from the shared test pictures; a finding stops with the input that caused it.
FUZZ_SECONDS ?= 60
TESTDATA ?= $(CURDIR)/../shared/testdata

fuzz: PURPOSE = fuzz
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DGALVISTA_FUZZ=ON -DGALVISTA_ENGINE_ONLY=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target jpeg_fuzzer qt_formats_fuzzer page_fuzzer
	@bash scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(TESTDATA)

# The thumbnail run against the decode floor (bench/jpeg_floor.c), vipsthumbnail and Pillow on the
# photo corpus (built once into $(CORPUS) from Debian packages by the shared corpus script),
# publishing the same folder again (republish.py), publishing 20,000 small photos again warm and
# from a cold page cache (republish_at_scale.py), crafted files, then the micro benchmarks and the
# window's (bench/run-all.sh): every one runs, then every goal is listed beside its figure, and
# the target fails if any goal is not met.
CORPUS ?= $(BUILD)/corpus
CORPUS_SCRIPT ?= $(CURDIR)/../shared/tools/make-corpus.sh

bench: PURPOSE = bench
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target galvista-batch
	@for b in jpeg_floor crafted_files galvista_engine_bench selection_bench; do \
	    cmake --build $(BUILD) -j $(JOBS) --target $$b >/dev/null 2>&1 || \
	        echo "bench: no $$b (Google Benchmark not found at configure time)"; \
	done
	@[ -f $(CORPUS)/MANIFEST.tsv ] || bash $(CORPUS_SCRIPT) $(CORPUS)
	@bash bench/run-all.sh $(BUILD) $(CORPUS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# Every build tree the targets above make.
clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-clang $(BUILD)-fuzz

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)
	@command -v update-desktop-database >/dev/null && update-desktop-database -q $(PREFIX)/share/applications || true

# Removes exactly what install puts in place (not read from a manifest, which a later install into
# another prefix would have replaced).
uninstall:
	@rm -f $(PREFIX)/bin/galvista $(PREFIX)/bin/galvista-batch \
	    $(PREFIX)/libexec/galvista/galvista $(PREFIX)/libexec/galvista/Galvista.hlp \
	    $(PREFIX)/libexec/galvista/Galvista_de.hlp $(PREFIX)/libexec/galvista/libgalvista-exiv2.so \
	    $(PREFIX)/share/applications/galvista.desktop \
	    $(PREFIX)/share/metainfo/org.example.galvista.metainfo.xml \
	    $(PREFIX)/share/kio/servicemenus/galvista-open-folder.desktop \
	    $(foreach s,16 32 48 64 128 256,$(PREFIX)/share/icons/hicolor/$(s)x$(s)/apps/galvista.png) \
	    $(PREFIX)/share/icons/hicolor/scalable/apps/galvista.svg \
	    $(PREFIX)/share/man/man1/galvista.1.gz $(PREFIX)/share/man/man1/galvista-batch.1.gz \
	    $(PREFIX)/share/bash-completion/completions/galvista-batch \
	    $(PREFIX)/share/doc/galvista/copyright $(PREFIX)/share/doc/galvista/changelog.gz \
	    $(PREFIX)/share/galvista/translations/galvista_*.qm
	@rmdir $(PREFIX)/libexec/galvista $(PREFIX)/share/doc/galvista \
	    $(PREFIX)/share/galvista/translations $(PREFIX)/share/galvista 2>/dev/null || true
	@echo "Galvista removed from $(PREFIX)"

# The README's pictures of the window, taken on a virtual X server.
screenshots: PURPOSE = test shots
screenshots: TESTS = ON
screenshots: build
	@xvfb-run -a -s "-screen 0 1024x768x24" $(BUILD)/tests/galvista_screenshots docs
