#!/usr/bin/env bash
# Builds and runs every test. The suites run under the address and
# undefined-behaviour sanitizers (preset "asan"), and the host entry point
# tests once more under the thread sanitizer (preset "tsan");
# SWEETFALL_PRESET=debug or release picks another build. Exits non-zero when
# any test fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
sweetfall_install_deps

preset=${SWEETFALL_PRESET:-asan}
sweetfall_build "$preset"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" "$@"

# The host's entry points under the thread sanitizer: Java and native threads
# calling in while the game thread plays (about 2 minutes more on two cores).
# Only with a JDK, and SWEETFALL_TSAN=0 leaves it out.
if [ "$preset" = asan ] && [ "${SWEETFALL_TSAN:-1}" != 0 ] && [ $# -eq 0 ]; then
  if [ ! -f build/tsan/build.ninja ]; then cmake --preset tsan >/dev/null; fi
  if cmake --build build/tsan --target help | grep -q '^host_jvm_tests:'; then
    cmake --build build/tsan --target host_jvm_tests
    ctest --test-dir build/tsan --output-on-failure -j "$jobs" \
      -R '^(EntryPoint|BridgeCalls|LackingHost)'
  fi
fi
