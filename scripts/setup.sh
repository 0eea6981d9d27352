#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14
  libsdl2-dev libgl-dev libgl1-mesa-dri
  libvorbis-dev
  libsodium-dev libzstd-dev
  libtinygltf-dev nlohmann-json3-dev libstb-dev
  libfreetype-dev fonts-ipafont-gothic
  espeak-ng espeak-ng-data
  glslang-tools
  xvfb xauth mesa-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
