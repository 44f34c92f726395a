#!/usr/bin/env bash
# Sets up, builds everything and renders the demo script to demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMCGA_TESTS=OFF >/dev/null
cmake --build build/release
echo "built; the demo renderer arrives with the command-line host"
