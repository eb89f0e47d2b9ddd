#!/usr/bin/python3
"""The web app hosted on Debian's nginx exactly as docs/hosting.md says: the
guide's nginx locations, with only their two paths filled in (the app's
folder and the build's nginx-headers.conf), in a server of a test's own
(nginx_server). HostingTest checks over HTTP that nginx accepts the
configuration, sends every header that the headers writer promises with
every file, the 404 and the redirect included, each file as the type the
browser must see, and sends the folder's address without its trailing slash
to the folder. BrowserTest checks in a browser engine (chromium, firefox or
webkit) that the app found there starts with no policy violation, calculates,
registers its worker, starts again with nginx stopped, and cannot be framed by
a page of another origin. A check that the engine or its driver cannot
perform is skipped with its reason (exit status 77 for CTest).

usage: nginx_test.py APP_FOLDER HEADERS_FOLDER [ENGINE] TEST_CLASS ...
(an ENGINE for BrowserTest)
"""
import http.client
import os
import re
import shutil
import sys
import tempfile
import unittest
import urllib.parse

import app_test
from browser import ENGINES
from nginx_server import NginxServer, StartAccepted
from page_test import Main
from policy_test import PolicyTestCase

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "ui", "web"))
from web_headers import Headers, PageHead  # noqa: E402

GUIDE = os.path.join(SOURCE, "docs", "hosting.md")
# The paths in the guide's locations that stand for the host's own.
GUIDE_FOLDER = "/srv/quorvane/web/"
GUIDE_HEADERS = "/etc/nginx/snippets/quorvane-headers.conf"
APP_PATH = "/quorvane/"

HEADERS = None  # the build's headers folder, from the command line

# The types that each kind of file may be served as: with nosniff, the
# browser runs the worker only as JavaScript, by either of its names.
TYPES = {".html": ["text/html"], ".js": ["text/javascript", "application/javascript"],
         ".png": ["image/png"], ".webmanifest": ["application/manifest+json"]}


def GuideLocations():
    """The guide's nginx locations: the first indented block of its section
    on nginx, unindented."""
    with open(GUIDE, encoding="utf-8") as source:
        section = re.search(r"^### nginx\n(.*?)^##", source.read(), re.M | re.S).group(1)
    block = re.search(r"^    .*\n(?:^    .*\n|^\n)*", section, re.M).group(0)
    return "\n".join(line[4:] for line in block.strip("\n").split("\n")) + "\n"


def GuideNginx(app):
    """The test's own nginx, serving the folder app by the guide's locations
    with the build's headers, not yet started."""
    locations = GuideLocations()
    for path in (GUIDE_FOLDER, GUIDE_HEADERS):
        assert path in locations, "the guide's nginx locations name " + path
    locations = locations.replace(GUIDE_FOLDER, app.rstrip("/") + "/").replace(
        GUIDE_HEADERS, "@PREFIX@/quorvane-headers.conf")
    server = NginxServer(locations)
    try:
        shutil.copyfile(os.path.join(HEADERS, "nginx-headers.conf"),
                        os.path.join(server.prefix, "quorvane-headers.conf"))
    except BaseException:
        server.Remove()
        raise
    return server


def Promised(app):
    """The headers that every response for the app must carry, as the
    headers writer makes them for this build's page."""
    head = PageHead()
    with open(os.path.join(app, "index.html"), encoding="utf-8") as page:
        head.feed(page.read())
    return Headers(head.policy)


class HostingTest(unittest.TestCase):
    """nginx itself, asked over HTTP."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quorvane-hosting-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.app = os.path.join(self.root, "web")
        shutil.copytree(app_test.APP, self.app)
        self.nginx = GuideNginx(self.app)
        self.address = StartAccepted(self, self.nginx)

    def Get(self, path, host=None):
        """The response to a GET of path, read whole; host, when given, is
        the Host header that a front end in front of nginx passes on."""
        connection = http.client.HTTPConnection(self.address, timeout=30)
        self.addCleanup(connection.close)
        connection.request("GET", path, headers={"Host": host} if host else {})
        response = connection.getresponse()
        response.read()
        return response

    def AssertPromisedHeaders(self, response):
        for name, value in Promised(self.app):
            self.assertEqual(response.headers.get_all(name), [value], name)

    def test_every_response_carries_the_headers(self):
        files = sorted(os.listdir(self.app))
        self.assertIn("index.html", files)
        for path in [APP_PATH] + [APP_PATH + name for name in files]:
            with self.subTest(path):
                response = self.Get(path)
                self.assertEqual(response.status, 200)
                self.AssertPromisedHeaders(response)
                extension = os.path.splitext(path)[1] or ".html"
                self.assertIn(response.headers["Content-Type"].split(";")[0], TYPES[extension])
        with self.subTest("404"):
            response = self.Get(APP_PATH + "missing.html")
            self.assertEqual(response.status, 404)
            self.AssertPromisedHeaders(response)

    def test_the_folder_without_its_slash_redirects_to_it(self):
        """To the folder at the address the browser asked, with the query
        kept: asked directly, on nginx's own port, or through a TLS front
        end on port 443 that passes the host name on, whatever scheme and
        port nginx itself has."""
        for url, host, query in [(self.nginx.url, None, ""),
                                 (self.nginx.url, None, "?source=home"),
                                 ("https://quorvane.example/", "quorvane.example", "")]:
            with self.subTest(url=url, query=query):
                response = self.Get(APP_PATH.rstrip("/") + query, host)
                self.assertIn(response.status, (301, 308))
                self.assertEqual(urllib.parse.urljoin(url, response.headers["Location"]),
                                 urllib.parse.urljoin(url, APP_PATH + query))
                self.AssertPromisedHeaders(response)


# Whether the page's first frame shows the app: a document in it holds the
# app's form.
FRAME_HOLDS_APP = "return document.getElementById('Edit1') !== null"


class BrowserTest(PolicyTestCase):
    """The app from nginx in a browser. The test's own Python server
    (app_test) serves the page that tries to frame it, on another port: a
    page of another origin."""

    def setUp(self):
        super().setUp()
        self.nginx = GuideNginx(self.app)
        self.addCleanup(self.nginx.Remove)
        self.nginx.Start()
        self.appUrl = self.nginx.url + APP_PATH.lstrip("/")

    def FrameHoldsApp(self):
        """Whether the first frame of the page shows the app: WebDriver and
        BiDi enter a frame of another origin, which the page cannot."""
        if app_test.ENGINE == "firefox":
            tree = self.driver.Bidi("browsingContext.getTree", {"root": self.driver.context})
            (frame,) = tree["contexts"][0]["children"]
            result = self.driver.Bidi("script.callFunction", {
                "functionDeclaration": "function () { %s }" % FRAME_HOLDS_APP,
                "awaitPromise": False, "target": {"context": frame["context"]}})
            self.assertEqual(result["type"], "success", result)
            return result["result"]["value"]
        self.driver.switch_to.frame(0)
        try:
            return self.Script(FRAME_HOLDS_APP)
        finally:
            self.driver.switch_to.default_content()

    def test_starts_calculates_and_works_offline_unframed(self):
        # The folder's address without its slash leads to the app.
        self.driver.get(self.appUrl.rstrip("/"))
        self.WaitUntil(self.Ready, "the page is ready")
        self.assertEqual(self.driver.current_url, self.appUrl)
        self.WaitUntilActive()
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])
        self.AssertManifestAndInstallable()
        self.AssertViolations([])

        # A page of another origin frames it: the frame holds no app.
        self.FrameAppFromOutside()
        self.assertFalse(self.FrameHoldsApp())

        # With nginx stopped, the app starts again from its worker.
        self.OpenApp()
        self.nginx.Stop()
        self.driver.refresh()
        self.WaitUntil(self.Ready, "the page is ready offline")
        self.assertTrue(self.Script("return navigator.serviceWorker.controller !== null"))
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])
        self.AssertViolations([])
        self.SkipWhatWasNotChecked()


if __name__ == "__main__":
    app_test.APP = os.path.abspath(sys.argv[1])
    HEADERS = os.path.abspath(sys.argv[2])
    arguments = sys.argv[3:]
    engine = "none"
    if arguments and arguments[0] in ENGINES:
        engine = app_test.ENGINE = arguments.pop(0)
    sys.exit(Main(engine, arguments))
