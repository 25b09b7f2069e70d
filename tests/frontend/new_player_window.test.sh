#!/usr/bin/env bash
# A new player's whole way in a real window, by real key presses (xdotool under Xvfb) on a German desktop:
# the logos play out, Enter takes the guessed language, Enter closes the tutorial and starts M1N1 (a new
# player pushes by itself, and M1N1 has nothing to crash into) and, once the run is won, takes the end
# screen's next; on the map Right and Enter close the lottery invitation, Enter opens the focused level 2 and
# Enter plays it. Every step waits for the game's log, not for a fixed time, so a slow machine only makes it
# slower. The game's clock runs nine times as fast as the wall's (--clock-speed; 60 frames a second keep a
# frame within the physics steps one frame may take): the window, the keys and the way are the same, in a
# ninth of the time, and every wait below is as long or longer in the game's time. Skipped (exit 77) without
# Xvfb or xdotool.
# Arguments: the build folder, the source folder.
# cost: 13
set -euo pipefail
build="$1"
game="$build/cupcake-skate"
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
data="$work/data"
mkdir -p "$data"
log="$data/log.txt"
pids=()
gamepid=
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- scenes so far:" >&2
    grep -E '^(Scene|Start-up)' "$log" >&2 || true
    tail -5 "$work/err" >&2 || true
    exit 1
}

# A display of its own: Xvfb picks a free number and writes it down.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.err" &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: Xvfb did not start: $(head -3 "$work/xvfb.err")"; exit 77; }
export DISPLAY=":$(head -1 "$work/display")"

# Waits (polling, up to $2 seconds) until the log has a line matching $1.
logged() {
    local pattern="$1" limit="${2:-60}" start=$SECONDS
    while ! grep -q -- "$pattern" "$log" 2> /dev/null; do
        kill -0 "$gamepid" 2> /dev/null || fail "the game ended while waiting for: $pattern"
        [ $((SECONDS - start)) -lt "$limit" ] || return 1
        sleep 0.1
    done
}
loaded() { logged "^Scene \"$1\" loaded\$" "${2:-60}" || fail "no scene \"$1\" after ${2:-60} s"; }
# A press held for a moment, as a finger makes it: the game sees its frame whatever the frame rate.
press() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}

env -u SDL_VIDEODRIVER LC_ALL=de_DE.UTF-8 SDL_AUDIODRIVER=dummy \
    "$game" --data-dir "$data" --size 640x360 --max-fps 60 --clock-speed 9 > /dev/null 2> "$work/err" &
gamepid=$!
pids+=("$gamepid")
loaded LogoOnApplicationStart 60
window="$(xdotool search --sync --onlyvisible --pid "$gamepid" | head -1)"
[ -n "$window" ] || fail "no window"
xdotool windowfocus --sync "$window"

# The logos play to their end: the makers, the partner (German) and the game's logo.
logged '^Start-up: opening "Language"' 60 || fail "the logos did not lead to the language chooser"
loaded Language 30
sleep 0.3
press Return
loaded M1N1 60

# Enter now and then: it closes the tutorial once it can and starts the run, a second (nine of the game's)
# apart until the run is won; then it takes the end screen's next once its buttons are in, two seconds
# apart, so that no press lands on the map before the log shows it (a load takes wall time, not game time).
start=$SECONDS
until logged '^Ghost: kept the best run of M1N1' 1; do
    [ $((SECONDS - start)) -lt 150 ] || fail "M1N1 was not won within 150 s"
    press Return
done
sleep 0.5
until press Return && logged '^Scene "LevelSelection" loaded$' 2; do
    [ $((SECONDS - start)) -lt 150 ] || fail "M1N1 was not left within 150 s"
done
# The lottery invitation opens over the map a moment after it; its keys answer once it has settled.
logged '^LevelSelection: the lottery invitation is shown$' 10 || fail "no lottery invitation on the map"
sleep 0.3
press Right
sleep 0.3
press Return
sleep 0.5
press Return
logged '^Level02 2$' 10 || fail "level 2's panel did not open"
sleep 0.3
press Return
loaded M1N2 30

[ "$(grep -c '^Start-up: opening' "$log")" -eq 1 ] || fail "the logos asked for more than one load"
scenes="$(sed -n 's/^Scene "\(.*\)" loaded$/\1/p' "$log" | paste -sd' ')"
[ "$scenes" = "LogoOnApplicationStart Language M1N1 LevelSelection M1N2" ] || fail "scenes: $scenes"
dump="$("$build/savetool" dump "$data/Save.dat")"
python3 - "$dump" <<'PY' || fail "the save after the walk"
import json, sys
save = json.loads(sys.argv[1])
assert save["langSelected"] == "de", save["langSelected"]
assert save["maxLevelUnlocked"] >= 2 and save["levelObjectifs"]["M1N1"][0], save["levelObjectifs"]["M1N1"]
PY
echo "a new player's way in a window, by keys: $scenes"
