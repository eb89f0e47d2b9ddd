#!/usr/bin/python3
"""The page's Content-Security-Policy in a browser engine (chromium, firefox
or webkit): the page as built, in both forms, starts, reports and calculates
with no violation; scripts and styles added to it after the build do not take
effect, each blocked with one violation; the web app served with the headers
of its build (_headers) still installs, works offline and cannot be framed.
A check that the engine or its driver cannot perform is skipped with its
reason (exit status 77 for CTest); the rest of the test still runs.

usage: policy_test.py SINGLE_HTML APP_FOLDER HEADERS_FOLDER ENGINE [TEST_CLASS ...]
"""
import os
import re
import sys
import tempfile

import app_test
from app_test import AppTestCase
from browser import ENGINES, Unsupported
from page_test import Main

SINGLE = None  # the single file under test, from the command line

# Collects the page's policy violations from the start of each document,
# before any script of the page runs.
WATCH_VIOLATIONS = """
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', function (event) {
      policyViolations.push(event.effectiveDirective + ' ' + event.blockedURI);
    });"""

# Markup added to the page after the build, at the start of its body: an
# inline script, an event handler, a style sheet, a style attribute and a base
# URL for the page's addresses, each with the violation that blocks it and a
# script that tells whether it took effect.
# A base URL that no browser asks anything of: port 9 is one of the ports
# that browsers never connect to, and the address needs no name lookup.
BASE = "http://127.0.0.1:9/"
INJECTED = [
    ('<script>document.documentElement.dataset.injected = "script";</script>',
     "script-src-elem inline",
     "return document.documentElement.dataset.injected === 'script'"),
    ('<details id="InjectedDetails" open ontoggle="document.documentElement.dataset.toggled = \'handler\'">'
     '<summary>injected</summary></details>',
     "script-src-attr inline",
     "return document.documentElement.dataset.toggled === 'handler'"),
    ("<style>#ClientArea{visibility:hidden}</style>",
     "style-src-elem inline",
     "return getComputedStyle(document.getElementById('ClientArea')).visibility === 'hidden'"),
    ('<p id="InjectedStyle" style="color:rgb(1, 2, 3)">injected</p>',
     "style-src-attr inline",
     "return getComputedStyle(document.getElementById('InjectedStyle')).color"
     " === 'rgb(1, 2, 3)'"),
    ('<base href="%s">' % BASE, "base-uri " + BASE, "return document.baseURI === '%s'" % BASE),
]

POLICY_META = re.compile(r'<meta http-equiv="Content-Security-Policy" content="[^"]*">\n')


def Injected(page, keepPolicy=True):
    """The page's text with the injected markup, and with or without its
    policy."""
    if not keepPolicy:
        page, count = POLICY_META.subn("", page)
        assert count == 1, "the page carries one policy"
    return page.replace("<body>\n", "<body>\n" + "".join(m for m, _, _ in INJECTED) + "\n", 1)


def ReadHeaders(folder):
    """The headers of the _headers file in folder, which must apply to every
    file of the site (its one rule is /*)."""
    rules = []
    with open(os.path.join(folder, "_headers"), encoding="utf-8") as source:
        for line in source:
            if not line.strip() or line.startswith("#"):
                continue
            if not line[0].isspace():
                rules.append((line.strip(), []))
            else:
                name, value = line.strip().split(": ", 1)
                rules[-1][1].append((name, value))
    assert [pattern for pattern, _ in rules] == ["/*"], rules
    return rules[0][1]


class PolicyTestCase(AppTestCase):
    """A browser and a server of the test's own (app_test), which collects
    the policy's violations in every page it opens where the engine lets it.
    What the engine cannot check is noted as the test goes on, and
    SkipWhatWasNotChecked, last in each test, reports it as a skip."""

    def setUp(self):
        super().setUp()
        self.unchecked = []
        # The listener must be there before the page's first element: a
        # violation while the page is parsed is reported at once and never
        # again. Chromium runs it through DevTools, Firefox as a WebDriver
        # BiDi preload script; WebKitWebDriver has no way to.
        try:
            self.browser.AddScriptOnNewDocument(WATCH_VIOLATIONS)
            self.watching = True
        except Unsupported as reason:
            self.watching = False
            self.notWatching = "the violations reported were not counted: %s" % reason

    def IfSupported(self, check):
        """Runs check, or notes why the engine cannot."""
        try:
            check()
        except Unsupported as reason:
            self.unchecked.append(str(reason))

    def Violations(self):
        return self.Script("return window.policyViolations")

    def AssertViolations(self, expected):
        """The page reported the violations expected, in any order: waits
        until as many have come, as they are reported a moment later."""
        if not self.watching:
            self.unchecked.append(self.notWatching)
            return
        if expected:
            self.WaitUntil(lambda: len(self.Violations()) >= len(expected),
                           "each violation is reported")
        self.assertEqual(sorted(self.Violations()), sorted(expected))

    def AssertManifestAndInstallable(self):
        def Check():
            self.assertEqual(self.Cdp("Page.getAppManifest")["errors"], [])
            self.assertEqual(self.Cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        self.IfSupported(Check)

    def FrameAppFromOutside(self):
        """Opens the test server's page outside the app and puts the app in
        a frame of it; returns once the frame has loaded, whatever it shows."""
        self.driver.get(self.server.url + "outside.html")
        self.AsyncScript("""
            var done = arguments[arguments.length - 1];
            var frame = document.createElement('iframe');
            frame.onload = function () { done(); };
            frame.src = arguments[0];
            document.body.appendChild(frame);""", self.appUrl)

    def SkipWhatWasNotChecked(self):
        if self.unchecked:
            raise Unsupported("; ".join(dict.fromkeys(self.unchecked)))

    def OpenSingle(self, path):
        self.browser.Open(path)
        self.WaitUntil(self.Ready, "the page is ready")


class BuiltPageTest(PolicyTestCase):
    """The page as built, in both forms: every part of it runs under its
    policy, with no violation."""

    def UseReportAndCalculate(self):
        """Opens the report with a field the core cannot read, closes it with
        OK (a dialog form), then calculates."""
        self.Script("document.getElementById('Edit1').value = 'abc';"
                    "document.getElementById('Button1').click();")
        self.assertEqual(self.Script(
            "return [document.getElementById('ErrorReport').open,"
            "        document.getElementById('ErrorCaption').textContent,"
            "        document.getElementById('ErrorText').textContent]"),
            [True, "Quorvane", "'abc' ist kein gültiger Gleitkommawert."])
        self.driver.find_element("id", "ErrorOK").click()
        self.WaitUntil(lambda: not self.Script(
            "return document.getElementById('ErrorReport').open"), "OK closes the report")
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])

    def test_single_file(self):
        self.OpenSingle(SINGLE)
        self.UseReportAndCalculate()
        self.assertEqual(self.Script(
            "return document.querySelector('link[rel=icon]').href.slice(0, 22)"),
            "data:image/png;base64,")
        self.AssertViolations([])
        self.SkipWhatWasNotChecked()

    def test_app_with_its_worker_manifest_and_icons(self):
        self.OpenApp()
        self.WaitUntilActive()
        self.UseReportAndCalculate()
        self.AssertManifestAndInstallable()
        self.AssertViolations([])
        self.SkipWhatWasNotChecked()


class InjectionTest(PolicyTestCase):
    """Markup added to the built page: without the policy every part of it
    takes effect; with it none does, each part is reported once, and the
    page still starts and calculates."""

    def Check(self, load):
        """Opens the injected page with load(keepPolicy) in both ways."""
        checks = [check for _, _, check in INJECTED]
        load(False)
        # The toggle event comes a moment after the page has loaded.
        self.WaitUntil(lambda: all(self.Script(check) for check in checks),
                       "every injected part took effect")
        load(True)
        self.AssertViolations([v for _, v, _ in INJECTED])
        # The handler gets one more toggle event, which comes after the one
        # of the page's start: when it has come, the handler had its chance.
        self.AsyncScript("""
            var done = arguments[arguments.length - 1];
            var details = document.getElementById('InjectedDetails');
            details.addEventListener('toggle', function () { done(); });
            details.open = false;""")
        self.assertEqual([self.Script(check) for check in checks], [False] * len(checks))
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])
        self.SkipWhatWasNotChecked()

    def test_single_file(self):
        with open(SINGLE, encoding="utf-8") as source:
            page = source.read()

        def Open(keepPolicy):
            folder = tempfile.mkdtemp(dir=self.root)
            path = os.path.join(folder, "quorvane.html")
            with open(path, "w", encoding="utf-8") as out:
                out.write(Injected(page, keepPolicy))
            self.OpenSingle(path)
        self.Check(Open)

    def test_app(self):
        with open(os.path.join(self.app, "index.html"), encoding="utf-8") as source:
            page = source.read()
        # No worker: it would keep the first page it is served.
        os.remove(os.path.join(self.app, "service-worker.js"))

        def Open(keepPolicy):
            # A page of its own for each, beside the app's files: the browser
            # may keep a page of the same name from the same second.
            name = "injected-%s.html" % ("with" if keepPolicy else "without")
            with open(os.path.join(self.app, name), "w", encoding="utf-8") as out:
                out.write(Injected(page, keepPolicy))
            self.driver.get(self.appUrl + name)
            self.WaitUntil(self.Ready, "the page is ready")
        self.Check(Open)

    def test_script_added_by_the_page_after_start_up(self):
        self.OpenSingle(SINGLE)
        if not self.watching:
            # A violation after start-up comes to a listener added now.
            self.Script(WATCH_VIOLATIONS)
            self.watching = True
        self.Script("""
            var script = document.createElement('script');
            script.textContent = 'document.documentElement.dataset.injected = "script";';
            document.body.appendChild(script);""")
        # An inline script runs, if at all, as it is added.
        self.assertIsNone(self.Script("return document.documentElement.dataset.injected"))
        self.AssertViolations(["script-src-elem inline"])
        self.SkipWhatWasNotChecked()


class HostedAppTest(PolicyTestCase):
    """The app served with its build's headers: it installs, works offline
    with no violation, and no page, not even one of its own host, frames it."""
    serverHeaders = None  # the build's, from the command line

    def test_installs_and_works_offline(self):
        self.OpenApp()
        self.WaitUntilActive()
        self.AssertManifestAndInstallable()
        self.AssertViolations([])

        # A page of the same host, served without the app's headers, frames
        # it: the browser shows an error page in the frame instead.
        self.FrameAppFromOutside()
        self.assertIsNone(self.Script(
            "var d = document.querySelector('iframe').contentDocument;"
            "return d && d.title"))

        # No network: the app's server is gone.
        self.server.Stop()
        self.OpenApp()
        self.assertTrue(self.Script("return navigator.serviceWorker.controller !== null"))
        self.assertEqual(self.Calculates(), ["37.5", "375", "1125"])
        self.IfSupported(lambda: self.assertEqual(self.Cdp("Page.getAppManifest")["errors"], []))
        self.AssertViolations([])
        self.SkipWhatWasNotChecked()


if __name__ == "__main__":
    SINGLE = os.path.abspath(sys.argv[1])
    app_test.APP = os.path.abspath(sys.argv[2])
    HostedAppTest.serverHeaders = ReadHeaders(sys.argv[3])
    app_test.ENGINE = sys.argv[4]
    assert app_test.ENGINE in ENGINES, app_test.ENGINE
    sys.exit(Main(app_test.ENGINE, sys.argv[5:]))
