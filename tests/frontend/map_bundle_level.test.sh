#!/usr/bin/env bash
# Level 16 from the map, as a player reaches it: its button, Play, the download question's yes, and the level
# comes out of the packed bundle through the download, checks and cache. The next start finds it cached.
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$1"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data="$work/data"
mkdir -p "$data"
"$tool" new "$data/Save.dat" > /dev/null
"$tool" set "$data/Save.dat" maxLevelUnlocked=16 _heartsCount=10 _launchedHeartsForFirstTime=true > /dev/null
echo '{"LevelNumber": 16}' > "$data/prefs.json"
cat > "$work/taps.json" <<'JSON'
{ "fps": 50, "events": [
  {"frame": 60, "tap": "MapHolder/levelMap/Boutons_Levels/Slot16/Level16/Level16"},
  {"frame": 90, "tap": "ExtraScreen/Score/Play"},
  {"frame": 120, "tap": "PanelErrorDownloading/Yes"}
] }
JSON
out="$("$game" --headless --data-dir "$data" --scene LevelSelection --inputs "$work/taps.json" --frames 300 --json 2> "$work/err")" ||
    fail "the run failed: $(tail -5 "$work/err")"
grep -q '"level":"M2N01"' <<<"$out" || fail "level 16 did not open: $out"
grep -q "Finished loading scene M2N01" "$data/log.txt" || fail "no load line in the log"
grep -q '"askedToDownloadM2M3Once": *true' <<<"$("$tool" dump "$data/Save.dat")" ||
    fail "the accepted download was not saved"

"$game" --headless --data-dir "$data" --scene LevelSelection --frames 5 > /dev/null 2>&1 || fail "the second start failed"
grep -q "HASCODE  >>>True" "$data/log.txt" || fail "the second start does not find the bundle cached"
