#!/usr/bin/env bash
# The older controller's test scene through the real program: pushes, a jump onto the front rail, the grind
# scored times ten at its GOOD end, the developer markers, then R reloading the scene. Arguments: the build
# folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$build/savetool" new "$work/Save.dat" >/dev/null
"$game" --headless --data-dir "$work" --scene skate1 --inputs "$source/tests/scenes/skate1_grind.json" \
    --frames 320 --json --trace "$work/grind.jsonl" >"$work/grind.json"
"$game" --headless --data-dir "$work" --scene skate1 --inputs "$source/tests/scenes/skate1_grind.json" \
    --frames 340 --json --trace "$work/reload.jsonl" >"$work/reload.json"
python3 - "$work" <<'PY' || fail "skate1 runs"
import json, sys
work = sys.argv[1]
result = json.load(open(work + "/grind.json"))
assert result["scene"] == "skate1" and result["outcome"] == "running", result
lines = [json.loads(l) for l in open(work + "/grind.jsonl")]
steps = [l for l in lines if "event" not in l]
grind = [s for s in steps if s["onGrind1"]]
assert len(grind) > 50 and all(abs(s["z"] - 0.95) < 1e-6 for s in grind), "a grind on the front rail"
resolves = [l for l in lines if l.get("event") == "resolve"]
assert resolves and resolves[0]["note"] == 1, resolves
# The level's score is the points times ten; the grind's points came every step on the rail.
before = max(s["currentScore"] for s in steps if s["step"] < resolves[0]["step"])
assert resolves[0]["score"] == before * 10 and result["hiddenScore"] == before * 10, (before, resolves[0])
# R, pressed after the grind, started the scene again: the step count starts over.
lines = [json.loads(l) for l in open(work + "/reload.jsonl")]
numbers = [l["step"] for l in lines if "event" not in l]
restart = [i for i in range(1, len(numbers)) if numbers[i] < numbers[i - 1]]
assert len(restart) == 1 and numbers[restart[0]] == 1, "one reload"
PY
echo "skate1: ok"
