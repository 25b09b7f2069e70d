#!/usr/bin/env bash
# Builds the save-file fuzzer with clang and runs it for a few seconds over the seed corpus (CUPCAKE_FUZZ_SECONDS,
# default 3; long runs set more); skipped where clang is not installed. Arguments: build folder, source folder.
set -euo pipefail
build="$1"
source="$2"
seconds="${CUPCAKE_FUZZ_SECONDS:-3}"

if ! command -v clang++ > /dev/null 2>&1; then
    echo "skipped: clang++ is not installed"
    exit 0
fi

out="$build/fuzz"
mkdir -p "$out/corpus"
cmake -S "$source/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ > "$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
cmake --build "$out" --target fuzz_save -j 4

# New inputs go to the build folder's corpus, which grows from run to run; crashes are written beside it.
"$out/fuzz_save" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10 \
    -dict="$source/fuzz/save.dict" -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/corpus" "$source/fuzz/corpus/save"
