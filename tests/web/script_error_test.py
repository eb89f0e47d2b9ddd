#!/usr/bin/python3
"""An error of the page's own script, in a browser engine (chromium, firefox
or webkit), ends in one report by the module's guard, never in an endless
recursion or in the report of another cause: in a step of the start after
the module has loaded, and in a press of "Calculate", after which the form
calculates again. A start that fails, in whichever step, leaves the form
disabled; a press whose report cannot be measured still reports. With the
test build of the page whose module terminates on purpose
(TerminateTest), a std::terminate ends in one report too.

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

# Every error event of the page from its first script on that the page did
# not take as its start's failure (preventDefault), as the name of its error
# object (None without one) and its message: an error that went round the
# guard, or the guard's own recursion ("Maximum call stack size exceeded",
# "too much recursion", or WebKit's event without an error).
WATCH_ERRORS = """
    window.pageErrors = [];
    window.addEventListener('error', function (event) {
      pageErrors.push(event);
    });
    window.unhandledErrors = function () {
      return pageErrors.filter(function (event) { return !event.defaultPrevented; })
          .map(function (event) {
            return [event.error ? event.error.name : null, String(event.message)]; });
    };"""

# Runs planted when the run-time script reads document.currentScript, before
# the module is made; once, for the driver's scripts read it too.
ON_CURRENT_SCRIPT = """
    var currentScript = Object.getOwnPropertyDescriptor(Document.prototype, 'currentScript');
    Object.defineProperty(Document.prototype, 'currentScript', {
      configurable: true,
      get: function () {
        Object.defineProperty(Document.prototype, 'currentScript', currentScript);
        %s
        return currentScript.get.call(this);
      }
    });"""

CANNOT_START = "Das Programm kann nicht starten."

# A step of the start that fails, planted before the page's own scripts run,
# and the message of its report: the guard's for a step of the page's
# script that the module called, the page's own for an error before it.
START_UP_FAULTS = [
    ("the form's text encoder is gone", "delete window.TextEncoder;", "Unbekannter Fehler."),
    ("the language's listener cannot be added", """
        var add = EventTarget.prototype.addEventListener;
        EventTarget.prototype.addEventListener = function (type) {
          if (type === 'languagechange') throw new TypeError('planted');
          return add.apply(this, arguments);
        };""", "Unbekannter Fehler."),
    # The last step, after the form was enabled.
    ("the ready mark cannot be set",
     "performance.mark = function () { throw new TypeError('planted'); };", "Unbekannter Fehler."),
    ("Edit1's text cannot be selected",
     "HTMLInputElement.prototype.select = function () { throw new TypeError('planted'); };",
     "Unbekannter Fehler."),
    # A RangeError, as a stack overflow's, is no lack of memory unless the
    # module's own making failed with it. (WebKit gives a file's page the
    # event without its error object.)
    ("an unclassified error before the module runs",
     ON_CURRENT_SCRIPT % "throw new RangeError('planted');", CANNOT_START),
    # An error event without an error object, as WebKit gives for some
    # errors, while the start goes on: its report stays, with the form
    # disabled.
    ("an error event without an error object", ON_CURRENT_SCRIPT % """
        window.dispatchEvent(new ErrorEvent('error', {message: 'planted', cancelable: true}));""",
     CANNOT_START),
]

# Makes getComputedStyle throw for the report's text, and with arguments[0]
# true the viewport's size too: nothing of the report can be measured.
PLANT_MEASUREMENT_FAULT = """
    var computed = window.getComputedStyle;
    window.getComputedStyle = function (element) {
      if (element.id === 'ErrorText') throw new TypeError('planted');
      return computed.apply(this, arguments);
    };
    if (arguments[0]) {
      ['clientWidth', 'clientHeight'].forEach(function (name) {
        Object.defineProperty(document.documentElement, name, {
          get: function () { throw new TypeError('planted'); }
        });
      });
    }"""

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


def Report(text):
    """The report's state, open with text."""
    return {"open": True, "modal": True, "caption": "Quorvane", "text": text, "buttons": 1,
            "ok": "OK", "focused": "ErrorOK"}


GUARDS_REPORT = Report("Unbekannter Fehler.")


def Planted(page, script):
    """The page's text with script first in its head, allowed by its policy."""
    planted = page.replace("<head>\n", "<head>\n<script>%s</script>\n" % script, 1)
    allowed = planted.replace("script-src ", "script-src %s " % Hash(script), 1)
    assert allowed.count(Hash(script)) == 1, "the page has a head and a script-src"
    return allowed


class PlantedPageTestCase(PageTestCase):

    def OpenPlanted(self, script):
        """Opens the page under test with script planted before its own."""
        if not hasattr(self, "folder"):
            self.folder = tempfile.mkdtemp(prefix="quorvane-planted-")
            self.addCleanup(shutil.rmtree, self.folder, True)
        with open(page_test.PAGE, encoding="utf-8") as source:
            page = source.read()
        path = os.path.join(self.folder, "quorvane.html")
        with open(path, "w", encoding="utf-8") as out:
            out.write(Planted(page, script))
        self.browser.Open(path)

    def Ended(self):
        """The errors that no one handled, the controls enabled and whether
        the page is ready."""
        return self.Script("""
            return {errors: unhandledErrors(),
                    enabled: arguments[0].filter(function (n) {
                      return !document.getElementById(n).disabled; }),
                    ready: performance.getEntriesByName('quorvane-ready').length};""", CYCLE)


class ScriptErrorTest(PlantedPageTestCase):

    def test_a_failing_start_up_step_is_reported_and_the_form_stays_disabled(self):
        for name, fault, message in START_UP_FAULTS:
            with self.subTest(name):
                self.OpenPlanted(WATCH_ERRORS + fault)
                self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
                self.assertEqual(self.ReportState(), Report(message))
                self.assertEqual(self.Ended(), {"errors": [], "enabled": [], "ready": 0})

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
                self.assertEqual(self.Script("return unhandledErrors()"), [])
                self.Keys(Keys.RETURN)
                self.Script("restoreValue()")
                self.assertFalse(self.ReportState()["open"])
                self.assertEqual(self.Focused(), "Button1")
                self.assertEqual(self.AllTexts(), before)
                self.Element("Button1").click()
                self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)
                self.assertEqual(self.Script("return unhandledErrors()"), [])

    def test_a_press_whose_report_cannot_be_measured_reports_unmeasured(self):
        for name, nothing in [("the report's text has no style", False),
                              ("nothing of the report can be measured", True)]:
            with self.subTest(name):
                self.setUp()
                self.Script(WATCH_ERRORS)
                self.Script(PLANT_MEASUREMENT_FAULT, nothing)
                self.Keys("abc")
                # The driver's own click reads the viewport's size.
                self.ClickAt("Button1")
                self.assertEqual(self.ReportState(),
                                 Report("'abc' ist kein gültiger Gleitkommawert."))
                self.assertEqual(self.Script("return unhandledErrors()"), [])


class TerminateTest(PlantedPageTestCase):
    """The test build of the page, whose module calls std::terminate at the
    allocation that the test chooses: the program ends in one report, with
    the form disabled, and only the trap that ends it reaches the browser,
    in place of the recursion of Emscripten's abort."""

    def AssertEnded(self):
        """Expects the report, and the trap's error event alone: WebKit
        gives a file's page no error object and no message for it."""
        self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
        self.assertEqual(self.ReportState(), GUARDS_REPORT)
        ended = self.Ended()
        trap = [None, "Script error."] if page_test.ENGINE == "webkit" else ["RuntimeError"]
        self.assertEqual([error[:len(trap)] for error in ended.pop("errors")], [trap])
        return ended

    def test_in_the_start(self):
        self.OpenPlanted(WATCH_ERRORS + "window.terminateAtAllocation = 1;")
        self.assertEqual(self.AssertEnded(), {"enabled": [], "ready": 0})

    def test_in_a_press(self):
        # Texts longer than a string keeps in itself: the module allocates
        # for them, as it sends them and as it calculates.
        weapon = ["000000000000000000" + text for text in WEAPON_1]
        for name, sentBefore in [("while the page sends the fields", False),
                                 ("while the module calculates", True)]:
            with self.subTest(name):
                self.setUp()
                self.TypeFields(weapon)
                if sentBefore:
                    self.Element("Button1").click()
                    self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)
                self.Script(WATCH_ERRORS + "window.terminateAtAllocation = 1;")
                self.Element("Button1").click()
                self.assertEqual(self.AssertEnded(), {"enabled": [], "ready": 1})


if __name__ == "__main__":
    page_test.PAGE = os.path.abspath(sys.argv[1])
    page_test.ENGINE = sys.argv[2]
    assert page_test.ENGINE in ENGINES, page_test.ENGINE
    sys.exit(Main(page_test.ENGINE, sys.argv[3:]))
