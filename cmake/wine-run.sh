#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly and without a display: in the
# Wine prefix WINEPREFIX names, else in a fresh private one that is removed
# afterwards. Wine is told not to look for Mono or Gecko (there is no network).
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [[ -z ${WINEPREFIX:-} ]]; then
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
  wineboot -i >/dev/null 2>&1
fi
wine "$@"
