#!/usr/bin/python3
"""The page read as a screen reader and an accessibility checker read it, in a
browser engine (chromium, firefox or webkit): axe-core, the version that
tests/web/axe/package-lock.json pins (installed by scripts/setup.sh web),
finds no violation at 1024 by 768 and on a phone's 390 by 844, with the
report closed and open; the report is German, and its OK a large target on
a phone; its name is the caption and its description the message alone,
with no icon read aloud.

axe goes into the page through the driver's own script call, which the
page's Content-Security-Policy does not govern in these engines: the page
itself stays as built, and its policy as strict.

usage: accessibility_test.py PAGE_HTML ENGINE [TEST_CLASS ...]
"""
import os
import sys

import page_test
from browser import Unsupported, ENGINES
from page_test import Main, PageTestCase, PhoneTestCase

AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "axe", "node_modules",
                   "axe-core", "axe.min.js")
MESSAGE = "'abc' ist kein gültiger Gleitkommawert."


def AxeViolations(driver):
    """axe's violations on the page that driver shows, as it stands, each as
    (rule, the elements it found), in the page's document; axe is put into
    the page first where it is not there yet."""
    if not driver.execute_script("return typeof axe == 'object'"):
        with open(AXE, encoding="utf-8") as source:
            driver.execute_script(source.read() + "\nreturn 0")
    return driver.execute_async_script("""
        var done = arguments[arguments.length - 1];
        axe.run(document).then(function (result) {
          done(result.violations.map(function (v) {
            return [v.id, v.nodes.map(function (n) { return n.target.join(' '); })];
          }));
        }, function (error) { done([['axe failed', [String(error)]]]); });""")


def OpenReport(test):
    """Opens the report over a press with a field that holds no number."""
    test.Script("document.getElementById('Edit1').value = 'abc';"
                "document.getElementById('Button1').click()")
    test.WaitUntil(lambda: test.ReportState()["open"], "the report opens")
    test.assertEqual(test.ReportState()["text"], MESSAGE)


class AxeChecks:
    """What every size checks, with the report closed and then open."""

    def Violations(self):
        return AxeViolations(self.driver)

    def test_axe_finds_no_violation(self):
        self.assertEqual(self.Violations(), [])
        OpenReport(self)
        self.assertEqual(self.Violations(), [])


class AccessibilityTest(AxeChecks, PageTestCase):
    """The window's design, at 1024 by 768."""

    def test_the_report_is_german(self):
        OpenReport(self)
        self.assertEqual(self.Script("return document.getElementById('ErrorText')"
                                     ".closest('[lang]').lang"), "de")


class ReportReadingTest(PageTestCase):
    """The report as a screen reader reads it, from what the engine's driver
    gives of its accessibility tree: the caption its name, the message alone
    its description, and no icon."""

    def test_the_report_reads_its_message_alone(self):
        OpenReport(self)
        if page_test.ENGINE == "webkit":
            # WebKit's driver gives an element's name, not the whole tree.
            self.assertEqual(self.Element("ErrorReport").accessible_name, "Quorvane")
            raise Unsupported("WebKitWebDriver gives no description and no accessibility tree")
        if page_test.ENGINE != "chromium":
            raise Unsupported("only Chromium's driver shows the accessibility tree")
        (report,) = self.AccessibilityNodes(["document.getElementById('ErrorReport')"])
        self.assertEqual(report["role"]["value"], "dialog")
        self.assertEqual(report["name"]["value"], "Quorvane")
        self.assertEqual(report["description"]["value"], MESSAGE)
        # The icon is nowhere in the tree that a screen reader reads.
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        read = [n for n in nodes if not n.get("ignored")
                and "\u2716" in str(n.get("name", {}).get("value", ""))]
        self.assertEqual(read, [])


class PhoneAccessibilityTest(AxeChecks, PhoneTestCase):
    """The touch layout on a phone's screen, 390 by 844: also the report's OK,
    its only way out, is a target of at least 44 by 44 pixels."""

    def test_ok_is_a_large_target(self):
        OpenReport(self)
        size = self.Script("var r = document.getElementById('ErrorOK').getBoundingClientRect();"
                           "return [r.width, r.height]")
        self.assertTrue(size[0] >= 44 and size[1] >= 44, size)


if __name__ == "__main__":
    page_test.PAGE = os.path.abspath(sys.argv[1])
    page_test.ENGINE = sys.argv[2]
    assert page_test.ENGINE in ENGINES, page_test.ENGINE
    if not os.path.exists(AXE):
        sys.exit("%s is missing: scripts/setup.sh web installs it (npm ci)" % AXE)
    sys.exit(Main(page_test.ENGINE, sys.argv[3:]))
