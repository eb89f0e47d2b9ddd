#!/usr/bin/python3
"""The web app (the folder that package-web.sh writes as dist/web) in a
browser engine (chromium, firefox or webkit), served by a web server of each
test's own on 127.0.0.1: it can be installed, it starts without network after
the first visit, a new build on the host takes over whole at the next start
(also from the first release's worker), a build that is not whole on the
host never installs, and a start that fails is reported with the form
disabled. A check that the
engine or its driver cannot perform is skipped with its reason (exit status
77 for CTest).

usage: app_test.py APP_FOLDER SINGLE_HTML ENGINE [TEST_CLASS ...]
"""
import base64
import hashlib
import json
import os
import re
import shutil
import sys
import tempfile
import time

from PIL import Image

from browser import Browser, ENGINES, Unsupported
from page_test import Main
from web_server import Server
import app_session

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "ui"))
sys.path.insert(0, os.path.join(SOURCE, "ui", "web"))
from app_folder import WriteWorker  # noqa: E402
from app_icons import ButtonFace  # noqa: E402
from xpm_reader import ReadXpm  # noqa: E402

APP = None  # the app's folder under test, from the command line
SINGLE = None  # the single file of the same build
ENGINE = None  # the browser engine, from the command line
WORKER_JS = os.path.join(SOURCE, "ui", "web", "service_worker.js")
FIRST_RELEASE_WORKER_JS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "first_release_worker.js")

CONTROLS = ["Edit%d" % n for n in range(1, 28)] + ["Button1"]
BUTTON_FACE = ButtonFace(os.path.join(SOURCE, "ui", "unit1.ui"))


def Digests(folder):
    """Each file's hex SHA-256, as the worker lists them, by name."""
    digests = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as data:
            digests[name] = hashlib.sha256(data.read()).hexdigest()
    return digests


class AppTestCase(app_session.SessionTestCase):
    """A browser and a server of the test's own. The server's root holds the
    app in the folder app/ and a page outside the app's scope, outside.html,
    copied into a fresh folder for each test. The server sends serverHeaders
    with every file of the app."""
    serverHeaders = ()

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quorvane-app-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.app = os.path.join(self.root, "app")
        shutil.copytree(APP, self.app)
        with open(os.path.join(self.root, "outside.html"), "w", encoding="utf-8") as out:
            out.write("<!DOCTYPE html><title>Outside</title>\n")
        self.server = Server(self.root, self.serverHeaders, "/app/")
        self.addCleanup(self.server.Stop)
        self.UseBrowser()
        self.appUrl = self.server.url + "app/"

    def UseBrowser(self, **options):
        """A browser of the engine under test, with options, from now on."""
        self.browser = Browser(ENGINE, **options)
        self.addCleanup(self.browser.Quit)
        self.driver = self.browser.driver

    def Cdp(self, command, parameters=None):
        if ENGINE != "chromium":
            raise Unsupported("only Chromium's driver shows how the browser read the manifest "
                              "and whether it can install the app")
        return self.driver.execute_cdp_cmd(command, parameters or {})

    def OpenApp(self):
        self.driver.get(self.appUrl)
        self.WaitUntil(self.Ready, "the page is ready")

    def Registration(self):
        """The app's service worker registration: the state of its active and
        waiting workers, as seen from any page of the origin."""
        return app_session.Registration(self.driver, self.appUrl)

    def WaitUntilActive(self):
        self.WaitUntil(lambda: (self.Registration() or {}).get("active") == "activated",
                       "the service worker is active")

    def Caches(self):
        """Each cache of the origin by name, with each entry's path in the
        app's folder and the hex SHA-256 of its body."""
        return app_session.Caches(self.driver, self.appUrl)

    def Calculates(self):
        """Types weapon 1 (100, 2, 0.75) and presses Calculate: the three
        outputs."""
        return app_session.Calculates(self.driver)

    def Build(self):
        """The cache of the build that the served app's worker carries."""
        with open(os.path.join(self.app, "service-worker.js"), encoding="utf-8") as worker:
            build = re.search(r"const BUILD = '([^']*)'", worker.read()).group(1)
        return build + " " + self.appUrl

    def ControllerCache(self):
        """The cache that the worker controlling the page answers from, which
        names its build."""
        return app_session.ControllerCache(self.driver, self.appUrl)

    def PublishNewBuild(self):
        """Puts a changed build on the host in place of the app, with its
        worker: another page (marked test-build 2) and another icon."""
        newApp = os.path.join(self.root, "new")
        shutil.copytree(APP, newApp)
        index = os.path.join(newApp, "index.html")
        with open(index, encoding="utf-8") as page:
            text = page.read()
        with open(index, "w", encoding="utf-8") as page:
            page.write(text.replace("<head>", '<head>\n<meta name="test-build" content="2">', 1))
        shutil.copyfile(os.path.join(newApp, "icon-512.png"), os.path.join(newApp, "icon-192.png"))
        WriteWorker(WORKER_JS, newApp)
        shutil.rmtree(self.app)
        os.rename(newApp, self.app)

    def TestBuild(self):
        """The test-build mark of the page, None for the build under test."""
        return self.Script("var mark = document.querySelector('meta[name=test-build]');"
                           "return mark && mark.content")


class InstallTest(AppTestCase):
    """The manifest, the icons and the installability, as the browser sees
    them."""

    def test_links_its_manifest_and_icon_and_runs_its_worker(self):
        self.OpenApp()
        self.WaitUntilActive()
        self.assertEqual(self.driver.title, "Weapon Quorvane")
        self.assertEqual(self.Script(
            "return [document.querySelector('link[rel=manifest]').href,"
            "        document.querySelector('link[rel=icon]').href]"),
            [self.appUrl + "manifest.webmanifest", self.appUrl + "icon-32.png"])

    def test_installable(self):
        self.Cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.policyViolations = [];
            document.addEventListener('securitypolicyviolation', function (event) {
              policyViolations.push(event.violatedDirective + ' ' + event.blockedURI);
            });"""})
        self.OpenApp()
        self.WaitUntilActive()
        manifest = self.Cdp("Page.getAppManifest")
        self.assertEqual(manifest["url"], self.appUrl + "manifest.webmanifest")
        self.assertEqual(manifest["errors"], [])
        data = json.loads(manifest["data"])
        self.assertEqual((data["name"], data["display"], data["start_url"], data["scope"]),
                         ("Quorvane", "standalone", ".", "."))
        self.assertEqual(data["theme_color"], data["background_color"])
        self.assertEqual(sorted((i["sizes"], i["purpose"]) for i in data["icons"]),
                         [("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")])
        self.assertEqual(self.Cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        # The policy let the manifest, the worker and the icons through, and
        # nothing was blocked.
        self.assertEqual(self.Script("return policyViolations"), [])

    def test_icons_are_the_program_icon_scaled_sharp(self):
        """Each icon is mainicon.xpm scaled by a whole number, centred on the
        button-face colour; the maskable one keeps every opaque pixel inside
        the circle that any mask leaves; the single file's favicon is the
        folder's."""
        picture = ReadXpm(os.path.join(SOURCE, "ui", "mainicon.xpm"))
        with open(os.path.join(self.app, "manifest.webmanifest"), encoding="utf-8") as source:
            icons = json.load(source)["icons"]
        for icon in icons + [{"src": "icon-32.png", "sizes": "32x32", "purpose": "any"}]:
            with self.subTest(icon["src"]):
                image = Image.open(os.path.join(self.app, icon["src"])).convert("RGB")
                size = int(icon["sizes"].split("x")[0])
                self.assertEqual(image.size, (size, size))
                pixels = image.load()
                # The widths of the opaque parts, drawn and shown, give the
                # scale; the picture stands in the middle.
                opaque = [(x, y) for y, row in enumerate(picture) for x, p in enumerate(row) if p[3]]
                shown = [(x, y) for y in range(size) for x in range(size)
                         if pixels[x, y] != BUTTON_FACE]
                scale = (max(x for x, _ in shown) - min(x for x, _ in shown) + 1) // (
                    max(x for x, _ in opaque) - min(x for x, _ in opaque) + 1)
                offset = (size - 32 * scale) // 2
                self.assertEqual(offset * 2 + 32 * scale, size)
                for y in range(size):
                    for x in range(size):
                        inside = offset <= x < offset + 32 * scale and offset <= y < offset + 32 * scale
                        source = picture[(y - offset) // scale][(x - offset) // scale] if inside else None
                        expected = source[:3] if source and source[3] else BUTTON_FACE
                        if pixels[x, y] != expected:
                            self.fail("pixel %d,%d is %s, not %s" % (x, y, pixels[x, y], expected))
                if icon["purpose"] == "maskable":
                    self.assertTrue(all((x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2
                                        <= (0.4 * size) ** 2 for x, y in shown))
                else:
                    self.assertEqual(scale, size // 32)
        with open(SINGLE, encoding="utf-8") as page:
            favicon = re.search(r'<link rel="icon" type="image/png" href="data:image/png;base64,([^"]*)">',
                                page.read()).group(1)
        with open(os.path.join(self.app, "icon-32.png"), "rb") as icon:
            self.assertEqual(base64.b64decode(favicon), icon.read())


class OfflineTest(AppTestCase):

    def test_starts_without_network_after_the_first_visit(self):
        self.OpenApp()
        self.WaitUntilActive()
        # No network: the app's server is gone.
        self.server.Stop()
        self.driver.refresh()
        self.WaitUntil(self.Ready, "the page is ready offline")
        self.assertTrue(self.Script("return navigator.serviceWorker.controller !== null"))
        self.assertEqual(self.Script("return document.activeElement.id"), "Edit1")
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])
        # The manifest and the icons come from the worker's cache too.
        self.assertEqual(self.AsyncScript("""
            var done = arguments[arguments.length - 1];
            Promise.all(arguments[0].map(function (path) {
              return caches.match(path).then(function (response) { return !!response; });
            })).then(done);""", [self.appUrl + name for name in
                                 ("manifest.webmanifest", "icon-192.png", "icon-512.png")]),
            [True, True, True])


class UpdateTest(AppTestCase):
    """A new build on the host is fetched in the background while the old
    one runs on, under its own worker, and runs whole from the start after
    no page of the old build is open any more: the user's start of the app,
    after leaving it, accepts the update."""

    def Start(self):
        """Leaves the app for a page outside it, of its origin, and opens it
        again."""
        self.driver.get(self.server.url + "outside.html")
        self.OpenApp()

    def TakesANewBuildWhole(self):
        """From an app whose worker is active: a new build on the host runs
        whole from the start after the one that fetched it."""
        oldBuild, oldDigests = self.Build(), Digests(self.app)
        self.Start()
        self.assertEqual(self.ControllerCache(), oldBuild, "the worker of the installed build")
        self.PublishNewBuild()
        newBuild, newDigests = self.Build(), Digests(self.app)
        self.assertNotEqual(newBuild, oldBuild)

        # The next start still runs the old build, whole, under its own
        # worker, and fetches the new one in the background, which waits.
        self.Start()
        self.assertIsNone(self.TestBuild())
        app_session.MarkController(self.driver)
        self.WaitUntil(lambda: app_session.NewWorkerWaitsOrTookOver(self.driver, self.appUrl),
                       "the new build has been fetched")
        self.assertEqual(self.ControllerCache(), oldBuild,
                         "the worker that controls the old build's page")
        self.assertEqual(self.Registration(), {"active": "activated", "waiting": "installed",
                                               "installing": None})
        caches = self.Caches()
        self.assertEqual(len(caches), 2)
        for name, entries in caches.items():
            digests = oldDigests if name == oldBuild else newDigests
            self.assertEqual(entries, {k: v for k, v in digests.items() if k != "service-worker.js"},
                             name)

        # No page of the old build is open any more; the new build takes over.
        self.driver.get(self.server.url + "outside.html")
        self.WaitUntil(lambda: self.Registration() == {"active": "activated", "waiting": None,
                                                       "installing": None},
                       "the new build is active")
        self.OpenApp()
        self.assertEqual((self.TestBuild(), self.ControllerCache()), ("2", newBuild),
                         "the page and the worker that controls it")
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])
        # Only the new build's cache is left.
        self.WaitUntil(lambda: len(self.Caches()) == 1, "the old cache is deleted")
        self.assertEqual(self.Caches(), {newBuild: {k: v for k, v in newDigests.items()
                                                    if k != "service-worker.js"}})

    def test_a_new_build_runs_whole_from_the_next_start(self):
        self.OpenApp()
        self.WaitUntilActive()
        self.TakesANewBuildWhole()

    def test_a_new_build_takes_over_from_the_first_release_worker(self):
        """The first release's worker stored the page with the host's headers
        alone, and a host's Last-Modified ten days back keeps it fresh for a
        day. WebKit, which runs the worker in the page's process, keeps the
        page there in memory by its address, whichever worker answered it:
        unless the new worker's install loads that address anew, the start
        after it took over shows the old build's page again."""
        WriteWorker(FIRST_RELEASE_WORKER_JS, self.app)
        tenDaysAgo = time.time() - 10 * 24 * 3600
        for name in os.listdir(self.app):
            os.utime(os.path.join(self.app, name), (tenDaysAgo, tenDaysAgo))
        self.OpenApp()
        self.WaitUntilActive()
        self.TakesANewBuildWhole()


class TornDeploymentTest(AppTestCase):
    """A host half-way through a deployment, with the new build's worker and
    icon but still the old page: the new worker finds a file whose digest is
    not the one it lists and does not install; the old build runs on, whole,
    online and offline."""

    def test_a_build_that_is_not_whole_never_installs(self):
        self.OpenApp()
        self.WaitUntilActive()
        oldBuild, oldDigests = self.Build(), Digests(self.app)
        with open(os.path.join(self.app, "index.html"), "rb") as page:
            oldPage = page.read()
        # From a page outside the app, where only the test asks the host for
        # a new worker (a start of the app asks too, and a browser may ask
        # again after it, which would begin a second install).
        self.driver.get(self.server.url + "outside.html")
        # Each new worker found from now on, with the states it goes through.
        self.AsyncScript("""
            var done = arguments[arguments.length - 1];
            window.installs = [];
            navigator.serviceWorker.getRegistration(arguments[0]).then(function (r) {
              r.addEventListener('updatefound', function () {
                var worker = r.installing, states = [worker.state];
                installs.push(states);
                worker.addEventListener('statechange', function () { states.push(worker.state); });
              });
              done();
            });""", self.appUrl)
        self.PublishNewBuild()
        with open(os.path.join(self.app, "index.html"), "wb") as page:
            page.write(oldPage)
        self.AsyncScript("""
            var done = arguments[arguments.length - 1];
            navigator.serviceWorker.getRegistration(arguments[0]).then(function (r) {
              return r.update();
            }).then(function () { done(); }, function () { done(); });""", self.appUrl)
        installs = self.WaitUntil(lambda: self.Script("""
            var ended = ['installed', 'activating', 'activated', 'redundant'];
            return installs.length > 0 && installs.every(function (states) {
              return ended.indexOf(states[states.length - 1]) >= 0;
            }) && installs;"""), "the new worker's install has ended")
        self.assertEqual([states[-1] for states in installs], ["redundant"],
                         "how the new worker's install ended")
        self.assertEqual(self.Registration(), {"active": "activated", "waiting": None,
                                               "installing": None})
        self.assertEqual(self.Caches(), {oldBuild: {k: v for k, v in oldDigests.items()
                                                    if k != "service-worker.js"}})

        # Offline, the app starts under the old build's worker, whole, and
        # calculates.
        self.server.Offline()
        self.OpenApp()
        self.assertEqual((self.TestBuild(), self.ControllerCache()), (None, oldBuild))
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])


class StartFailureTest(AppTestCase):
    """A start that fails ends in the report, in German, with every control
    of the form disabled."""

    def ExpectFailure(self, message):
        self.WaitUntil(lambda: self.Script(
            "return document.getElementById('ErrorReport').open"), "the report opens")
        self.assertEqual(self.Script("""
            return {caption: document.getElementById('ErrorCaption').textContent,
                    text: document.getElementById('ErrorText').textContent,
                    modal: document.getElementById('ErrorReport').matches(':modal'),
                    focused: document.activeElement.id,
                    enabled: arguments[0].filter(function (n) {
                      return !document.getElementById(n).disabled; }),
                    ready: performance.getEntriesByName('quorvane-ready').length};""", CONTROLS),
            {"caption": "Quorvane", "text": message, "modal": True, "focused": "ErrorOK",
             "enabled": [], "ready": 0})

    def test_without_webassembly(self):
        self.UseBrowser(webAssembly=False)
        self.driver.get(self.appUrl)
        self.ExpectFailure("Dieser Browser führt kein WebAssembly aus. Das Programm kann nicht "
                           "starten.")

    def test_too_little_memory(self):
        injected = self.browser.AddScriptOnNewDocument(
            "WebAssembly.Instance = function () {"
            "  throw new RangeError('WebAssembly.Instance(): Out of memory'); };")
        try:
            self.driver.get(self.appUrl)
            self.ExpectFailure("Zu wenig Arbeitsspeicher. Das Programm kann nicht starten.")
        finally:
            self.browser.RemoveScriptOnNewDocument(injected)

    def test_a_damaged_module(self):
        index = os.path.join(self.app, "index.html")
        with open(index, encoding="utf-8") as page:
            text = page.read()
        # The module's first bytes, "\0asm", in base64, with the magic broken.
        self.assertIn('id="ModuleCode">AGFzbQ', text)
        with open(index, "w", encoding="utf-8") as page:
            page.write(text.replace('id="ModuleCode">AGFzbQ', 'id="ModuleCode">AGFzbR', 1))
        self.driver.get(self.appUrl)
        self.ExpectFailure("Das Programm ist beschädigt und kann nicht starten.")

    def test_without_javascript_the_page_says_so_and_offers_no_form(self):
        self.UseBrowser(javaScript=False)
        self.driver.get(self.appUrl)
        notice = self.driver.find_element("id", "NoScript")
        self.assertTrue(notice.is_displayed())
        self.assertIn("JavaScript", notice.text)
        self.assertFalse(self.driver.find_element("id", "ClientArea").is_displayed())
        self.assertFalse(any(self.driver.find_element("id", n).is_enabled() for n in CONTROLS))


if __name__ == "__main__":
    APP, SINGLE = (os.path.abspath(path) for path in sys.argv[1:3])
    ENGINE = sys.argv[3]
    assert ENGINE in ENGINES, ENGINE
    sys.exit(Main(ENGINE, sys.argv[4:]))
