#!/usr/bin/env bash
# Builds Release and prints the speed report: every figure with its goal and
# its ratio to an anchor measured or counted in the same run, and sweeps of
# line lengths and rectangle sizes; then the peak memory and rate of
# `mcga640 run` and `replay` against script length; then the SVG export of a
# generated mixed drawing of 20,000 calls (tools/mixed_calls.awk, recorded in
# the emulator): the time librsvg takes to render it, the writer's own time
# and the file's size. A benchmark, not a test: nothing fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target mcga640_speed_report mcga640_script_report mcga640 dos_host >/dev/null  # CALLHOST.COM for the DOSBox figure
build/release/mcga640_speed_report
echo
build/release/mcga640_script_report build/release/mcga640

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli=build/release/mcga640
calls=20000
awk -v n=$calls -f tools/mixed_calls.awk >"$work/mixed.calls"
"$cli" record "$work/mixed.calls" "$work/mixed.log" --engine emulator >/dev/null
now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }
# The best of three runs of each.
best() { printf '%s\n' "$@" | sort -g | head -1; }
replay=() writer=() render=()
for _ in 1 2 3; do
    t0=$(now); "$cli" replay "$work/mixed.log" >/dev/null; t1=$(now)
    "$cli" replay "$work/mixed.log" --svg "$work/mixed.svg" >/dev/null; t2=$(now)
    rsvg-convert -w 640 -h 480 -o "$work/mixed.png" "$work/mixed.svg"; t3=$(now)
    replay+=("$(minus "$t1" "$t0")") writer+=("$(minus "$t2" "$t1")") render+=("$(minus "$t3" "$t2")")
done
xmllint --noout "$work/mixed.svg"
echo
echo "SVG of a mixed drawing of $calls calls (tools/mixed_calls.awk), wall times, the best of three:"
echo
echo "| figure | value | goal |"
echo "|---|---|---|"
printf '| SVG render time (rsvg-convert -w 640 -h 480) | %.2f s | <= 3 s |\n' "$(best "${render[@]}")"
printf '| replay --svg (replay and SVG writer) | %.2f s | - |\n' "$(best "${writer[@]}")"
printf '| replay alone | %.2f s | - |\n' "$(best "${replay[@]}")"
printf '| SVG file size | %s bytes | - |\n' "$(stat -c %s "$work/mixed.svg")"
printf '| elements blended by difference | %s | - |\n' "$(grep -o 'mix-blend-mode' "$work/mixed.svg" | wc -l)"
