#!/usr/bin/env bash
# Installs, builds, and runs the client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIENT_TESTS=OFF
cmake --build build -j "$(nproc)"
exec ./build/apps/client/client "$@"
