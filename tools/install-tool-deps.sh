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

exec bash "$(dirname "$0")/../scripts/install-deps.sh" python3 python3-pil pngquant
