#!/usr/bin/python3
"""Reads the version back out of every file of a release and checks that each
shows the version the build was made with.

usage: artifact_versions.py RELEASE_FOLDER VERSION RELEASE_DATE

RELEASE_FOLDER is dist/release/quorvane-VERSION as scripts/release.sh writes
it; RELEASE_DATE is the date CHANGELOG.md gives the version, or a
pre-release's commit's day. A pre-release (scripts/lib/version.py) is checked
as one: its "Unreleased" changes, headed and typed as a pre-release, its
source marked as one and filled in with its commit, and its Windows numbers
sorted below its release's. Prints each finding and exits 1 when any file
disagrees.
"""
import gzip
import io
import os
import re
import subprocess
import sys
import tarfile
import zipfile
import xml.etree.ElementTree as ElementTree

import pefile

problems = []
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHANGELOG_SH = os.path.join(SOURCE, "packaging", "changelog.sh")
CHANGELOG = os.path.join(SOURCE, "CHANGELOG.md")
sys.path.insert(0, os.path.join(SOURCE, "scripts", "lib"))
import version as versions  # noqa: E402


def Expect(what, found, expected):
    if found == expected:
        print(f"ok   {what}: {found}")
    else:
        print(f"FAIL {what}: {found!r}, expected {expected!r}")
        problems.append(what)


def PageVersion(text):
    """The content of the page's <meta name="version">, or None."""
    match = re.search(r'<meta name="version" content="([^"]*)">', text)
    return match.group(1) if match else None


def WindowsVersions(path):
    """The version resource's fixed file and product versions and its
    FileVersion and ProductVersion strings."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    fixed = pe.VS_FIXEDFILEINFO[0]

    def Dotted(high, low):
        return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"

    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return {
        "fixed file version": Dotted(fixed.FileVersionMS, fixed.FileVersionLS),
        "fixed product version": Dotted(fixed.ProductVersionMS, fixed.ProductVersionLS),
        "FileVersion": strings.get("FileVersion"),
        "ProductVersion": strings.get("ProductVersion"),
    }


def ManifestVersion(path):
    """The version of the program's own assembly identity in its manifest
    (RT_MANIFEST), or None."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        entry = kind.directory.entries[0].directory.entries[0].data.struct
        root = ElementTree.fromstring(pe.get_data(entry.OffsetToData, entry.Size))
        identity = root.find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
        return identity.get("version") if identity is not None else None
    return None


def PreRelease(version):
    """The pre-release's release and commit prefix, or None for a release."""
    match = re.fullmatch(versions.PRE_RELEASE, version)
    return (".".join(match.group(1, 2, 3)), match.group(5)) if match else None


def ChangelogOptions(version, date):
    return ["--unreleased", version, date] if PreRelease(version) else []


def Deb(path, version, date):
    control = subprocess.run(["dpkg-deb", "-f", path, "Package", "Version"], check=True,
                             capture_output=True, text=True).stdout
    Expect(".deb control", control, f"Package: quorvane\nVersion: {version}\n")
    data = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True,
                          capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        def Member(name):
            return tar.extractfile(f"./usr/share/{name}").read()

        metainfo = ElementTree.fromstring(
            Member("metainfo/io.github.quorvane.Quorvane.metainfo.xml"))
        # Every version of the changelog, newest first, this one at the top.
        # A pre-release claims no release: its entry is a development one.
        releases = [(r.get("version"), r.get("date"), r.get("type"))
                    for r in metainfo.findall("releases/release")]
        Expect("metainfo's newest release", releases[0],
               (version, date, "development" if PreRelease(version) else None))
        history = subprocess.run(["bash", CHANGELOG_SH, CHANGELOG, *ChangelogOptions(version, date),
                                  "metainfo"], check=True, capture_output=True, text=True).stdout
        Expect("metainfo's releases", releases,
               [(v, d, t or None) for v, d, t in re.findall(
                   r'<release version="([^"]*)" date="([^"]*)"(?: type="([^"]*)")?/>', history)])
        changelog = gzip.decompress(Member("doc/quorvane/changelog.gz")).decode()
        Expect("Debian changelog", changelog.splitlines()[0],
               f"quorvane ({version}) unstable; urgency=medium")
        manual = gzip.decompress(Member("man/man1/quorvane.1.gz")).decode()
        title = next(line for line in manual.splitlines() if line.startswith(".TH "))
        Expect("manual page", title, f'.TH QUORVANE 1 "{date}" "Quorvane {version}" "User Commands"')


def main():
    folder, version, date = sys.argv[1:4]
    name = f"quorvane-{version}"
    files = {
        "source": f"{name}.tar.gz",
        "deb": f"quorvane_{version}_amd64.deb",
        "deb-arm64": f"quorvane_{version}_arm64.deb",
        "windows": f"{name}-windows.exe",
        "setup": f"{name}-setup.exe",
        "page": f"{name}.html",
        "web": f"{name}-web.zip",
        "notes": "RELEASE-NOTES.md",
        "sums": "SHA256SUMS",
    }
    path = {key: os.path.join(folder, file) for key, file in files.items()}
    Expect("the release's files", sorted(os.listdir(folder)), sorted(files.values()))

    # The source archive: one folder named after the version, whose
    # CMakeLists.txt holds its release, marked a pre-release where it is
    # one, and whose cmake/commit.txt names the commit a pre-release is
    # named after.
    preRelease = PreRelease(version)
    with tarfile.open(path["source"]) as tar:
        tops = {member.name.split("/")[0] for member in tar.getmembers()}
        Expect("source archive's folder", tops, {name})
        cmakeLists = tar.extractfile(f"{name}/CMakeLists.txt").read().decode()
        match = re.search(r"project\(Quorvane VERSION (\S+)", cmakeLists)
        Expect("source archive's project()", match and match.group(1),
               preRelease[0] if preRelease else version)
        Expect("source archive's pre-release marker",
               re.search(r"^" + re.escape(versions.MARKER) + r"$", cmakeLists, re.MULTILINE)
               is not None, preRelease is not None)
        if preRelease:
            commit = tar.extractfile(f"{name}/cmake/commit.txt").read().decode()
            Expect("source archive's commit", commit[:12], preRelease[1])

    for key in ("deb", "deb-arm64"):
        Deb(path[key], version, date)

    # The program and the installer: their version resources. The
    # installer's Apps & features entry is checked where it is installed,
    # under Wine (tests/win32/installer_test.sh).
    fourParts = ".".join(str(n) for n in versions.WindowsNumbers(version))
    for key in ("windows", "setup"):
        Expect(f"{files[key]} version resource", WindowsVersions(path[key]), {
            "fixed file version": fourParts,
            "fixed product version": fourParts,
            "FileVersion": version,
            "ProductVersion": version,
        })
    # The program's manifest names it with the same four parts; the
    # installer's is the one NSIS writes for its own stub.
    Expect(f"{files['windows']} manifest's assembly version", ManifestVersion(path["windows"]),
           fourParts)

    with open(path["page"], encoding="utf-8") as page:
        Expect("page's meta version", PageVersion(page.read()), version)
    with zipfile.ZipFile(path["web"]) as web:
        Expect("web app's folder", {entry.split("/")[0] for entry in web.namelist()}, {f"{name}-web"})
        index = web.read(f"{name}-web/index.html").decode()
        Expect("web app's meta version", PageVersion(index), version)
        worker = web.read(f"{name}-web/service-worker.js").decode()
        match = re.search(r"const BUILD = '([^']*)'", worker)
        Expect("service worker's cache", match and re.sub(r"-[0-9a-f]+$", "", match.group(1)),
               name)

    with open(path["notes"], encoding="utf-8") as notes:
        Expect("release notes' heading", notes.readline().rstrip("\n"),
               f"## {version} (pre-release)" if preRelease else f"## {version} - {date}")
    with open(path["sums"], encoding="utf-8") as sums:
        listed = sorted(line.split(maxsplit=1)[1].strip() for line in sums)
    Expect("SHA256SUMS lists", listed, sorted(set(files.values()) - {files["sums"]}))

    if problems:
        sys.exit(f"{len(problems)} file(s) disagree: {', '.join(problems)}")


if __name__ == "__main__":
    main()
