#!/usr/bin/env bash
# The shop through the real program: buying with the mouse, a finger and a gamepad; a choice worn and
# performed in the next level; and a purchase killed at random moments, which leaves the whole purchase or
# none of it. Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
here="$2/tests/shop"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

fresh() {  # a new save with these members set
    rm -rf "$work/data" && mkdir -p "$work/data"
    "$tool" new "$work/data/Save.dat" > /dev/null
    "$tool" set "$work/data/Save.dat" "$@" > /dev/null
}

# Each way of pointing buys "Mom" (500) from 600 cupcakes; a press during the purchase does not stop it. The
# gamepad also goes to the boards' tab and buys "skate_painted" (150).
while read -r timeline character board cupcakes; do
    fresh cupcakes=600
    out="$("$game" --headless --scene Selection --data-dir "$work/data" --inputs "$here/$timeline" \
            --frames 240 --json 2> /dev/null)"
    "$tool" dump "$work/data/Save.dat" > "$work/dump.json"
    python3 - "$out" "$work/dump.json" "$character" "$board" "$cupcakes" <<'PY' || fail "$timeline: $out"
import json, sys
r, d = json.loads(sys.argv[1]), json.load(open(sys.argv[2]))
character, board, cupcakes = sys.argv[3], sys.argv[4], int(sys.argv[5])
assert (r["outfit"]["character"], r["outfit"]["board"]) == (character, board), r["outfit"]
assert r["save"]["cupcakes"] == cupcakes and d["cupcakes"] == cupcakes, (r["save"], d["cupcakes"])
assert character in d["_unlockedCharacters"] and board in d["_unlockedSkates"]
assert (d["scriptActualInfoPlayerSelPath"], d["scriptActualInfoSkateSelPath"]) == (character, board)
PY
done <<'RUNS'
buy_mom_mouse.json Mom skate 100
buy_mom_touch.json Mom skate 100
buy_mom_gamepad.json Mom skate 100
buy_board_gamepad.json Rufus skate_painted 450
RUNS

# Chosen in the shop, worn and performed in the next level.
fresh maxLevelUnlocked=2 _heartsCount=10 _launchedHeartsForFirstTime=true '_unlockedCharacters=["Rufus","Mom"]' \
    '_unlockedHats=["No_hat","Cap_hat"]' '_unlockedSkates=["skate","skate_blue"]' \
    '_unlockedTricks=["Kickflip","PopShoveIt","Torpedo"]'
out="$("$game" --headless --scene Selection --data-dir "$work/data" --inputs "$here/choose_then_play.json" \
        --frames 550 --json --trace "$work/trace.jsonl" 2> /dev/null)"
python3 - "$out" "$work/trace.jsonl" <<'PY' || fail "the level after the shop: $out"
import json, sys
r = json.loads(sys.argv[1])
assert r["level"] == "M1N1", r["level"]
assert r["outfit"] == {"character": "Mom", "hat": "Cap_hat", "board": "skate_blue",
                       "tricks": ["PopShoveIt", "Torpedo"]}, r["outfit"]
tricks = [l["name"] for l in map(json.loads, open(sys.argv[2])) if l.get("event") == "trick"]
assert tricks and set(tricks) <= {"PopShoveIt", "Torpedo"}, tricks
PY

# Killed at random moments around the purchase: the save holds all of it or none of it. Headless frames run
# far faster than real time, so the purchase is moved late enough (about 0.2 s in) for the kills to fall
# before, during and after it.
python3 - "$here/buy_mom_mouse.json" "$work/late.json" <<'PY'
import json, sys
t = json.load(open(sys.argv[1]))
for e in t["events"]:
    e["frame"] += 1500
json.dump(t, open(sys.argv[2], "w"))
PY
for i in 1 2 3 4 5 6 7 8; do
    fresh cupcakes=600
    "$game" --headless --scene Selection --data-dir "$work/data" --inputs "$work/late.json" \
        --frames 100000 > /dev/null 2>&1 &
    pid=$!
    sleep "0.$((RANDOM % 5))$((RANDOM % 10))"
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    "$tool" check "$work/data/Save.dat" > /dev/null || fail "kill $i left a broken save"
    "$tool" dump "$work/data/Save.dat" > "$work/dump.json"
    python3 - "$work/dump.json" <<'PY' || fail "kill $i left half a purchase"
import json, sys
d = json.load(open(sys.argv[1]))
bought = "Mom" in d["_unlockedCharacters"]
assert (bought and d["cupcakes"] == 100) or (not bought and d["cupcakes"] == 600), (bought, d["cupcakes"])
print("bought" if bought else "not bought", end=" ")
PY
done
echo
echo "shop runs: ok"
