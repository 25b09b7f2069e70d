#!/usr/bin/env bash
# The engine never includes game code: every #include "..." under engine/ must name engine/ itself.
set -euo pipefail
src="$2"
bad=$(grep -rnE '^\s*#\s*include\s+"' "$src/engine" | grep -vE '#\s*include\s+"engine/' || true)
if [ -n "$bad" ]; then
  echo "engine/ includes something outside engine/:"
  echo "$bad"
  exit 1
fi
