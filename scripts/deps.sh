# Sourced by play.sh and test.sh: installs the Debian packages the build needs,
# only those missing, with apt-get as root or through sudo otherwise.

SWEETFALL_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev libsqlite3-dev
  # pictures and fonts; the window, GL ES 2.0 and sound
  libstb-dev libpng-dev libjpeg62-turbo-dev libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev
  # Mesa's software GL for headless frames; a virtual display, pointer
  # events and captures for window checks; a TrueType font for text
  libgl1-mesa-dri libegl-mesa0 xvfb xauth xdotool imagemagick fonts-dejavu-core
  # the asset baker: vector drawing, MP3 encoding, the rounded UI font
  libcairo2-dev libmp3lame-dev fonts-comfortaa
  # the host bridge's JNI library and its tests against a real JVM
  openjdk-17-jdk-headless
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
  # bench/combo_bench: callgrind's client requests, to count one frame alone
  valgrind
)

sweetfall_missing_packages() {
  local p
  for p in "${SWEETFALL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

sweetfall_install_deps() {
  local missing
  missing=$(sweetfall_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing build packages:" $missing >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "These packages are missing and there is no sudo to install them:" $missing >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# Configures (once) and builds the preset in build/<preset>; links the
# compile database at the top for editors and clang tools.
sweetfall_build() {
  local preset=$1; shift
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build "build/$preset" "$@"
  [ -e compile_commands.json ] || ln -sf "build/$preset/compile_commands.json" compile_commands.json
}
