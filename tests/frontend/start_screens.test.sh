#!/usr/bin/env bash
# The start-up screens drawn headless at 16:9 and 4:3, in English and in Arabic: the makers' screen, the
# partner's logo (German devices only), the game's logo and the language chooser (with the keys' hand). A real
# picture comes out of each and the interface complains of nothing. CUPCAKE_SHOTS=DIR keeps the pictures.
# Arguments: the build folder, the source folder.
# shards: 3
# cost: 10
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keep="${CUPCAKE_SHOTS:-}"

# A returning player's save in Arabic: the logos then play in the saved language (an Arabic device alone
# gives English).
"$build/savetool" new "$work/arabic.dat" > /dev/null
"$build/savetool" set "$work/arabic.dat" maxLevelUnlocked=2 langSelected=ar > /dev/null
cat > "$work/down.json" <<'JSON'
{ "fps": 60, "events": [ {"frame": 5, "key": "downArrow", "down": true}, {"frame": 6, "key": "downArrow", "down": false} ] }
JSON

# CUPCAKE_SHARD=K/N draws every N-th screen from the K-th (ctest runs the parts side by side); unset, all.
shard="${CUPCAKE_SHARD:-1/1}"
shot_number=0
shoot() {  # name size lang(en, de, or ar for the Arabic save) arguments...
    local name="$1" size="$2" lang="$3"
    shift 3
    shot_number=$((shot_number + 1))
    [ $(((shot_number - 1) % ${shard#*/})) -eq $((${shard%/*} - 1)) ] || return 0
    local png="$work/$name-$lang-$size.png" data="$work/data-$name-$lang-$size"
    mkdir -p "$data"
    [ "$lang" != ar ] || cp "$work/arabic.dat" "$data/Save.dat"
    "$build/cupcake-skate" --headless --data-dir "$data" --size "$size" --screenshot "$png" --lang "$lang" "$@" \
        > /dev/null 2> "$work/$name.txt"
    test -s "$png" || { echo "no $name screenshot at $size in $lang"; exit 1; }
    if grep -E "UI: " "$work/$name.txt"; then
        echo "the interface complained on $name at $size in $lang"
        exit 1
    fi
    if command -v identify > /dev/null; then
        [ "$(identify -format '%wx%h' "$png")" = "$size" ] || { echo "$name is not $size"; exit 1; }
        local colours
        colours="$(identify -format '%k' "$png")"
        [ "$colours" -gt 300 ] || { echo "only $colours colours on $name at $size in $lang"; exit 1; }
    fi
    [ -z "$keep" ] || { mkdir -p "$keep"; cp "$png" "$keep/"; }
}

for size in 1280x720 1024x768; do
    shoot makers "$size" en --frames 60
    shoot partner "$size" de --frames 200
    # Two seconds of makers, a second more for the game's logo and most of a second for its springs.
    shoot logo "$size" ar --frames 240
    shoot language "$size" en --scene Language --frames 20
    shoot language-keys "$size" ar --scene Language --frames 20 --inputs "$work/down.json"
done
echo "the start-up screens drawn (part $shard)"
