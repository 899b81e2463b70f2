#!/usr/bin/env bash
# Takes the user guide's screenshot: the real editor under a virtual X display (Xvfb), the Marne
# map loaded from the demo workspace, one landmark selected in the list.
#   bash docs/make_screenshot.sh [BUILD_DIR]     (default: build)
# Needs: xvfb, xdotool and x11-apps (xwd): apt-get install xvfb xdotool x11-apps
# Writes docs/screenshot-marne.png. Re-run it whenever the editor's look changes.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
out="$top/docs/screenshot-marne.png"

editor=$(find "$build" -name lmedit -type f -perm -u+x | head -n 1)
lmdemo=$(find "$build" -name lmdemo -type f -perm -u+x | head -n 1)
if [ -z "$editor" ] || [ -z "$lmdemo" ]; then
    echo "build the editor and the demo generator first (bash build.sh run, or cmake --build $build)" >&2
    exit 1
fi
program_folder=$(cd "$(dirname "$editor")" && pwd)
editor="$program_folder/$(basename "$editor")"
# The generator writes LMdefault/lndmrks0.mlf last: when it is there, the workspace is whole.
[ -f "$program_folder/LMdefault/lndmrks0.mlf" ] || "$lmdemo" "$program_folder"

# The landmark to select: its line in the navigation list (record number - 1) and its place.
landmark=${LANDMARK:-Reims trenches}
read -r row lat lon < <(python3 - "$program_folder/LMdefault/lndmrks0.mlf" "$landmark" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
want = sys.argv[2].encode('cp1252')
for n in range((len(data) - 100) // 63):
    rec = data[100 + 63 * n: 163 + 63 * n]
    if rec[23:63].split(b'\0')[0] == want:
        lat, lon = struct.unpack_from('<ff', rec, 7)
        print(n, lat, lon)
        break
else:
    print(0, 0, 0)
PY
)
# Choosing the landmark in the list shows its details and scrolls the map to it.
pages_x=0
pages_y=0
steps_x=0
steps_y=0

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'SH'
set -euo pipefail
editor=$1; program_folder=$2; row=$3; shot=$4; pages_x=$5; pages_y=$6; steps_x=$7; steps_y=$8
cd "$program_folder"
"$editor" &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "Vandor Land Mark Editor" | head -n 1)
sleep 1
# Control positions are those of the main window's layout, 18 pixels down for the menu bar.
xdotool mousemove --window "$wid" 880 34 click 1      # "Load this map"
sleep 4
xdotool mousemove --window "$wid" 620 64 click 1      # first line of the landmark list
for _ in $(seq 1 "$row"); do xdotool key --window "$wid" Down; done
sleep 1
# Page the map view towards the landmark: clicks in the scroll bars' tracks past the handles.
for _ in $(seq 1 "$pages_x"); do xdotool mousemove --window "$wid" 512 563 click 1; sleep 0.2; done
for _ in $(seq 1 "$pages_y"); do xdotool mousemove --window "$wid" 537 536 click 1; sleep 0.2; done
for _ in $(seq 1 "$steps_x"); do xdotool mousemove --window "$wid" 522 563 click 1; sleep 0.1; done
for _ in $(seq 1 "$steps_y"); do xdotool mousemove --window "$wid" 537 548 click 1; sleep 0.1; done
sleep 2
eval "$(xdotool getwindowgeometry --shell "$wid")"
xwd -root -silent > "$shot.xwd"
echo "$X $Y $WIDTH $HEIGHT" > "$shot.geometry"
kill "$pid"
SH

shot=$(mktemp -d)/screen
xvfb-run -a -s "-screen 0 1280x900x24" bash "$inner" "$editor" "$program_folder" "$row" "$shot" "$pages_x" "$pages_y" "$steps_x" "$steps_y"

# The window's part of the X screen dump, as PNG.
python3 - "$shot.xwd" "$shot.geometry" "$out" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
x0, y0, w, h = map(int, open(sys.argv[2]).read().split())
f = struct.unpack('>25I', data[:100])
header_size, width, height = f[0], f[4], f[5]
byte_order, bpp, bytes_per_line, ncolors = f[7], f[11], f[12], f[19]
step = bpp // 8  # 3 or 4 bytes per pixel; rows are padded to bytes_per_line
assert step in (3, 4), 'expected a 24-bit screen'
pixels = header_size + 12 * ncolors
rows = []
for y in range(y0, y0 + h):
    line = data[pixels + y * bytes_per_line: pixels + (y + 1) * bytes_per_line]
    row = bytearray()
    for x in range(x0, x0 + w):
        p = line[step * x: step * x + step]
        b, g, r = (p[0], p[1], p[2]) if byte_order == 0 else (p[-1], p[-2], p[-3])
        row += bytes((r, g, b))
    rows.append(b'\0' + bytes(row))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
open(sys.argv[3], 'wb').write(png)
PY
rm -rf "$(dirname "$shot")"
echo "wrote $out"
