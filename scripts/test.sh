#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Halvent and its tests, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
export QT_QPA_PLATFORM=offscreen
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
# The same answers from the core on aarch64 (qemu-user) and wasm32 (node) as on x86-64.
bash scripts/cross.sh
# The web edition: built with emscripten, then driven in Debian's headless Chromium and held
# against the native core and halvent-cli of the ci build.
bash scripts/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund && node --test)
# A bounded fuzzing run, then the same tests with AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/fuzz.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
