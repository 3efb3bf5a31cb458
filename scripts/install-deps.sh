#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, or the packages named
# as arguments instead. Only missing packages are installed; safe to run repeatedly.
set -euo pipefail

PACKAGES=(
  cmake g++ pkgconf ninja-build ccache git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev libjpeg62-turbo-dev libsqlite3-dev nlohmann-json3-dev libfmt-dev libglm-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  pngquant
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-quicksand
  xvfb xauth
  python3 time
)

if [ $# -gt 0 ]; then
  PACKAGES=("$@")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
