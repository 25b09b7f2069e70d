#!/usr/bin/env bash
# A new player on a German device, headless and by keys only: the makers' screen, the partner's logo and the
# game's (skipped by a key), the language chooser (the guessed German), M1N1 won, the map, the lottery
# invitation closed, level 2 played. One load leaves the logos. The next start of the same player, now past
# the first level, goes straight to the map in the saved language whatever the device says. Last, the map's
# language changed by keys.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
data="$work/data"

out="$("$game" --headless --data-dir "$data" --lang de --inputs "$source/tests/frontend/new_player_walk.json" \
        --frames 2450 --json 2> "$work/err")" || fail "the run failed: $(tail -5 "$work/err")"
scenes="$(sed -n 's/^Scene "\(.*\)" loaded$/\1/p' "$data/log.txt" | paste -sd' ')"
[ "$scenes" = "LogoOnApplicationStart Language M1N1 LevelSelection M1N2" ] || fail "scenes: $scenes"
[ "$(grep -c '^Start-up: opening' "$data/log.txt")" -eq 1 ] || fail "the logos asked for more than one load"
python3 - "$out" "$("$build/savetool" dump "$data/Save.dat")" <<'PY' || fail "the walk's results"
import json, sys
run, save = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert run["scene"] == "M1N2", run
assert save["langSelected"] == "de", save["langSelected"]
assert save["maxLevelUnlocked"] == 2 and save["levelObjectifs"]["M1N1"][0], save["levelObjectifs"]["M1N1"]
PY

# Returning: a French device now, and no key at all.
mv "$data/log.txt" "$work/first-log.txt"
"$game" --headless --data-dir "$data" --lang fr --frames 500 > /dev/null 2> "$work/err" ||
    fail "the second start failed: $(tail -5 "$work/err")"
scenes="$(sed -n 's/^Scene "\(.*\)" loaded$/\1/p' "$data/log.txt" | paste -sd' ')"
[ "$scenes" = "LogoOnApplicationStart LevelSelection" ] || fail "second start: $scenes"
# (The dump is read whole: grep -q stopping early would cut the pipe.)
grep -q '"langSelected": "de"' <<<"$("$build/savetool" dump "$data/Save.dat")" || fail "the saved language changed"

# The map's options by keys only: up and right to the gear, Enter; right and down to the language's left arrow, Enter
# (English to Arabic); up, right, right to the close button, Enter: the map comes back in Arabic, saved.
data="$work/options"
mkdir -p "$data"
"$build/savetool" new "$data/Save.dat" > /dev/null
"$build/savetool" set "$data/Save.dat" maxLevelUnlocked=5 langSelected=en _launchedHeartsForFirstTime=true \
    _heartsCount=10 > /dev/null
"$game" --headless --data-dir "$data" --scene LevelSelection --frames 330 \
    --inputs "$source/tests/frontend/map_language_keys.json" > /dev/null 2> "$work/err" ||
    fail "the options run failed: $(tail -5 "$work/err")"
[ "$(grep -c '^Scene "LevelSelection" loaded$' "$data/log.txt")" -eq 2 ] || fail "the map was not redrawn once"
grep -q '"langSelected": "ar"' <<<"$("$build/savetool" dump "$data/Save.dat")" || fail "the map's language was not saved"
echo "a new player's way, back as a returning one, and the map's language by keys"
