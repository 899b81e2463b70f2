#!/usr/bin/env bash
# Builds the landmark editor and either runs every test or opens the editor.
#   bash build.sh test    build and run every test: the test suite (ctest), the core tests and
#                         lmtool cross-built for Windows and run under Wine, the same suite built
#                         with the address and undefined-behaviour sanitizers (the Linux builds
#                         treat every compiler warning as an error), and each fuzz
#                         target for 30 seconds with every saved crash input replayed
#   bash build.sh run     build, write the demo workspace beside the program when it is not
#                         there yet, and open the editor on it
# Installs the Debian packages it needs with apt-get when they are missing (run as root).
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
mode=${1:-test}

packages=(cmake g++ make pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libgl-dev fonts-liberation2
          nlohmann-json3-dev)
# gdal-bin and python3: the exchange tests read our GeoJSON and CSV with GDAL and Python's csv.
# mingw-w64 and wine64: the Windows build of the core and lmtool, and running its tests.
test_packages=(clang-14 libclang-rt-14-dev gdal-bin python3 mingw-w64 wine64)

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "== installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

build() {
    local dir=$1; shift
    cmake -S "$top" -B "$dir" "$@"
    cmake --build "$dir" -j"$(nproc)"
}

case "$mode" in
test)
    ensure_packages "${packages[@]}" "${test_packages[@]}"
    echo "== test suite"
    build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDOR_WERROR=ON
    ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"
    bash "$top/tools/wine/run" "$top/build"
    echo "== test suite under the address and undefined-behaviour sanitizers"
    build "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVANDOR_SANITIZE=ON -DVANDOR_BUILD_BENCH=OFF \
        -DVANDOR_WERROR=ON
    ctest --test-dir "$top/build-asan" --output-on-failure -j"$(nproc)"
    echo "== fuzzing, 30 seconds a target (two at a time), then the saved crash inputs"
    bash "$top/fuzz/run" 30
    ;;
run)
    ensure_packages "${packages[@]}"
    build "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDOR_BUILD_TESTS=OFF
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display: run this from a desktop session, or under a virtual one: apt-get install xvfb && xvfb-run bash build.sh run"
        exit 1
    fi
    # The editor finds its map pictures and template folders in the program's folder and scans
    # the working directory for template folders: both are the folder of the program.
    editor="$top/build/src/lmedit"
    program_folder=$(dirname "$editor")
    # lndmrks0.mlf is the generator's last file: when it is there, the workspace is complete.
    if [ ! -f "$program_folder/LMdefault/lndmrks0.mlf" ]; then
        echo "== writing the demo workspace into $program_folder"
        "$top/build/tools/demo/lmdemo" "$program_folder"
    fi
    cd "$program_folder"
    exec "$editor"
    ;;
*)
    echo "usage: bash build.sh test|run" >&2
    exit 2
    ;;
esac
