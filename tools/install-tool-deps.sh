#!/usr/bin/env bash
# Installs the Debian packages that tools/make_content.py needs.
# The tool is run by hand; the build and CI never need these.
# Only missing packages are installed; safe to run repeatedly.
set -euo pipefail

# npm (to fetch the source image set into a scratch folder) usually comes with
# Node.js; it is only checked, not installed, since Node may come from elsewhere.
if ! command -v npm >/dev/null 2>&1; then
  echo "note: npm not found; install Node.js/npm to fetch the emoji set" >&2
fi

PACKAGES=(
  python3 python3-pil pngquant
)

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
