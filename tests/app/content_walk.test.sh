#!/usr/bin/env bash
# Missing content: each file of the game's content removed in turn, from a copy that $CUPCAKE_CONTENT points
# at. The game must log what it lacks, draw or play a placeholder and go on: a level run (drawn, or in a
# window with a sound device for a sound recipe) and the map, with no crash and the player's progress kept
# whole. A file those runs never read changes nothing, which is noted. CI walks a sample;
# CUPCAKE_CONTENT_WALK=all walks every file (two minutes or so). Arguments: the build folder, the source
# folder. CUPCAKE_SHARD=K/N walks every N-th of those files from the K-th (ctest runs the parts side by side).
# shards: 3
# cost: 10
# processors: 3
set -euo pipefail
build="$1"
source="$2"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
export SDL_VIDEODRIVER=offscreen
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the game reads: everything in content/ but the documentation and the proof replays (test inputs).
mapfile -t files < <(cd "$source/content" && find . -type f ! -name '*.md' ! -path './levels/replays/*' |
                     sed 's|^\./||' | sort)
if [ "${CUPCAKE_CONTENT_WALK:-sample}" != all ]; then
    # One of each kind of file, and a few more picked by the day, so that CI sees the whole content in time.
    seed="${CUPCAKE_CONTENT_SEED:-$(date +%j)}"
    mapfile -t files < <(printf '%s\n' "${files[@]}" | python3 -c '
import random, sys
files = sys.stdin.read().split()
rng = random.Random(int(sys.argv[1]))
kinds = {}
for f in files:
    kinds.setdefault(f.rsplit("/", 1)[0] + "." + f.rsplit(".", 1)[-1], []).append(f)
pick = {rng.choice(group) for group in kinds.values()}
pick |= set(rng.sample(files, min(6, len(files))))
print("\n".join(sorted(pick)))' "$seed")
    echo "content walk: ${#files[@]} files (seed $seed; CUPCAKE_CONTENT_WALK=all for every file)"
fi

if [ -n "${CUPCAKE_SHARD:-}" ]; then
    shard_k="${CUPCAKE_SHARD%/*}" shard_n="${CUPCAKE_SHARD#*/}"
    mapfile -t files < <(printf '%s\n' "${files[@]}" | awk -v k="$shard_k" -v n="$shard_n" '(NR - 1) % n == k - 1')
    echo "content walk: part $CUPCAKE_SHARD, ${#files[@]} of those files"
fi

"$tool" new "$work/start.dat" --now 2026-01-01T12:00:00 > /dev/null
"$tool" set "$work/start.dat" cupcakes=500 maxLevelUnlocked=5 'levelObjectifs.M1N2=[true,true,true]'

# The runs of one case; their warnings and errors, with the case's own folder taken out, go to "said".
play() {
    local case="$1" file="$2" status=0
    local run=(env CUPCAKE_CONTENT="$case/content" "$game" --data-dir "$case/data" --size 320x180)
    # Without one of its pictures the atlas is another one: it goes in the case's data folder, not in a cache
    # the test run shares.
    [[ "$file" != sprites/* ]] || run=(env CUPCAKE_SPRITE_CACHE= "${run[@]:1}")
    local level=(--level M1N1 --inputs "$source/content/levels/replays/M1N1.hard.json")
    if [[ "$file" == levels/*.json ]]; then
        # Without its file a level is not offered: asking for it is refused with a message.
        local code; code="$(basename "$file" .json)"
        "${run[@]}" --headless --level "$code" --frames 30 > /dev/null 2> "$case/err" || status=$?
        [ "$status" -le 2 ] || { echo "--level $code ended with $status"; return 1; }
        grep -q "$code" "$case/err" || { echo "no word of the missing level"; return 1; }
    elif [[ "$file" == audio/* ]]; then
        # Sound is made only where there is a device to play it: a window, on SDL's dummy sound driver. The
        # level waits at its start menu all the while (the timeline's first key comes later), making its
        # sound; 20 frames a second draw it as well as 60.
        SDL_AUDIODRIVER=dummy timeout -s INT 4 "${run[@]}" "${level[@]}" --max-fps 20 > /dev/null 2> "$case/err" ||
            status=$?
        [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || { echo "the level in a window ended with $status"; return 1; }
    else
        "${run[@]}" --headless "${level[@]}" --frames 450 --screenshot "$case/level.png" > /dev/null \
            2> "$case/err" || { echo "the level run ended with $?: $(tail -1 "$case/err")"; return 1; }
    fi
    "${run[@]}" --headless --scene LevelSelection --frames 30 --screenshot "$case/map.png" > /dev/null \
        2>> "$case/err" || { echo "the map ended with $?: $(tail -1 "$case/err")"; return 1; }
    { grep -E '^(warning|error): ' "$case/err" || true; } | sed "s|$case|CASE|g" | sort -u > "$case/said"
}

walk_one() {
    local file="${1#-}" case
    # Named apart from the file, so that a path in the log never reads as word of it.
    case="$(mktemp -d "$work/case.XXXXXX")"
    mkdir -p "$case/data"
    cp -r "$source/content" "$case/content"
    [ -z "$file" ] || rm "$case/content/$file"
    cp "$work/start.dat" "$case/data/Save.dat"
    local problem
    problem="$(play "$case" "$file")" || { echo "FAULT $file: $problem"; return 0; }
    "$tool" check "$case/data/Save.dat" 2> "$case/check" || { echo "FAULT $file: $(cat "$case/check")"; return 0; }
    python3 - "$("$tool" dump "$case/data/Save.dat")" << 'PY' || { echo "FAULT $file: progress lost"; return 0; }
import json, sys
s = json.loads(sys.argv[1])
assert s["cupcakes"] >= 500 and s["maxLevelUnlocked"] >= 5 and s["levelObjectifs"]["M1N2"] == [True] * 3, s
PY
    # What the runs said, kept to be compared with the whole content's once every case has run.
    cp "$case/said" "$work/said/case=${file//\//%}"
    rm -rf "$case"
}
export -f play walk_one
export work source game tool

# The whole content ("-": no file taken out) is walked beside the files (by the first part only: its runs
# are the same in every part), then each file's runs are compared with what it said. The other parts compare
# with silence, which is what the whole content's runs say.
mkdir -p "$work/said"
whole=-
[ "${shard_k:-1}" = 1 ] || { whole=; : > "$work/said/case="; }
printf '%s\n' $whole "${files[@]}" | xargs -P "${CUPCAKE_CONTENT_JOBS:-3}" -I{} bash -c 'walk_one "$@"' _ {} \
    > "$work/report"
if grep -q '^FAULT : ' "$work/report"; then fail "the runs fail with the whole content: $(grep '^FAULT : ' "$work/report")"; fi
[ -f "$work/said/case=" ] || fail "the runs with the whole content were not walked"
for file in "${files[@]}"; do
    said="$work/said/case=${file//\//%}"
    if [[ "$file" != levels/* ]] && [ -f "$said" ] && [ -z "$(comm -23 "$said" "$work/said/case=")" ]; then
        echo "note $file: not read by these runs"
    fi
done
if grep -q '^FAULT' "$work/report"; then fail "$(grep '^FAULT' "$work/report")"; fi
echo "content walk: ${#files[@]} files missing in turn, the game went on every time"
