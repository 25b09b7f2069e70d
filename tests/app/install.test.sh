#!/usr/bin/env bash
# `make install` staged with DESTDIR: the program, its content and bundles, the desktop entry, the metainfo and
# the icon at every hicolor size. The staged program, run from elsewhere with nothing in its environment
# pointing at the checkout, plays M1N1 to the win from the staged files (a level taken out of the stage is
# missing for it).
# Arguments: the build folder, the source folder.
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr > "$work/install.log" || fail "install: $(tail "$work/install.log")"
share="$stage/usr/share"
id=org.cupcakeskate.CupcakeSkate
for f in "$stage/usr/bin/cupcake-skate" "$share/cupcake-skate/content/input/InputControls.json" \
         "$share/cupcake-skate/content/levels/M1N1.json" "$share/applications/$id.desktop" \
         "$share/metainfo/$id.metainfo.xml" "$share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -e "$f" ] || fail "not installed: ${f#"$stage"}"
done
ls "$share/cupcake-skate/bundles/vok" > /dev/null || fail "the packed bundles were not installed"
for size in 16 24 32 48 64 128 256 512; do
    png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    python3 - "$png" "$size" <<'PY' || fail "icon $size: $png"
import struct, sys
data = open(sys.argv[1], "rb").read(32)
assert data[:8] == b"\x89PNG\r\n\x1a\n"
w, h = struct.unpack(">II", data[16:24])
assert w == h == int(sys.argv[2]), (w, h)
PY
done

cd "$work"
run() {  # level -> the result on stdout
    env -u CUPCAKE_CONTENT -u CUPCAKE_BUNDLES HOME="$work/home" XDG_DATA_HOME= \
        "$stage/usr/bin/cupcake-skate" --headless --data-dir "$work/data-$1" --level "$1" \
        --inputs "$source/tests/app/m1n1_keys.json" --json 2> "$work/$1.err"
}
out="$(run M1N1)" || fail "the installed game did not run: $(tail -5 "$work/M1N1.err")"
grep -q '"outcome":"win"' <<<"$out" || fail "the installed game did not win M1N1: $out"
rm "$share/cupcake-skate/content/levels/M1N2.json"
if out="$(run M1N2)"; then fail "M1N2 played though the stage has no M1N2: $out"; fi

echo "install: staged and played"
