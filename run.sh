#!/usr/bin/env bash
# Installs the dependencies, builds AXO and starts it from the build tree with its plug-ins beside it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
exec build/bin/axo
