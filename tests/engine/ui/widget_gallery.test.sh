#!/usr/bin/env bash
# The widget gallery drawn headless through the offscreen driver, wide and narrow: a real picture comes out,
# and nothing of the interface complains (no missing sprite, font or face, no shader error).
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in 1280x720 1024x768; do
    png="$work/widgets-$size.png"
    "$build/cupcake-skate" --headless --scene WidgetGallery --size "$size" --screenshot "$png" \
        --data-dir "$work/data-$size" 2> "$work/stderr-$size.txt"
    test -s "$png" || { echo "no screenshot at $size"; exit 1; }
    if grep -E "UI: " "$work/stderr-$size.txt"; then
        echo "the interface complained at $size"
        exit 1
    fi
    if command -v identify > /dev/null; then
        dims="$(identify -format '%wx%h' "$png")"
        [ "$dims" = "$size" ] || { echo "screenshot is $dims, not $size"; exit 1; }
        colours="$(identify -format '%k' "$png")"
        [ "$colours" -gt 2000 ] || { echo "only $colours colours at $size: the gallery did not draw"; exit 1; }
    fi
done
echo "widget gallery drawn"
