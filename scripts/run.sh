#!/usr/bin/env bash
# Set-up and build as scripts/setup.sh does, then start the program; the first start makes the training
# database (scripts/first-use.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${TARVEL_BUILD_DIR:-build}
./scripts/first-use.sh "$build"
exec "$build/tarvel" "$@"
