#!/usr/bin/env bash
# Builds the DOS host program CALLHOST.COM with the real-mode toolchain:
# g++ -m16 for the C++, GNU as for the start, ld into a flat .COM image.
# Usage: build-dos-host.sh OUTFILE
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(dirname "$out")/callhost-obj
mkdir -p "$work"
as --32 -o "$work/start.o" "$here/host/dos/start.S"
g++ -m16 -march=i386 -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti -fno-pic \
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -mgeneral-regs-only \
    -std=c++20 -Os -Wall -Wextra -Werror -I "$here/driver" -I "$here/host" \
    -c "$here/host/dos/callhost.cpp" -o "$work/callhost.o"
ld -m elf_i386 -T "$here/host/dos/com.ld" -o "$out" "$work/start.o" "$work/callhost.o"
