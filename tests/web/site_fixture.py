"""A small release for the site's tests, made in a moment: every kind of
file that a release holds, each a few bytes (or a few hundred kilobytes, for
a size in MiB), with its SHA256SUMS and release notes; signed, with a
throwaway OpenPGP key, an apt folder of the repository's two files for the
users and SHA256SUMS.asc. Site(...) runs the generator on it."""
import hashlib
import os
import subprocess
import sys

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAKE_SITE = os.path.join(SOURCE, "packaging", "site", "make_site.py")
VERSION = "9.8.7"
APT_URL = "https://packages.example/quorvane/apt/"
NOTES = ("## %s - 2030-01-02\n\n- A change, with `code` and\n  a second line.\n"
         "- Another <change> & more.\n" % VERSION)
FILES = {
    "quorvane-%s.tar.gz" % VERSION: b"source",
    "quorvane_%s_amd64.deb" % VERSION: b"amd64" * 300000,
    "quorvane_%s_arm64.deb" % VERSION: b"arm64",
    "quorvane-%s-windows.exe" % VERSION: b"MZ portable",
    "quorvane-%s-setup.exe" % VERSION: b"MZ installer" * 200,
    "quorvane-%s.html" % VERSION: b"<!DOCTYPE html>",
    "quorvane-%s-web.zip" % VERSION: b"PK",
}


def Release(folder, gnupgHome=None, notes=NOTES, version=VERSION):
    """The release in folder/quorvane-VERSION, with these notes (whose
    heading names version), signed when gnupgHome holds a key; with that,
    the apt folder folder/apt. The release's folder and the apt folder
    (None unsigned)."""
    release = os.path.join(folder, "quorvane-" + version)
    os.makedirs(release)
    files = dict(FILES, **{"RELEASE-NOTES.md": notes.encode()})
    for name, data in files.items():
        with open(os.path.join(release, name), "wb") as out:
            out.write(data)
    with open(os.path.join(release, "SHA256SUMS"), "w", encoding="utf-8") as sums:
        for name in sorted(files):
            sums.write("%s  %s\n" % (hashlib.sha256(files[name]).hexdigest(), name))
    if gnupgHome is None:
        return release, None
    environment = dict(os.environ, GNUPGHOME=gnupgHome)
    subprocess.run(["gpg", "--batch", "--yes", "--armor", "--detach-sign", "--output",
                    os.path.join(release, "SHA256SUMS.asc"), os.path.join(release, "SHA256SUMS")],
                   env=environment, check=True, capture_output=True)
    apt = os.path.join(folder, "apt")
    os.makedirs(apt)
    with open(os.path.join(apt, "quorvane.gpg"), "wb") as key:
        key.write(subprocess.run(["gpg", "--batch", "--export"], env=environment, check=True,
                                 capture_output=True).stdout)
    with open(os.path.join(apt, "quorvane.sources"), "w", encoding="utf-8") as sources:
        sources.write("Types: deb\nURIs: %s\nSuites: stable\nComponents: main\n"
                      "Signed-By: /etc/apt/keyrings/quorvane.gpg\n" % APT_URL)
    return release, apt


def MakeKey(gnupgHome):
    """A throwaway signing key in gnupgHome: its fingerprint."""
    os.makedirs(gnupgHome, mode=0o700)
    environment = dict(os.environ, GNUPGHOME=gnupgHome)
    subprocess.run(["gpg", "--batch", "--passphrase", "", "--quick-gen-key",
                    "Quorvane site test <site-test@invalid>", "ed25519", "sign", "1d"],
                   env=environment, check=True, capture_output=True)
    listing = subprocess.run(["gpg", "--with-colons", "--list-secret-keys"], env=environment,
                             check=True, capture_output=True, text=True).stdout
    return next(line.split(":")[9] for line in listing.splitlines() if line.startswith("fpr:"))


def StopAgent(gnupgHome):
    subprocess.run(["gpgconf", "--kill", "all"], env=dict(os.environ, GNUPGHOME=gnupgHome),
                   check=False, capture_output=True)


def Site(release, app, output, headers, apt=None, umask=0o022, environment=None):
    """The generator on these folders: its completed process."""
    command = [sys.executable, MAKE_SITE, release, app, SOURCE, output, headers]
    if apt:
        command.append(apt)
    return subprocess.run(command, capture_output=True, text=True, env=environment,
                          preexec_fn=lambda: os.umask(umask))
