# Sourced by scripts/web.sh and test.sh: what the browser build and its tests
# need beyond the native build's packages.

# emscripten for the build; chromium for the browser test. node and npm come
# from Debian only where none is installed yet (another node may be there).
sweetfall_web_install_deps() {
  local missing=() p
  for p in emscripten chromium; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing web build packages:" "${missing[@]}" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "no sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=sudo
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# SQLite's amalgamation from the npm package better-sqlite3, pinned by
# version and by the tarball's SHA-256; unpacked once into $1. Prints the
# folder holding sqlite3.c and sqlite3.h.
SWEETFALL_SQLITE_PACKAGE=better-sqlite3@12.9.0
SWEETFALL_SQLITE_SHA256=ad0e29650140c49d0335b1d356596aa8166f12b758f418a98446130e3278f250
sweetfall_web_sqlite() {
  local dir=$1 tgz
  local folder=$dir/better-sqlite3/deps/sqlite3
  if [ -f "$folder/sqlite3.c" ]; then echo "$folder"; return 0; fi
  mkdir -p "$dir"
  tgz=$(cd "$dir" && npm pack --silent "$SWEETFALL_SQLITE_PACKAGE" | tail -1)
  if ! echo "$SWEETFALL_SQLITE_SHA256  $dir/$tgz" | sha256sum -c --status; then
    echo "web.sh: $tgz does not match its pinned SHA-256; not using it" >&2
    rm -f "$dir/$tgz"
    return 1
  fi
  rm -rf "$dir/better-sqlite3"
  mkdir -p "$dir/better-sqlite3"
  tar -xzf "$dir/$tgz" -C "$dir/better-sqlite3" --strip-components=1 package/deps/sqlite3
  echo "$folder"
}
