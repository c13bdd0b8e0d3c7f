#!/usr/bin/env bash
# Builds the game (release) and runs it: in a window when there is a display,
# otherwise headless, writing the last frame to a picture and saying where.
# Arguments go to sweetfall (e.g. ./play.sh --window 600x1000).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sweetfall_install_deps

sweetfall_build release --target sweetfall
game=build/release/desktop/sweetfall
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
mkdir -p build/screenshots
shot=build/screenshots/sweetfall.png
echo "No display: running headless for 120 frames." >&2
"$game" --headless --frames 120 --screenshot "$shot" "$@"
echo "Screenshot of the last frame: $(pwd)/$shot" >&2
