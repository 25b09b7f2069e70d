#!/usr/bin/env bash
# The data folder as a curious older sibling leaves it: named pipes in place of the files the game reads,
# a linked save, the log of the run before, and the map left running with fewer than ten hearts.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Exit status of a command given at most 20 s; 124 means it hung.
bounded() { local status=0; timeout -s KILL 20 "$@" > "$work/out" 2> "$work/err" || status=$?; echo "$status"; }

# Named pipes for the save and the player's bindings: refused at once, the game plays as a new player.
data="$work/fifo"
mkdir -p "$data"
mkfifo "$data/Save.dat" "$data/bindings.json" "$data/log.txt" "$data/analytics.jsonl"
status="$(bounded "$tool" check "$data/Save.dat")"
[ "$status" -eq 1 ] || fail "savetool check on a named pipe: exit $status"
grep -q "is not a file" "$work/err" || fail "savetool gave no reason: $(cat "$work/err")"
status="$(bounded "$game" --headless --data-dir "$data" --frames 5)"
[ "$status" -eq 0 ] || fail "the game with named pipes in its data folder: exit $status"
"$tool" check "$data/Save.dat" || fail "no sound save was written in place of the pipe"
# Gamepad mappings are read where there is a window (on the offscreen driver here).
mkfifo "$data/gamecontrollerdb.txt"
status="$(bounded env SDL_VIDEODRIVER=offscreen "$game" --data-dir "$data" --frames 5)"
[ "$status" -eq 0 ] || fail "the game in a window with a named pipe for its gamepad mappings: exit $status"
grep -q "gamecontrollerdb.txt is not a file" "$work/err" || fail "the pipe went unreported: $(cat "$work/err")"

# The previous run's log is kept: the line saying why a save was set aside survives one more start.
data="$work/log"
mkdir -p "$data"
echo "not a save" > "$data/Save.dat"
"$game" --headless --data-dir "$data" --frames 2 2> /dev/null
grep -q "The save cannot be loaded" "$data/log.txt" || fail "the first run did not log the set-aside save"
"$game" --headless --data-dir "$data" --frames 2 2> /dev/null
grep -q "The save cannot be loaded" "$data/log.old.txt" || fail "log.old.txt does not keep the run before"
grep -q "The save cannot be loaded" "$data/log.txt" && fail "the second run logged the first run's fault"

# The map with five hearts for two seconds: texts are read before it asks, and no line floods the log.
data="$work/map"
mkdir -p "$data"
"$tool" new "$data/Save.dat" --now 2026-01-01T12:00:00
"$tool" set "$data/Save.dat" _heartsCount=5 _launchedHeartsForFirstTime=true \
    _minutesPourAdHearts=2026-01-01T11:58:00
"$game" --headless --data-dir "$data" --scene LevelSelection --frames 120 2> /dev/null
grep -q "before Lang::Init" "$data/log.txt" && fail "the map asked for a text before the tables were read"
worst="$(sort "$data/log.txt" | uniq -c | sort -rn | head -1)"
[ "$(echo "$worst" | awk '{print $1}')" -le 12 ] || fail "a line floods the log: $worst"

# A linked save loads and keeps being saved through the link; a balance near the largest a save holds
# stops there after the win instead of wrapping round to a negative one.
data="$work/link"
mkdir -p "$data" "$work/elsewhere"
"$tool" new "$work/elsewhere/real.dat" --now 2026-01-01T12:00:00
"$tool" set "$work/elsewhere/real.dat" cupcakes=2147483640
ln -s "$work/elsewhere/real.dat" "$data/Save.dat"
out="$("$game" --headless --data-dir "$data" --level M1N1 --inputs "$source/tests/app/m1n1_win.json" --json)"
[ -L "$data/Save.dat" ] || fail "the link was replaced"
python3 - "$out" "$("$tool" dump "$work/elsewhere/real.dat")" << 'PY' || fail "the win did not reach the linked save"
import json, sys
run, saved = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert run["outcome"] == "win", run["outcome"]
assert saved["cupcakes"] == 2147483647 and saved["levelObjectifs"]["M1N1"][0], saved["cupcakes"]
PY
grep -q "could not be saved" "$data/log.txt" && fail "a save through the link failed"
echo "data folder: all good"
