#!/usr/bin/env bash
# Installs what is missing, builds Pellion and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# Pellion runs from its own folder, where the build put "etc/webapp.ini", the web files and, when
# absent, the settings a fresh installation starts from ("Pellion.ini", "Config.ini", "material.ini").
cd build/src/main
exec ./Pellion "$@"
