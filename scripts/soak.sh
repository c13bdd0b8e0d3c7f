#!/usr/bin/env bash
# Plays the whole shipped catalogue with the bot under the address and
# undefined-behaviour sanitizers, checking the board's invariants after every
# move (docs/reliability.md). PLAYS (default 10000) are spread over the levels
# in turn, each play in a process of its own; the report is one JSON line
# with plays, crashes, invariant violations and boards that did not settle,
# and each fault is a line on stderr with the level, play and seed that
# repeat it. Exits non-zero when any count is not 0.
#   scripts/soak.sh [PLAYS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sweetfall_install_deps

plays=${1:-10000}
seed=${2:-1}
sweetfall_build asan -j "${SWEETFALL_JOBS:-4}" --target sweetfall-lab
echo "soak: $plays plays, seed $seed, commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown), $(date -u +%Y-%m-%d)" >&2
build/asan/tools/lab/sweetfall-lab soak --levels assets/files/level/levels.json \
  --plays "$plays" --seed "$seed" --jobs "${SWEETFALL_JOBS:-$(nproc)}"
