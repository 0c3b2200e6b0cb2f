# Zentravo: `make run` plays, `make test` checks. Both set the machine up first when needed.
BUILD    ?= build
SANITIZE ?= OFF
WERROR   ?= OFF
JOBS     ?= 2
CMAKE_FLAGS ?=
# A compiler cache, when the machine has one, makes rebuilds in fresh clones quick.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)
endif

ifeq ($(SANITIZE),ON)
BUILD := $(BUILD)-asan
endif

GAME      := $(BUILD)/zentravo
DATA_DIR  := $(BUILD)/data
BUILDER   := $(BUILD)/zentravo-data
# The game's own directory: its data set beside the player's files (settings and best times,
# ghosts, screenshots, the log). Outside the build tree, so `make clean` never takes a save.
GAME_DIR ?= $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/zentravo

# `make install` puts the game under $(DESTDIR)$(PREFIX); `make uninstall` removes what the last
# one wrote (listed in $(INSTALLED)); `make package` makes the Debian package in $(BUILD).
PREFIX    ?= /usr/local
DESTDIR   ?=
INSTALLED := $(BUILD)/zentravo-installed-files.txt
DEST      := $(if $(DESTDIR),$(abspath $(DESTDIR)))

.PHONY: run test bench deps configure build data clean install uninstall package

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DZV_SANITIZE=$(SANITIZE) -DZV_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# The build generates the data set into $(DATA_DIR) with our own builder (zentravo-data),
# again only when the builder changed; the tests copy it from there.
data: build
	@if [ ! -f "$(DATA_DIR)/MANIFEST.txt" ]; then \
	  echo "make: the data set was not generated ($(DATA_DIR)); see the build output above." >&2; \
	  exit 1; \
	fi

# The builder brings the generated files in $(GAME_DIR) up to date when it is newer than them;
# it replaces only its own files there and refuses a directory it did not fill.
run: build
	@if [ ! -f "$(GAME_DIR)/MANIFEST.txt" ] || [ "$(BUILDER)" -nt "$(GAME_DIR)/MANIFEST.txt" ]; then \
	  "$(BUILDER)" "$(GAME_DIR)"; \
	fi
	@cd "$(GAME_DIR)" && exec "$(abspath $(GAME))"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_BENCH=ON -DZV_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-bench -j$(JOBS)
	@for b in $(BUILD)-bench/bench/zv_bench_*; do "$$b"; done

# `sudo make install` after `make build` installs that build as it stands: a build run as root
# would leave files in the build tree that their owner could no longer replace.
install:
	@if [ "$$(id -u)" = 0 ] && [ -d "$(BUILD)" ] && [ "$$(stat -c %u "$(BUILD)")" != 0 ]; then \
	  echo "make install: installing the build in $(BUILD) as it stands (run make build as its owner after a change)"; \
	else \
	  $(MAKE) --no-print-directory build; \
	fi
	@DESTDIR="$(DEST)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"
	@awk -v dest="$(DEST)" '{ print dest $$0 }' "$(BUILD)/install_manifest.txt" >"$(INSTALLED)"

# Given PREFIX or DESTDIR, the removal checks that the last install went there.
uninstall:
	@cmake -DMANIFEST="$(abspath $(INSTALLED))" \
	  $(if $(filter command environment,$(origin PREFIX) $(origin DESTDIR)),-DEXPECT="$(DEST)$(abspath $(PREFIX))") \
	  -P dist/uninstall.cmake

package: build
	@cd "$(BUILD)" && cpack -G DEB

clean:
	rm -rf build build-asan build-bench
