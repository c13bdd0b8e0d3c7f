#!/usr/bin/env bash
# Builds and runs every test. The suites run under the address and
# undefined-behaviour sanitizers (preset "asan"); SWEETFALL_PRESET=debug or
# release picks another build. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sweetfall_install_deps

preset=${SWEETFALL_PRESET:-asan}
sweetfall_build "$preset"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" "$@"
