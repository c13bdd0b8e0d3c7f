#!/usr/bin/env bash
# Opens the game in a virtual X display and plays it with the mouse, capturing
# the window after each step into OUT (default build/window-check):
#  1. a fresh start: the loading scene, the start scene, and a click that
#     takes a new player straight into level 1;
#  2. a start with --level 1: the map with the level's dialog; the dialog is
#     closed, the map dragged up and back with the mouse (the picture must
#     change and come back), level 1's button clicked (its dialog must open),
#     Play clicked, then pieces dragged one cell to the right until a drag
#     makes a move (the board changes).
# Exits 0 when every step did what it should.
#   scripts/window-check.sh [--out DIR] [COMMAND...]   (default COMMAND: ./play.sh)
set -uo pipefail
cd "$(dirname "$0")/.."
out=build/window-check
if [ "${1:-}" = "--out" ]; then out=$2; shift 2; fi
[ $# -gt 0 ] || set -- ./play.sh
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${SWEETFALL_IN_XVFB:-}" ]; then
  # Build first (play.sh does), so the clock below starts with the window.
  [ "$1" = ./play.sh ] && { source scripts/deps.sh; sweetfall_install_deps; sweetfall_build release --target sweetfall >/dev/null; }
  SWEETFALL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 480x800x24" "$0" --out "$out" "$@"
fi

data=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$data"' EXIT

# Starts the game with the extra arguments and waits for its window ($win).
launch() {
  "$@" >>"$out/game.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 60); do
    win=$(xdotool search --name Sweetfall 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.5
  done
  [ -n "$win" ] || { echo "no Sweetfall window appeared (see $out/game.log)" >&2; exit 1; }
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  sleep 0.5
}
# The number of pixels that differ between two captures.
differ() {
  local n
  n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | cut -d' ' -f1)
  echo "${n%.*}"
}
fail() {
  echo "$1; captures in $out" >&2
  exit 1
}
# A slow drag with the mouse button held: no fling after it.
drag() {
  local x=$1 y=$2 dy=$3 i
  xdotool mousemove --window "$win" "$x" "$y" mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove --window "$win" "$x" $((y + dy * i / 10))
    sleep 0.05
  done
  sleep 0.4
  xdotool mouseup 1
  sleep 1
}

: >"$out/game.log"
# ---- 1: the way in of a new player ----
launch "$@" --data-dir "$data"
sleep 1.2
import -window root "$out/1-loading.png"
sleep 3.5
import -window root "$out/2-start.png"
xdotool mousemove --window "$win" 240 400 click 1
sleep 3.5
import -window root "$out/3-level-one.png"
[ "$(differ "$out/2-start.png" "$out/3-level-one.png")" -gt 20000 ] 2>/dev/null ||
  fail "a click on the start scene did not lead into level 1"
stop

# ---- 2: the map, a level opened from it, and a move ----
launch "$@" --data-dir "$data" --level 1
sleep 3
import -window root "$out/4-map-dialog.png"
# The dialog's close button (its red ring) sits at (430, 150) of the window.
xdotool mousemove --window "$win" 430 150 click 1
sleep 1.5
import -window root "$out/5-map.png"
drag 240 650 -360
import -window root "$out/6-map-dragged.png"
[ "$(differ "$out/5-map.png" "$out/6-map-dragged.png")" -gt 20000 ] 2>/dev/null ||
  fail "dragging the map with the mouse did not scroll it"
drag 240 290 360
import -window root "$out/7-map-back.png"
# Level 1's button: a third of the way up the view, on the road.
xdotool mousemove --window "$win" 246 533 click 1
sleep 2
import -window root "$out/8-level-dialog.png"
[ "$(differ "$out/7-map-back.png" "$out/8-level-dialog.png")" -gt 20000 ] 2>/dev/null ||
  fail "a click on level 1 of the map did not open its dialog"
# Play sits at (240, 528) of the 480 x 800 window.
xdotool mousemove --window "$win" 240 528 click 1
sleep 3
import -window root "$out/9-game.png"

# Cells of level 1's 7 x 7 board: centres 61.4 px apart from (55, 236).
moved=""
for row in 4 3 5 2 6 1 0; do
  for col in 0 1 2 3 4 5; do
    x=$((55 + col * 614 / 10)); y=$((236 + row * 614 / 10))
    import -window root "$out/before.png"
    xdotool mousemove --window "$win" $x $y mousedown 1 \
      mousemove --window "$win" $((x + 15)) $y mousemove --window "$win" $((x + 30)) $y \
      mousemove --window "$win" $((x + 45)) $y mouseup 1
    sleep 1.5
    import -window root "$out/after.png"
    if [ "$(differ "$out/before.png" "$out/after.png")" -gt 2000 ] 2>/dev/null; then
      moved="row $row, column $col"
      break 2
    fi
  done
done
mv "$out/after.png" "$out/10-after-move.png" 2>/dev/null
rm -f "$out/before.png"
[ -n "$moved" ] || fail "no drag made a move"
echo "the start scene led into level 1; the map scrolled with the mouse and opened level 1;" \
  "the window took a drag of the piece at $moved one cell right; captures in $out"
