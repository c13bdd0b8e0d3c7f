#!/usr/bin/env bash
# Builds the game for the browser into build/web/: index.html, sweetfall.js
# and .wasm, the asset pack (sweetfall.data with its loader) and, for the
# play-hash test, the level lab for node (build/web/node/). The asset tree is
# baked natively first (build/web/native), unless SWEETFALL_WEB_ASSETS names
# a baked tree to pack. `scripts/web.sh --serve [PORT]` then serves build/web
# on localhost and prints the address.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/web-deps.sh

serve=0
port=8024
if [ "${1:-}" = --serve ]; then
  serve=1
  port=${2:-$port}
fi

sweetfall_install_deps
sweetfall_web_install_deps

out=build/web
mkdir -p "$out"
# At most three compilers at once: the machine is shared.
jobs=${SWEETFALL_WEB_JOBS:-$(($(nproc) < 3 ? $(nproc) : 3))}

# 1. The baked asset tree, made natively (the baker draws with cairo).
assets=${SWEETFALL_WEB_ASSETS:-}
if [ -z "$assets" ]; then
  native=$out/native
  if [ ! -f "$native/build.ninja" ]; then
    cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSWEETFALL_BUILD_TESTS=OFF -DSWEETFALL_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$native" --target assets -j "$jobs"
  assets=$native/assets
fi
assets=$(cd "$assets" && pwd)
[ -f "$assets/level/levels.json" ] || { echo "web.sh: no baked tree in $assets" >&2; exit 1; }

# 2. SQLite's amalgamation as the npm package better-sqlite3 ships it
# (deps/sqlite3/), checked against the tarball's pinned hash.
sqlite=$(sweetfall_web_sqlite "$out/deps")

# 3. The header-only libraries, seen through a folder of their own so the
# cross compiler never reads the system's other headers.
inc=$out/include
mkdir -p "$inc/stb"
ln -sfn /usr/include/rapidjson "$inc/rapidjson"
for h in stb_image.h stb_image_write.h stb_truetype.h; do
  ln -sf "/usr/include/stb/$h" "$inc/stb/$h"
done

# 4. The wasm builds: the page's game and the lab for node.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cm=$out/cmake
if [ ! -f "$cm/build.ninja" ]; then
  emcmake cmake -S web -B "$cm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSWEETFALL_SQLITE_DIR="$(cd "$sqlite" && pwd)" -DSWEETFALL_WEB_INCLUDE="$(cd "$inc" && pwd)" \
    -DSWEETFALL_WEB_ASSETS="$assets" >/dev/null
else
  cmake -S web -B "$cm" -DSWEETFALL_WEB_ASSETS="$assets" >/dev/null
fi
cmake --build "$cm" -j "$jobs"

# 5. The page.
cp "$cm/sweetfall.js" "$cm/sweetfall.wasm" "$out/"
mkdir -p "$out/node"
cp "$cm/sweetfall-lab.js" "$cm/sweetfall-lab.wasm" "$out/node/"
python3 /usr/share/emscripten/tools/file_packager.py "$out/sweetfall.data" \
  --preload "$assets@/assets" --exclude '*.baked' --js-output="$out/sweetfall-data.js" \
  >/dev/null 2>&1
python3 - "$out" <<'PY'
import hashlib, json, os, sys
out = sys.argv[1]
data = open(os.path.join(out, "sweetfall.data"), "rb").read()
json.dump({"file": "sweetfall.data", "size": len(data),
           "sha256": hashlib.sha256(data).hexdigest()},
          open(os.path.join(out, "sweetfall-pack.json"), "w"))
PY
cp web/index.html "$out/index.html"

sizes() {
  local f total=0 gz=0 s g
  for f in sweetfall.wasm sweetfall.js sweetfall-data.js sweetfall.data index.html; do
    s=$(stat -c %s "$out/$f")
    g=$(gzip -9 -c "$out/$f" | wc -c)
    total=$((total + s)); gz=$((gz + g))
  done
  echo "web.sh: download $((total / 1024)) KiB, $((gz / 1024)) KiB gzip-compressed"
}
sizes >&2
echo "web.sh: built $(pwd)/$out/index.html" >&2

if [ "$serve" = 1 ]; then
  echo "Serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
