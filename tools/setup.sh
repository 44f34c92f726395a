#!/usr/bin/env bash
# Installs the Debian packages the build, the tools and the tests need,
# only those that are missing. Needs root (or sudo) when something is missing.
set -euo pipefail
packages=(g++ cmake ninja-build binutils libgtest-dev libbenchmark-dev libpng-dev pkg-config
          libunicorn-dev nasm dosbox librsvg2-bin libxml2-utils clang libclang-rt-dev libpixman-1-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
