#!/usr/bin/env bash
# The ghost of the best run: a win at irregular frame times is kept in the data folder; its stored timeline
# replays to the same end (x, score, time); a stored or a broken ghost leaves the run as it was.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# M1N1's winning timeline, played at uneven frame times around 50 a second, as a window would have them.
python3 - "$source/tests/app/m1n1_win.json" "$work/uneven.json" <<'PY'
import json, math, sys
t = json.load(open(sys.argv[1]))
t["dt"] = [0.02 * (1 + 0.35 * math.sin(i * 1.7)) + (0.013 if i % 97 == 0 else 0) for i in range(1400)]
json.dump(t, open(sys.argv[2], "w"))
PY
run() {  # data folder, timeline, trace; then extra options
    local data="$1" timeline="$2" trace="$3"
    shift 3
    "$game" --headless --data-dir "$data" --level M1N1 --inputs "$timeline" --json --trace "$trace" "$@"
}

first="$(run "$work/first" "$work/uneven.json" "$work/first.trace")"
# The frame times are played: the same inputs at the fixed rate end elsewhere.
even="$(run "$work/even" "$source/tests/app/m1n1_win.json" "$work/even.trace")"
cmp -s "$work/first.trace" "$work/even.trace" && fail "the frame times were not played"
ghost="$work/first/ghosts/M1N1.json"
[ -f "$ghost" ] || fail "the win left no ghost: $first"
ls "$work/first/ghosts" | grep -q tmp && fail "a temporary file was left beside the ghost"

# The stored timeline alone, in a new data folder, ends where the recorded run ended.
python3 - "$ghost" "$work/stored.json" "$first" <<'PY' || fail "the stored ghost"
import json, sys
g = json.load(open(sys.argv[1]))
r = json.loads(sys.argv[3])
assert r["outcome"] == "win", r
assert g["level"] == "M1N1" and g["score"] == r["hiddenScore"] and g["time"] == r["finalTimerLevel"], (g["score"], g["time"], r)
assert len(g["inputs"]["dt"]) <= r["frames"] and len(g["poses"]) > 100
assert g["poses"][-1]["t"] == r["finalTimerLevel"]
json.dump(g["inputs"], open(sys.argv[2], "w"))
PY
replay="$(run "$work/replay" "$work/stored.json" "$work/replay.trace")"
python3 - "$first" "$replay" <<'PY' || fail "the replay differs: $first / $replay"
import json, sys
a, b = (json.loads(x) for x in sys.argv[1:3])
for k in ("outcome", "frames", "hiddenScore", "totalScore", "finalTimerLevel", "timerLevel", "totalCupcake"):
    assert a[k] == b[k], k
assert a["player"] == b["player"]
PY
cmp -s "$work/first.trace" "$work/replay.trace" || fail "the replay's trace differs"

# A stored ghost (shown along the run) and broken ones (ignored, logged) leave the run's trace and result.
expected="$(python3 -c 'import json,sys; r=json.loads(sys.argv[1]); r.pop("save"); print(json.dumps(r))' "$first")"
check() {  # name; the ghost file is already in place
    local name="$1" out
    shift
    out="$(run "$work/$name" "$work/uneven.json" "$work/$name.trace" "$@")"
    cmp -s "$work/first.trace" "$work/$name.trace" || fail "$name: the trace differs"
    [ "$(python3 -c 'import json,sys; r=json.loads(sys.argv[1]); r.pop("save"); print(json.dumps(r))' "$out")" = "$expected" ] ||
        fail "$name: the result differs: $out"
}
mkdir -p "$work/shown/ghosts" "$work/off/ghosts" "$work/garbled/ghosts" "$work/other/ghosts" "$work/huge/ghosts"
cp "$ghost" "$work/shown/ghosts/"
check shown
grep -q "Ghost: the best run of M1N1 skates along" "$work/shown/log.txt" || fail "the stored ghost was not shown"
cp "$ghost" "$work/off/ghosts/"
check off --no-ghost
grep -q "skates along" "$work/off/log.txt" && fail "--no-ghost still read the ghost"
echo '{ "level": "M1N1", "score": ' >"$work/garbled/ghosts/M1N1.json"
sed 's/"level": "M1N1"/"level": "M1N2"/' "$ghost" >"$work/other/ghosts/M1N1.json"
truncate -s 40M "$work/huge/ghosts/M1N1.json"
for name in garbled other huge; do
    check "$name"
    grep -q "Ghost: ignored" "$work/$name/log.txt" || fail "$name: the broken ghost was not logged"
done
echo "ghost runs: ok"
