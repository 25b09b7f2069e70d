#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo validate (offline). Skipped where a validator is missing
# (scripts/setup installs desktop-file-utils and appstream).
# Arguments: the build folder, the source folder.
set -euo pipefail
source="$2"
id=org.cupcakeskate.CupcakeSkate
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" > /dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
desktop-file-validate "$source/desktop/$id.desktop"
appstreamcli validate --no-net "$source/desktop/$id.metainfo.xml"
