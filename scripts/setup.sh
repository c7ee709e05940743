#!/usr/bin/env bash
# Installs what the build needs (Debian 12), writes the initial administrator password on the first
# set-up, configures and builds. Quick when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsodium-dev libbenchmark-dev
          fonts-dejavu-core qt6-translations-l10n
          poppler-utils clang-format
          qt6-tools-dev qt6-documentation-tools libqt6sql6-sqlite
          desktop-file-utils appstream
          dpkg-dev file lintian
          xvfb openbox)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${TARVEL_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVEL_CMAKE_ARGS:-}
fi

# The installation's initial administrator password, used once on the first run to make the stored
# verifier. Made here, never in the sources.
password_file="$build/tarvel-admin-password"
if [ ! -s "$password_file" ]; then
    mkdir -p "$build"
    # Every stage reads its whole input, so no stage dies of a closed pipe under pipefail.
    (umask 077; head -c 9 /dev/urandom | base64 | tr '+/' 'xz' >"$password_file")
fi

cmake --build "$build" -j"$(nproc)"
