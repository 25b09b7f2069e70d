#!/usr/bin/env bash
# The level map drawn headless, wide, narrow and very wide, in English and in Arabic, with the level panel
# open: a real picture comes out of each and the interface complains of nothing (no missing sprite, font
# or face).
# Arguments: the build folder, the source folder.
# shards: 3
# cost: 10
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shoot() {  # name size arguments...
    local name="$1" size="$2"
    shift 2
    local png="$work/$name-$size.png"
    "$build/cupcake-skate" --headless --data-dir "$work/data-$name-$size" --size "$size" --screenshot "$png" \
        --scene LevelSelection "$@" > /dev/null 2> "$work/$name-$size.txt"
    test -s "$png" || { echo "no $name screenshot at $size"; exit 1; }
    if grep -E "UI: " "$work/$name-$size.txt"; then
        echo "the interface complained on the $name map at $size"
        exit 1
    fi
    if command -v identify > /dev/null; then
        [ "$(identify -format '%wx%h' "$png")" = "$size" ] || { echo "$name map is not $size"; exit 1; }
        local colours
        colours="$(identify -format '%k' "$png")"
        [ "$colours" -gt 1500 ] || { echo "only $colours colours on the $name map at $size"; exit 1; }
    fi
}

# Parts side by side (CUPCAKE_SHARD): `mine` says whether a case is this part's.
source "$source/tests/support/shard.sh"

for size in 1280x720 1024x768; do
    ! mine || shoot map "$size" --frames 40
    ! mine || shoot panel "$size" --frames 70 --inputs "$source/tests/frontend/map_panel.json"
done
! mine || shoot map 2560x1080 --frames 40
! mine || shoot arabic 1280x720 --frames 70 --lang ar --inputs "$source/tests/frontend/map_panel.json"
echo "the map drawn at every size (part ${CUPCAKE_SHARD:-1/1})"
