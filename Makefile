# Top-level commands. Each installs what is missing, configures, builds, then acts.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: setup run build test bench fuzz memcheck monkey format format-check clean

setup:
	@bash tools/setup.sh

build: setup
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target voltaris

run: build
	./build/release/voltaris $(ARGS)

test: setup
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOLTARIS_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && QT_QPA_PLATFORM=offscreen dbus-run-session -- ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOLTARIS_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; \
	done

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLTARIS_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	@echo "Fuzz targets are in build/fuzz/fuzz/"

# The GUI test programs under valgrind memcheck (slow; not part of test).
# valgrind needs a build without the sanitizers. FILTER narrows the tests.
FILTER ?= *
memcheck: setup
	cmake -S . -B build/memcheck $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug
	cmake --build build/memcheck -j $(JOBS)
	bash tools/memcheck.sh build/memcheck '$(FILTER)'

# The sanitizer build driven at random under Xvfb (not part of test): for
# SECONDS, one run per seed in SEED (in parallel); REPLAY=actions.log runs a
# logged sequence again (several logs or a pattern: one after the other;
# UNTIL=N stops after action N); REDUCE=actions.log shortens a sequence that
# ended in a finding.
SECONDS ?= 600
SEED ?= 1
monkey: setup
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOLTARIS_SANITIZE=ON
	cmake --build build/test -j $(JOBS) --target voltaris
ifdef REDUCE
	bash tools/monkey.sh build/test/voltaris --reduce '$(REDUCE)'
else ifdef REPLAY
	bash tools/monkey.sh build/test/voltaris --replay '$(REPLAY)' --until '$(UNTIL)'
else
	bash tools/monkey.sh build/test/voltaris '$(SECONDS)' '$(SEED)' build/test/monkey $(if $(KEEP_GOING),--keep-going)
endif

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the lines, when a source file is not as `make format` leaves it.
format-check: setup
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
