#!/usr/bin/env bash
# The win screen, the game-over screen and the pause menu drawn headless, wide and narrow: a real picture
# comes out of each, and the interface complains of nothing (no missing sprite, font or face). Then a whole
# way through the program: M1N1 won, "next level" tapped, the map, its next level tapped.
# Arguments: the build folder, the source folder.
# shards: 3
# cost: 10
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shoot() {  # name size arguments...
    local name="$1" size="$2"
    shift 2
    local png="$work/$name-$size.png"
    "$game" --headless --data-dir "$work/data-$name-$size" --size "$size" --screenshot "$png" "$@" \
        > /dev/null 2> "$work/$name-$size.txt"
    test -s "$png" || { echo "no $name screenshot at $size"; exit 1; }
    if grep -E "UI: " "$work/$name-$size.txt"; then
        echo "the interface complained on the $name screen at $size"
        exit 1
    fi
    if command -v identify > /dev/null; then
        [ "$(identify -format '%wx%h' "$png")" = "$size" ] || { echo "$name screenshot is not $size"; exit 1; }
        local colours
        colours="$(identify -format '%k' "$png")"
        [ "$colours" -gt 1500 ] || { echo "only $colours colours on the $name screen at $size"; exit 1; }
    fi
}

# Parts side by side (CUPCAKE_SHARD): `mine` says whether a case is this part's.
source "$source/tests/support/shard.sh"

for size in 1280x720 1024x768; do
    ! mine || shoot win "$size" --level M1N1 --inputs "$source/tests/app/m1n1_win.json" --frames 1747
done
for size in 1280x720 1024x768; do
    ! mine || shoot gameover "$size" --level-file "$source/tests/level/void.json" --frames 200
done
for size in 1280x720 1024x768; do
    ! mine || shoot pause "$size" --level M1N1 --inputs "$source/tests/ui/level/pause_m1n1.json" --frames 470
done
if ! mine; then
    echo "end screens drawn (part ${CUPCAKE_SHARD:-1/1})"
    exit 0
fi
out="$("$game" --headless --data-dir "$work/data-next" --level M1N1 --frames 1960 --json \
        --inputs "$source/tests/ui/level/m1n1_win_next.json")"
python3 - "$out" <<'PY' || { echo "next level not reached: $out"; exit 1; }
import json, sys
r = json.loads(sys.argv[1])
assert r["scene"] == "M1N2" and r["level"] == "M1N2", r
assert r["save"]["maxLevelUnlocked"] == 2 and r["save"]["cupcakes"] > 0, r
PY
echo "end screens drawn, next level reached"
