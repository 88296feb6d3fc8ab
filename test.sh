#!/usr/bin/env bash
# Installs the dependencies, builds AXO and runs every test, then a sanitizer pass over a chosen subset.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# AddressSanitizer + UndefinedBehaviorSanitizer over the tests labelled "asan" (parsers, plug-ins, engine);
# LeakSanitizer leaves out only the library leak the suppression file names.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAXO_SANITIZE=ON -DAXO_BUILD_UI=OFF -DAXO_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt" \
  ctest --test-dir build-asan -L asan --output-on-failure -j "$jobs" --timeout 900 --no-tests=ignore

# libFuzzer targets (clang, with AddressSanitizer), a minute each from their checked-in corpus with a
# memory limit, so an input that makes a parser or a source allocate without bound fails here.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAXO_FUZZ=ON -DAXO_BUILD_UI=OFF -DAXO_BUILD_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target axo_fuzz_targets
scripts/run-fuzzers.sh build-fuzz 60 "$jobs"

# ThreadSanitizer over the tests labelled "tsan" (the engine's concurrency stress test).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAXO_TSAN=ON -DAXO_BUILD_UI=OFF -DAXO_BUILD_BENCH=OFF
cmake --build build-tsan -j "$jobs"
ctest --test-dir build-tsan -L tsan --output-on-failure -j "$jobs" --timeout 900 --no-tests=ignore
