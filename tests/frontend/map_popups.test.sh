#!/usr/bin/env bash
# The map's popups through the real program, headless, by mouse, by keys and by gamepad: the hearts, the
# other game's panel, the rating request and the social page's hat, each opened and closed; the hat's
# grown-ups' check is closed unanswered, so the hat is given and no address is opened. A tap on a part of
# the map fails the run if a popup still covers it, so each tap after a close proves the close. Then one
# run in a window (Xvfb where there is one).
# Arguments: the build folder, the source folder.
# shards: 4
# cost: 8
set -euo pipefail
build="$1"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
display_pid=
trap '[ -z "$display_pid" ] || kill "$display_pid" 2> /dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

tap() { echo "{\"frame\": $1, \"tap\": \"$2\"},"; }
key() { echo "{\"frame\": $1, \"key\": \"$2\", \"down\": true}, {\"frame\": $(($1 + 1)), \"key\": \"$2\", \"down\": false},"; }
pad() { echo "{\"frame\": $1, \"gamepad\": \"$2\", \"down\": true}, {\"frame\": $(($1 + 1)), \"gamepad\": \"$2\", \"down\": false},"; }
stick() { echo "{\"frame\": $1, \"gamepad\": \"leftStick\", \"x\": $2, \"y\": $3}, {\"frame\": $(($1 + 1)), \"gamepad\": \"leftStick\", \"x\": 0, \"y\": 0},"; }
timeline() {  # file events...
    local file="$1"
    shift
    { echo '{ "fps": 50, "events": ['; printf '%s\n' "$@" | sed '$ s/,$//'; echo ']}'; } > "$file"
}

timeline "$work/mouse.json" \
    "$(tap 10 MenuButtons/Cupackes/Hearts)" "$(tap 70 HeartsPopup/No)" \
    "$(tap 140 MenuButtons/Links/OtherGame)" "$(tap 170 ZIBBERAD/Back/Close)" \
    "$(tap 200 MenuButtons/Links/SocialPage)" "$(tap 250 PopupChristmas/ButtonFacebook)" \
    "$(tap 290 ParentalGate/Back)" "$(tap 360 MenuButtons/Links/OtherGame)"
# The rating request opens by itself; then up and left to the hat, and on the reloaded map (no hat button
# any more) up and left to the other game.
timeline "$work/keys.json" \
    "$(key 100 escape)" \
    "$(key 130 upArrow)" "$(key 140 leftArrow)" "$(key 150 enter)" "$(key 200 enter)" "$(key 260 escape)" \
    "$(key 330 upArrow)" "$(key 340 leftArrow)" "$(key 350 enter)" "$(key 400 escape)" \
    "$(tap 430 MenuButtons/Links/OtherGame)"
timeline "$work/gamepad.json" \
    "$(pad 100 buttonEast)" \
    "$(stick 130 0 1)" "$(stick 140 -1 0)" "$(pad 150 buttonSouth)" "$(pad 200 buttonSouth)" "$(pad 260 buttonEast)" \
    "$(stick 330 0 1)" "$(stick 340 -1 0)" "$(pad 350 buttonSouth)" "$(pad 400 buttonEast)" \
    "$(tap 430 MenuButtons/Links/OtherGame)"

player() {  # folder level
    mkdir -p "$1"
    "$tool" new "$1/Save.dat" > /dev/null
    "$tool" set "$1/Save.dat" maxLevelUnlocked="$2" _launchedHeartsForFirstTime=true _heartsCount=10 tutoGetNessa=2 \
        > /dev/null
}
check() {  # device folder rating-expected
    local dump
    dump="$("$tool" dump "$2/Save.dat")"
    grep -q '"_likedFacebookPage": true' <<< "$dump" || fail "$1: the social page's hat was not given"
    python3 - "$dump" "$1" "$3" <<'PY' || exit 1
import json, sys
save, device, rated = json.loads(sys.argv[1]), sys.argv[2], sys.argv[3] == "yes"
assert save["_unlockedHats"].count("christmas_hat") == 1, (device, save["_unlockedHats"])
assert save["scriptActualInfoHatSelPath"] == "christmas_hat", (device, save["scriptActualInfoHatSelPath"])
assert save["askedForRating"] == rated, (device, save["askedForRating"])
PY
    ! grep -q "Address not opened" "$work/$1.err" || fail "$1: an address was opened without the check"
}

# CUPCAKE_SHARD=K/N makes every N-th run from the K-th (ctest runs the parts side by side); unset, all four.
source "$2/tests/support/shard.sh"
run_number=0
for device in mouse keys gamepad; do
    run_number=$((run_number + 1))
    in_shard "$run_number" || continue
    data="$work/$device"
    level=3
    [ "$device" = mouse ] || level=7
    player "$data" "$level"
    "$game" --headless --fps 50 --size 1280x720 --data-dir "$data" --scene LevelSelection --inputs "$work/$device.json" \
        --frames 450 --json > "$work/$device.out" 2> "$work/$device.err" || fail "$device: $(tail -5 "$work/$device.err")"
    grep -q '"scene":"LevelSelection"' "$work/$device.out" || fail "$device left the map: $(cat "$work/$device.out")"
    expected=yes
    [ "$device" = mouse ] && expected=no
    check "$device" "$data" "$expected"
done

# In a window: the mouse's run, its frames timed by the wall's clock, which the game's runs twice as fast at
# twice the frames a second: each frame is as long in the game's time as at the display's 60, in half the wait.
if ! in_shard 4; then
    echo "map popups, part ${CUPCAKE_SHARD:-1/1}: ok"
    exit 0
fi
data="$work/window"
player "$data" 3
run_window() {
    "$game" --size 640x480 --max-fps 120 --clock-speed 2 --data-dir "$data" --scene LevelSelection \
        --inputs "$work/mouse.json" --frames 450 --json > "$work/window.out" 2> "$work/window.err"
}
source "$2/tests/support/display.sh"
if own_display "$work"; then
    SDL_VIDEODRIVER=x11 run_window || fail "window: $(tail -5 "$work/window.err")"
else
    run_window || fail "window: $(tail -5 "$work/window.err")"
fi
check window "$data" no
echo "map popups by mouse, keys and gamepad: ok"
