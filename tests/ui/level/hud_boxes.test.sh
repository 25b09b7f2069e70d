#!/usr/bin/env bash
# The proof replays of M1N12 and M1N15 (long trick chains, combos, objectives met in play) played headless at
# four window shapes and in three languages: every few frames no visible label of the level leaves the
# screen or overlaps another, from the start menu to the end screen.
# Arguments: the build folder, the source folder.
# shards: 4
# cost: 7
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# CUPCAKE_SHARD=K/N plays every N-th case from the K-th (ctest runs the parts side by side); unset, all.
shard="${CUPCAKE_SHARD:-1/1}"
case_number=0
all=()

for level in M1N12 M1N15; do
    for size in 1280x720 1024x768 2560x1080 720x1280; do
        for lang in en de ar; do
            case_number=$((case_number + 1))
            [ $(((case_number - 1) % ${shard#*/})) -eq $((${shard%/*} - 1)) ] || continue
            boxes="$work/$level-$size-$lang.jsonl"
            out="$("$build/cupcake-skate" --headless --json --data-dir "$work/data" --lang "$lang" --size "$size" \
                --level "$level" --inputs "$source/content/levels/replays/$level.hard.json" --label-boxes "$boxes")"
            case "$out" in *'"outcome":"win"'*) ;; *) echo "$level did not win at $size in $lang: $out"; exit 1 ;; esac
            all+=("$boxes")
            rm -rf "$work/data"
        done
    done
done
# One start of the checker for all of this part's runs: each line it prints names its run's file.
if [ "${#all[@]}" -gt 0 ] && ! python3 "$source/scripts/label_boxes_check.py" --named "${all[@]}"; then
    echo "labels out of place (the files name level, size and language)"
    exit 1
fi
echo "no label left the screen or overlapped another (cases of part $shard)"
