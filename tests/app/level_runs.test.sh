#!/usr/bin/env bash
# Headless level runs through the real program: a win from a timeline, a run left waiting, the trace,
# and the refusals of bad files. Arguments: the build folder, the source folder.
# cost: 6
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/app"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
field() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print(eval('d'+sys.argv[2]))" "$1" "$2"; }

# A timeline that starts, pushes, jumps and reaches the finish of M1N1.
out="$("$game" --headless --data-dir "$work/data" --level M1N1 --inputs "$here/m1n1_win.json" --json \
        --trace "$work/trace.jsonl")"
[ "$(field "$out" '["outcome"]')" = "win" ] || fail "M1N1 not won: $out"
[ "$(field "$out" '["level"]')" = "M1N1" ] || fail "level: $out"
python3 - "$out" <<'PY' || fail "result fields: $out"
import json, sys
r = json.loads(sys.argv[1])
assert r["scene"] == "M1N1" and r["frames"] > 0
assert 0 < r["finalTimerLevel"] <= r["timerLevel"] + 1e-6
assert r["hiddenScore"] >= 0 and len(r["objectives"]) == 3
assert r["player"]["x"] > 120 and "state" in r["player"]
assert set(r["save"]) == {"cupcakes", "maxLevelUnlocked", "heartsCount"}
PY
# The trace: one line per physics step, the state changes step by step, the resolutions as events.
python3 - "$work/trace.jsonl" <<'PY' || fail "trace"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
steps = [l for l in lines if "event" not in l]
assert [s["step"] for s in steps] == list(range(1, len(steps) + 1)), "one line per step"
keys = {"step", "x", "y", "z", "state", "speedHorizontal", "moveDirection", "grounded", "prepareJumpTimer",
        "combo", "currentScore", "hiddenScore", "onTimerBeforePlaquage", "onTimerAfterPlaquage"}
assert set(steps[0]) == keys, set(steps[0]) ^ keys
states = [s["state"] for s in steps]
assert states[0] == "onAir" and "onGround" in states and "onTrick" in states
events = [l for l in lines if "event" in l]
assert any(e["event"] == "resolve" and {"note", "score"} <= set(e) for e in events)
assert events[-1]["event"] == "win"
PY

# The other two first levels: a jump over a gap, a rail ground and jumped off.
for level in M1N2 M1N3; do
    timeline="$here/$(tr 'A-Z' 'a-z' <<<"$level")_win.json"
    out="$("$game" --headless --data-dir "$work/data" --level "$level" --inputs "$timeline" --json \
            --trace "$work/$level.jsonl")"
    [ "$(field "$out" '["outcome"]')" = "win" ] || fail "$level not won: $out"
done
grep -q '"state":"onGrind"' "$work/M1N3.jsonl" || fail "M1N3 run did not grind"

# The same run again, from the same new save, gives the same trace.
"$game" --headless --data-dir "$work/again-data" --level M1N1 --inputs "$here/m1n1_win.json" --trace "$work/again.jsonl"
cmp -s "$work/trace.jsonl" "$work/again.jsonl" || fail "the run is not deterministic"

# No input: the run waits at the start menu.
out="$("$game" --headless --data-dir "$work/data" --level M1N1 --inputs "$here/empty.json" --frames 600 --json)"
[ "$(field "$out" '["outcome"]')" = "running" ] || fail "empty timeline: $out"
[ "$(field "$out" '["timerLevel"]')" = "0.0" ] || fail "clock ran before the start: $out"

# Manual push mode (from the save): one push, then the speed wears away until the skater stalls.
mkdir -p "$work/manual"
"$build/savetool" new "$work/manual/Save.dat" > /dev/null
"$build/savetool" set "$work/manual/Save.dat" modeAutoPush=false > /dev/null
out="$("$game" --headless --data-dir "$work/manual" --level-file "$source/tests/gameplay/flat.json" \
        --inputs "$here/push_once.json" --json)"
[ "$(field "$out" '["outcome"]')" = "crash" ] || fail "manual push once did not stall: $out"
python3 -c "import json,sys; r=json.loads(sys.argv[1]); assert r['player']['speedHorizontal'] < 1.5 and r['timerLevel'] > 20" \
    "$out" || fail "stall: $out"

# A level from anywhere, recorded and replayed, each from a fresh save (a win credits its cupcakes).
"$game" --headless --data-dir "$work/data-recorded" --level-file "$source/content/levels/M1N3.json" \
    --inputs "$here/m1n1_win.json" --record "$work/rec.json" --json > "$work/first.json"
"$game" --headless --data-dir "$work/data-replayed" --level-file "$source/content/levels/M1N3.json" \
    --inputs "$work/rec.json" --json > "$work/second.json"
cmp -s "$work/first.json" "$work/second.json" || fail "a recorded timeline does not replay the run"

# Refusals: non-zero exit, the file and the field named.
if err="$("$game" --headless --level-file "$here/bad_level.json" 2>&1)"; then fail "bad level accepted"; fi
grep -q 'bad_level.json: rails\[0\].lane: expected 1 (front rail' <<<"$err" || fail "bad level message: $err"
if err="$("$game" --headless --level M1N1 --inputs "$here/bad_key.json" 2>&1)"; then fail "bad key accepted"; fi
grep -q 'bad_key.json: event 0 (frame 3): unknown key "spacebar"' <<<"$err" || fail "bad key message: $err"
if err="$("$game" --headless --level M9N9 2>&1)"; then fail "unknown level accepted"; fi
grep -q "unknown level 'M9N9'" <<<"$err" || fail "unknown level message: $err"
echo "level runs: ok"

# A timeline plays at the window size it was made at, unless --size says otherwise: the proof of M1N1, made
# at 16:9, wins; the same events said to be made at 4:3 (where the tutorial's close button comes later, so
# that its first W is too early) start the run too late for its stars.
proof="$source/content/levels/replays/M1N1.hard.json"
grep -q '"size": \[1280, 720\]' "$proof" || fail "the proof replay records no size"
sed 's/"size": \[1280, 720\]/"size": [1024, 768]/' "$proof" > "$work/narrow.json"
won() {
    "$game" --headless --data-dir "$work/$1" --level M1N1 --inputs "$2" --json "${@:3}" \
        | grep '"outcome":"win"' | grep -qF '"objectives":[true,true,true]'
}
won size-wide "$proof" || fail "the proof replay lost at its own size"
if won size-narrow "$work/narrow.json"; then fail "a 4:3 timeline was played at 16:9"; fi
won size-told "$work/narrow.json" --size 1280x720 || fail "--size did not override the timeline's size"
