# The two commands of the README, and a few more for developers. CMake does the building.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_ARGS ?= --output-on-failure -j $(JOBS) --timeout 300

PREFIX     ?= /usr/local
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps build test test-plain test-sanitize demo bench fuzz install package clean

all: build

deps:
	@sh tools/ensure-deps.sh

build: deps
	@echo "== Building the programs and the tests in $(BUILD)"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@MAKEFLAGS=--no-print-directory cmake --build $(BUILD) -j $(JOBS)

# Every test, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer. Leaks
# are traced through whole stacks, so that tests/lsan.supp can name the library's own. Each
# phase says itself; the power-cut replays, the longest step, run last on their own and say
# each file they replay.
test: test-plain test-sanitize
SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1 \
                    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

# The tests of the build $(1), run with the environment $(2).
define run_tests
	@echo "== The tests in $(1), but the power-cut replays"
	@$(2) ctest --test-dir $(1) $(CTEST_ARGS) -E '^CrashTest[.]'
	@echo "== The power-cut replays in $(1) (what the programs say is in $(1)/crash_test.err)"
	@$(2) $(1)/tests/crash_test --gtest_brief=1 2>$(1)/crash_test.err
endef

test-plain: build
	$(call run_tests,$(BUILD),)

test-sanitize: deps
	@echo "== Building with AddressSanitizer and UndefinedBehaviorSanitizer in $(ASAN_BUILD)"
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNV_SANITIZE=address,undefined \
	      -DNV_BUILD_BENCHMARKS=OFF >/dev/null
	@MAKEFLAGS=--no-print-directory cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(call run_tests,$(ASAN_BUILD),$(SANITIZER_OPTIONS))

# Only what the demo runs, built without make's directory notices.
demo: deps
	@echo "== Building the four programs and nvsample in $(BUILD)"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@MAKEFLAGS=--no-print-directory cmake --build $(BUILD) -j $(JOBS) --target nv_demo_programs
	@sh tools/demo.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b || true; done

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600), its corpus kept in
# $(FUZZ_BUILD)/corpus; clang's libFuzzer with ASan and UBSan.
fuzz: deps
	@sh tools/ensure-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DNV_SANITIZE=address,undefined,fuzzer-no-link -DNV_BUILD_FUZZERS=ON -DNV_BUILD_TESTS=OFF \
	      -DNV_BUILD_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for t in real6_fuzz account_fuzz config_fuzz keydecoder_fuzz apply_fuzz; do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	    echo "== $$t for $(FUZZ_SECONDS) s"; \
	    log=$(FUZZ_BUILD)/$$t.log; \
	    $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/$$t fuzz/seeds/$$t >$$log 2>&1; \
	    status=$$?; grep -E '^(#[0-9]+.*DONE|stat::|==|SUMMARY)' $$log; \
	    [ $$status -eq 0 ] || { echo "$$t failed: see $$log"; exit 1; }; \
	done

# The four programs and their manual pages under $(PREFIX)/bin and $(PREFIX)/share/man/man1.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
