#!/usr/bin/env bash
# A level of world 2 opened through the bundle download, from a file address (as the build's packed
# bundles are) and from bundletool's local server named by the data folder's settings file.
set -euo pipefail
build="$1"
src="$2"
tmp=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/levels/replays"
sed 's/"code": *"M1N1"/"code": "M2N01"/' "$src/content/levels/M1N1.json" > "$tmp/levels/M2N01.json"
cp "$src/content/levels/replays/M1N1.hard.json" "$tmp/levels/replays/M2N01.hard.json"
"$build/bundletool" pack --out "$tmp/server" --name scenesm2m3 "$tmp/levels/M2N01.json" > /dev/null
"$build/bundletool" pack --out "$tmp/server" --name scenesm4m5 > /dev/null
"$build/bundletool" verify "$tmp/server" > /dev/null
"$build/bundletool" list "$tmp/server/vok/622/scenesm2m3" | grep -q '^replays/M2N01.hard.json'

run() {  # data folder, then extra arguments
  local data="$1"
  shift
  # Headless without --frames: until the level is open or the load failed.
  "$build/cupcake-skate" --headless --json --data-dir "$data" "$@"
}

# The file address.
out=$(CUPCAKE_BUNDLES="$tmp/server" run "$tmp/data1" --download-level M2N01)
echo "$out" | grep -q '"scene":"M2N01"' || { echo "file address: $out"; exit 1; }
test -f "$tmp/data1/bundles/622/scenesm2m3/M2N01.json"
test -f "$tmp/data1/bundles/622/scenesm2m3/replays/M2N01.hard.json"

# A level the bundle lacks stays on the loading screen, with the failure logged.
out=$(CUPCAKE_BUNDLES="$tmp/server" run "$tmp/data1" --download-level M2N02)
echo "$out" | grep -q '"scene":"BundleLoad"' || { echo "missing level: $out"; exit 1; }
grep -q 'holds no level "M2N02"' "$tmp/data1/log.txt"

# Plain http to this machine, through the settings file.
"$build/bundletool" serve "$tmp/server" --port 0 > "$tmp/serve.out" &
server_pid=$!
for _ in $(seq 100); do
  grep -q 'Serving' "$tmp/serve.out" 2>/dev/null && break
  sleep 0.05
done
address=$(grep -o 'http://127.0.0.1:[0-9]*' "$tmp/serve.out" | head -1)
mkdir -p "$tmp/data2"
echo "{\"baseAddress\": \"$address\"}" > "$tmp/data2/BundleServer.json"
out=$(CUPCAKE_BUNDLES="$tmp/nowhere" run "$tmp/data2" --download-level M2N01)
echo "$out" | grep -q '"scene":"M2N01"' || { echo "http: $out"; exit 1; }
grep -q 'GET /vok/622/scenesm2m3 200' "$tmp/serve.out"

# The bundles the build packed are where the default address points.
test -f "$build/bundles/vok/622/manifest.json"
"$build/bundletool" verify "$build/bundles" > /dev/null

# Once the levels of world 2 are in content/, the default address opens them with no setting at all.
if "$build/bundletool" list "$build/bundles/vok/622/scenesm2m3" | grep -q '^M2N01.json'; then
  out=$(run "$tmp/data3" --download-level M2N01)
  echo "$out" | grep -q '"scene":"M2N01"' || { echo "default: $out"; exit 1; }
fi
