#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then configures and
# builds the Release build into build/release. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config git
          libgtest-dev libgmock-dev libbenchmark-dev
          libpugixml-dev libsndfile1-dev libcairo2-dev libboost-dev
          libfontconfig-dev fonts-dejavu-core
          xvfb xdotool x11-utils libxcb1-dev imagemagick
          ardour)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# configure_and_build <dir> <build type> [sanitizers]
configure_and_build() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" -DVG_SANITIZE="${3:-}" >/dev/null
  cmake --build "$1" --parallel "$(nproc)"
}

if [ "${VG_SETUP_NO_BUILD:-}" != 1 ]; then
  configure_and_build build/release Release
fi
