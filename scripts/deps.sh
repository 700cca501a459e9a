#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests (--tests) or the libFuzzer run (--fuzz)
# need: with apt-get when run as root, otherwise it prints the apt-get line to run.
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
    # clang brings libFuzzer with it.
    packages+=(clang)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
