#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (docs/reliability.md):
# builds the "fuzz" preset (clang, address and undefined-behaviour
# sanitizers) and runs each harness for SECONDS (default 60) on its seed
# corpus. New inputs that reach new code go to build/fuzz/corpus/<name> (the
# seeds in fuzz/corpus stay as they are); an input that crashes, hangs past
# 10 s or allocates past 2 GB is written to build/fuzz/crashes/<name>/ and
# makes the script exit non-zero. Copy such a file to fuzz/regressions/<name>/
# once the fault is fixed: ./test.sh replays it from then on.
#   scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sweetfall_install_deps

seconds=${1:-60}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=(catalogue level_entry layout sprite_sheet bitmap_font particles board_notation store
         lab_arguments lab_check_level)
fi

targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
sweetfall_build fuzz -j "${SWEETFALL_JOBS:-4}" --target "${targets[@]}"

failed=()
for name in "${names[@]}"; do
  corpus=build/fuzz/corpus/$name
  crashes=build/fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes"
  echo "== $name: ${seconds} s" >&2
  if ! build/fuzz/fuzz/"fuzz_$name" "$corpus" "fuzz/corpus/$name" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$crashes/" -print_final_stats=1 2>build/fuzz/"$name".log; then
    failed+=("$name")
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+.*DONE' build/fuzz/"$name".log >&2 || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by: ${failed[*]} (inputs in build/fuzz/crashes/, logs in build/fuzz/*.log)" >&2
  exit 1
fi
echo "fuzz: ${#names[@]} readers, ${seconds} s each, no faults" >&2
