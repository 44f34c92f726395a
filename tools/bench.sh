#!/usr/bin/env bash
# Builds Release and prints the speed report: every figure with its goal and
# its ratio to an anchor measured or counted in the same run, and sweeps of
# line lengths and rectangle sizes; then the peak memory and rate of
# `mcga640 run` and `replay` against script length. A benchmark, not a
# test: nothing fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target mcga640_speed_report mcga640_script_report mcga640 dos_host >/dev/null  # CALLHOST.COM for the DOSBox figure
# The 8086 image's clocks too, when the build made one (or $MCGA86_DRV names it).
if [ -z "${MCGA86_DRV:-}" ] && [ -f build/release/MCGA86.DRV ]; then export MCGA86_DRV=build/release/MCGA86.DRV; fi
build/release/mcga640_speed_report
echo
build/release/mcga640_script_report build/release/mcga640
