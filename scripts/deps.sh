#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests (--tests) or the libFuzzer run (--fuzz)
# need: with apt-get when run as root, otherwise it prints the apt-get line to run (as root, or with sudo).
# With --tests it also fetches, once, the tracker modules the audio tests compare with into a cache folder.
set -euo pipefail

# What building and playing the game needs: the compiler and build tools, the libraries the game links,
# the fonts it draws with and the SVG renderer the asset build uses.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev zlib1g-dev libfreetype-dev libcurl4-openssl-dev librsvg2-dev libcairo2-dev
  fonts-dejavu-core fonts-comfortaa
)
case "${1:-}" in
  --tests)
    # The test and benchmark frameworks, the independent tools the tests and benchmarks cross-check
    # against, and a display, input and screenshots for the window play-through.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool imagemagick libjpeg62-turbo-dev libjpeg-turbo-progs libopenmpt-dev libpalm-perl liblz4-dev)
    ;;
  --fuzz)
    # clang, and the runtimes of its sanitizers and of libFuzzer, which are only recommended by it.
    packages+=(clang)
    ;;
esac

# The sanitizer and libFuzzer runtimes are versioned as the clang the clang package brings: that of the
# installed clang, else of the package lists' clang (none before the first apt-get update).
clang_major() {
  if command -v clang >/dev/null; then
    clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p;q'
  else
    apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1
  fi
}

missing=()
install_missing() {
  # One query for all: the play command asks this at every start.
  local installed
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | sed -n 's/ install ok installed$//p' || true)
  missing=()
  for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them as root, or with sudo:"
    echo "  apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
}
clang_runtimes=
if [ "${1:-}" = "--fuzz" ]; then
  clang_runtimes=$(clang_major)
  [ -n "$clang_runtimes" ] && packages+=("libclang-rt-$clang_runtimes-dev")
fi
install_missing
if [ "${1:-}" = "--fuzz" ] && [ -z "$clang_runtimes" ]; then
  packages+=("libclang-rt-$(clang_major)-dev")
  install_missing
fi

# The modules of the game packages gltron, bb and gweled (downloaded, never installed), unpacked into the
# folder the build gives the tests (QX_REFERENCE_MODULES_DIR); without them those tests are skipped.
fetch_reference_modules() {
  local folder="${QX_REFERENCE_MODULES_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/glimmerdrench/reference-modules}"
  [ -e "$folder/unpacked.done" ] && return 0
  local work
  work="$(mktemp -d)"
  if ! (cd "$work" && apt-get download gltron bb gweled >/dev/null 2>&1); then
    # The package lists may be older than the archive.
    if [ "$(id -u)" -eq 0 ]; then apt-get update -qq || true; fi
    (cd "$work" && apt-get download gltron bb gweled >/dev/null 2>&1) || {
      echo "The reference modules (Debian's gltron, bb and gweled) could not be downloaded; the tests that compare with them are skipped."
      rm -rf "$work"
      return 0
    }
  fi
  rm -rf "$folder/unpacked"
  mkdir -p "$folder"
  for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$folder/unpacked"; done
  rm -rf "$work"
  touch "$folder/unpacked.done"
}
if [ "${1:-}" = "--tests" ]; then fetch_reference_modules; fi
