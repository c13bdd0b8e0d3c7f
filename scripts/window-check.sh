#!/usr/bin/env bash
# Opens the game in a virtual X display and plays it with the mouse: clicks
# Play on the pre-level dialog, then drags pieces one cell to the right until
# a drag makes a move (the board changes), capturing the window after each
# step into OUT (default build/window-check). Exits 0 when a drag made a move.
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
"$@" --data-dir "$data" --level 1 >"$out/game.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$data"' EXIT
win=""
for _ in $(seq 60); do
  win=$(xdotool search --name Sweetfall 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.5
done
[ -n "$win" ] || { echo "no Sweetfall window appeared (see $out/game.log)" >&2; exit 1; }
sleep 2
import -window root "$out/1-pre-level.png"
# Play sits at (240, 528) of the 480 x 800 window.
xdotool mousemove --window "$win" 240 528 click 1
sleep 3
import -window root "$out/2-game.png"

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
    changed=$(compare -metric AE -fuzz 10% "$out/before.png" "$out/after.png" null: 2>&1 | cut -d' ' -f1)
    if [ "${changed%.*}" -gt 2000 ] 2>/dev/null; then
      moved="row $row, column $col"
      break 2
    fi
  done
done
mv "$out/after.png" "$out/3-after-move.png" 2>/dev/null
rm -f "$out/before.png"
if [ -z "$moved" ]; then
  echo "no drag made a move; captures in $out" >&2
  exit 1
fi
echo "the window took a drag of the piece at $moved one cell right; captures in $out"
