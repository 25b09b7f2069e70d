#!/usr/bin/env bash
# The program's sound: a headless run never opens an audio device, a windowed one plays through it.
# Both runs are offered SDL's disk driver, which writes whatever it is given to a file.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/headless.raw" \
    "$build/cupcake-skate" --headless --scene AudioCheck --frames 240 --data-dir "$tmp/data" > /dev/null 2>&1
if [ -e "$tmp/headless.raw" ]; then
    echo "FAIL: the headless run opened an audio device"
    exit 1
fi

# A window (on the offscreen video driver): the menu music must reach the device. The run goes on until the
# file holds a second of sound loud enough (up to a minute: a busy machine starts slowly and the driver may
# write silence before the music is made), then is stopped.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/window.raw" \
    "$build/cupcake-skate" --scene AudioCheck --data-dir "$tmp/data" > "$tmp/log" 2>&1 &
pid=$!
rms=0
loud() {  # the RMS amplitude of the last second written so far, above 0.02
    local bytes
    bytes=$(stat -c %s "$tmp/window.raw" 2> /dev/null || echo 0)
    [ "$bytes" -ge 176400 ] || return 1
    rms=$(tail -c 176400 "$tmp/window.raw" | sox -t raw -r 44100 -e signed -b 16 -c 2 - -n stat 2>&1 |
          awk '/RMS +amplitude/ {print $3}')
    awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }'
}
for _ in $(seq 600); do
    loud && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
status=0
kill -TERM "$pid" 2> /dev/null || true  # a background job ignores INT
wait "$pid" || status=$?
if [ ! -s "$tmp/window.raw" ]; then
    echo "FAIL: the windowed run wrote no sound (exit $status)"
    cat "$tmp/log"
    exit 1
fi
if ! awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }'; then
    echo "FAIL: the windowed run was silent (RMS amplitude $rms, exit $status)"
    cat "$tmp/log"
    exit 1
fi
echo "ok: headless opened no device; the window played sound (RMS amplitude $rms)"
