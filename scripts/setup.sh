#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Pellion need (as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5serialport5-dev
  libqt5opengl5-dev libqt5webkit5-dev qttranslations5-l10n
  libkf5archive-dev libdxflib-dev libpotrace-dev libqrencode-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libssl-dev
  libbenchmark-dev clang clang-format libclang-rt-14-dev
  git socat xvfb xauth curl potrace fonts-wqy-microhei libgl1-mesa-dri python3 xdotool
  avrdude
  chromium chromium-driver zbar-tools openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q --no-install-recommends -o DPkg::Lock::Timeout=600)
if ! $sudo apt-get install "${apt_opts[@]}" "${missing[@]}"; then
  $sudo apt-get update -q -o DPkg::Lock::Timeout=600
  $sudo apt-get install "${apt_opts[@]}" "${missing[@]}"
fi
