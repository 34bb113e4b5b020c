# Entry points for developers and CI. Every target installs what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build run test artwork bench fuzz test-sanitize package package-check clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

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

clean:
	rm -rf $(BUILD)
