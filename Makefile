# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run the whole test suite
# make bench - build and run the benchmarks

BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build, the program and the tests need.
PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libxcb1-dev \
            libgtest-dev libbenchmark-dev fonts-ipafont-gothic xvfb xauth xdotool \
            desktop-file-utils appstream dpkg-dev at-spi2-core dbus dbus-daemon python3-pyatspi \
            clang libclang-rt-dev valgrind

.PHONY: deps build run test test-main sanitize fuzz package-test bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2; \
	  exit 1; \
	fi
	./$(BUILD)/pemu-biorhythm

test: test-main sanitize fuzz package-test

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UBSan.
sanitize: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DBIORHYTHM_SANITIZE=ON -DBIORHYTHM_BENCHMARKS=OFF
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# The fuzz target for a minute (FUZZ_SECONDS); for hours: tests/fuzz/run.sh 36000 8
FUZZ_SECONDS ?= 60
fuzz: deps
	BUILD=$(BUILD) sh tests/fuzz/run.sh $(FUZZ_SECONDS)

# Builds the .deb, installs it on this machine and starts the installed program once.
package-test: build
	bash packaging/test-deb.sh $(BUILD)

bench: build
	./$(BUILD)/bench/chart_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	xvfb-run -a -s "-screen 0 1024x768x24" ./$(BUILD)/bench/startup_probe --runs 10 \
	  ./$(BUILD)/pemu-biorhythm -- ./$(BUILD)/bench/bare_window

clean:
	rm -rf $(BUILD)
