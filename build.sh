#!/usr/bin/env bash
# Builds the landmark editor and either runs every test or opens the editor.
#   bash build.sh test    build and run every test: the test suite (ctest), the program and its
#                         tests cross-built for Windows and run under Wine (the editor itself on
#                         a virtual display, tools/wine/run), the same suite built
#                         with the address and undefined-behaviour sanitizers (the Linux builds
#                         treat every compiler warning as an error), and each fuzz
#                         target for 30 seconds with every saved crash input replayed
#   bash build.sh run     build, write the demo workspace beside the program when it is not
#                         there yet, and open the editor on it
#   bash build.sh windows build the editor and lmtool for Windows x86-64 (MinGW-w64, against a Qt
#                         built for it: tools/windows/find-qt) and write
#                         dist/vandor-landmark-editor-windows-x64.zip with the demo workspace
# Installs the Debian packages it needs with apt-get when they are missing (run as root).
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
mode=${1:-test}

packages=(cmake g++ make pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libgl-dev fonts-liberation2
          nlohmann-json3-dev)
# gdal-bin and python3: the exchange tests read our GeoJSON and CSV with GDAL and Python's csv.
# mingw-w64 and wine64: the Windows build and running its tests; xvfb, xdotool and x11-apps (xwd):
# the editor's run under Wine on a virtual display.
test_packages=(clang-14 libclang-rt-14-dev gdal-bin python3 mingw-w64 wine64 xvfb xdotool x11-apps)
# The Windows build: the cross compiler, Ninja, the host's Qt tools (moc, uic, rcc) for the Qt built
# for MinGW, zip.
windows_packages=(mingw-w64 ninja-build qt6-base-dev-tools zip)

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
windows)
    ensure_packages "${packages[@]}" "${windows_packages[@]}"
    start=$(date +%s)
    # The demo workspace is written by the Linux build's lmdemo.
    cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$top/build" -j"$(nproc)" --target lmdemo
    qt=$(bash "$top/tools/windows/find-qt")
    # The same configuration as the test command's Windows stage, which builds the tests as well.
    cmake -S "$top" -B "$top/build-windows" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DVANDOR_QT_MINGW="$qt" -DVANDOR_BUILD_BENCH=OFF >/dev/null
    cmake --build "$top/build-windows" -j"$(nproc)" --target lmedit lmtool
    name=vandor-landmark-editor-windows-x64
    stage=$top/dist/stage
    bash "$top/tools/windows/package" "$top/build-windows" "$top/build" "$stage/Vandor Land Mark Editor"
    rm -f "$top/dist/$name.zip"
    (cd "$stage" && zip -q -r -9 "$top/dist/$name.zip" "Vandor Land Mark Editor")
    rm -rf "$stage"
    echo "== $top/dist/$name.zip: $(du -k "$top/dist/$name.zip" | cut -f1) KB ($(( $(date +%s) - start )) s)"
    ;;
*)
    echo "usage: bash build.sh test|run|windows" >&2
    exit 2
    ;;
esac
