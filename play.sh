#!/usr/bin/env bash
# Builds the game (release) and runs it. The window arrives with the renderer;
# until then this runs the headless engine demo and prints its timeline.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sweetfall_install_deps

sweetfall_build release --target sweetfall
echo "Sweetfall has no window yet: running the headless engine demo." >&2
exec build/release/desktop/sweetfall --headless-demo "$@"
