#!/usr/bin/env bash
# The program is one .exe that needs nothing but Windows' own libraries: its
# import table names only system DLLs and the C run-time.
set -euo pipefail
program=${1:?usage: imports_test.sh PATH_TO_QUORVANE_EXE}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[[ -n $imports ]] || { echo "FAIL: no import table in $program" >&2; exit 1; }
allowed='^(kernel32|user32|gdi32|advapi32|uxtheme|comctl32|oleacc|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
unexpected=$(grep -Ev "$allowed" <<<"$imports" || true)
if [[ -n $unexpected ]]; then
  echo "FAIL: $program imports libraries that are not Windows' own:" $unexpected >&2
  exit 1
fi
echo "PASS: imports only" $imports
