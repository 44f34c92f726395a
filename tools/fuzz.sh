#!/usr/bin/env bash
# Long fuzzing runs.
#
#   tools/fuzz.sh N             N off-contract call sequences (seeds FIRST ..
#                               FIRST+N-1), native build against the image, split
#                               over all cores; prints the figures of the run
#   tools/fuzz.sh --parser S    the script parser and PBM reader under libFuzzer
#                               for S seconds, seeded from examples/
#
# FUZZ_JOBS (default: all cores) and FUZZ_FIRST (default 1) change the split
# and the first seed; FUZZ_SANITIZE=1 builds the sequence runs with the
# address and undefined-behaviour sanitizers. Failing sequences are shrunk and written as .calls
# scripts to build/fuzz/out/, each with its seed; a failure exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${FUZZ_JOBS:-$(nproc)}

if [ "${1:-}" = "--parser" ]; then
    seconds=${2:?usage: tools/fuzz.sh --parser SECONDS}
    tools/setup.sh
    cmake -S . -B build/fuzz-parser -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMCGA_TESTS=OFF \
          -DMCGA_PARSER_FUZZER=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build build/fuzz-parser --target mcga640_parser_fuzzer
    corpus=build/fuzz-parser/corpus
    mkdir -p "$corpus"
    # Seeds: the example scripts (with the script marker byte) and the PBM files
    # (with the PBM marker byte).
    for f in examples/*.calls tests/data/*.calls; do { printf "\\x00"; cat "$f"; } >"$corpus/$(basename "$f")"; done
    for f in tests/data/*.pbm; do { printf "\\x01"; cat "$f"; } >"$corpus/$(basename "$f")"; done
    build/fuzz-parser/mcga640_parser_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -fork="$jobs" -artifact_prefix=build/fuzz-parser/ "$corpus" >build/fuzz-parser/fuzz.log 2>&1 || true
    grep -E 'DONE|INFO: fuzzed|==[0-9]+==|SUMMARY|crash-|leak-|timeout-' build/fuzz-parser/fuzz.log | tail -5
    if ls build/fuzz-parser/crash-* build/fuzz-parser/leak-* build/fuzz-parser/timeout-* >/dev/null 2>&1; then
        echo "parser fuzzer: failing inputs in build/fuzz-parser/" >&2
        exit 1
    fi
    runs=$(grep -oE '^#[0-9]+' build/fuzz-parser/fuzz.log | tail -1 | tr -d '#')
    echo "parser fuzzer: ${seconds} s on ${jobs} workers, ${runs:-0} inputs, no crash, leak or hang"
    exit 0
fi

n=${1:?usage: tools/fuzz.sh N | --parser SECONDS}
first=${FUZZ_FIRST:-1}
tools/setup.sh
# Without the sanitizers by default: the runs are three times faster, and the
# test suite runs the bounded set with them on every build.
sanitize=OFF
[ "${FUZZ_SANITIZE:-0}" = 1 ] && sanitize=ON
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMCGA_SANITIZE=$sanitize >/dev/null
cmake --build build/fuzz --target mcga640_tests mcga640
out=build/fuzz/out
rm -rf "$out"
mkdir -p "$out"
[ "$jobs" -gt "$n" ] && jobs=$n
chunk=$(( (n + jobs - 1) / jobs ))
start=$(date +%s)
pids=()
for ((j = 0; j < jobs; ++j)); do
    from=$(( first + j * chunk ))
    count=$(( n - j * chunk < chunk ? n - j * chunk : chunk ))
    [ "$count" -gt 0 ] || break
    MCGA_FUZZ_FIRST=$from MCGA_FUZZ_COUNT=$count MCGA_FUZZ_OUT=$out \
        build/fuzz/mcga640_tests --gtest_filter=OffContract.NativeAndImageAgreeOnEverySequence \
        >"$out/part-$j.log" 2>&1 &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done
elapsed=$(( $(date +%s) - start ))

# Add up the figures line of every part; a part without one died.
read -r sequences calls differences stray faults < <(
    grep -h '^off-contract:' "$out"/part-*.log | sed 's/[a-z_-]*=//g; s/off-contract://' |
        awk '{s+=$1; c+=$2; d+=$3; w+=$4; f+=$5} END {print s+0, c+0, d+0, w+0, f+0}')
died=0
for log in "$out"/part-*.log; do grep -q '^off-contract:' "$log" || { died=$((died + 1)); echo "died: $log" >&2; }; done
echo "off-contract run: first seed $first, $sequences sequences, $calls calls, $differences differences," \
     "$stray stray writes, $faults faults, $died parts died; $jobs jobs, ${elapsed} s"
grep -h -A3 'Failure' "$out"/part-*.log | grep -E '^seed|shrunk' || true
[ "$differences" -eq 0 ] && [ "$stray" -eq 0 ] && [ "$faults" -eq 0 ] && [ "$died" -eq 0 ] && [ "$sequences" -eq "$n" ]
