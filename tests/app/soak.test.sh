#!/usr/bin/env bash
# A short soak (the long one is run by hand: scripts/soak 1000): headless runs of the proof replays on the
# save the run before left, with random seeds and clocks and a kill -9 in one run of ten; the save must
# check after every run and memory must not grow. Arguments: the build folder, the source folder.
# A part (CUPCAKE_SHARD=K/N, which ctest runs side by side) is one lane of runs on every N-th replay: two parts
# keep the lanes of 50 runs a slow leak needs to show.
# shards: 2
# cost: 9
set -euo pipefail
if [ -n "${CUPCAKE_SHARD:-}" ]; then
    python3 "$2/scripts/soak" $((${CUPCAKE_SOAK_RUNS:-100} / ${CUPCAKE_SHARD#*/})) --build "$1" --jobs 1 \
        --shard "$CUPCAKE_SHARD"
else
    python3 "$2/scripts/soak" "${CUPCAKE_SOAK_RUNS:-100}" --build "$1" --jobs 2
fi
