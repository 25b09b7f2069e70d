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

# A window (on the offscreen video driver) for three seconds: the menu music must reach the device.
status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/window.raw" \
    timeout -s INT 3 "$build/cupcake-skate" --scene AudioCheck --data-dir "$tmp/data" > "$tmp/log" 2>&1 || status=$?
if [ ! -s "$tmp/window.raw" ]; then
    echo "FAIL: the windowed run wrote no sound (exit $status)"
    cat "$tmp/log"
    exit 1
fi
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$tmp/window.raw" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
if ! awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }'; then
    echo "FAIL: the windowed run was silent (RMS amplitude $rms)"
    cat "$tmp/log"
    exit 1
fi
echo "ok: headless opened no device; the window played sound (RMS amplitude $rms)"
