#!/usr/bin/env bash
# The lottery by mouse, keys and gamepad, headless: spin, then the prize's link to the shop, which opens on
# the won item's tab. The same seed gives the same prize on each device.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/lottery"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
display_pid=
trap '[ -z "$display_pid" ] || kill "$display_pid" 2> /dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A player with 1000 cupcakes who has had the tutorial spin.
player() {  # folder
    mkdir -p "$1"
    "$tool" new "$1/Save.dat" > /dev/null
    "$tool" set "$1/Save.dat" cupcakes=1000 tutoGetNessa=2 > /dev/null
}
field() {  # json key
    python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)[sys.argv[1]]))' "$2" <<<"$1"
}

for device in mouse keys gamepad; do
    data="$work/$device"
    player "$data"
    "$game" --headless --size 1280x720 --seed 3 --data-dir "$data" --scene Loto --inputs "$here/loto_$device.json" \
        --frames 600 --json > "$work/$device.json" 2> "$work/$device.err" || fail "$device: $(tail -5 "$work/$device.err")"
    grep -q '"scene":"Selection"' "$work/$device.json" || fail "$device did not reach the shop: $(cat "$work/$device.json")"
    grep -q '"Vers Scene":"Selection_Tricks"' "$data/analytics.jsonl" || fail "$device: the link did not lead to the tricks"
    dump="$("$tool" dump "$data/Save.dat")"
    [ "$(field "$dump" cupcakes)" = 800 ] || fail "$device: $(field "$dump" cupcakes) cupcakes after a paid trick"
    field "$dump" _unlockedTricks > "$work/$device.tricks"
done
cmp -s "$work/mouse.tricks" "$work/keys.tricks" || fail "keys won another trick than the mouse"
cmp -s "$work/mouse.tricks" "$work/gamepad.tricks" || fail "the gamepad won another trick than the mouse"
grep -q '"BreakDance"' "$work/mouse.tricks" || fail "seed 3 no longer wins BreakDance: $(cat "$work/mouse.tricks")"

# A window (the offscreen driver here, or Xvfb where there is one): the same spin in real time.
data="$work/window"
player "$data"
run_window() {
    "$game" --size 640x480 --seed 3 --data-dir "$data" --scene Loto --inputs "$here/loto_spin.json" --frames 40 \
        --json > "$work/window.json" 2> "$work/window.err"
}
source "$source/tests/support/display.sh"
if own_display "$work"; then
    SDL_VIDEODRIVER=x11 run_window || fail "window: $(tail -5 "$work/window.err")"
else
    run_window || fail "window: $(tail -5 "$work/window.err")"
fi
[ "$(field "$("$tool" dump "$data/Save.dat")" cupcakes)" = 800 ] || fail "the window's spin was not paid"
echo "lottery devices: ok"
