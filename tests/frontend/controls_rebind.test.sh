#!/usr/bin/env bash
# From the map's options to the controls screen: Jump on J (by mouse), Push on K (keys only), back to the map.
# The next start of the game wins M1N1 with J and K only, step for step as the game's own Space and Ctrl do;
# without the file J and K do nothing. A broken bindings.json is refused with a log line, the defaults play.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data="$work/player"
mkdir -p "$data"
"$build/savetool" new "$data/Save.dat" > /dev/null
"$build/savetool" set "$data/Save.dat" _launchedHeartsForFirstTime=true _heartsCount=10 > /dev/null
out="$("$game" --headless --data-dir "$data" --scene LevelSelection --frames 260 --json \
        --inputs "$source/tests/frontend/map_to_controls.json" 2> "$work/rebind.err")" ||
    fail "the rebinding run failed: $(tail -5 "$work/rebind.err")"
grep -q '"scene":"LevelSelection"' <<<"$out" || fail "not back on the map: $out"
grep -q '"<Keyboard>/j"' "$data/bindings.json" || fail "J not saved: $(cat "$data/bindings.json")"
grep -q '"<Keyboard>/k"' "$data/bindings.json" || fail "K not saved: $(cat "$data/bindings.json")"
grep -q 'controls: MainButton on J, saved to' "$data/log.txt" || fail "no log of the change"

play() {  # name timeline data
    "$game" --headless --data-dir "$3" --level M1N1 --inputs "$2" --json --trace "$work/$1.jsonl" \
        > "$work/$1.json" 2> "$work/$1.err"
}
sed -e 's/"space"/"j"/g' -e 's/"ctrl"/"k"/g' "$source/tests/app/m1n1_keys.json" > "$work/jk_timeline.json"
cp -r "$data" "$work/player-again"
play jk "$work/jk_timeline.json" "$work/player"
grep -q '"outcome":"win"' "$work/jk.json" || fail "J and K did not win M1N1: $(cat "$work/jk.json")"
play keys "$source/tests/app/m1n1_keys.json" "$work/fresh"
cmp -s "$work/keys.jsonl" "$work/jk.jsonl" || fail "the J/K run differs from the Space/Ctrl run"
# Space and Ctrl are free now: the same run with them goes nowhere.
play old "$source/tests/app/m1n1_keys.json" "$work/player-again"
grep -q '"outcome":"win"' "$work/old.json" && fail "Space and Ctrl still play after the rebinding"
# Without the player's file, J and K do nothing.
play unbound "$work/jk_timeline.json" "$work/unbound"
grep -q '"hiddenScore":0,' "$work/unbound.json" || fail "J/K acted without bindings: $(cat "$work/unbound.json")"

# A broken file: refused with a log line, the game's own controls win.
mkdir -p "$work/broken"
printf '{ "maps": [ { "name": "Player", "actions": [ ' > "$work/broken/bindings.json"
play broken "$source/tests/app/m1n1_keys.json" "$work/broken"
grep -q '"outcome":"win"' "$work/broken.json" || fail "the defaults did not stay: $(cat "$work/broken.json")"
grep -q "bindings.json: file: not valid JSON (the player's bindings are ignored; the game's own are used)" \
    "$work/broken/log.txt" || fail "broken bindings not reported: $(cat "$work/broken/log.txt")"
echo "controls: rebound, saved, played"
