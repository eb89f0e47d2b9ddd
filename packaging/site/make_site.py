#!/usr/bin/python3
"""Writes the project's site, the one folder published at the project's
address, from a release and the source it was made from:

  index.html           the project's page: the README's part for users, the
                       link that opens the app, every download of the
                       release with its size and SHA-256, the signing key's
                       fingerprint (or plainly that the release is not
                       signed) and the release notes; no script at all
  images/              the pictures that the page shows, from docs/images
  app/                 the installable web app (dist/web)
  apt/                 the signed apt repository, when there is one
  releases/VERSION/    every file of the release
  _headers             the response headers, for static hosts that read one

and, beside it in HEADERS_FOLDER, the same headers as lines for nginx to
include: site-headers.conf for the page, app-headers.conf for the app.

usage: make_site.py RELEASE_FOLDER APP_FOLDER SOURCE_FOLDER OUTPUT HEADERS_FOLDER [APT_FOLDER]

RELEASE_FOLDER is dist/release/quorvane-VERSION, whose SHA256SUMS must hold
for every file in it; SOURCE_FOLDER holds README.md and docs/images. Every
byte written comes from these: the same inputs give the same site, in any
folder, umask, time zone and locale. OUTPUT and HEADERS_FOLDER are made
anew.
"""
import hashlib
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ui", "web"))
from markdown_text import Html  # noqa: E402
from page_policy import Policy  # noqa: E402
from web_headers import Headers, HeadersRule, NginxLines, PageHead  # noqa: E402

# The project's address, as the README names it: links into the site become
# relative to the page, so that the site works wherever it is published.
SITE_URL = "https://quorvane.github.io/"
# The apt repository's address, as the README's steps name it.
README_APT_URL = SITE_URL + "apt/"
# Where the README's part for users ends.
USERS_END = "\n## Build and test it\n"

# What each file of a release is, by its name, in the order the page lists
# them. A file of no kind here stops the site: the page would not say what
# it is.
KINDS = [
    (r"quorvane-.*-setup\.exe", "Windows: the installer"),
    (r"quorvane-.*-windows\.exe", "Windows: the portable program"),
    (r"quorvane_.*_amd64\.deb", "Debian package for amd64 (PCs)"),
    (r"quorvane_.*_arm64\.deb", "Debian package for arm64 (Raspberry Pi OS, 64-bit)"),
    (r"quorvane-[^-]*\.html", "The page: one file that opens in any browser, offline"),
    (r"quorvane-.*-web\.zip", "The web app's folder, for a web host of your own"),
    (r"quorvane-[^-]*\.tar\.gz", "The source code"),
    (r"RELEASE-NOTES\.md", "The release notes"),
    (r"SHA256SUMS", "The SHA-256 of every other file"),
    (r"SHA256SUMS\.asc", "The OpenPGP signature of SHA256SUMS"),
]


class SiteError(Exception):
    pass


def Sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def Size(count):
    """A size as a reader takes it in, with the exact count of bytes."""
    for unit, factor in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if count >= factor:
            return "%.1f %s (%s bytes)" % (count / factor, unit, format(count, ","))
    return "%s bytes" % format(count, ",")


def Downloads(release):
    """The files of the release as (name, what it is, size, SHA-256), in
    the page's order, after checking each against SHA256SUMS."""
    names = sorted(os.listdir(release))
    sums = {}
    with open(os.path.join(release, "SHA256SUMS"), encoding="utf-8") as listing:
        for line in listing:
            digest, name = line.rstrip("\n").split("  ", 1)
            sums[name] = digest
    unlisted = set(names) - set(sums) - {"SHA256SUMS", "SHA256SUMS.asc"}
    if unlisted:
        raise SiteError("SHA256SUMS lists no sum for %s" % ", ".join(sorted(unlisted)))
    downloads = []
    for pattern, what in KINDS:
        for name in names:
            if re.fullmatch(pattern, name):
                path = os.path.join(release, name)
                digest = Sha256(path)
                if name in sums and sums[name] != digest:
                    raise SiteError("%s does not match its sum in SHA256SUMS" % name)
                downloads.append((name, what, os.path.getsize(path), digest))
    unknown = set(names) - {name for name, _, _, _ in downloads}
    if unknown or set(sums) - set(names):
        raise SiteError("the release holds files of no known kind (%s) or lacks some that "
                        "SHA256SUMS lists (%s)" % (", ".join(sorted(unknown)),
                                                   ", ".join(sorted(set(sums) - set(names)))))
    return downloads


def Fingerprints(keyring):
    """The fingerprints of the primary keys in an OpenPGP keyring, read by
    gpg in a home folder of its own."""
    with tempfile.TemporaryDirectory() as home:
        listing = subprocess.run(["gpg", "--homedir", home, "--batch", "--with-colons",
                                  "--show-keys", keyring], capture_output=True, text=True,
                                 check=True).stdout
    fingerprints = []
    primary = False
    for line in listing.splitlines():
        fields = line.split(":")
        if fields[0] in ("pub", "sub"):
            primary = fields[0] == "pub"
        elif fields[0] == "fpr" and primary:
            fingerprints.append(fields[9])
            primary = False
    if not fingerprints:
        raise SiteError("%s holds no key" % keyring)
    return fingerprints


def AptAddress(apt):
    with open(os.path.join(apt, "quorvane.sources"), encoding="utf-8") as sources:
        match = re.search(r"^URIs: (\S+)$", sources.read(), re.M)
    if not match:
        raise SiteError("the apt repository's quorvane.sources names no URIs")
    return match.group(1)


def PngSize(path):
    with open(path, "rb") as image:
        head = image.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SiteError("%s is no PNG image" % path)
    return struct.unpack(">II", head[16:24])


class Page:
    """The page's parts, converted from Markdown, with the images they show
    collected for the site's images/ folder."""

    def __init__(self, source, aptUrl):
        self.source = source
        self.aptUrl = aptUrl
        self.images = {}  # the site's path of each image, by its source path

    def Link(self, url):
        if url.startswith(SITE_URL):
            path = url[len(SITE_URL):]
            # Without a repository, its key is nowhere on the site.
            if path.startswith("apt/") and not self.aptUrl:
                return None
            return path or "./"
        if url.startswith("#") or re.match(r"[a-z]+:", url):
            return url
        raise SiteError("the link %s leads to no page of the site" % url)

    def Image(self, src):
        path = os.path.normpath(os.path.join(self.source, src))
        if not src.startswith("docs/images/") or not os.path.isfile(path):
            raise SiteError("the image %s is not a file of docs/images" % src)
        self.images[path] = "images/" + os.path.basename(path)
        return (self.images[path],) + PngSize(path)

    def Html(self, text, level=1):
        # The commands name the repository where it is published; links to
        # it stay links into the site, which holds a copy.
        if self.aptUrl:
            text = re.sub(r"^    .*$", lambda line: line.group(0).replace(
                README_APT_URL, self.aptUrl), text, flags=re.M)
        return Html(text, self.Link, self.Image, level)


def UsersPart(readme):
    """The README's part for users: after its title, up to its part for
    developers."""
    with open(readme, encoding="utf-8") as source:
        text = source.read()
    title, _, rest = text.partition("\n")
    if not title.startswith("# ") or USERS_END not in rest:
        raise SiteError("%s has no title or no '%s'" % (readme, USERS_END.strip()))
    return rest[:rest.index(USERS_END)]


def Notes(path):
    """The release notes without their heading, and the heading's version
    and date; a pre-release's heading has no date (None)."""
    with open(path, encoding="utf-8") as notes:
        heading, _, body = notes.read().partition("\n")
    match = re.fullmatch(r"## (\S+)(?: - (\d{4}-\d{2}-\d{2})| \(pre-release\))", heading)
    if not match:
        raise SiteError("%s does not start with '## VERSION - DATE' or '## VERSION "
                        "(pre-release)'" % path)
    return match.group(1), match.group(2), body


def DownloadsHtml(version, downloads):
    items = []
    for name, what, size, digest in downloads:
        items.append(
            '<li><a href="releases/%s/%s" download>%s</a>\n<p>%s. %s.</p>\n'
            '<p class="sum">SHA-256 <code>%s</code></p></li>'
            % (version, name, name, html.escape(what), Size(size), digest))
    return '<ul class="downloads">\n%s\n</ul>' % "\n".join(items)


def SigningHtml(version, signed, fingerprints, aptUrl):
    if not fingerprints:
        return ("<p><strong>This release is not signed.</strong> It has no "
                "<code>SHA256SUMS.asc</code>, and this site holds no apt repository, since apt "
                "rightly refuses an unsigned one: its steps above do not work for this "
                "release. Check a download against <code>SHA256SUMS</code> alone, and install "
                "the Debian package from its file: "
                "<code>sudo apt install ./quorvane_%s_amd64.deb</code>.</p>" % version)
    groups = ["<code>%s</code>" % " ".join(re.findall("....", f)) for f in fingerprints]
    return ("<p>%s signed by the key with the fingerprint</p>\n<p class=\"sum\">%s</p>\n"
            '<p>The key itself: <a href="apt/quorvane.gpg">quorvane.gpg</a>. The apt '
            "repository, at <code>%s</code>, is signed by the same key.</p>"
            % ("<code>SHA256SUMS</code> is" if signed else "The apt repository is",
               "<br>".join(groups), html.escape(aptUrl)))


def IndexHtml(source, version, date, downloads, notes, fingerprints, signed, aptUrl):
    page = Page(source, aptUrl)
    users = page.Html(UsersPart(os.path.join(source, "README.md")))
    notesHtml = page.Html(notes, level=3)
    with open(os.path.join(HERE, "site.css"), encoding="utf-8") as css:
        style = css.read()
    body = "\n".join([
        "<header>",
        "<h1>Quorvane</h1>",
        "<p>%s <a class=\"open\" href=\"app/\">Open Quorvane in your browser</a></p>"
        % ("Version %s, released %s." % (version, date) if date else
           "Pre-release %s, made between two releases." % version),
        "</header>",
        "<main>",
        users,
        '<h2 id="downloads">Downloads of Quorvane %s</h2>' % version,
        DownloadsHtml(version, downloads),
        '<h2 id="signing-key">Signing key</h2>',
        SigningHtml(version, signed, fingerprints, aptUrl),
        '<h2 id="release-notes">What %s brings</h2>' % version,
        notesHtml,
        "</main>",
    ])
    head = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<meta name="version" content="%s">\n'
            '<meta name="description" content="Quorvane: the weapon output of a ship, on '
            'Linux, Windows, in a browser and on a phone">\n'
            "<title>Quorvane</title>\n<style>\n%s</style>\n" % (version, style))
    markup = head + "</head>\n<body>\n" + body + "\n</body>\n</html>\n"
    policy = Policy(markup, ["img-src 'self'"])
    markup = markup.replace(
        "<head>\n", '<head>\n<meta http-equiv="Content-Security-Policy" content="%s">\n'
        % html.escape(policy), 1)
    return markup, page.images


def CopyTree(source, destination):
    """A copy of a folder whose files keep their times (the apt repository's
    are the commit's, which a host sends as Last-Modified) and get the
    modes a release has, whatever the umask."""
    shutil.copytree(source, destination, copy_function=shutil.copy2)
    for folder, subfolders, files in os.walk(destination):
        os.chmod(folder, 0o755)
        for name in files:
            os.chmod(os.path.join(folder, name), 0o644)


def HeadersOf(index):
    head = PageHead()
    with open(index, encoding="utf-8") as page:
        head.feed(page.read())
    if not head.policy:
        raise SiteError("%s carries no policy" % index)
    return Headers(head.policy)


def main():
    if len(sys.argv) not in (6, 7):
        sys.exit(next(p for p in __doc__.split("\n\n") if p.startswith("usage:")))
    release, app, source, output, headersFolder = sys.argv[1:6]
    apt = sys.argv[6] if len(sys.argv) == 7 else None
    os.umask(0o022)
    try:
        version, date, notes = Notes(os.path.join(release, "RELEASE-NOTES.md"))
        if os.path.basename(os.path.normpath(release)) != "quorvane-" + version:
            raise SiteError("%s is not the folder of the release %s that its notes name"
                            % (release, version))
        downloads = Downloads(release)
        signed = os.path.exists(os.path.join(release, "SHA256SUMS.asc"))
        if signed and not apt:
            raise SiteError("the release is signed, but no apt repository with its key is given")
        fingerprints = Fingerprints(os.path.join(apt, "quorvane.gpg")) if apt else []
        aptUrl = AptAddress(apt) if apt else None
        markup, images = IndexHtml(source, version, date, downloads, notes, fingerprints,
                                   signed, aptUrl)
    except SiteError as error:
        sys.exit("make_site.py: %s" % error)

    for folder in (output, headersFolder):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    with open(os.path.join(output, "index.html"), "w", encoding="utf-8") as out:
        out.write(markup)
    os.makedirs(os.path.join(output, "images"))
    for path, name in sorted(images.items()):
        shutil.copyfile(path, os.path.join(output, name))
    CopyTree(app, os.path.join(output, "app"))
    if apt:
        CopyTree(apt, os.path.join(output, "apt"))
    CopyTree(release, os.path.join(output, "releases", version))

    siteHeaders = HeadersOf(os.path.join(output, "index.html"))
    appHeaders = HeadersOf(os.path.join(output, "app", "index.html"))
    with open(os.path.join(output, "_headers"), "w", encoding="utf-8") as out:
        out.write("# The response headers of Quorvane's site, version %s: the page's and the\n"
                  "# app's policies carry the hashes of this build's pages. The site stands at\n"
                  "# the host's root; the rules do not overlap, since hosts join the values of\n"
                  "# several rules that match one file.\n" % version)
        for path in ("/", "/index.html"):
            out.write(HeadersRule(path, siteHeaders))
        out.write(HeadersRule("/app/*", appHeaders))
    for name, headers, what in (("site-headers.conf", siteHeaders, "page, index.html"),
                                ("app-headers.conf", appHeaders, "app, app/")):
        with open(os.path.join(headersFolder, name), "w", encoding="utf-8") as out:
            out.write("# The response headers of Quorvane's site, version %s, for its %s;\n"
                      "# its policy carries the hashes of this build's page. Include this file\n"
                      "# in each location block that serves it.\n" % (version, what))
            out.write(NginxLines(headers))


if __name__ == "__main__":
    main()
