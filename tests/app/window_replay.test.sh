#!/usr/bin/env bash
# A run in a real window, played with real key presses at the window's own frame times, recorded with
# --record, replays headless to the same trace (the recording keeps each frame's time).
# Arguments: the build folder, the source folder.
# cost: 8
set -euo pipefail
build="$1"
game="$build/cupcake-skate"
work="$(mktemp -d)"
display_pid=
trap '[ -z "$display_pid" ] || kill "$display_pid" 2> /dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$2/tests/support/display.sh"
if ! command -v xdotool > /dev/null || ! own_display "$work" 1280x720x24; then
    echo "window replay: skipped (no Xvfb or xdotool)"
    exit 0
fi

play_window() {
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "$game" --data-dir "$work/window" --level M1N1 --frames 240 --size 640x360 \
        --record "$work/window.json" --trace "$work/window.trace" 2> "$work/window.err" &
    local pid=$!
    sleep 1.5
    # Start, push, jump (held), push: whatever frames they land on, the recording says.
    for key in w w space w; do
        xdotool key --delay 100 "$key"
        sleep 0.4
    done
    wait "$pid"
}
play_window || fail "window: $(tail -5 "$work/window.err")"
python3 - "$work/window.json" <<'PY' || fail "the recording"
import json, sys
t = json.load(open(sys.argv[1]))
assert len(t["dt"]) == 240, len(t["dt"])
assert any(e.get("key") == "w" for e in t["events"]), t["events"]
assert len(set(t["dt"])) > 1, "the window's frames all lasted the same"
PY
"$game" --headless --data-dir "$work/headless" --level M1N1 --frames 240 --inputs "$work/window.json" \
    --trace "$work/headless.trace" 2> /dev/null
cmp -s "$work/window.trace" "$work/headless.trace" || fail "the headless replay's trace differs from the window's"
echo "window replay: ok"
