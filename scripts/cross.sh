#!/usr/bin/env bash
# One answer on every machine: builds core_answers (the core's answers to a fixed table of
# questions: the traps, the breakpoints, the number-text grammar, random texts, the dialogs'
# texts, the extended arithmetic) for x86-64, for x86-64 with the portable extended type forced,
# for aarch64 (Debian's cross compiler, run under qemu-user) and for wasm32 (Debian's
# emscripten, run under node), and requires every answer to equal x86-64's, byte for byte.
# The core's unit tests also run once more on x86-64 with the portable type forced.
# Each stage prints the seconds it took. Needs scripts/setup.sh --test.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/cross
mkdir -p "$out"

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVENT_BUILD_UI=OFF -DHALVENT_BUILD_CLI=OFF
    -DHALVENT_BUILD_TESTS=OFF -DHALVENT_BUILD_BENCH=OFF -DHALVENT_BUILD_ANSWERS=ON)
answers=tests/answers/core_answers
timings=()

# stage NAME COMMAND...: runs the command and notes its time.
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    timings+=("$name: $((SECONDS - start)) s")
}

# same NAME: this machine's answers against x86-64's.
same() {
    if ! cmp -s "$out/x86-64.txt" "$out/$1.txt"; then
        echo "$1 answers differently from x86-64:" >&2
        diff "$out/x86-64.txt" "$out/$1.txt" | head -n 20 >&2
        exit 1
    fi
    echo "$1: $(wc -l <"$out/$1.txt") answers, the same as x86-64's"
}

x86_64() {
    # The ci preset's build when there is one (scripts/test.sh has just made it), else our own.
    local dir=build/ci
    if [[ ! -f "$dir/CMakeCache.txt" ]]; then
        dir="$out/x86-64"
        cmake -S . -B "$dir" "${common[@]}" >/dev/null
    fi
    cmake --build "$dir" --target core_answers
    "$dir/$answers" >"$out/x86-64.txt"
    echo "x86-64: $(wc -l <"$out/x86-64.txt") answers"
}

portable() {
    cmake -S . -B "$out/portable" "${common[@]}" -DHALVENT_BUILD_TESTS=ON -DHALVENT_SOFT_EXTENDED=ON \
        >/dev/null
    cmake --build "$out/portable" --target core_answers core_tests
    "$out/portable/tests/core/core_tests" --gtest_brief=1
    "$out/portable/$answers" >"$out/portable.txt"
    same portable
}

aarch64() {
    cmake -S . -B "$out/aarch64" "${common[@]}" -DCMAKE_SYSTEM_NAME=Linux \
        -DCMAKE_SYSTEM_PROCESSOR=aarch64 -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ >/dev/null
    cmake --build "$out/aarch64" --target core_answers
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$out/aarch64/$answers" >"$out/aarch64.txt"
    same aarch64
}

wasm32() {
    # Emscripten's optimizer needs Debian's acorn, which a Node from elsewhere does not find.
    export NODE_PATH=/usr/share/nodejs
    # Emscripten keeps its system libraries in a cache it must be able to write; where the
    # system's is not writable, one inside the build tree is filled on first use (minutes).
    if [[ -z "${EM_CACHE:-}" && ! -w "$(em-config CACHE)" ]]; then
        export EM_CACHE="$PWD/$out/em-cache"
    fi
    emcmake cmake -S . -B "$out/wasm32" "${common[@]}" >/dev/null
    cmake --build "$out/wasm32" --target core_answers
    node "$out/wasm32/$answers.js" >"$out/wasm32.txt"
    same wasm32
}

stage "x86-64" x86_64
stage "x86-64, portable type forced" portable
stage "aarch64 (qemu-user)" aarch64
stage "wasm32 (node)" wasm32

echo "== Seconds per stage"
printf '%s\n' "${timings[@]}"
