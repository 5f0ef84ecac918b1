# SPDX-License-Identifier: MIT
# The project's front door: each target installs what it lacks, configures, builds and runs.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# Our own builds treat warnings as errors (make WERROR=OFF to see them as warnings only).
WERROR ?= ON
override CMAKE_FLAGS += -DVELORNA_WERROR=$(WERROR)

.PHONY: all build run test test-sanitize bench bench-window fuzz format clean package test-package

all: build

build:
	scripts/deps.sh build test gui
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/qt/velorna

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run.
test-sanitize:
	scripts/deps.sh build test gui
	cmake -S . -B build-asan -DVELORNA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# The non-window tests built with clang++ as well, so that both compilers stay clean.
.PHONY: test-clang
test-clang:
	scripts/deps.sh build test clang
	CXX=clang++ cmake -S . -B build-clang -DVELORNA_BUILD_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

bench:
	scripts/deps.sh build test bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELORNA_BUILD_GUI=OFF \
	  -DVELORNA_BUILD_TESTS=OFF -DVELORNA_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target velorna_bench
	./build-bench/bench/velorna_bench

# The window's encode command against LineCodec alone, on the offscreen platform.
bench-window:
	scripts/deps.sh build test gui bench
	cmake -S . -B build-bench-window -DCMAKE_BUILD_TYPE=Release -DVELORNA_BUILD_TESTS=OFF \
	  -DVELORNA_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench-window -j $(JOBS) --target velorna_gui_bench
	QT_QPA_PLATFORM=offscreen ./build-bench-window/bench/velorna_gui_bench

fuzz:
	scripts/deps.sh build fuzz
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORNA_BUILD_GUI=OFF \
	  -DVELORNA_BUILD_TESTS=OFF -DVELORNA_BUILD_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers.sh build-fuzz

# The Debian packages velorna-cli and velorna, built with Debian's hardening flags, into build-package/.
# Both carry the web page too, so they build it first.
package: web
	scripts/deps.sh build gui package
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	  CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVELORNA_BUILD_TESTS=OFF \
	    -DVELORNA_WEB_PAGE=$(CURDIR)/build-web/velorna.html $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack

# Checks the packages' contents and runs the command line from an extracted package; installs nothing.
test-package: package
	scripts/test-package.sh build-package

# The same tests as an ordinary user (nobody) on a copy of the sources; run as root.
.PHONY: test-as-user
test-as-user:
	scripts/deps.sh build test gui
	JOBS=$(JOBS) scripts/test-as-user.sh $(CMAKE_FLAGS)

.PHONY: windows test-windows

# The Windows programs, cross-built with mingw-w64 into build-windows/, their zip and their
# installer.
windows: web
	scripts/deps.sh build windows
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVELORNA_WEB_PAGE=$(CURDIR)/build-web/velorna.html \
	  -DVELORNA_HOST_CLI=$(CURDIR)/build-windows-host/cli/velorna-cli $(CMAKE_FLAGS)
	cmake --build build-windows -j $(JOBS)
	cd build-windows && cpack
	cmake --build build-windows --target setup

# Their tests under Wine, and the window driven under Xvfb and compared with the Linux CLI.
.PHONY: windows-test-setup
windows-test-setup: windows
	cmake -S . -B build-windows-host -DVELORNA_BUILD_GUI=OFF -DVELORNA_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-windows-host -j $(JOBS) --target velorna-cli

test-windows: windows-test-setup
	cd build-windows && ctest --output-on-failure -j $(JOBS)

.PHONY: web test-web

# The web page: app/ and crypto/ compiled to WebAssembly with Debian's emscripten (its optimizer
# loads Debian's node modules), into build-web/velorna.html and the installable site build-web/site/.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web:
	scripts/deps.sh build web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build build-web -j $(JOBS)

# The page in Debian's chromium, driven by Playwright (npm's playwright-core), in its firefox-esr
# over WebDriver BiDi (npm's puppeteer-core) and in WebKit through WebKitWebDriver, against this
# tree's own velorna-cli built in build-web-host/. No browser is downloaded.
WEB_TEST_ENV = VELORNA_WEB_BUILD=$(CURDIR)/build-web VELORNA_CLI=$(CURDIR)/build-web-host/cli/velorna-cli
.PHONY: web-test-setup
web-test-setup: web
	scripts/deps.sh build web-test
	command -v npm >/dev/null || scripts/deps.sh npm
	cmake -S . -B build-web-host -DVELORNA_BUILD_GUI=OFF -DVELORNA_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-web-host -j $(JOBS) --target velorna-cli
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error

test-web: web-test-setup
	$(WEB_TEST_ENV) node --test --test-concurrency=1 tests/web/

# The tests that drive windows, REPEAT times in a row (each run stops at its first failure): a
# wait that hopes instead of waiting for its condition fails here sooner or later. Slow (about an
# hour at 20 on two cores), so not part of CI; best run on a machine as loaded as CI's.
REPEAT ?= 20
.PHONY: test-repeat
test-repeat: build windows-test-setup web-test-setup
	cd build && ctest --output-on-failure --repeat until-fail:$(REPEAT) -L window
	cd build-windows && ctest --output-on-failure --repeat until-fail:$(REPEAT) -R 'windows\.'
	for run in $$(seq $(REPEAT)); do \
	  echo "page tests, run $$run of $(REPEAT)"; \
	  $(WEB_TEST_ENV) node --test --test-concurrency=1 tests/web/ >build-web/repeat.log 2>&1 || \
	    { cat build-web/repeat.log; exit 1; }; \
	done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-bench build-bench-window build-fuzz build-package build-clang build-windows build-windows-host \
	  build-web build-web-host
