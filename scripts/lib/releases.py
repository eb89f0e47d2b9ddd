#!/usr/bin/python3
"""Reads and writes RELEASES, the record of every published release: one
paragraph per release, oldest first, in the form of a Debian control file:

    Version: 1.0.0
    Commit: <the full id of the commit it was made from>
    SHA256SUMS:
     <its SHA256SUMS as published, each line indented by one space>

usage:
  releases.py RELEASES list                   each "VERSION COMMIT", oldest first
  releases.py RELEASES commit VERSION         the commit of VERSION
  releases.py RELEASES sums VERSION           the SHA256SUMS of VERSION
  releases.py RELEASES previous VERSION       "VERSION COMMIT" of the newest
                                              release older than VERSION
  releases.py RELEASES entry VERSION COMMIT SHA256SUMS_FILE
                                              the paragraph to add for a new
                                              release

A version that is not on record, or a RELEASES that is not well formed, ends
in a message and exit status 1.
"""
import re
import sys

from version import VersionError, VersionKey as OrderKey

FIELDS = ("Version", "Commit", "SHA256SUMS")


class RecordError(Exception):
    pass


def VersionKey(name):
    """Orders versions as version.py does, a pre-release below its release."""
    try:
        return OrderKey(name)
    except VersionError as error:
        raise RecordError(error) from None


def Read(path):
    """The releases of the record, oldest first: dicts of the three fields,
    the sums as the text of SHA256SUMS."""
    with open(path, encoding="utf-8") as record:
        text = record.read()
    releases = []
    for number, paragraph in enumerate(re.split(r"\n\s*\n", text.strip("\n"))):
        lines = [line for line in paragraph.split("\n") if not line.startswith("#")]
        if not lines:
            continue
        fields = {}
        name = None
        for line in lines:
            if line.startswith(" "):
                if name is None:
                    raise RecordError(f"{path}: a continuation line before any field")
                fields[name] += line[1:] + "\n"
            else:
                name, _, value = line.partition(":")
                if name not in FIELDS or name in fields:
                    raise RecordError(f"{path}: unknown or repeated field '{name}'")
                fields[name] = value.strip() + ("\n" if name == "SHA256SUMS" else "")
        if set(fields) != set(FIELDS):
            raise RecordError(f"{path}: paragraph {number + 1} lacks "
                              + ", ".join(sorted(set(FIELDS) - set(fields))))
        fields["SHA256SUMS"] = fields["SHA256SUMS"].lstrip("\n")
        if not re.fullmatch(r"[0-9a-f]{40}", fields["Commit"]):
            raise RecordError(f"{path}: {fields['Version']}'s commit is not a full commit id")
        if not re.fullmatch(r"([0-9a-f]{64}  \S+\n)+", fields["SHA256SUMS"]):
            raise RecordError(f"{path}: {fields['Version']}'s SHA256SUMS is not sha256sum's output")
        releases.append(fields)
    versions = [VersionKey(release["Version"]) for release in releases]
    if versions != sorted(set(versions)):
        raise RecordError(f"{path}: the releases are not listed once each, oldest first")
    return releases


def Find(releases, version):
    for release in releases:
        if release["Version"] == version:
            return release
    raise RecordError(f"release {version} is not on record")


def Entry(version, commit, sums):
    VersionKey(version)
    lines = [f"Version: {version}", f"Commit: {commit}", "SHA256SUMS:"]
    lines += [" " + line for line in sums.splitlines()]
    return "\n".join(lines) + "\n"


def main(arguments):
    if len(arguments) < 2:
        raise RecordError(__doc__.strip())
    path, command, rest = arguments[0], arguments[1], arguments[2:]
    if command == "entry":
        version, commit, sumsFile = rest
        with open(sumsFile, encoding="utf-8") as sums:
            sys.stdout.write(Entry(version, commit, sums.read()))
        return
    releases = Read(path)
    if command == "list":
        for release in releases:
            print(release["Version"], release["Commit"])
    elif command == "commit":
        print(Find(releases, rest[0])["Commit"])
    elif command == "sums":
        sys.stdout.write(Find(releases, rest[0])["SHA256SUMS"])
    elif command == "previous":
        older = [r for r in releases if VersionKey(r["Version"]) < VersionKey(rest[0])]
        if not older:
            raise RecordError(f"no release older than {rest[0]} is on record")
        print(older[-1]["Version"], older[-1]["Commit"])
    else:
        raise RecordError(f"unknown command '{command}'")


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except (RecordError, ValueError, OSError) as error:
        print(f"releases.py: {error}", file=sys.stderr)
        sys.exit(1)
