#!/usr/bin/env bash
# Every device plays M1N1 through the same input path: a gamepad gives the run of the keyboard's Ctrl and
# Space, a finger and the mouse (as a touch screen) the run of the skater's own W and N keys, step for step.
# The player's own bindings take over the game's; broken ones are ignored. Bad timelines are refused.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/app"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

play() {  # name timeline [data folder]
    local data="${3:-$work/data-$1}"
    "$game" --headless --data-dir "$data" --level M1N1 --inputs "$2" --json --trace "$work/$1.jsonl" \
        > "$work/$1.json" 2> "$work/$1.err"
    grep -q '"outcome":"win"' "$work/$1.json" || fail "$1 did not win M1N1: $(cat "$work/$1.json")"
}
same() {  # a b
    cmp -s "$work/$1.json" "$work/$2.json" || fail "$2 differs from $1: $(cat "$work/$1.json") / $(cat "$work/$2.json")"
    cmp -s "$work/$1.jsonl" "$work/$2.jsonl" || fail "$2's trace differs from $1's"
}

play keys "$here/m1n1_keys.json"
play gamepad "$here/m1n1_gamepad.json"
same keys gamepad
play wn "$here/m1n1_wn.json"
play touch "$here/m1n1_touch.json"
play mouse "$here/m1n1_mouse.json"
same wn touch
same wn mouse

# The player's bindings: Enter as the main button (Space no longer is); the run is the keyboard's again.
mkdir -p "$work/own"
cat > "$work/own/bindings.json" <<'JSON'
{ "maps": [ { "name": "Player",
  "actions": [ { "name": "MainButton", "type": "Button" } ],
  "bindings": [ { "path": "<Keyboard>/enter", "action": "MainButton" } ] } ] }
JSON
sed 's/"space"/"enter"/g' "$here/m1n1_keys.json" > "$work/enter_timeline.json"
play enter "$work/enter_timeline.json" "$work/own"
same keys enter
# Space jumps no more: no trick, no score.
out="$("$game" --headless --data-dir "$work/own" --level M1N1 --inputs "$here/m1n1_keys.json" --json)"
grep -q '"hiddenScore":0,' <<<"$out" || fail "Space still jumps with the player's bindings: $out"

# Broken player bindings are reported and ignored: the game's own play.
mkdir -p "$work/broken"
echo '{ "maps": [ { "name": "Player", "actions": [ { "name": "Jump", "type": "Button" } ] } ] }' > "$work/broken/bindings.json"
play broken "$here/m1n1_keys.json" "$work/broken"
same keys broken
grep -q 'bindings.json: maps\[0\] "Player".actions\[0\] "Jump": the game has no action of this name' "$work/broken/log.txt" ||
    fail "broken bindings not reported: $(cat "$work/broken/log.txt")"

# Refusals: the event named, non-zero exit.
echo '{ "events": [ { "frame": 3, "gamepad": "buttonA", "down": true } ] }' > "$work/bad_pad.json"
if err="$("$game" --headless --level M1N1 --inputs "$work/bad_pad.json" 2>&1)"; then fail "bad gamepad button accepted"; fi
grep -q 'bad_pad.json: event 0 (frame 3): unknown gamepad control "buttonA"' <<<"$err" || fail "bad pad message: $err"
echo '{ "events": [ { "frame": 5, "tap": "UI Root/HUD/NoSuchButton" } ] }' > "$work/bad_tap.json"
if err="$("$game" --headless --data-dir "$work/data-tap" --level M1N1 --inputs "$work/bad_tap.json" 2>&1)"; then
    fail "a tap on a missing widget went on"
fi
grep -q "input timeline, frame 5: tap: no active object 'UI Root/HUD/NoSuchButton'" <<<"$err" || fail "bad tap message: $err"
echo "input devices: ok"
