#!/usr/bin/env bash
# Installs what is missing, builds Pellion and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# Pellion runs from its own folder, where the build put "etc/webapp.ini" and the web files.
cd build/src/main
exec ./Pellion "$@"
