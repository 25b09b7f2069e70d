#!/usr/bin/env bash
# The comfort and access settings with the keys only, a gamepad only and the mouse only: from the map's options
# to the settings screen, both volumes changed, reduced motion and the landing helper switched on, and home
# again. Each device leaves the same settings.json beside the save, and nothing of it in the save.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/progress"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for device in keys gamepad mouse; do
    data="$work/$device"
    mkdir -p "$data"
    "$build/savetool" new "$data/Save.dat" >/dev/null
    "$build/savetool" set "$data/Save.dat" _launchedHeartsForFirstTime=true _heartsCount=10 >/dev/null
    out="$("$build/cupcake-skate" --headless --data-dir "$data" --scene LevelSelection --frames 460 --json \
        --inputs "$here/comfort_$device.json" 2>"$work/$device.err")" \
        || { echo "$device: $(tail -5 "$work/$device.err")"; exit 1; }
    python3 - "$out" "$data/settings.json" "$device" <<'PY'
import json, sys
result, settings, device = json.loads(sys.argv[1]), json.load(open(sys.argv[2])), sys.argv[3]
assert result["scene"] == "LevelSelection", (device, result["scene"])
expected = {"musicVolume": 8, "effectsVolume": 9, "reducedMotion": True, "largerText": False, "landingAssist": True}
assert settings == expected, (device, settings)
PY
    "$build/savetool" check "$data/Save.dat" >/dev/null
done
echo "keys, gamepad and mouse change the comfort settings"
