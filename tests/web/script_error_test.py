#!/usr/bin/python3
"""An error of the page's own script, in a browser engine (chromium, firefox
or webkit), ends in one report by the module's guard, never in an endless
recursion or in the report of another cause: in a step of the start after
the module has loaded, and in a press of "Calculate", after which the form
calculates again.

usage: script_error_test.py PAGE_HTML ENGINE [TEST_CLASS ...]
"""
import os
import shutil
import sys
import tempfile

from selenium.webdriver.common.keys import Keys

import page_test
from browser import ENGINES
from page_test import CYCLE, WEAPON_1, WEAPON_1_OUTPUTS, Main, PageTestCase
from page_policy import Hash  # page_test puts its folder on the path

# Every error event of the page from its first script on: an error that went
# round the guard, or the guard's own recursion ("Maximum call stack size
# exceeded", "too much recursion", or WebKit's event without an error).
WATCH_ERRORS = """
    window.pageErrors = [];
    window.addEventListener('error', function (event) {
      pageErrors.push(String(event.message));
    });"""

# A start-up step of the page's script that fails, planted before the page's
# own scripts run.
START_UP_FAULTS = [
    ("the form's text encoder is gone", "delete window.TextEncoder;"),
    ("the language's listener cannot be added", """
        var add = EventTarget.prototype.addEventListener;
        EventTarget.prototype.addEventListener = function (type) {
          if (type === 'languagechange') throw new TypeError('planted');
          return add.apply(this, arguments);
        };"""),
]

# Makes the value property of every input field throw on getting or on
# setting (arguments[0]); restoreValue() puts it back.
PLANT_VALUE_FAULT = """
    var value = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
    window.restoreValue = function () {
      Object.defineProperty(HTMLInputElement.prototype, 'value', value);
    };
    var planted = Object.assign({}, value);
    planted[arguments[0]] = function () { throw new TypeError('planted'); };
    Object.defineProperty(HTMLInputElement.prototype, 'value', planted);"""

GUARDS_REPORT = {"open": True, "modal": True, "caption": "Quorvane", "text": "Unbekannter Fehler.",
                 "buttons": 1, "ok": "OK", "focused": "ErrorOK"}


def Planted(page, script):
    """The page's text with script first in its head, allowed by its policy."""
    planted = page.replace("<head>\n", "<head>\n<script>%s</script>\n" % script, 1)
    allowed = planted.replace("script-src ", "script-src %s " % Hash(script), 1)
    assert allowed.count(Hash(script)) == 1, "the page has a head and a script-src"
    return allowed


class ScriptErrorTest(PageTestCase):

    def test_a_failing_start_up_step_is_reported_by_the_guard(self):
        with open(page_test.PAGE, encoding="utf-8") as source:
            page = source.read()
        folder = tempfile.mkdtemp(prefix="quorvane-planted-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, fault in START_UP_FAULTS:
            with self.subTest(name):
                path = os.path.join(folder, "quorvane.html")
                with open(path, "w", encoding="utf-8") as out:
                    out.write(Planted(page, WATCH_ERRORS + fault))
                self.browser.Open(path)
                self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
                self.assertEqual(self.ReportState(), GUARDS_REPORT)
                self.assertEqual(self.Script("""
                    return {errors: pageErrors,
                            enabled: arguments[0].filter(function (n) {
                              return !document.getElementById(n).disabled; }),
                            ready: performance.getEntriesByName('quorvane-ready').length};""",
                                             CYCLE),
                                 {"errors": [], "enabled": [], "ready": 0})

    def test_a_failing_press_is_reported_and_the_form_calculates_after_it(self):
        for name, accessor in [("the module sets an output", "set"),
                               ("the page reads an input", "get")]:
            with self.subTest(name):
                self.setUp()
                self.TypeFields(WEAPON_1)
                before = self.AllTexts()
                self.Script(WATCH_ERRORS)
                self.Script(PLANT_VALUE_FAULT, accessor)
                self.Element("Button1").click()
                self.assertEqual(self.ReportState(), GUARDS_REPORT)
                self.assertEqual(self.Script("return pageErrors"), [])
                self.Keys(Keys.RETURN)
                self.Script("restoreValue()")
                self.assertFalse(self.ReportState()["open"])
                self.assertEqual(self.Focused(), "Button1")
                self.assertEqual(self.AllTexts(), before)
                self.Element("Button1").click()
                self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)
                self.assertEqual(self.Script("return pageErrors"), [])


if __name__ == "__main__":
    page_test.PAGE = os.path.abspath(sys.argv[1])
    page_test.ENGINE = sys.argv[2]
    assert page_test.ENGINE in ENGINES, page_test.ENGINE
    sys.exit(Main(page_test.ENGINE, sys.argv[3:]))
