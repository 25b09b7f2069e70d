#!/usr/bin/env bash
# Headless runs of shipped and fixture levels through the real program: the objectives' results in both
# game modes, and the level's props (door, light switch, cars) acting in the trace. Arguments: the build
# folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
timelines="$source/tests/app"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
objectives() { python3 -c "import json,sys; print(json.dumps(json.loads(sys.argv[1])['objectives']))" "$1"; }

# A save in each mode (the mode is the save manager's).
for mode in hard easy; do
    mkdir -p "$work/$mode"
    "$build/savetool" new "$work/$mode/Save.dat" > /dev/null
    "$build/savetool" set "$work/$mode/Save.dat" gameMode=$mode > /dev/null
done

# The winning timelines of the first levels; in easy mode only the first objective can be met.
check() {
    local level="$1" mode="$2" expected="$3"
    local timeline="$timelines/$(tr 'A-Z' 'a-z' <<<"$level")_win.json"
    local out
    out="$("$game" --headless --data-dir "$work/$mode" --level "$level" --inputs "$timeline" --json 2>/dev/null)"
    [ "$(objectives "$out")" = "$expected" ] || fail "$level in $mode: $(objectives "$out"), not $expected"
}
check M1N1 hard '[true, false, true]'
check M1N1 easy '[true, false, false]'
check M1N2 hard '[true, true, true]'
check M1N2 easy '[true, false, false]'
check M1N3 hard '[true, true, true]'
check M1N3 easy '[true, false, false]'

# The props fixture: the door opens, then the light switch dims the level, the crossing car turns back to
# its start zone again and again, and the parked car ends the run with one crash.
out="$("$game" --headless --data-dir "$work/hard" --level-file "$source/tests/gameplay/props.json" \
        --inputs "$source/tests/gameplay/start_only.json" --frames 900 --json --trace "$work/props.jsonl")"
python3 - "$out" "$work/props.jsonl" <<'PY' || fail "props run: $out"
import json, sys
result = json.loads(sys.argv[1])
assert result["outcome"] == "crash", result["outcome"]
assert 145 < result["player"]["x"] < 150, result["player"]
events = [l for l in map(json.loads, open(sys.argv[2])) if "event" in l]
names = [e["event"] for e in events]
assert names.index("door") < names.index("light") < names.index("crash"), names
assert names.count("crash") == 1, names
cars = [e for e in events if e["event"] == "car"]
assert len(cars) >= 5 and all(c["z"] == -12 and c["x"] == 50 for c in cars), cars
gaps = [b["step"] - a["step"] for a, b in zip(cars, cars[1:])]
assert len(set(gaps)) == 1, gaps  # one crossing takes as long as the next
PY
echo "objective runs: ok"
