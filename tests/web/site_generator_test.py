#!/usr/bin/python3
"""The site's generator (packaging/site/make_site.py) on a small release
(site_fixture) and the web build's app folder: the same bytes from two runs
under another umask, time zone, locale and folder; the page carries each
download with its size and SHA-256, the release notes, the apt steps with
the repository's address and the key's fingerprint, or says plainly that
the release is not signed, and that a pre-release is one; it has no script,
and its policy allows its one style by hash; the headers for static hosts
and nginx are the page's and the app's; a release whose files do not match
SHA256SUMS, or that holds a file of no known kind, is refused.

usage: site_generator_test.py APP_FOLDER
"""
import filecmp
import hashlib
import os
import re
import shutil
import sys
import tempfile
import unittest

import site_fixture

sys.path.insert(0, os.path.join(site_fixture.SOURCE, "ui", "web"))
from page_policy import Hash  # noqa: E402
from web_headers import Headers, PageHead  # noqa: E402

APP = None  # the web build's app folder, from the command line


def ReadPage(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        return page.read()


def SameTrees(first, second):
    """The paths of the files that differ between two folders, or that only
    one holds."""
    comparison = filecmp.dircmp(first, second)
    different = comparison.left_only + comparison.right_only + comparison.funny_files
    _, mismatch, errors = filecmp.cmpfiles(first, second, comparison.common_files, shallow=False)
    different += mismatch + errors
    for folder in comparison.common_dirs:
        different += [os.path.join(folder, path)
                      for path in SameTrees(os.path.join(first, folder),
                                            os.path.join(second, folder))]
    return different


class GeneratorTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quorvane-site-")
        cls.gnupg = os.path.join(cls.folder, "gnupg")
        cls.fingerprint = site_fixture.MakeKey(cls.gnupg)
        cls.signedRelease, cls.apt = site_fixture.Release(os.path.join(cls.folder, "signed"),
                                                          cls.gnupg)
        cls.unsignedRelease, _ = site_fixture.Release(os.path.join(cls.folder, "unsigned"))

    @classmethod
    def tearDownClass(cls):
        site_fixture.StopAgent(cls.gnupg)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def Make(self, release, apt=None, where=None, **options):
        where = where or tempfile.mkdtemp(dir=self.folder)
        site, headers = os.path.join(where, "site"), os.path.join(where, "site-headers")
        done = site_fixture.Site(release, APP, site, headers, apt, **options)
        self.assertEqual(done.returncode, 0, done.stderr)
        return site, headers

    def test_two_runs_give_the_same_bytes(self):
        first = self.Make(self.signedRelease, self.apt)
        deeper = os.path.join(self.folder, "another", "much", "deeper", "place")
        os.makedirs(deeper)
        second = self.Make(self.signedRelease, self.apt, deeper, umask=0o002,
                           environment=dict(os.environ, TZ="LINT-14", LC_ALL="POSIX"))
        for one, other in zip(first, second):
            self.assertEqual(SameTrees(one, other), [])
        for folder, _, files in os.walk(first[0]):
            for name in files:
                self.assertEqual(os.stat(os.path.join(folder, name)).st_mode & 0o777, 0o644)

    def test_the_signed_page(self):
        site, _ = self.Make(self.signedRelease, self.apt)
        page = ReadPage(site)
        for name, data in site_fixture.FILES.items():
            self.assertIn('<a href="releases/%s/%s" download>%s</a>'
                          % (site_fixture.VERSION, name, name), page)
            self.assertIn("SHA-256 <code>%s</code>" % hashlib.sha256(data).hexdigest(), page)
            with open(os.path.join(site, "releases", site_fixture.VERSION, name), "rb") as copy:
                self.assertEqual(copy.read(), data)
        # Sizes a reader takes in, with the count of bytes.
        self.assertIn("1.4 MiB (1,500,000 bytes)", page)
        self.assertIn("2.3 KiB (2,400 bytes)", page)
        self.assertIn("5 bytes", page)
        self.assertIn("SHA256SUMS.asc</a>", page)
        # The fingerprint, in groups of four, and the key.
        self.assertIn(" ".join(re.findall("....", self.fingerprint)), page)
        self.assertIn('<a href="apt/quorvane.gpg">', page)
        self.assertTrue(filecmp.cmp(os.path.join(self.apt, "quorvane.gpg"),
                                    os.path.join(site, "apt", "quorvane.gpg"), shallow=False))
        # The README's steps with the repository's own address.
        self.assertIn(site_fixture.APT_URL + "quorvane.sources", page)
        self.assertNotIn("quorvane.github.io", page)
        # The notes, escaped.
        self.assertIn("<li>A change, with <code>code</code> and a second line.</li>", page)
        self.assertIn("Another &lt;change&gt; &amp; more.", page)
        self.assertIn("Version %s, released 2030-01-02" % site_fixture.VERSION, page)
        # The app and the pictures.
        self.assertEqual(SameTrees(APP, os.path.join(site, "app")), [])
        for image in re.findall(r'<img src="([^"]+)"', page):
            self.assertTrue(os.path.isfile(os.path.join(site, image)), image)
        self.assertIn('href="app/"', page)

    def test_the_unsigned_page_says_so(self):
        site, _ = self.Make(self.unsignedRelease)
        page = ReadPage(site)
        self.assertIn("This release is not signed.", page)
        self.assertIn("quorvane_%s_amd64.deb" % site_fixture.VERSION, page)
        self.assertFalse(os.path.exists(os.path.join(site, "apt")))
        self.assertNotIn("key with the fingerprint", page)
        self.assertNotIn('href="apt/', page)

    def test_a_pre_release_says_so(self):
        version = "9.9.0~pre.20300102030405.gabcdef012345"
        release, _ = site_fixture.Release(tempfile.mkdtemp(dir=self.folder),
                                          notes="## %s (pre-release)\n\n- A change.\n" % version,
                                          version=version)
        page = ReadPage(self.Make(release)[0])
        self.assertIn("Pre-release %s, made between two releases." % version, page)
        self.assertIn("<li>A change.</li>", page)
        self.assertIn('href="releases/%s/SHA256SUMS"' % version, page)

    def test_no_script_and_a_policy_of_hashes(self):
        site, headers = self.Make(self.signedRelease, self.apt)
        page = ReadPage(site)
        self.assertNotIn("<script", page)
        self.assertNotRegex(page, r"<[^>]* (on\w+|style)=")
        head = PageHead()
        head.feed(page)
        (style,) = re.findall(r"<style>(.*?)</style>", page, re.S)
        self.assertIn("script-src 'none';", head.policy)
        self.assertIn("style-src %s;" % Hash(style), head.policy)
        self.assertIn("img-src 'self'", head.policy)
        # The headers: the page's for the page, the app's for the app, in
        # rules that do not overlap.
        appHead = PageHead()
        with open(os.path.join(APP, "index.html"), encoding="utf-8") as app:
            appHead.feed(app.read())
        with open(os.path.join(site, "_headers"), encoding="utf-8") as rules:
            text = rules.read()
        for path, policy in (("/", head.policy), ("/index.html", head.policy),
                             ("/app/*", appHead.policy)):
            rule = "%s\n" % path + "".join("  %s: %s\n" % h for h in Headers(policy))
            self.assertIn(rule, text)
        self.assertNotIn("/*", text.splitlines())
        for name, policy in (("site-headers.conf", head.policy),
                             ("app-headers.conf", appHead.policy)):
            with open(os.path.join(headers, name), encoding="utf-8") as conf:
                lines = [line for line in conf if not line.startswith("#")]
            self.assertEqual(lines, ['add_header %s "%s" always;\n' % h for h in Headers(policy)])

    def test_a_release_that_does_not_hold_is_refused(self):
        cases = {
            "a file changed": ("quorvane-%s.tar.gz" % site_fixture.VERSION, b"other",
                               "does not match its sum"),
            "a file of no kind": ("notes.txt", b"x", "SHA256SUMS lists no sum for notes.txt"),
        }
        for case, (name, data, message) in cases.items():
            with self.subTest(case):
                where = tempfile.mkdtemp(dir=self.folder)
                release = os.path.join(where, os.path.basename(self.unsignedRelease))
                shutil.copytree(self.unsignedRelease, release)
                with open(os.path.join(release, name), "wb") as out:
                    out.write(data)
                done = site_fixture.Site(release, APP, os.path.join(where, "site"),
                                         os.path.join(where, "headers"))
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(where, "site")))
        # A signed release with no key to show.
        done = site_fixture.Site(self.signedRelease, APP, os.path.join(self.folder, "x"),
                                 os.path.join(self.folder, "y"))
        self.assertIn("no apt repository with its key", done.stderr)


if __name__ == "__main__":
    APP = os.path.abspath(sys.argv.pop(1))
    unittest.main()
