#!/usr/bin/env bash
# Installs the Debian packages the build needs. Safe to run again: apt-get skips what is there.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      libgtest-dev libgmock-dev libbenchmark-dev
      libbullet-dev libsqlite3-dev nlohmann-json3-dev libfmt-dev libglm-dev
      librecast-dev
      clang libclang-rt-dev
      libcpp-httplib-dev
      libsdl2-dev libgl-dev libgl1-mesa-dri xvfb xauth libstb-dev fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
