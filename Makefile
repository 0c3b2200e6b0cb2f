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

.PHONY: run test bench deps configure build data clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DZV_SANITIZE=$(SANITIZE) -DZV_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# The build generates the data set into $(DATA_DIR) with our own builder (zentravo-data),
# again only when the builder changed.
data: build
	@if [ ! -f "$(DATA_DIR)/MANIFEST.txt" ]; then \
	  echo "make: the data set was not generated ($(DATA_DIR)); see the build output above." >&2; \
	  exit 1; \
	fi

run: data
	@cd $(DATA_DIR) && exec "$(abspath $(GAME))"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_BENCH=ON -DZV_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j$(JOBS)
	@for b in $(BUILD)-bench/bench/zv_bench_*; do "$$b"; done

clean:
	rm -rf build build-asan build-bench
