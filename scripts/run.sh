#!/usr/bin/env bash
# Set-up and build as scripts/setup.sh does, then start the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec "${TARVEL_BUILD_DIR:-build}/tarvel" "$@"
