#!/usr/bin/env bash
# Compiles every driver source the way the real-mode image is compiled and
# fails when one breaks the freestanding rules: no exceptions, RTTI, heap,
# I/O, library calls or floating point. Usage: freestanding-check.sh OUTDIR SRC...
set -euo pipefail
out=$1; shift
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
objs=()
for src in "$@"; do
    obj="$out/$(echo "${src#"$here"/}" | tr '/' '_').o"
    g++ -m16 -march=i386 -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti -fno-pic \
        -fno-asynchronous-unwind-tables -fno-threadsafe-statics -mgeneral-regs-only \
        -std=c++20 -Os -Wall -Wextra -Werror -DMCGA_REALMODE=1 -I "$here/driver" -c "$src" -o "$obj"
    objs+=("$obj")
done
ld -m elf_i386 -r -o "$out/driver-all.o" "${objs[@]}"
# What the image itself provides; anything else would need a library.
allowed='^(memcpy|memset|memmove|memcmp|mcga_image_load_segment|mcga_image_data_segment|__image_data_bytes)$'
bad=$(nm -u "$out/driver-all.o" | awk '{print $2}' | grep -Ev "$allowed" || true)
if [ -n "$bad" ]; then
    echo "freestanding check: driver code needs symbols the image cannot provide:" >&2
    echo "$bad" | sed 's/^/  /' >&2
    exit 1
fi
touch "$out/ok"
