#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from its seed corpus,
# with a fixed seed; any finding (crash, broken property, leak, hang) fails the run and is kept
# under build/fuzz/findings. Seconds per target: first argument or FUZZ_SECONDS, default 30.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-30}}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# The fuzzer adds what it finds to its corpus directory: give it a copy, not the repository's.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"

for target in fuzz_strtofloat fuzz_strtoint fuzz_requests fuzz_csv fuzz_extended; do
    cp -r "fuzz/corpus/$target" "$work/$target"
    max_len=256
    [[ "$target" == fuzz_csv ]] && max_len=2048 # whole files, not single numbers
    [[ "$target" == fuzz_extended ]] && max_len=36 # two 80-bit operands, a double, an int64
    echo "Fuzzing $target for $seconds s"
    if ! "build/fuzz/fuzz/$target" -seed=1 -max_len="$max_len" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work/$target" \
        2>"$work/$target.log"; then
        tail -n 60 "$work/$target.log" >&2
        echo "$target: finding kept in $findings" >&2
        exit 1
    fi
    grep -E 'stat::number_of_executed_units' "$work/$target.log"
done
