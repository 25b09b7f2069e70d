#!/usr/bin/env bash
# Larger text on (settings.json beside the save): every menu screen and a level from its start menu to its end
# screen, at two window shapes, in English, German and Arabic. No label may leave the screen or overlap another
# where it does not already at the normal size (scrolling credits and the shop's carousels leave the screen by design).
# Arguments: the build folder, the source folder.
# shards: 6
# cost: 5
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The problems of a run, without frames and positions: "off screen: PATH" and "overlap: PATH and PATH", from
# the checker's lines for all runs ("FILE: problem").
problems() {
    awk -v file="$1: " 'index($0, file) == 1 { print substr($0, length(file) + 1) }' "$work/problems" |
        sed -E "s/^frame [0-9]+: //; s/ '[^']*'//g; s/ \"[^\"]*\"//g; s/ \[[^]]*\]//g" |
        grep -Ev "^off screen: UI Root/Panel[A-Za-z]+/[A-Za-z]+Container/" | sort -u || true
}
status=0
# CUPCAKE_SHARD=K/N checks every N-th case from the K-th (ctest runs the parts side by side); unset, all.
shard="${CUPCAKE_SHARD:-1/1}"
case_number=0
names=()
check() {  # name, then the program's arguments: both runs now, their label boxes checked once all have run
    local name="$1" larger
    shift
    case_number=$((case_number + 1))
    [ $(((case_number - 1) % ${shard#*/})) -eq $((${shard%/*} - 1)) ] || return 0
    for larger in false true; do
        rm -rf "$work/data"
        mkdir -p "$work/data"
        echo "{\"largerText\": $larger}" >"$work/data/settings.json"
        "$build/cupcake-skate" --headless --data-dir "$work/data" --label-boxes "$work/$name.$larger.jsonl" "$@" \
            >/dev/null 2>&1
    done
    names+=("$name")
}
compare() {  # name
    local name="$1" larger
    for larger in false true; do problems "$work/$name.$larger.jsonl" >"$work/$name.$larger.txt"; done
    if [ ! -s "$work/$name.true.jsonl" ]; then
        echo "no label boxes written: $name"
        status=1
    elif comm -13 "$work/$name.false.txt" "$work/$name.true.txt" | grep .; then
        echo "labels out of place with larger text only: $name"
        status=1
    fi
}

for size in 1280x720 1024x768; do
    for lang in en de ar; do
        for scene in LevelSelection Selection Loto Credits LeaderBoard ComfortSettings; do
            check "$scene-$size-$lang" --scene "$scene" --frames 90 --size "$size" --lang "$lang"
        done
        check "M1N12-$size-$lang" --level M1N12 --frames 2300 --size "$size" --lang "$lang" \
            --inputs "$source/content/levels/replays/M1N12.hard.json"
    done
done
# One start of the checker for every run of this part (a run that wrote nothing is named by compare).
files=()
for name in "${names[@]}"; do
    for larger in false true; do [ ! -s "$work/$name.$larger.jsonl" ] || files+=("$work/$name.$larger.jsonl"); done
done
checked=0
[ "${#files[@]}" -eq 0 ] || python3 "$source/scripts/label_boxes_check.py" --all --named "${files[@]}" >"$work/problems" ||
    checked=$?
[ "$checked" -le 1 ] || { cat "$work/problems"; echo "the label boxes could not be read"; exit 1; }
touch "$work/problems"
for name in "${names[@]}"; do compare "$name"; done
[ "$status" = 0 ] && echo "larger text: no label leaves the screen or overlaps another that did not already (part $shard)"
exit "$status"
