#!/usr/bin/python3
"""The project's site as a visitor meets it: the generator's site of a small
signed release (site_fixture) with the web build's app, served by an nginx
of the test's own with the location blocks of docs/hosting.md's section on
publishing the site, only their paths filled in.

HostingTest asks nginx over HTTP: it takes the guide's blocks without a
warning; every link and picture of the page answers; each download's bytes
match the SHA-256 that the page and SHA256SUMS give; the page and the app
each get their own headers; the release's files come as downloads.
BrowserTest, in an engine (chromium, firefox or webkit): axe-core finds
nothing, the page never scrolls sideways, its links that stand alone are
44 by 44 pixels or more, every picture loads and no script runs, on a wide
screen and on a phone's (where the engine emulates one); the page's link
opens the app, which installs its worker, calculates, and starts and
calculates again with nginx stopped. A check that the engine or its driver
cannot perform is skipped with its reason (exit status 77 for CTest).

usage: site_test.py APP_FOLDER [ENGINE] TEST_CLASS ...
"""
import hashlib
import html.parser
import http.client
import os
import re
import shutil
import sys
import tempfile
import unittest
import urllib.parse

import app_session
import site_fixture
from accessibility_test import AxeViolations
from browser import Browser, ENGINES, Unsupported
from nginx_server import StartAccepted
from page_test import Main
from site_nginx import GuideNginx

sys.path.insert(0, os.path.join(site_fixture.SOURCE, "ui", "web"))
from web_headers import Headers, PageHead  # noqa: E402

APP = None  # the web build's app folder, from the command line
ENGINE = None
# The narrowest phone that the page is made for: a page that fits it fits any.
PHONES = ((360, 640),)


class Links(html.parser.HTMLParser):
    """The addresses that a page's links and pictures lead to."""

    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attributes):
        names = dict(attributes)
        if tag == "a" and "href" in names:
            self.targets.append(names["href"])
        elif tag == "img":
            self.targets.append(names["src"])


class SiteFixture:
    """The site of the small release, made once for the test's process, and
    an nginx serving it by the guide; Start and Stop around each test."""
    folder = None

    @classmethod
    def Make(cls):
        if cls.folder:
            return
        cls.folder = tempfile.mkdtemp(prefix="quorvane-site-")
        gnupg = os.path.join(cls.folder, "gnupg")
        cls.fingerprint = site_fixture.MakeKey(gnupg)
        try:
            release, apt = site_fixture.Release(os.path.join(cls.folder, "release"), gnupg)
        finally:
            site_fixture.StopAgent(gnupg)
        cls.site = os.path.join(cls.folder, "site")
        cls.headers = os.path.join(cls.folder, "site-headers")
        done = site_fixture.Site(release, APP, cls.site, cls.headers, apt)
        assert done.returncode == 0, done.stderr

    @classmethod
    def Remove(cls):
        if cls.folder:
            shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def Nginx(cls):
        return GuideNginx(cls.site, cls.headers)


def Promised(index):
    head = PageHead()
    with open(index, encoding="utf-8") as page:
        head.feed(page.read())
    return Headers(head.policy)


class HostingTest(unittest.TestCase):

    def setUp(self):
        self.nginx = SiteFixture.Nginx()
        self.address = StartAccepted(self, self.nginx)

    def Get(self, path):
        connection = http.client.HTTPConnection(self.address, timeout=30)
        self.addCleanup(connection.close)
        connection.request("GET", path)
        response = connection.getresponse()
        return response, response.read()

    def test_every_link_and_picture_answers(self):
        response, page = self.Get("/")
        self.assertEqual(response.status, 200)
        links = Links()
        links.feed(page.decode("utf-8"))
        local = [target for target in links.targets if not target.startswith("#")]
        self.assertIn("app/", local)
        self.assertIn("apt/quorvane.gpg", local)
        anchors = set(re.findall(r' id="([^"]+)"', page.decode("utf-8")))
        for target in links.targets:
            with self.subTest(target):
                if target.startswith("#"):
                    self.assertIn(target[1:], anchors)
                    continue
                self.assertNotRegex(target, r"^[a-z]+:", "the page links outside the site")
                response, _ = self.Get(urllib.parse.urljoin("/", target))
                self.assertEqual(response.status, 200)

    def test_each_download_matches_its_sum(self):
        _, page = self.Get("/")
        page = page.decode("utf-8")
        listed = re.findall(r'<a href="(releases/[^"]+)" download>[^<]*</a>\n<p>[^<]*</p>\n'
                            r'<p class="sum">SHA-256 <code>([0-9a-f]{64})</code>', page)
        _, sums = self.Get("/releases/%s/SHA256SUMS" % site_fixture.VERSION)
        sums = dict(reversed(line.split("  ")) for line in sums.decode().splitlines())
        names = [os.path.basename(path) for path, _ in listed]
        self.assertEqual(sorted(set(names) - {"SHA256SUMS", "SHA256SUMS.asc"}), sorted(sums))
        for path, digest in listed:
            with self.subTest(path):
                response, data = self.Get("/" + path)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.headers["Content-Type"], "application/octet-stream")
                self.assertEqual(hashlib.sha256(data).hexdigest(), digest)
                self.assertEqual(sums.get(os.path.basename(path), digest), digest)

    def test_the_page_and_the_app_have_their_own_headers(self):
        page = Promised(os.path.join(SiteFixture.site, "index.html"))
        app = Promised(os.path.join(SiteFixture.site, "app", "index.html"))
        self.assertNotEqual(page, app)
        for path, promised in [("/", page), ("/index.html", page), ("/app/", app), ("/app/service-worker.js", app),
                               ("/app/manifest.webmanifest", app), ("/app", app)]:
            with self.subTest(path):
                response, _ = self.Get(path)
                self.assertIn(response.status, (200, 301))
                for name, value in promised:
                    self.assertEqual(response.headers.get_all(name), [value], name)
        response, _ = self.Get("/app/manifest.webmanifest")
        self.assertEqual(response.headers["Content-Type"], "application/manifest+json")


class BrowserTest(app_session.SessionTestCase):
    """The page and the app from nginx in a browser."""

    def setUp(self):
        self.nginx = SiteFixture.Nginx()
        self.addCleanup(self.nginx.Remove)
        self.nginx.Start()

    def UseBrowser(self, **options):
        self.browser = Browser(ENGINE, **options)
        self.addCleanup(self.browser.Quit)
        self.driver = self.browser.driver

    def OpenPage(self):
        self.driver.get(self.nginx.url)
        self.WaitUntil(lambda: self.Script("return document.readyState") == "complete",
                       "the page has loaded")

    def AssertReadsWell(self):
        """axe finds nothing; no sideways scroll; the links that stand alone
        are large targets; every picture loads; no script is in the page."""
        self.assertEqual(self.Script("return document.scripts.length"), 0)
        self.assertEqual(self.Script("""
            return Array.from(document.images).filter(function (i) {
              return !i.complete || i.naturalWidth == 0; }).map(function (i) { return i.src; })"""),
            [])
        self.assertLessEqual(self.Script("return document.documentElement.scrollWidth"),
                             self.Script("return document.documentElement.clientWidth"))
        # A link stands alone where its parent holds no other text; those
        # inside a sentence are exempt, as the guidelines for targets say.
        small = self.Script("""
            return Array.from(document.querySelectorAll('a')).filter(function (a) {
              var alone = a.parentElement.textContent.trim() == a.textContent.trim()
                          || a.matches('a.open, ul.downloads > li > a');
              var box = a.getBoundingClientRect();
              return alone && (box.width < 44 || box.height < 44);
            }).map(function (a) { return a.outerHTML; })""")
        self.assertEqual(small, [])
        self.assertEqual(AxeViolations(self.driver), [])

    def test_reads_well_wide(self):
        self.UseBrowser()
        self.OpenPage()
        self.AssertReadsWell()
        self.assertIn(" ".join(re.findall("....", SiteFixture.fingerprint)),
                      self.Script("return document.body.textContent"))

    def test_reads_well_on_a_phone(self):
        if ENGINE == "webkit":
            raise Unsupported("MiniBrowser's window is never narrower than 447 px, its driver "
                              "emulates no phone, and the site may not be framed")
        for phone in PHONES:
            with self.subTest(phone=phone):
                self.UseBrowser(phone=phone)
                self.OpenPage()
                self.assertEqual(self.Script("return window.innerWidth"), phone[0])
                self.AssertReadsWell()

    def test_the_app_opens_from_the_page_and_works_offline(self):
        self.UseBrowser()
        self.OpenPage()
        self.Script("document.querySelector('a.open').click()")
        appUrl = self.nginx.url + "app/"
        self.WaitUntil(lambda: self.driver.current_url == appUrl, "the app is open")
        self.WaitUntil(self.Ready, "the app is ready")
        self.WaitUntil(lambda: (app_session.Registration(self.driver, appUrl) or {}).get(
            "active") == "activated", "the service worker is active")
        self.assertEqual(app_session.Calculates(self.driver), ["37.5", "375", "1125"])
        self.nginx.Stop()
        self.driver.refresh()
        self.WaitUntil(self.Ready, "the app is ready offline")
        self.assertEqual(app_session.Calculates(self.driver), ["37.5", "375", "1125"])


if __name__ == "__main__":
    APP = os.path.abspath(sys.argv[1])
    arguments = sys.argv[2:]
    engine = "none"
    if arguments and arguments[0] in ENGINES:
        engine = ENGINE = arguments.pop(0)
    SiteFixture.Make()
    try:
        status = Main(engine, arguments)
    finally:
        SiteFixture.Remove()
    sys.exit(status)
