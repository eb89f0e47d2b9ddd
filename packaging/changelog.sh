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
# With --unreleased PRE_RELEASE TIME after CHANGELOG, the "Unreleased" section
# is the pre-release PRE_RELEASE, made at its commit's TIME (as date -d reads
# it: @SECONDS), above the others: its date is that time's day (UTC), its
# notes are headed as a pre-release, its AppStream <release> is of the type
# "development", which claims no release, and its Debian changelog entry
# carries the time itself, after the last release's day.
#
# Fails when VERSION has no section, so that no version is built or released
# without saying what it brings.
set -euo pipefail

usage='usage: changelog.sh CHANGELOG [--unreleased PRE_RELEASE TIME] date|notes|debian|metainfo ...'
changelog=${1:?$usage}
shift
preRelease=
if [[ ${1:-} == --unreleased ]]; then
  preRelease=${2:?$usage}
  preReleaseTime=${3:?$usage}
  shift 3
fi
command=${1:?$usage}
shift
headingPattern='^## ([0-9][0-9A-Za-z.~+-]*) - ([0-9]{4}-[0-9]{2}-[0-9]{2})$'

# The versions with their dates, one "VERSION DATE" a line, newest first.
versions() {
  local line
  while IFS= read -r line; do
    if [[ $line =~ $headingPattern ]]; then
      echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    elif [[ $line == '## Unreleased' ]]; then
      [[ -z $preRelease ]] || echo "$preRelease $(date -u -d "$preReleaseTime" +%F)"
    elif [[ $line == '## '* ]]; then
      echo "changelog.sh: a version's heading is '## VERSION - YYYY-MM-DD', not '$line'" >&2
      return 1
    fi
  done <"$changelog"
}

# The body of VERSION's section: the lines after its heading up to the next
# one, without the blank lines around them. A version's heading begins with
# "## VERSION - ", the pre-release's is "## Unreleased".
body() {
  local heading="## $1 - " exact=0
  if [[ $1 == "$preRelease" ]]; then
    heading='## Unreleased'
    exact=1
  fi
  awk -v heading="$heading" -v exact=$exact '
    index($0, "## ") == 1 { inside = exact ? $0 == heading : index($0, heading) == 1; next }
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
    if [[ $version == "$preRelease" ]]; then
      echo "changelog.sh: $changelog has no section '## Unreleased' of the changes the pre-release $version brings" >&2
    else
      echo "changelog.sh: $changelog has no section '## $version - YYYY-MM-DD'" >&2
    fi
    return 1
  fi
  echo "$entry"
}

case $command in
  date)
    dateOf "${1:?$usage}"
    ;;
  notes)
    version=${1:?$usage}
    date=$(dateOf "$version")
    if [[ $version == "$preRelease" ]]; then
      echo "## $version (pre-release)"
    else
      echo "## $version - $date"
    fi
    echo
    body "$version"
    ;;
  debian)
    package=${1:?$usage}
    maintainer=${2:?$usage}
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
      # The release's day at midnight UTC, a pre-release's commit's time, in
      # the form Debian asks for.
      [[ $version != "$preRelease" ]] || date=$preReleaseTime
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
      type=
      [[ $version != "$preRelease" ]] || type=' type="development"'
      echo "    <release version=\"$version\" date=\"$date\"$type/>"
    done <<<"$entries"
    ;;
  *)
    echo "changelog.sh: unknown command '$command'" >&2
    exit 2
    ;;
esac
