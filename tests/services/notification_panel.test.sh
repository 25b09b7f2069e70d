#!/usr/bin/env bash
# The notification test panel, clicked with the mouse through a timeline: a sending button disables the four
# sending buttons for its time, "STOP" cancels and re-enables them; headless, notifications go to the log.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
game="$build/cupcake-skate"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1280x720: five buttons of 144 pixels; centres at y 72, 216, 360, 504, 648.
click() { echo "{\"frame\": $1, \"mouse\": \"left\", \"down\": true, \"x\": 640, \"y\": $2}, {\"frame\": $(($1 + 2)), \"mouse\": \"left\", \"down\": false, \"x\": 640, \"y\": $2},"; }
{
    echo '{ "fps": 50, "events": ['
    click 10 72      # 5 SECONDS at 0.2 s: shown at 5.2 s, buttons asleep until 5.2 s
    click 100 216    # BIG ICON at 2 s: asleep, ignored
    click 300 216    # BIG ICON at 6 s: sent, shown at 11 s
    click 600 360    # EVERY 5 SECONDS at 12 s: 17 s, 22 s, 27 s...
    click 900 504    # 10 SECONDS EXACT at 18 s: asleep (99999 s), ignored
    click 1200 648   # STOP at 24 s: cancelled, awake again
    click 1300 504   # 10 SECONDS EXACT at 26 s: shown at 36 s
    echo '{"frame": 1900, "mouse": "move", "x": 0, "y": 0} ] }'
} > "$work/taps.json"

"$game" --headless --scene NotificationTest --size 1280x720 --inputs "$work/taps.json" --frames 2000 \
    --data-dir "$work/data" > /dev/null 2>&1 || fail "the run failed"
log="$work/data/log.txt"
shown="$(grep -o 'Notification 1: .*' "$log" || true)"
expected="Notification 1: Title - Long message text
Notification 1: Title - Long message text with big icon
Notification 1: Title - Long message text
Notification 1: Title - Long message text
Notification 1: cancelled
Notification 1: Title - Long exact message text"
[ "$shown" = "$expected" ] || fail "notifications shown:
$shown
expected:
$expected"
