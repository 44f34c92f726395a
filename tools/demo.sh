#!/usr/bin/env bash
# Sets up, builds everything and renders the demo script to demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMCGA_TESTS=OFF >/dev/null
cmake --build build/release
build/release/mcga640 run examples/demo.calls --png demo.png
echo "wrote demo.png (examples/demo.calls drawn by the driver)"
