#!/usr/bin/env bash
# A real window under Xvfb, real key events from xdotool: on the controls screen Enter, J, Down, Enter, K
# rebind Jump and Push; the game started again in a window starts M1N1 with K, jumps with J and wins with K.
# The window has the game's title and icon. Skipped where Xvfb or xdotool is missing.
# Arguments: the build folder, the source folder.
# cost: 8
set -euo pipefail
build="$1"
game="$build/cupcake-skate"
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/game.err" ] && tail -5 "$work/game.err" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.err" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

data="$work/data"
mkdir -p "$data"
"$build/savetool" new "$data/Save.dat" > /dev/null
"$build/savetool" set "$data/Save.dat" _launchedHeartsForFirstTime=true _heartsCount=10 > /dev/null

window() {  # waits for the game's window (wid) and gives it the keyboard
    wid="$(timeout 30 xdotool search --sync --onlyvisible --limit 1 --name "Cupcake Skate")" || fail "no window"
    xdotool windowfocus --sync "$wid" 2> /dev/null || xdotool windowfocus "$wid"
}
logged() {  # file line: waits up to 60 s for the line in the game's log
    local start=$SECONDS
    while [ $((SECONDS - start)) -lt 60 ]; do grep -qF "$2" "$1" 2> /dev/null && return 0; sleep 0.1; done
    fail "never logged: $2"
}

"$game" --data-dir "$data" --scene Controls --size 640x480 --max-fps 30 2> "$work/game.err" > /dev/null &
pids+=($!)
window
logged "$data/log.txt" "controls: 3 actions to rebind"
# The window's title, its icon (drawn from the game's SVG icon) and the class the desktop entry names, once
# the scene is up: the window shows before its icon is drawn and set.
if command -v xprop > /dev/null; then
    props="$(xprop -id "$wid" WM_NAME WM_CLASS _NET_WM_ICON)" || fail "xprop: $props"
    grep -q 'WM_NAME(.*) = "Cupcake Skate"' <<<"$props" || fail "window title: ${props:0:300}"
    grep -q 'Icon (128 x 128)' <<<"$props" || fail "window icon: ${props:0:300}"
    class="$(sed -n 's/^StartupWMClass=//p' "$2/desktop/org.cupcakeskate.CupcakeSkate.desktop")"
    grep -q "WM_CLASS(STRING) = \"$class\"" <<<"$props" || fail "window class, not $class: ${props:0:300}"
fi
# Each key once the game has shown it took the one before (a busy machine draws slowly).
xdotool key Return
logged "$data/log.txt" "controls: waiting for a key for MainButton"
xdotool key j
logged "$data/log.txt" "controls: MainButton on J, saved"
xdotool key Down
sleep 0.5
xdotool key Return
logged "$data/log.txt" "controls: waiting for a key for SecondaryButton"
xdotool key k
logged "$data/log.txt" "controls: SecondaryButton on K, saved"
grep -q '"<Keyboard>/j"' "$data/bindings.json" || fail "J not saved from the window"
grep -q '"<Keyboard>/k"' "$data/bindings.json" || fail "K not saved from the window"
kill "${pids[-1]}"; wait "${pids[-1]}" 2> /dev/null || true

# Started again: K starts the run (once the start menu is up, a few seconds on a busy machine) and pushes; J
# held then let go jumps; K and J alone then win the level. The game's clock runs nine times as fast as the
# wall's (--clock-speed; 60 frames a second keep a frame within the physics steps one frame may take), so
# that the level takes a ninth of its time: the keys and the window are the same, and the presses as far
# apart in the game's time as before.
"$game" --data-dir "$data" --level M1N1 --size 640x480 --max-fps 60 --clock-speed 9 --trace "$work/run.jsonl" 2> "$work/game.err" > /dev/null &
game_pid=$!
pids+=($game_pid)
window
moving() {
    python3 - "$work/run.jsonl" <<'PY'
import json, sys
try:
    lines = open(sys.argv[1]).read().splitlines()
except OSError:
    sys.exit(1)
for line in lines:
    try:
        if json.loads(line).get("x", 0) > 1:
            sys.exit(0)
    except ValueError:
        pass
sys.exit(1)
PY
}
for _ in $(seq 120); do
    moving && break
    xdotool key k
    sleep 0.33
done
moving || fail "K did not start the run"
xdotool keydown j; sleep 0.3; xdotool keyup j  # held over several frames however slowly the game draws
# Pushing with K all the way to the finish: M1N1 has nothing to crash into, so the run ends in a win, which
# the game marks by keeping it as the level's ghost.
for _ in $(seq 1350); do
    grep -qF "Ghost: kept the best run of M1N1" "$data/log.txt" && break
    xdotool key k
    sleep 0.067
done
grep -qF "Ghost: kept the best run of M1N1" "$data/log.txt" || fail "M1N1 was not won with K and J"
kill "$game_pid"; wait "$game_pid" 2> /dev/null || true
python3 - "$work/run.jsonl" <<'PY' || fail "the rebound keys did not play"
import json, sys
steps = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
xs = [s["x"] for s in steps if "x" in s]
assert xs and max(xs) - xs[0] > 10, ("K did not push", xs[:1], xs[-1:])
assert any(s.get("event") == "trick" for s in steps), "J did not jump"
PY
echo "controls in a window: rebound with real keys, M1N1 won with them"
