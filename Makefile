# Entry points for developers and CI. Every target installs what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
BENCH_BUILD    ?= build-bench
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
SANITIZE_BUILD ?= build-sanitize
# ON turns compiler warnings into errors (CI does).
WERROR         ?= OFF
CMAKE_FLAGS    := -DQUELMIRA_WERROR=$(WERROR)

.PHONY: all deps configure build run test artwork bench fuzz test-sanitize package package-check clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quelmira

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

artwork: configure
	@cmake --build $(BUILD) -j $(JOBS) --target artwork

# The .deb of the build, with its control fields and file list checked.
package: build
	@rm -rf $(BUILD)/package
	@cd $(BUILD) && cpack -G DEB -B package
	@desktop/check-deb.sh $(BUILD)/package/quelmira_*.deb

# Installs the .deb into this system, starts it on Xvfb and removes it again.
package-check: package
	@desktop/try-deb.sh $(BUILD)/package/quelmira_*.deb

# Start-up, one stature step and the model, against their floors (bench/README.md).
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_startup_quelmira bench_startup_floor bench_step bench_model
	@bench/run $(BENCH_BUILD)

# libFuzzer targets, built with clang, each run for FUZZ_SECONDS.
fuzz: deps
	@fuzz/install-deps
	@cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMIRA_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	    ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
