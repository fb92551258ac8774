#!/usr/bin/env bash
# Builds the artwork program and draws every icon, logo and animation into
# Source/icon and Source/gif.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build"
QT_QPA_PLATFORM=offscreen "$here/build/pellion_artwork" "$root/Source"
