#!/usr/bin/env bash
# savetool on real files: new, check, set, dump, and its answers to bad files and bad values.
# Arguments: build folder, source folder.
set -euo pipefail
tool="$1/savetool"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" new "$dir/Save.dat" --now 2025-01-31T10:15:00 --lang es
"$tool" check "$dir/Save.dat"
"$tool" new "$dir/Save.dat" 2> "$dir/err" && fail "new replaced an existing save without --force"
grep -q -- "--force" "$dir/err" || fail "new did not say why it refused"

"$tool" set "$dir/Save.dat" modeAutoPush=false maxLevelUnlocked=15 gameMode=easy \
    'levelObjectifs.M1N2=[true,false,true]' '_unlockedHats=["No_hat","christmas_hat"]' \
    minutesPourAd=2025-02-01T08:00:00.5
"$tool" dump "$dir/Save.dat" > "$dir/dump.json"
python3 - "$dir/dump.json" << 'PY'
import json, sys
d = json.load(open(sys.argv[1]))
assert len(d) == 50, len(d)
assert d["modeAutoPush"] is False and d["maxLevelUnlocked"] == 15 and d["gameMode"] == "easy"
assert d["levelObjectifs"]["M1N2"] == [True, False, True] and len(d["levelObjectifs"]) == 35
assert d["_unlockedHats"] == ["No_hat", "christmas_hat"]
assert d["langSelected"] == "es"
assert d["minutesPourAd"]["time"] == "2025-02-01T08:00:00.5000000" and d["minutesPourAd"]["kind"] == "Local"
assert d["minutesPourAdItemChars"]["time"] == "2025-01-31T09:45:00.0000000"
PY

# Bad values change nothing.
before="$(cat "$dir/Save.dat" | md5sum)"
status=0; "$tool" set "$dir/Save.dat" maxLevelUnlocked=15 cupcakes=lots 2> "$dir/err" || status=$?
[ "$status" -eq 2 ] || fail "a bad value gave exit $status"
status=0; "$tool" set "$dir/Save.dat" noSuchMember=1 2> "$dir/err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown member gave exit $status"
[ "$(cat "$dir/Save.dat" | md5sum)" = "$before" ] || fail "a refused set changed the file"

# A damaged file is refused with its reason, and set leaves it alone.
head -c 3000 "$dir/Save.dat" > "$dir/cut.dat"
"$tool" check "$dir/cut.dat" 2> "$dir/err" && fail "check took a cut file"
grep -q "cut.dat: at byte " "$dir/err" || fail "check gave no reason: $(cat "$dir/err")"
"$tool" set "$dir/cut.dat" cupcakes=5 2> /dev/null && fail "set wrote over a damaged file"
[ "$(wc -c < "$dir/cut.dat")" -eq 3000 ] || fail "set changed a damaged file"

# A readable save that breaks the record's rules fails check.
"$tool" set "$dir/Save.dat" 'personalTimeOftheLevel=[0]'
"$tool" check "$dir/Save.dat" 2> "$dir/err" && fail "check took a save with a short level list"
grep -q "personalTimeOftheLevel has 1 entries" "$dir/err" || fail "check gave no reason: $(cat "$dir/err")"

# Values out of range are problems, each named, even in a file whose structure is sound.
"$tool" new "$dir/odd.dat" --now 2025-01-31T10:15:00
"$tool" set "$dir/odd.dat" _heartsCount=-2147483360 maxLevelUnlocked=-1 cupcakes=-3
status=0; "$tool" check "$dir/odd.dat" 2> "$dir/err" || status=$?
[ "$status" -eq 1 ] || fail "check took out-of-range values (exit $status)"
for what in "_heartsCount -2147483360" "maxLevelUnlocked -1" "cupcakes -3"; do
    grep -q "$what" "$dir/err" || fail "check did not name $what: $(cat "$dir/err")"
done
echo "savetool: all good"
