#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, and
# any further packages named as arguments (scripts/package.sh names its
# tools). Safe to run again: it only calls apt-get when something is
# missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  libgtest-dev googletest python3
  nlohmann-json3-dev
  qt6-base-dev fonts-dejavu-core
  xvfb xdotool openbox x11-utils
  fpc fpc-source-3.2.2
  libpugixml-dev
  lazarus-ide-2.2 lcl-2.2
  qt6-svg-dev graphviz
  bash-completion
  neovim
  # Packages the caller names: scripts/package.sh names dpkg-dev, lintian
  # and file, which only packaging needs.
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
