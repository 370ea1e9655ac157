# Front door to the CMake build. `make` builds build/durvo, `make run` starts it,
# `make test` builds the sanitizer build and runs every test; `make deb` builds the Debian
# package and `make deb-check` checks it.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
CMAKE ?= cmake

.PHONY: all build run test bench install deb deb-check fuzz check-formats format format-check tidy \
  clean

all: build

build:
	@$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release -DDURVO_TESTS=OFF \
		-DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@$(CMAKE) --build build -j $(JOBS)

run: build
	./build/durvo

test:
	@scripts/deps.sh test
	@$(CMAKE) -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DDURVO_SANITIZE=ON -DDURVO_WERROR=ON \
		-DDURVO_TESTS=ON >/dev/null
	@$(CMAKE) --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS) --timeout 120

bench:
	@scripts/deps.sh bench
	@$(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDURVO_TESTS=OFF -DDURVO_BENCH=ON >/dev/null
	@$(CMAKE) --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# PREFIX is where the program lives (the build is configured for it, since the man page
# names the installed example file); DESTDIR, when given, is put before every path, for a
# staged install.
install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install build --prefix $(PREFIX)

# durvo_VERSION_ARCH.deb here, built with Debian's hardening flags and packed by CPack.
deb:
	@scripts/deps.sh deb
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	$(CMAKE) -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DDURVO_TESTS=OFF -DDURVO_DEBIAN=ON \
		-DCMAKE_INSTALL_PREFIX=/usr \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@$(CMAKE) --build build-deb -j $(JOBS)
	@rm -f build-deb/durvo_*.deb
	@cd build-deb && cpack -G DEB >/dev/null
	@rm -f durvo_*.deb && cp build-deb/durvo_*.deb . && ls durvo_*.deb

# The package: lintian, an install into a scratch root, the installed program run, and a
# removal that leaves nothing. The machine's own package database is not touched.
deb-check: deb
	packaging/check-deb.sh durvo_*.deb

# The fuzzers, each for FUZZ_SECONDS, with clang's libFuzzer, ASan and UBSan, starting from
# the inputs kept in fuzz/corpus/<target>/ and the corpus grown in fuzz-corpus/<target>/.
# What a fuzzer finds (crash-*, leak-*, timeout-*, oom-*) is written to
# fuzz-artifacts/<target>/ with its log beside it; every fuzzer runs, and then the run fails
# naming each input found. Kept under fuzz/corpus/<target>/, an input is replayed by
# `make test`.
fuzz:
	@scripts/deps.sh fuzz
	@CXX=clang++ $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDURVO_TESTS=OFF \
		-DDURVO_FUZZ=ON -DDURVO_WERROR=ON >/dev/null
	@$(CMAKE) --build build-fuzz -j $(JOBS)
	@failed=; for f in build-fuzz/fuzz/fuzz_*; do \
		name=$$(basename $$f); mkdir -p fuzz-corpus/$$name fuzz-artifacts/$$name; \
		log=fuzz-artifacts/$$name.log; \
		echo "== $$name ($(FUZZ_SECONDS) s)"; \
		if $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
			-artifact_prefix=fuzz-artifacts/$$name/ fuzz-corpus/$$name \
			$$(test -d fuzz/corpus/$$name && echo fuzz/corpus/$$name) >$$log 2>&1; then \
			tail -n 12 $$log; \
		else \
			tail -n 60 $$log; failed="$$failed $$name"; \
			echo "fuzz: $$name failed (log: $$log); the input:" \
				"$$(sed -n 's/.*[Tt]est unit written to //p' $$log | tr '\n' ' ')"; \
		fi; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: failed:$$failed" >&2; exit 1; fi

# Every one of the 2^32 single-precision bit patterns through the formatters, on every core.
check-formats:
	@$(CMAKE) -S . -B build-check -DCMAKE_BUILD_TYPE=Release -DDURVO_TESTS=ON >/dev/null
	@$(CMAKE) --build build-check -j $(JOBS) --target check_formats
	./build-check/tests/console/numbers/check_formats --all

# The C++ by clang-format (.clang-format), the CMake files by cmake-format (.cmake-format.py).
format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	cmake-format -i $$(git ls-files '*CMakeLists.txt' '*.cmake')

format-check:
	@scripts/deps.sh format
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')
	cmake-format --check $$(git ls-files '*CMakeLists.txt' '*.cmake')

# clang-tidy (the checks in .clang-tidy) over the program's sources, in parallel, with the
# compile commands the CMake build exports. Any finding fails.
tidy:
	@scripts/deps.sh tidy
	@$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release -DDURVO_TESTS=OFF >/dev/null
	@git ls-files -- app cli calc coax console screen terminal rig program | grep '\.cpp$$' | \
		xargs -P $(JOBS) -n 2 clang-tidy -p build --quiet 2>build/tidy.log || \
		{ grep -v ' generated\.$$' build/tidy.log >&2; echo "tidy: findings above" >&2; exit 1; }
	@echo "tidy: clean"

clean:
	rm -rf build build-test build-bench build-fuzz build-check build-deb durvo_*.deb
