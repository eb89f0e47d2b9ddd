#!/usr/bin/python3
"""The installed web app moving from one release to the next, on the release
files themselves: the web app's zip of each release folder
(quorvane-VERSION-web.zip, as scripts/release.sh writes it), put in turn at
one address by a web server of the test's own on 127.0.0.1, each file with
the release's date as its Last-Modified, in a browser engine (chromium,
firefox or webkit).

A start is what a user does to come back to the app: the app's address
opened after leaving it for a page outside it (on another server while the
app's host is offline). At every start the page,
its module, the worker that controls it and the app's caches must be of one
release, and the new release must run whole within two starts of its
coming out (UpgradeTest), also when the app was offline then and comes
online again (OfflineUpgradeTest). Offline is the app's host resetting every
connection on its own port. As in tests/web, a check that the engine cannot
perform would be reported as skipped with its reason (exit status 77).

usage: web_upgrade_test.py OLD_RELEASE_DIR NEW_RELEASE_DIR ENGINE [TEST_CLASS ...]
"""
import calendar
import glob
import hashlib
import os
import re
import shutil
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from browser import Browser, ENGINES  # noqa: E402
from page_test import Main  # noqa: E402
from web_server import Server  # noqa: E402
import app_session  # noqa: E402

OLD = None  # the release installed first, from the command line
NEW = None  # the release put on the host in its place
ENGINE = None

WEAPON_1_OUTPUTS = ["37.5", "375", "1125"]
WORKER = "service-worker.js"


def Sha256(data):
    return hashlib.sha256(data).hexdigest()


class Release:
    """The web app of one release folder, unpacked from its zip into a
    folder under into."""

    def __init__(self, releaseDir, into):
        zips = glob.glob(os.path.join(releaseDir, "quorvane-*-web.zip"))
        if len(zips) != 1:
            sys.exit("%s holds %d web app zips, not one" % (releaseDir, len(zips)))
        with zipfile.ZipFile(zips[0]) as archive:
            tops = {name.split("/", 1)[0] for name in archive.namelist()}
            if len(tops) != 1:
                sys.exit("%s has %d top folders, not one" % (zips[0], len(tops)))
            for entry in archive.infolist():
                if entry.is_dir():
                    continue
                path = archive.extract(entry, into)
                # The file as a host that unpacked the release serves it: with
                # the release's date, which the zip keeps (in UTC), as its
                # Last-Modified.
                when = calendar.timegm(entry.date_time + (0, 0, 0))
                os.utime(path, (when, when))
        self.folder = os.path.join(into, tops.pop())
        with open(os.path.join(self.folder, "index.html"), encoding="utf-8") as page:
            text = page.read()
        self.version = re.search(r'<meta name="version" content="([^"]*)">', text).group(1)
        if os.path.basename(zips[0]) != "quorvane-%s-web.zip" % self.version:
            sys.exit("%s carries the page of version %s" % (zips[0], self.version))
        self.module = Sha256(re.search(r'<script type="application/octet-stream" id="ModuleCode">'
                                       r'([^<]*)</script>', text).group(1).encode("ascii"))
        with open(os.path.join(self.folder, WORKER), encoding="utf-8") as worker:
            self.build = re.search(r"const BUILD = '([^']*)'", worker.read()).group(1)
        # What the worker keeps: every file but itself, by its digest.
        self.files = {}
        for name in os.listdir(self.folder):
            if name != WORKER:
                with open(os.path.join(self.folder, name), "rb") as data:
                    self.files[name] = Sha256(data.read())


class UpgradeTestCase(app_session.SessionTestCase):
    """The app's host, whose root holds the app in the folder app/ and a
    page outside the app's folder, outside.html; a second server with the
    same page, on another port, for the times the host is offline; and a
    browser. All of them the test's own."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quorvane-upgrade-")
        self.addCleanup(shutil.rmtree, self.root, True)
        servers = []
        for name in ("host", "elsewhere"):
            os.mkdir(os.path.join(self.root, name))
            with open(os.path.join(self.root, name, "outside.html"), "w", encoding="utf-8") as out:
                # No favicon for the browser to ask for as it leaves.
                out.write('<!DOCTYPE html><title>Outside</title><link rel="icon" href="data:,">\n')
            servers.append(Server(os.path.join(self.root, name)))
            self.addCleanup(servers[-1].Stop)
        self.host, self.elsewhere = servers
        self.hostOnline = True
        self.browser = Browser(ENGINE)
        self.addCleanup(self.browser.Quit)
        self.driver = self.browser.driver
        self.appUrl = self.host.url + "app/"

    def GoOffline(self):
        self.host.Offline()
        self.hostOnline = False

    def GoOnline(self):
        self.host.Online()
        self.hostOnline = True

    def Say(self, text):
        print("  %s: %s" % (type(self).__name__, text), file=sys.stderr, flush=True)

    def CacheName(self, release):
        """The cache that release's worker keeps its files in."""
        return release.build + " " + self.appUrl

    def Publish(self, release):
        """Puts release on the host at the app's address, in place of what
        was there, in one step."""
        link = os.path.join(self.root, "host", "app")
        os.symlink(release.folder, link + ".new")
        os.replace(link + ".new", link)

    def Registration(self):
        """The state of the app's active, waiting and installing workers."""
        return app_session.Registration(self.driver, self.appUrl)

    def Caches(self):
        """Each of the app's caches by name, with each entry's path in the
        app's folder and the hex SHA-256 of its body."""
        return app_session.Caches(self.driver, self.appUrl)

    def ControllerCache(self):
        """The cache that the worker controlling the page answers from."""
        return app_session.ControllerCache(self.driver, self.appUrl)

    def Running(self):
        """What runs in the app's window: the page's version, the SHA-256 of
        its module, the cache that the worker controlling it answers from,
        and the app's caches."""
        page = self.AsyncScript("""
            var done = arguments[arguments.length - 1];
            var module = new TextEncoder().encode(document.getElementById('ModuleCode').textContent);
            crypto.subtle.digest('SHA-256', module).then(function (digest) {
              done({version: document.querySelector('meta[name=version]').content,
                    module: Array.from(new Uint8Array(digest), function (b) {
                      return b.toString(16).padStart(2, '0'); }).join('')});
            });""")
        return dict(page, controller=self.ControllerCache(), caches=self.Caches())

    def AssertWhole(self, running, release, newer=None):
        """The page, its module and its worker are release's, and so is its
        cache, whole. Beside it there may be newer's cache alone, which
        newer's worker fills in the background, each entry with its digest."""
        self.assertEqual((running["version"], running["module"]), (release.version, release.module),
                         "the page and its module")
        self.assertEqual(running["controller"], self.CacheName(release),
                         "the cache that the page's worker answers from")
        caches = dict(running["caches"])
        self.assertEqual(caches.pop(self.CacheName(release), None), release.files,
                         "the release's cache")
        if newer and self.CacheName(newer) in caches:
            entries = caches.pop(self.CacheName(newer))
            self.assertEqual(entries, {k: v for k, v in newer.files.items() if k in entries},
                             "the newer release's cache")
        self.assertEqual(caches, {}, "the app's other caches")

    def Start(self):
        """Leaves the app for a page outside it and opens it again: what
        then runs. While the host is online, the page outside is the host's,
        of the app's origin, and a new worker that waited for the app's
        pages to close has taken over before the app opens again, as it
        has by the time a user comes back; while it is offline, the page is
        the other server's."""
        if self.hostOnline:
            self.driver.get(self.host.url + "outside.html")
            self.WaitUntil(lambda: self.Registration() == {"active": "activated", "waiting": None,
                                                           "installing": None},
                           "no new worker waits")
        else:
            self.driver.get(self.elsewhere.url + "outside.html")
        self.driver.get(self.appUrl)
        self.WaitUntil(self.Ready, "the app is ready")
        # The worker the page started with, to see whether another takes it
        # over.
        app_session.MarkController(self.driver)
        return self.Running()

    def Calculates(self):
        """Types weapon 1 (100, 2, 0.75) and presses Calculate: the three
        outputs."""
        return app_session.Calculates(self.driver)

    def Install(self):
        """The old release installed: its first visit, and a start that its
        worker controls."""
        self.Publish(OLD)
        self.driver.get(self.appUrl)
        self.WaitUntil(self.Ready, "the app is ready")
        self.WaitUntil(lambda: (self.Registration() or {}).get("active") == "activated",
                       "the old release's worker is active")
        self.AssertWhole(self.Start(), OLD)
        self.Say("%s installed, its worker in control" % OLD.version)

    def MovesOn(self):
        """Starts the app until it runs the new release whole, which must
        take at most two starts, each checked."""
        for start in (1, 2):
            running = self.Start()
            if running["version"] == NEW.version:
                self.AssertWhole(running, NEW)
                self.Say("start %d: %s" % (start, NEW.version))
                return
            if self.KeptInMemory(running):
                self.fail("start %d ran %s's page under %s's worker, with only %s's cache left: "
                          "the browser kept the page in memory and asked no worker for it "
                          "(WebKit keeps pages by address, whichever worker of the app "
                          "answered them, while the old worker's stored headers make them "
                          "fresh; the new worker's install, which fetches the folder's address "
                          "past the caches, is what drops it)"
                          % (start, OLD.version, NEW.version, NEW.version))
            self.AssertWhole(running, OLD, newer=NEW)
            # The old release runs on while the new one is fetched in the
            # background, whole, and waits for the next start: the page
            # keeps its worker.
            self.WaitUntil(self.NewWorkerWaitsOrTookOver, "the new release has been fetched")
            self.AssertWhole(self.Running(), OLD, newer=NEW)
            self.assertEqual(self.Registration()["waiting"], "installed")
            self.assertEqual(self.Caches(), {self.CacheName(OLD): OLD.files,
                                             self.CacheName(NEW): NEW.files})
            self.Say("start %d: %s, %s fetched" % (start, OLD.version, NEW.version))
        self.fail("still %s after two starts" % OLD.version)

    def NewWorkerWaitsOrTookOver(self):
        return app_session.NewWorkerWaitsOrTookOver(self.driver, self.appUrl)

    def KeptInMemory(self, running):
        """Whether the old release's page runs from the browser's memory:
        the new worker controls it and only the new release's cache is
        left, so neither a worker nor the host (which has the new release)
        gave that page."""
        return ((running["version"], running["module"]) == (OLD.version, OLD.module)
                and running["controller"] == self.CacheName(NEW)
                and running["caches"] == {self.CacheName(NEW): NEW.files})

    def RunsOffline(self, release):
        """With the host offline, a start runs release whole, and it
        calculates."""
        running = self.Start()
        self.AssertWhole(running, release)
        self.assertEqual(self.Calculates(), WEAPON_1_OUTPUTS)


class UpgradeTest(UpgradeTestCase):

    def test_the_new_release_runs_within_two_starts_and_offline(self):
        self.Install()
        self.Publish(NEW)
        self.MovesOn()
        self.GoOffline()
        self.RunsOffline(NEW)
        self.Say("offline: %s, calculates" % NEW.version)


class OfflineUpgradeTest(UpgradeTestCase):

    def test_an_app_offline_while_the_new_release_comes_out_updates_once_online(self):
        self.Install()
        self.GoOffline()
        self.Publish(NEW)
        for start in (1, 2):
            # The update check fails, and nothing of the new release comes.
            self.RunsOffline(OLD)
            self.Say("offline start %d: %s, calculates" % (start, OLD.version))
        self.GoOnline()
        self.MovesOn()


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[3] not in ENGINES:
        sys.exit(__doc__.strip().splitlines()[-1])
    ENGINE = sys.argv[3]
    work = tempfile.mkdtemp(prefix="quorvane-releases-")
    try:
        OLD = Release(sys.argv[1], os.path.join(work, "old"))
        NEW = Release(sys.argv[2], os.path.join(work, "new"))
        if OLD.build == NEW.build:
            sys.exit("both folders hold the same build, %s" % OLD.build)
        print("%s (%s) to %s (%s) in %s" % (OLD.version, OLD.build, NEW.version, NEW.build, ENGINE),
              file=sys.stderr)
        status = Main(ENGINE, sys.argv[4:])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)
