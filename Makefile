# The project's targets: `make` alone, or `make help`, lists them, each with
# the text after the `## ` on its line. The build trees' CMake options are
# those of the presets in CMakePresets.json (cmake --preset NAME -B DIR keeps
# a preset's options in the tree that $(BUILD) names).

BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages, by names that Debian 12 and 13 both have: what building
# and running the program needs; what the CTest suite needs besides (make
# check); then what the fuzz target, the package test and the core's tests
# under Wine each need, installed by those targets alone. EXTRA_PACKAGES are
# installed with the CTest suite's, to run it with them (CI runs it once
# with the fonts of a KDE or GNOME desktop).
RUN_PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libxcb1-dev libical-dev \
                libgtest-dev libbenchmark-dev fonts-ipafont-gothic qt6-wayland
CHECK_PACKAGES := $(RUN_PACKAGES) xvfb xauth xdotool x11-utils libx11-dev desktop-file-utils appstream fontconfig \
                  at-spi2-core dbus dbus-daemon python3-pyatspi orca speech-dispatcher valgrind \
                  fonts-noto-cjk fonts-vlgothic fonts-takao-gothic fonts-droid-fallback fonts-dejavu-core \
                  openbox xfwm4 weston xwayland librsvg2-bin poppler-utils \
                  qt6-gtk-platformtheme xclip imagemagick faketime python3-icalendar khal $(EXTRA_PACKAGES)
FUZZ_PACKAGES := $(RUN_PACKAGES) clang libclang-rt-dev
# The package is built and checked in clean roots (tools/debian-root), which
# install what that needs from debian/control themselves.
PACKAGE_PACKAGES := debootstrap git
# The cross compiler, Wine's 64-bit loader and GoogleTest's sources, for the
# core's tests built for Windows.
WINE_PACKAGES := cmake make g++-mingw-w64-x86-64-posix wine64 googletest
PACKAGES := $(sort $(CHECK_PACKAGES) $(FUZZ_PACKAGES) $(PACKAGE_PACKAGES) $(WINE_PACKAGES))

.PHONY: help deps deps-run deps-check deps-fuzz deps-package deps-wine configure build run check calendar-check test test-main sanitize fuzz package-test deb wine-test no-x11-check bench clean

.DEFAULT_GOAL := help

help: ## list the targets (what make alone does)
	@awk -F ':.*## ' '/^[a-z0-9-]+:.*## /{printf "make %-15s %s\n", $$1, $$2}' $(firstword $(MAKEFILE_LIST))

# Installs those of $(1) that are missing.
define install-missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install-missing,$(RUN_PACKAGES))

deps-check:
	$(call install-missing,$(CHECK_PACKAGES))

deps-fuzz:
	$(call install-missing,$(FUZZ_PACKAGES))

deps-package:
	$(call install-missing,$(PACKAGE_PACKAGES))

deps-wine:
	$(call install-missing,$(WINE_PACKAGES))

deps: ## install every package that any target needs
	$(call install-missing,$(PACKAGES))

configure: ## configure build/ (the preset default), installing nothing
	cmake --preset default -B $(BUILD)

build: deps-run configure ## install what building needs if missing, build build/
	cmake --build $(BUILD) -j $(JOBS)

run: build ## install what is missing, build, start the program
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2; \
	  exit 1; \
	fi
	./$(BUILD)/pemu-biorhythm

check: deps-check build ## build and run the CTest suite but for the calendar run (the quick loop)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --label-exclude calendar

calendar-check: deps-check build ## the tests that read today, with the clock moved to other days
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --label-regex calendar --no-tests=error

test: test-main calendar-check no-x11-check sanitize fuzz package-test wine-test ## install what is missing, build, run the whole test suite

test-main: check

sanitize: deps-check ## the whole suite again, built with AddressSanitizer and UBSan
	cmake --preset asan -B $(BUILD)-asan
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# The fuzz target for a minute (FUZZ_SECONDS); for hours: tests/fuzz/run.sh 36000 8
FUZZ_SECONDS ?= 60
fuzz: deps-fuzz ## the fuzz target for FUZZ_SECONDS (60) seconds
	BUILD=$(BUILD) sh tests/fuzz/run.sh $(FUZZ_SECONDS)

# The package test, in clean roots of this machine's Debian release (never
# on this machine): the packages built, autopkgtest and lintian run on them,
# and built again to compare (packaging/test-deb.sh).
package-test: deps-package ## build the packages in a clean root, autopkgtest and lintian them, build again to compare
	JOBS=$(JOBS) bash packaging/test-deb.sh $(BUILD)

# The source package and the binary packages of HEAD, built with
# dpkg-buildpackage in a clean root of each release: $(BUILD)/deb/RELEASE/.
DEB_RELEASES := bookworm trixie
deb: deps-package ## build the source and binary packages in clean Debian 12 and 13 roots (build/deb/RELEASE/)
	@for release in $(DEB_RELEASES); do \
	  $(SUDO) env JOBS=$(JOBS) tools/debian-root deb $$release $(BUILD)/deb/$$release || exit 1; \
	done

# The core and core_tests built with mingw-w64 (no Qt), the tests run by
# CTest under Wine: headless, in a Wine prefix of the build folder's own,
# which is removed afterwards with its Wine server and the server's folder
# (Debian's Wine makes that in TMPDIR and names it in the prefix). Where
# Wine itself fails as a test starts or ends, tools/wine-retry runs that
# test again and says so.
WINE_PREFIX = $(CURDIR)/$(BUILD)-mingw/wineprefix
wine-test: deps-wine ## build the core for Windows and run its tests under Wine
	cmake --preset mingw -B $(BUILD)-mingw
	cmake --build $(BUILD)-mingw -j $(JOBS)
	rm -rf $(WINE_PREFIX)
	cd $(BUILD)-mingw && { ctest --output-on-failure -j $(JOBS); rc=$$?; \
	  WINEPREFIX=$(WINE_PREFIX) /usr/lib/wine/wineserver64 -k 2>/dev/null; \
	  server=$$(cat $(WINE_PREFIX)/wineserver 2>/dev/null); \
	  case "$$server" in wine-??????) rm -rf "$${TMPDIR:-/tmp}/$$server";; esac; \
	  rm -rf $(WINE_PREFIX); exit $$rc; }

# The windows built without their X11 code (BIORHYTHM_X11=OFF, as for Windows
# or macOS), and only what the offscreen tests and display_test (the lines
# where no display can be reached) need (the target no_x11_tests): the tests
# that need an X display are disabled in that build.
no-x11-check: deps-check ## build the windows without their X11 code, run the offscreen tests
	cmake --preset nox11 -B $(BUILD)-nox11
	cmake --build $(BUILD)-nox11 -j $(JOBS) --target no_x11_tests
	cd $(BUILD)-nox11 && ctest --output-on-failure -j $(JOBS) --label-exclude 'packaging|calendar'

# The redraw and start-up against their floors, with the machine's fonts and
# with a desktop's (downloaded, not installed), on one core (BENCH_CPU); the
# dialog's memory; a PNG written against its floor (bench/run.sh).
BENCH_CPU ?= $(shell [ "$$(nproc)" -gt 3 ] && echo 3 || echo 0)
bench: deps-check build ## build and run the benchmarks
	BUILD=$(BUILD) BENCH_CPU=$(BENCH_CPU) sh bench/run.sh

clean: ## remove the build trees
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-mingw $(BUILD)-nox11
