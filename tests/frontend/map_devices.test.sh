#!/usr/bin/env bash
# The level map with the keys only and with a gamepad only: along the levels, the options opened and closed
# (the push mode switched there), back to the levels, one to the left, its panel, and play. Both devices
# end in M1N2 with manual pushing saved.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/frontend"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for device in keys gamepad; do
    data="$work/$device"
    mkdir -p "$data"
    "$build/savetool" new "$data/Save.dat" > /dev/null
    "$build/savetool" set "$data/Save.dat" maxLevelUnlocked=3 _launchedHeartsForFirstTime=true _heartsCount=10 \
        > /dev/null
    out="$("$build/cupcake-skate" --headless --data-dir "$data" --scene LevelSelection --frames 380 --json \
            --inputs "$here/map_$device.json" 2> "$work/$device.err")"
    python3 - "$out" "$device" <<'PY' || { echo "$device: $(tail -5 "$work/$device.err")"; exit 1; }
import json, sys
r = json.loads(sys.argv[1])
assert r["scene"] == "M1N2", (sys.argv[2], r)
PY
    "$build/savetool" dump "$data/Save.dat" | grep -q '"modeAutoPush": false' \
        || { echo "$device: the push mode was not switched"; exit 1; }
done
echo "keys and gamepad play the map"
