#!/usr/bin/env bash
# Reads CHANGELOG.md, whose sections are headed "## VERSION - YYYY-MM-DD",
# newest first, under an optional "## Unreleased" section of the changes that
# no version carries yet, and prints what the build and the release take from
# it:
#
#   changelog.sh CHANGELOG date VERSION     the date of VERSION's release
#   changelog.sh CHANGELOG notes VERSION    VERSION's section, heading and all
#   changelog.sh CHANGELOG debian PACKAGE MAINTAINER
#                                           every version in the form of a
#                                           Debian changelog
#   changelog.sh CHANGELOG metainfo         every version as an AppStream
#                                           <release> element, newest first
#
# Fails when VERSION has no section, so that no version is built or released
# without saying what it brings.
set -euo pipefail

changelog=${1:?usage: changelog.sh CHANGELOG date|notes|debian|metainfo ...}
command=${2:?usage: changelog.sh CHANGELOG date|notes|debian|metainfo ...}
headingPattern='^## ([0-9][0-9A-Za-z.~+-]*) - ([0-9]{4}-[0-9]{2}-[0-9]{2})$'

# The versions with their dates, one "VERSION DATE" a line, newest first.
versions() {
  local line
  while IFS= read -r line; do
    if [[ $line =~ $headingPattern ]]; then
      echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    elif [[ $line == '## Unreleased' ]]; then
      continue
    elif [[ $line == '## '* ]]; then
      echo "changelog.sh: a version's heading is '## VERSION - YYYY-MM-DD', not '$line'" >&2
      return 1
    fi
  done <"$changelog"
}

# The body of VERSION's section: the lines after its heading up to the next
# one, without the blank lines around them.
body() {
  awk -v heading="## $1 - " '
    index($0, "## ") == 1 { inside = index($0, heading) == 1; next }
    inside { lines[++n] = $0 }
    END {
      first = 1; while (first <= n && lines[first] ~ /^[ \t]*$/) first++
      last = n; while (last >= first && lines[last] ~ /^[ \t]*$/) last--
      for (i = first; i <= last; i++) print lines[i]
    }' "$changelog"
}

dateOf() {
  local version=$1 entry
  entry=$(versions | awk -v v="$version" '$1 == v { print $2 }')
  if [[ -z $entry ]]; then
    echo "changelog.sh: $changelog has no section '## $version - YYYY-MM-DD'" >&2
    return 1
  fi
  echo "$entry"
}

case $command in
  date)
    dateOf "${3:?usage: changelog.sh CHANGELOG date VERSION}"
    ;;
  notes)
    version=${3:?usage: changelog.sh CHANGELOG notes VERSION}
    echo "## $version - $(dateOf "$version")"
    echo
    body "$version"
    ;;
  debian)
    package=${3:?usage: changelog.sh CHANGELOG debian PACKAGE MAINTAINER}
    maintainer=${4:?usage: changelog.sh CHANGELOG debian PACKAGE MAINTAINER}
    entries=$(versions)
    [[ -n $entries ]] || {
      echo "changelog.sh: $changelog has no version" >&2
      exit 1
    }
    first=true
    while read -r version date; do
      $first || echo
      first=false
      echo "$package ($version) unstable; urgency=medium"
      echo
      # A list item becomes a change ("  * ") with its continuation lines
      # indented under it; a plain paragraph stays a paragraph.
      body "$version" | awk '
        /^- / { print "  * " substr($0, 3); next }
        /^[ \t]*$/ { print ""; next }
        /^[ \t]/ { sub(/^[ \t]+/, ""); print "    " $0; next }
        { print "  " $0 }'
      echo
      # The release's day at midnight UTC, in the form Debian asks for.
      echo " -- $maintainer  $(LC_ALL=C date -u -R -d "$date")"
    done <<<"$entries"
    ;;
  metainfo)
    entries=$(versions)
    [[ -n $entries ]] || {
      echo "changelog.sh: $changelog has no version" >&2
      exit 1
    }
    while read -r version date; do
      echo "    <release version=\"$version\" date=\"$date\"/>"
    done <<<"$entries"
    ;;
  *)
    echo "changelog.sh: unknown command '$command'" >&2
    exit 2
    ;;
esac
