#!/usr/bin/env bash
# Builds AXO in build/ and packs it as build/axo_<version>_<arch>.deb for Debian 12. The package's
# library dependencies come from dpkg-shlibdeps; lintian checks it in the test run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cpack --config build/CPackConfig.cmake -B build
