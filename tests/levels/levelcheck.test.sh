#!/usr/bin/env bash
# levelcheck over the game's own levels and their proof replays, then its refusals: broken level files,
# a replay that does not prove its stars, a stray replay and missing ones. Arguments: the build folder,
# the source folder.
# cost: 10
# processors: 4
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/levels"
check="$build/levelcheck"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The game's 35 levels, all four worlds: every file sound, every star proved by a replay in both modes.
out="$("$check" --jobs 4 "$source/content/levels" 2>/dev/null)" || fail "the game's levels: $out"
codes="$(seq -f 'M1N%g' 1 15) $(seq -f 'M2N%02g' 1 5) $(seq -f 'M3N%02g' 1 10) $(seq -f 'M4N%02g' 1 5)"
for code in $codes; do
    for mode in hard easy; do
        grep -q "^$code $mode: won" <<<"$out" || fail "$code $mode not proved: $out"
    done
done
grep -q "^levelcheck: 35 level files, 70 replays, no problems$" <<<"$out" || fail "summary: $out"

# Broken levels, each refused with what is wrong (file: message).
while IFS='|' read -r file message; do
    if out="$("$check" --no-replays "$here/broken/$file" 2>/dev/null)"; then fail "$file accepted: $out"; fi
    grep -qF "$here/broken/$file: $message" <<<"$out" || fail "$file: expected \"$message\", got: $out"
done <<'CASES'
dangling_id.json|objectives[0].rails[0]: expected the id of one of the level's rails, not "r9"
no_finish.json|finish: expected this kind (it is missing)
out_of_reach.json|finish.x: no ground reaches the finish at x 140.0 (the lane's ground ends at x 80.0)
wall.json|a wall at x 40.0 (blocks[1]): the lane rises from 0.0 to 2.0 with no ramp leading up
wide_pit.json|a pit from x 20.0 to 50.0 (30.0 wide, no rail across) is wider than a jump reaches
steep_ramp.json|ramps[0]: rises steeper than 50.0 degrees
no_text.json|objectives[0].specialDesc: "M1N2obj1" is no key of the translation tables
no_model.json|props[0].model: "City/Castle" is no model of the library
zero_scale.json|props[0].scale: expected a scale above 0
far_finish.json|finish.x: expected a number from -100000 to 100000, not 1e+30
fast_start.json|player.speedHorizontal: expected a number from 0 to 23, not 1e+30
float_infinity.json|player.y: expected a number from -100000 to 100000, not 1e+39
twice.json|finish.x: expected one value only (the field is given twice)
CASES

# Replays: the hard one only starts the run (it wins, without the landing star), the easy one proves its
# star, and a replay of a level that is not there is reported.
if out="$("$check" "$here/replayed" 2>/dev/null)"; then fail "a replay that proves nothing accepted: $out"; fi
grep -qF "replayed/replays/Tiny.hard.json: expected a win with the objectives [true, true, true], got win" \
    <<<"$out" || fail "hard replay: $out"
grep -qF "with [true, false, true]" <<<"$out" || fail "hard replay flags: $out"
grep -q "^Tiny easy: won" <<<"$out" || fail "easy replay: $out"
grep -qF "replayed/replays/Gone.easy.json: a replay of no level here" <<<"$out" || fail "stray replay: $out"
mkdir -p "$work/none"
if out="$("$check" --replays "$work/none" "$here/replayed/Tiny.json" 2>/dev/null)"; then fail "no replays accepted"; fi
grep -qF "Tiny.json: no proof replay for the easy mode" <<<"$out" || fail "missing replay: $out"
# A rail low over the lane is ground by rolling under it: pushes alone must meet no grind objective.
mkdir -p "$work/low/replays"
sed 's/"from": 40, "to": 62, "y": 2.5/"from": 40, "to": 62, "y": 1.2/' "$source/content/levels/M1N3.json" \
    > "$work/low/M1N3.json"
cp "$source/content/levels/replays/M1N3."*.json "$work/low/replays/"
grep -q '"y": 1.2},' "$work/low/M1N3.json" || fail "the low rail fixture was not made"
if out="$("$check" "$work/low" 2>/dev/null)"; then fail "a rail ground by pushes alone accepted: $out"; fi
grep -qF "low/M1N3.json: objectives[0]: a run of pushes alone grinds it" <<<"$out" || fail "pushes only: $out"
echo "levelcheck: ok"
