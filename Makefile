# Entry points for developers and CI. Every target installs what is missing
# first: the package lists (scripts/packages) that DEPS names, those of
# every target named on the command line.
BUILD ?= build
JOBS  ?= $(shell nproc)
BENCH_BUILD    ?= build-bench
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
SANITIZE_BUILD ?= build-sanitize
# ON turns compiler warnings into errors (CI does).
WERROR         ?= OFF
CMAKE_FLAGS    := -DQUELMIRA_WERROR=$(WERROR)
ARM64_BUILD    ?= build-arm64
WINDOWS_BUILD  ?= build-windows
WEB_BUILD      ?= build-web
# Every output carries the time of the last commit instead of the build's
# (rcc's resource dates, the files in the packages), so that a build repeats.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

.PHONY: all deps configure build run test artwork bench fuzz test-sanitize package package-check \
        arm64 test-arm64 package-arm64 \
        windows-configure windows package-windows test-windows check-reproducible check-fresh \
        web-configure web run-web web-driver test-web bench-web clean

# What building and running need, and what each target needs on top (with
# what it makes on the way); test_deps is what everything `ctest` runs in a
# native build needs. The install step runs once a make, so it takes the
# lists of all the targets named: `make run test` installs test's too.
test_deps := test-x11 test-wayland test-reader test-packaging
needs_test               := $(test_deps)
needs_test-sanitize      := $(test_deps)
needs_package            := test-packaging
needs_package-check      := test-packaging display
needs_check-reproducible := test-packaging
needs_bench              := bench
needs_fuzz               := fuzz
needs_arm64              := arm64 test-packaging
needs_test-arm64         := $(needs_arm64)
needs_package-arm64      := $(needs_arm64)
needs_windows-configure  := windows
needs_windows            := windows
needs_package-windows    := windows
needs_test-windows       := windows
needs_web-configure      := web
needs_web                := web
needs_run-web            := web
needs_web-driver         := web
needs_bench-web          := web
needs_test-web           := web test-reader
DEPS = build run $(sort $(foreach goal,$(MAKECMDGOALS),$(needs_$(goal))))

# Every test of a build directory, by CTest; the Qt ones on the offscreen platform.
define run_tests
	cd $(1) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
endef

# --fresh where a build directory was configured against another Qt than
# $$prefix (a new cache key): CMake would otherwise keep the old Qt6_DIR.
define fresh_unless_qt
$$(grep -qs "^Qt6_DIR:PATH=$$prefix/" $(1)/CMakeCache.txt || echo --fresh)
endef

# The .deb of a build directory, with its control fields and file list checked.
define deb
	@rm -rf $(1)/package
	@cd $(1) && cpack -G DEB -B package
	@desktop/check-deb.sh $(1)/package/quelmira_*.deb $(1)/quelmira
endef

all: build

deps:
	@scripts/install-deps $(DEPS)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quelmira

# The test suites' packages come before configuring: CMake looks for some.
test: build
	$(call run_tests,$(BUILD))

artwork: configure
	@cmake --build $(BUILD) -j $(JOBS) --target artwork

# The .deb of the build, with its control fields and file list checked.
package: build
	$(call deb,$(BUILD))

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
	@cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMIRA_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	    ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/unit/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

# The same program cross-built for arm64 (cmake/aarch64-linux-gnu.cmake); its
# tests run under qemu-aarch64, all but the real-window suites.
arm64: deps
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ARM64_BUILD) -j $(JOBS)

test-arm64: arm64
	$(call run_tests,$(ARM64_BUILD))

package-arm64: arm64
	$(call deb,$(ARM64_BUILD))

# Windows x86-64: one self-contained quelmira.exe, cross-built with mingw-w64
# against a static Qt that scripts/build-qt-windows builds once from Debian's
# source into a cache outside the clone. Its tests run under Wine.
windows-configure: deps
	@prefix=$$(scripts/build-qt-windows) && \
	cmake $(call fresh_unless_qt,$(WINDOWS_BUILD)) -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
	    -DCMAKE_PREFIX_PATH="$$prefix" -DQT_HOST_PATH=/usr \
	    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
	    -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

windows: windows-configure
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# build-windows/package: the installer (NSIS) and the zip.
package-windows: windows
	@rm -rf $(WINDOWS_BUILD)/package
	@cd $(WINDOWS_BUILD) && cpack -B package >/dev/null
	@ls $(WINDOWS_BUILD)/package/*.exe $(WINDOWS_BUILD)/package/*.zip

# The Debian 13 root with Wine 10 (scripts/wine-root) that the UI Automation
# test runs in is made first, once, outside the clone.
test-windows: package-windows
	@scripts/wine-root
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

# Two fresh clones of HEAD at different paths, built one after the other:
# their .deb (and quelmira.exe with its installer, once the Windows Qt is
# built) must be the same bytes.
check-reproducible: deps
	@scripts/check-reproducible

# The README's `make run` and `make test` in a clean clone of HEAD on a
# minimal Debian 12 root (debootstrap), as a newcomer's machine has them.
# Needs root, or sudo.
check-fresh:
	@scripts/check-fresh

# The browser: $(WEB_BUILD)/site, a folder any static web server serves as it
# is. It is built, and its node tests run, inside a Debian 13 root with that
# release's emscripten and node, against a static Qt 6.8 for WebAssembly;
# scripts/build-qt-web makes the root and builds that Qt once, into a cache
# outside the clone, and scripts/web-root runs a command in the root with the
# clone mounted at its own path (so WEB_BUILD must lie in the clone). The
# real-browser suites run on this machine's Chromium and Firefox.
web-configure: deps
	@prefix=$$(scripts/build-qt-web) && \
	scripts/web-root env EMSDK="$$prefix/emsdk" "$$prefix/bin/qt-cmake" $(call fresh_unless_qt,$(WEB_BUILD)) -S . -B $(WEB_BUILD) \
	    -DQT_CHAINLOAD_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
	    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" \
	    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
	    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
	    -DJPEG_INCLUDE_DIR="$$prefix/include" -DJPEG_LIBRARY="$$prefix/lib/libjpeg.a" \
	    -DCMAKE_BUILD_TYPE=MinSizeRel $(CMAKE_FLAGS) >/dev/null

# A command in the root, with Qt's emsdk folder for emcc.
web_root = prefix=$$(scripts/build-qt-web --prefix) && scripts/web-root env EMSDK="$$prefix/emsdk"

# The site, then the stills of the program's first frame taken from it in
# this machine's Chromium (web/stills.mjs), then the site again with them.
web: web-configure web-driver
	@$(web_root) cmake --build $(WEB_BUILD) -j $(JOBS)
	@node web/stills.mjs $(WEB_BUILD)
	@$(web_root) cmake --build $(WEB_BUILD) -j $(JOBS) --target site

# Serves the site on this machine only and prints its address.
run-web: web
	@web/serve $(WEB_BUILD)/site

# The browser suite's driver, from its lockfile; the browsers are Debian's.
web-driver: deps
	@cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null

# The model's tests as WebAssembly under the root's node, then the site in
# this machine's Chromium, Firefox ESR and WebKit (tests/web).
test-web: web web-driver
	cd $(WEB_BUILD) && $(CURDIR)/scripts/web-root ctest --output-on-failure -j $(JOBS) -L node
	cd $(WEB_BUILD) && ctest --output-on-failure -L browser

# The browser build against the browser floor in Chromium (bench/web.mjs).
bench-web: web web-driver
	@$(web_root) cmake --build $(WEB_BUILD) -j $(JOBS) --target bench_floor_site
	@node bench/web.mjs $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(ARM64_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
