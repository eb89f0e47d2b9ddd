#!/usr/bin/python3
"""The version of a source tree, which every file built from it carries.

CMakeLists.txt gives the release, three numbers in project(). Between two
releases the tree is the next release's pre-release, which CMakeLists.txt
marks with the line set(QUORVANE_PRE_RELEASE ON); the release's own commit
drops it. A pre-release is named after its commit, so that one version
names one set of bytes:

    1.2.0~pre.20261218121500.g64ec14a1b2c3

the release it leads to, the commit's time (UTC) and the first 12 digits
of its id. "~" sorts it below 1.2.0 and above 1.1.0 where dpkg compares
versions, and a later commit's pre-release above an earlier one's.

The commit is read from git, or in a source archive made by git archive
from cmake/commit.txt, which git fills in (export-subst in .gitattributes).

A release tree refuses to name a version that RELEASES records from another
commit, and a pre-release one of a release that RELEASES records: either
would give new files the published release's name, or sort them below it.

usage: version.py SOURCE_FOLDER

prints one "NAME VALUE" a line:
    version      the version, as above
    release      the release it is, or the one it leads to
    pre-release  yes or no
    time         the commit's time in seconds since 1970, when it is known
    windows      the four numbers of Windows' version resources, dotted
    watch        a file of git's whose change means another commit is checked
                 out (none in a source archive); one line each
and ends in a message and exit status 1 where it cannot name the tree.
"""
import datetime
import os
import re
import subprocess
import sys

RELEASE = r"(\d+)\.(\d+)\.(\d+)"
PRE_RELEASE = RELEASE + r"~pre\.(\d{14})\.g([0-9a-f]{12})"
MARKER = "set(QUORVANE_PRE_RELEASE ON)"
# What cmake/commit.txt holds before git archive fills it in.
UNFILLED = "$Format:"
# Windows' version numbers are 16 bits each.
WINDOWS_MAX = 0xFFFF
# The fourth number of a pre-release counts days from here.
DAY_ZERO = datetime.date(2000, 1, 1)


class VersionError(Exception):
    pass


def VersionKey(version):
    """Orders releases (dotted numbers) and pre-releases: a pre-release below
    its release and above every release before it, pre-releases of one
    release by their commit's time."""
    pre = re.fullmatch(PRE_RELEASE, version)
    if pre:
        return tuple(int(n) for n in pre.group(1, 2, 3)), 0, pre.group(4)
    if re.fullmatch(r"\d+(\.\d+)*", version):
        return tuple(int(n) for n in version.split(".")), 1, ""
    raise VersionError(f"'{version}' is neither a release nor a pre-release version")


def WindowsNumbers(version):
    """The four numbers of Windows' version resources. A release is a.b.c.0,
    as every published one is. A pre-release must sort between the release
    before it and its own, with the fourth number of a release being 0: it
    takes the three numbers just below its release's (1.2.0 -> 1.1.65535,
    1.2.1 -> 1.2.0, 2.0.0 -> 1.65535.65535) and, as the fourth, its commit's
    day counted from 2000-01-01, so that it sorts above every release
    before its own and later days' pre-releases above earlier ones'."""
    pre = re.fullmatch(PRE_RELEASE, version)
    release = re.fullmatch(RELEASE, version)
    if release:
        numbers = [int(n) for n in release.groups()]
        if max(numbers) > WINDOWS_MAX:
            raise VersionError(f"{version} does not fit Windows' 16-bit version numbers")
        return (*numbers, 0)
    if not pre:
        raise VersionError(f"'{version}' is neither a release nor a pre-release version")
    numbers = list(WindowsNumbers(".".join(pre.group(1, 2, 3)))[:3])
    # One step below, borrowing from the number before as a subtraction does.
    place = 2
    while place >= 0 and numbers[place] == 0:
        numbers[place] = WINDOWS_MAX
        place -= 1
    if place < 0:
        raise VersionError(f"{version}: no Windows version sorts below 0.0.0")
    numbers[place] -= 1
    day = (datetime.datetime.strptime(pre.group(4), "%Y%m%d%H%M%S").date() - DAY_ZERO).days
    if not 1 <= day <= WINDOWS_MAX:
        raise VersionError(f"{version}: its day does not fit Windows' version numbers")
    return (*numbers, day)


def ReadCMakeLists(source):
    """The release CMakeLists.txt names and whether it marks a pre-release."""
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as file:
        text = file.read()
    match = re.search(r"^project\(Quorvane VERSION (\S+)", text, re.MULTILINE)
    if not match or not re.fullmatch(RELEASE, match.group(1)):
        raise VersionError("CMakeLists.txt's project() names no version of three numbers")
    marked = re.search(r"^" + re.escape(MARKER) + r"\s*$", text, re.MULTILINE)
    return match.group(1), marked is not None


def Git(source, *arguments):
    return subprocess.run(["git", "-C", source, *arguments], check=True, capture_output=True,
                          text=True).stdout.strip()


def GitCommit(source):
    """The commit checked out where source is the top of a git work tree, with
    the files whose change means another one is: (commit id, commit time,
    files), or None."""
    try:
        top = Git(source, "rev-parse", "--show-toplevel")
        if os.path.realpath(top) != os.path.realpath(source):
            return None
        commit, time = Git(source, "log", "-1", "--format=%H %ct").split()
        watch = [Git(source, "rev-parse", "--path-format=absolute", "--git-path", "HEAD")]
        branch = subprocess.run(["git", "-C", source, "symbolic-ref", "-q", "HEAD"],
                                capture_output=True, text=True).stdout.strip()
        if branch:
            # A commit writes the branch's own file; where the branch is
            # packed there is none yet, and its folder changes when it comes.
            ref = Git(source, "rev-parse", "--path-format=absolute", "--git-path", branch)
            watch.append(ref if os.path.exists(ref) else os.path.dirname(ref))
            packed = Git(source, "rev-parse", "--path-format=absolute", "--git-path", "packed-refs")
            if os.path.exists(packed):
                watch.append(packed)
    except (OSError, subprocess.CalledProcessError):
        return None
    return commit, int(time), watch


def Commit(source):
    """(commit id, commit time, files to watch) of the tree, or None when it
    cannot be known. A source archive's filled-in cmake/commit.txt comes
    first: such a tree may lie inside another repository."""
    try:
        with open(os.path.join(source, "cmake", "commit.txt"), encoding="utf-8") as file:
            text = file.read().strip()
    except OSError:
        text = UNFILLED
    if not text.startswith(UNFILLED):
        match = re.fullmatch(r"([0-9a-f]{40}) (\d+)", text)
        if not match:
            raise VersionError(f"cmake/commit.txt holds '{text}', not a commit id and time")
        return match.group(1), int(match.group(2)), []
    return GitCommit(source)


def Recorded(source):
    """The releases RELEASES records, each version with its commit, as
    releases.py reads them."""
    listing = subprocess.run(
        [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "releases.py"),
         os.path.join(source, "RELEASES"), "list"], capture_output=True, text=True)
    if listing.returncode != 0:
        raise VersionError(listing.stderr.strip())
    return dict(line.split() for line in listing.stdout.splitlines())


def Describe(source):
    """The fields version.py prints, as (name, value) pairs."""
    release, preRelease = ReadCMakeLists(source)
    WindowsNumbers(release)
    commit = Commit(source)
    recorded = Recorded(source)
    if preRelease:
        if release in recorded:
            raise VersionError(
                f"CMakeLists.txt marks the tree a pre-release of {release}, which RELEASES records"
                f" as published from {recorded[release]}: set the next version in project()")
        if commit is None:
            raise VersionError(
                "a pre-release is named after its commit, but this tree is neither a git work"
                " tree (with git installed) nor a source archive made by git archive"
                " (cmake/commit.txt is not filled in)")
    elif release in recorded and (commit is None or commit[0] != recorded[release]):
        raise VersionError(
            f"CMakeLists.txt names the release {release}, which RELEASES records from"
            f" {recorded[release]}, not from this tree's commit"
            f" {commit[0] if commit else '(unknown)'}: a tree after a release is the next"
            f" version's pre-release; set it in project() with {MARKER} below it")
    version = release
    fields = []
    if commit is not None:
        time = datetime.datetime.fromtimestamp(commit[1], datetime.timezone.utc)
        if preRelease:
            version = f"{release}~pre.{time:%Y%m%d%H%M%S}.g{commit[0][:12]}"
        fields.append(("time", str(commit[1])))
    fields = [("version", version), ("release", release),
              ("pre-release", "yes" if preRelease else "no"), *fields,
              ("windows", ".".join(str(n) for n in WindowsNumbers(version)))]
    fields += [("watch", path) for path in (commit[2] if commit else [])]
    return fields


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    try:
        for name, value in Describe(sys.argv[1]):
            print(name, value)
    except (VersionError, OSError) as error:
        print(f"version.py: {error}", file=sys.stderr)
        sys.exit(1)
