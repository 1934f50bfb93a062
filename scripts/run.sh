#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Halvent in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/ui/halvent
