#!/usr/bin/env bash
# The random-input player's long run (docs/reliability.md): the headless game
# from a first start-up on the shipped catalogue, under the address and
# undefined-behaviour sanitizers, driven by EVENTS random taps, drags, moves,
# back keys, background switches and time jumps (default 100000) from SEED
# (default 1). It prints the wins, losses and result dialogs it went through;
# a failure prints the seed and the event number that repeat it, with the
# events just before it.
#   scripts/random-input.sh [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sweetfall_install_deps

events=${1:-100000}
seed=${2:-1}
sweetfall_build asan -j "${SWEETFALL_JOBS:-4}" --target game_tests
# The game's own log lines (missing sounds in the test stage) are left out.
SWEETFALL_RANDOM_EVENTS=$events SWEETFALL_RANDOM_SEED=$seed \
  build/asan/tests/game_tests --gtest_filter='RandomInput.GameStaysSoundUnderRandomEvents' 2>&1 |
  grep -v '^\[\(debug\|info\|warning\|error\)\] '
