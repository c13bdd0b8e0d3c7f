#!/usr/bin/env bash
# Our benchmarks next to the outside anchors in ../shared/anchors (see their
# README), each program pinned to the same single core and run one after the
# other, so the ratios hold on a shared, noisy machine:
#   - the bot's simulated moves per second (bot_bench, counter
#     moves_per_second) against node's plain match-3 simulator (m3bench.js);
#   - the CPU per sprite of submitting N 32 × 32 sprites of one texture
#     (render_bench's BM_SpriteSubmit) against SDL2's own GLES2 renderer
#     drawing the same scene (sdlsprites.c), for 500 and 5,000 sprites, and
#     the whole frame with its swap for the same runs.
# Builds the anchor into build/anchors/ and the release benchmarks if needed.
# Prints a short table; exits 1 with one line when something cannot run.
#
# usage: bench/compare-anchors.sh [--core N] [--seconds S] [--seed S] [--frames F]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
anchors=../shared/anchors
out=build/anchors

fail() {
  echo "compare-anchors: $*" >&2
  exit 1
}

core=""
seconds=5
seed=12345
frames=200
while [ $# -gt 0 ]; do
  case "$1" in
    --core | --seconds | --seed | --frames)
      [ $# -ge 2 ] || fail "$1 needs a value"
      [[ "$2" =~ ^[0-9]+$ ]] || fail "$1 wants a whole number, not '$2'"
      declare "${1#--}=$2"
      shift 2
      ;;
    -h | --help)
      sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *) fail "unknown argument '$1' (try --help)" ;;
  esac
done
[ "$seconds" -gt 0 ] || fail "--seconds must be at least 1"
[ "$frames" -gt 0 ] || fail "--frames must be at least 1"

for tool in node cc pkg-config taskset timeout python3 cmake; do
  command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed"
done
pkg-config --exists sdl2 || fail "no SDL2 development files (scripts/deps.sh installs libsdl2-dev)"
for f in m3bench.js sdlsprites.c; do
  [ -f "$anchors/$f" ] || fail "anchor $anchors/$f is missing"
done

# The last core this process may run on, unless one is asked for.
allowed=$(python3 -c 'import os; print(" ".join(map(str, sorted(os.sched_getaffinity(0)))))')
if [ -z "$core" ]; then
  core=${allowed##* }
else
  [[ " $allowed " == *" $core "* ]] || fail "core $core is not one this process may use ($allowed)"
fi

mkdir -p "$out" || fail "cannot create $out"
log="$out/compare.log"
: >"$log"

# ---- builds ----
if [ ! -x "$out/sdlsprites" ] || [ "$anchors/sdlsprites.c" -nt "$out/sdlsprites" ]; then
  # shellcheck disable=SC2046  # pkg-config's flags are separate words
  cc -O2 "$anchors/sdlsprites.c" -o "$out/sdlsprites" $(pkg-config --cflags --libs sdl2) \
    >>"$log" 2>&1 || fail "the anchor sdlsprites.c does not build (see $log)"
fi
if [ ! -f build/release/build.ninja ] && [ ! -f build/release/Makefile ]; then
  cmake --preset release >>"$log" 2>&1 || fail "cmake --preset release failed (see $log)"
fi
cmake --build build/release --target bot_bench render_bench >>"$log" 2>&1 ||
  fail "the release benchmarks do not build (see $log)"

pinned() {
  timeout --kill-after=10 "$1" taskset -c "$core" "${@:2}"
}

# ---- runs, one after the other on one core ----
echo "running on core $core: node's match-3 simulator, ${seconds} s ..." >&2
node_json=$(pinned $((seconds * 3 + 30)) node "$anchors/m3bench.js" "$seconds" "$seed" 2>>"$log") ||
  fail "node m3bench.js failed or timed out (see $log)"
echo "running bot_bench ..." >&2
pinned 900 build/release/bench/bot_bench --benchmark_filter='^BM_BotPlaysPerSecond(/|$)' \
  --benchmark_format=json >"$out/bot_bench.json" 2>>"$log" ||
  fail "bot_bench failed or timed out (see $log)"

sdl_lines=""
for n in 500 5000; do
  echo "running sdlsprites with $n sprites, $frames frames ..." >&2
  line=$(SDL_VIDEODRIVER=offscreen pinned 600 "$out/sdlsprites" "$n" "$frames" opengles2 \
    2>>"$log") || fail "sdlsprites $n failed or timed out (see $log)"
  sdl_lines+="$line"$'\n'
done
echo "running render_bench's sprite submission ..." >&2
SDL_VIDEODRIVER=offscreen pinned 900 build/release/bench/render_bench \
  --benchmark_filter='BM_SpriteSubmit/' --benchmark_min_time=3 \
  --benchmark_format=json >"$out/render_bench.json" 2>>"$log" ||
  fail "render_bench failed or timed out (see $log)"

# ---- the table ----
NODE_JSON="$node_json" SDL_LINES="$sdl_lines" CORE="$core" OUT="$out" python3 - <<'EOF' || exit 1
import json, os, sys

def fail(message):
    print("compare-anchors: " + message, file=sys.stderr)
    sys.exit(1)

def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail("cannot read %s: %s" % (path, e))

def benchmark(report, name):
    for b in report.get("benchmarks", []):
        # A run's name carries suffixes such as "/real_time".
        if b.get("name") == name or b.get("name", "").startswith(name + "/"):
            if b.get("error_occurred"):
                fail("%s: %s" % (name, b.get("error_message", "failed")))
            return b
    fail("no %s in the benchmark's report" % name)

try:
    node = json.loads(os.environ["NODE_JSON"].strip().splitlines()[-1])
    sdl = {}
    for line in os.environ["SDL_LINES"].strip().splitlines():
        run = json.loads(line)
        sdl[run["sprites"]] = run
except (ValueError, KeyError, IndexError) as e:
    fail("an anchor printed something that is not its JSON line (%s)" % e)
if sorted(sdl) != [500, 5000]:
    fail("sdlsprites did not report both 500 and 5000 sprites")

bot = benchmark(load(os.path.join(os.environ["OUT"], "bot_bench.json")), "BM_BotPlaysPerSecond")
render = load(os.path.join(os.environ["OUT"], "render_bench.json"))

rows = []
def row(what, ours, anchor, better, digits=1):
    ratio = "n/a" if ours is None or not anchor else "%.2f" % (ours / anchor)
    shown = "n/a" if ours is None else "%.*f" % (digits, ours)
    rows.append((what, shown, "%.*f" % (digits, anchor), ratio, better))

row("bot moves per second", bot.get("moves_per_second"), node["moves_per_sec"], "higher", 0)
for n in (500, 5000):
    b = benchmark(render, "BM_SpriteSubmit/%d" % n)
    row("sprite submit, %d (ns/sprite)" % n, b["submit_ns_per_sprite"],
        sdl[n]["submit_ns_per_sprite"], "lower")
for n in (500, 5000):
    b = benchmark(render, "BM_SpriteSubmit/%d" % n)
    row("whole frame, %d (ms)" % n, b["ms_per_frame_total"], sdl[n]["ms_per_frame_total"],
        "lower", 2)

head = ("", "ours", "anchor", "ours/anchor", "better")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
print("pinned to core %s; anchors: node %s, SDL2 renderer %s"
      % (os.environ["CORE"], node.get("node", "?"), sdl[500].get("driver", "?")))
for r in [head] + rows:
    print("  ".join([r[0].ljust(widths[0])] + [r[i].rjust(widths[i]) for i in range(1, 5)]))
if bot.get("moves_per_second") is None:
    print("bot_bench has no moves_per_second counter yet: that ratio is n/a")
print("Submit spans run from the clear to the last draw call. On Mesa's software renderer\n"
      "the anchor's span also holds the rasterising of its earlier frames, while our swap\n"
      "finishes each frame outside the span: the whole-frame rows compare all the work.")
EOF
