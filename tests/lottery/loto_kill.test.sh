#!/usr/bin/env bash
# Killed during the wheel's seven seconds, the game keeps both the payment and the prize: a handful of runs in a
# window (real time), each killed at a random moment of its spin, the save read back each time.
# Arguments: the build folder, the source folder.
# shards: 5
# cost: 6
set -euo pipefail
build="$1"
source="$2"
here="$source/tests/lottery"
game="$build/cupcake-skate"
tool="$build/savetool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every run's whole seconds before its kill, drawn before any run so that a part (CUPCAKE_SHARD=K/N: every N-th
# run from the K-th, which ctest runs side by side) waits as long as the whole test would; the hundredths are
# drawn in a subshell, which bash seeds anew, so they change from run to run.
RANDOM=19
for run in 1 2 3 4 5; do
    seconds[run]=$((RANDOM % 5))
done
source "$2/tests/support/shard.sh"
for run in 1 2 3 4 5; do
    in_shard "$run" || continue
    data="$work/run$run"
    mkdir -p "$data"
    "$tool" new "$data/Save.dat" > /dev/null
    "$tool" set "$data/Save.dat" cupcakes=1000 tutoGetNessa=2 > /dev/null
    # A small window at low priority, 30 frames a second (the wheel turns by the clock, not by frames): other
    # tests run beside it.
    nice -n 10 "$game" --size 160x120 --max-fps 30 --seed "$run" --data-dir "$data" --scene Loto \
        --inputs "$here/loto_spin.json" --frames 1000000 > /dev/null 2>&1 &
    pid=$!
    # The draw's save is the second of the run (start-up saves once). Up to two minutes: a loaded machine
    # starts a low-priority window slowly.
    saves() { local n; n="$(grep -c 'DOING THIS SAVE' "$data/log.txt" 2> /dev/null)" || true; echo "${n:-0}"; }
    start=$SECONDS
    while [ "$(saves)" -lt 2 ] && [ $((SECONDS - start)) -lt 120 ] && kill -0 "$pid" 2> /dev/null; do
        sleep 0.025
    done
    [ "$(saves)" -ge 2 ] || { kill -9 "$pid" 2> /dev/null; fail "run $run never drew"; }
    sleep "$(printf '0.%02d' $((RANDOM % 100)))"
    sleep "${seconds[run]}"
    kill -0 "$pid" 2> /dev/null || fail "run $run ended before its kill"
    kill -9 "$pid"
    wait "$pid" 2> /dev/null || true
    "$tool" check "$data/Save.dat" > /dev/null || fail "run $run: the save is broken"
    "$tool" dump "$data/Save.dat" | python3 -c '
import json, sys
d = json.load(sys.stdin)
items = sum(len(d[k]) for k in ("_unlockedCharacters", "_unlockedHats", "_unlockedSkates", "_unlockedTricks"))
won = d["cupcakes"] - 800
if not ((won == 0 and items == 6) or (won in (25, 50, 100, 150) and items == 5)):
    sys.exit("cupcakes %d, %d items unlocked" % (d["cupcakes"], items))
' || fail "run $run lost its spin"
done
echo "lottery kill: ok (runs of part ${CUPCAKE_SHARD:-1/1})"
