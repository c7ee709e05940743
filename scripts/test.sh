#!/usr/bin/env bash
# Set-up and build as scripts/setup.sh does, then every test; window tests run offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir "${TARVEL_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
