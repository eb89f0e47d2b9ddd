#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly and without a display: in the
# Wine prefix WINEPREFIX names, else in a fresh private one that is removed
# afterwards.
set -euo pipefail
# shellcheck source=wine-prefix.sh
source "$(dirname "$0")/wine-prefix.sh"
if [[ -z ${WINEPREFIX:-} ]]; then
  prefix=$(mktemp -d)
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
  makeWinePrefix "$prefix" >/dev/null 2>&1
fi
wine "$@"
