#!/usr/bin/env bash
# Builds and runs every test. The suites run under the address and
# undefined-behaviour sanitizers (preset "asan"), and the host entry point
# tests once more under the thread sanitizer (preset "tsan");
# SWEETFALL_PRESET=debug or release picks another build; the browser build
# and its tests follow where chromium is installed (SWEETFALL_WEB=0 leaves
# them out, SWEETFALL_WEB=1 installs what they need). Exits non-zero when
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

# The browser build (scripts/web.sh, from the asset tree baked above), the
# wasm lab's plays against the native lab's, and the game in headless
# chromium. About 4 minutes more on two cores (≈ 330 s of CPU for the
# build, a minute of tests; docs/web.md).
web=${SWEETFALL_WEB:-auto}
if [ "$web" = auto ]; then
  if [ -x /usr/bin/chromium ] && [ $# -eq 0 ]; then
    web=1
  else
    web=0
    if [ $# -eq 0 ]; then
      echo "test.sh: no chromium, so the browser build and its tests are left out" \
        "(SWEETFALL_WEB=1 installs what they need)" >&2
    fi
  fi
fi
if [ "$web" = 1 ]; then
  SWEETFALL_WEB_ASSETS="build/$preset/assets" scripts/web.sh
  (cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --silent)
  SWEETFALL_NATIVE_LAB="build/$preset/tools/lab/sweetfall-lab" \
    node --test --test-concurrency=1 tests/web/
fi
