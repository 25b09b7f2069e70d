#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo validate (offline), each skipped where its validator is missing
# (scripts/setup installs desktop-file-utils and appstream).
# Arguments: the build folder, the source folder.
set -euo pipefail
source="$2"
id=org.cupcakeskate.CupcakeSkate
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$source/desktop/$id.desktop"
else
    echo "desktop-file-validate not installed: skipped"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$source/desktop/$id.metainfo.xml"
else
    echo "appstreamcli not installed: skipped"
fi
