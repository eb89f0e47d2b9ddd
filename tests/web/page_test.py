#!/usr/bin/python3
"""The page quorvane.html in a browser engine (chromium, firefox or webkit),
driven through real key and mouse events: its design, the focus and keys,
the calculation, the error report, the browser's language, a phone's screen
and the accessible names. A check that the engine or its driver cannot
perform is skipped with its reason; the run then exits with 77, which CTest
counts as skipped.

usage: page_test.py PAGE_HTML ENGINE [TEST_CLASS ...]
"""
import collections
import contextlib
import io
import os
import re
import sys
import time
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import Browser, Unsupported, WaitFor, ENGINES

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "ui"))
sys.path.insert(0, os.path.join(SOURCE, "ui", "web"))
from app_icons import ButtonFace  # noqa: E402
from page_from_design import Controls  # noqa: E402

PAGE = None  # the page under test, from the command line
ENGINE = None  # the browser engine, from the command line

CYCLE = ["Edit%d" % n for n in range(1, 28)] + ["Button1"]
WEAPON_1 = ("100", "2", "0.75")
WEAPON_1_OUTPUTS = ["37.5", "375", "1125"]
# WebKit keeps at most this many characters in a text field and drops the
# rest of a longer paste; no page can raise it.
WEBKIT_FIELD_LENGTH = 524288
# The weapon table's column headings, left to right.
COLUMNS = ("Damage dealt", "Reload time", "Hit chance")


def Design():
    root = ElementTree.parse(os.path.join(SOURCE, "ui", "unit1.ui")).getroot()
    return Controls(root)


def DesignedNames():
    """The accessible name of each control in the cycle, from the design."""
    _, controls, _ = Design()
    return {c["name"]: c["accessibleName"] for c in controls if c["name"] in CYCLE}


def WorkedCalculations():
    """The worked calculations of the core's own test, read from its table:
    (name, the 24 field texts, the three outputs) for each row that sets its
    fields in the table itself."""
    with open(os.path.join(SOURCE, "tests", "calc", "weapon_output_test.cpp"),
              encoding="utf-8") as source:
        text = source.read()
    table = text[text.index("const Calculation calculations[] = {"):]
    table = table[:table.index("\n  };")]
    rows = []
    row = re.compile(r'\{"([^"]*)",\s*Form\(\{(.*?)\}\),\s*\{"([^"]*)",\s*"([^"]*)",\s*"([^"]*)"\}\}',
                     re.DOTALL)
    for match in row.finditer(table):
        fields = ["0"] * 24
        for index, value in re.findall(r'\{(\d+),\s*"([^"]*)"\}', match.group(2)):
            fields[int(index)] = value
        rows.append((match.group(1), fields, [match.group(3), match.group(4), match.group(5)]))
    return rows


def OpenInFrame(browser, page, width, height):
    """Opens page in a frame of width by height CSS pixels at the top left
    corner of a page of its own, goes into the frame and waits until the page
    is ready. The frame is clicked before the page loads into it: WebKit
    gives the focus to an element in a frame only once the frame has had a
    click."""
    if browser.engine == "firefox":
        raise Unsupported("the driver for Firefox here goes into no frame")
    driver = browser.driver
    driver.switch_to.default_content()
    host = os.path.join(os.path.dirname(browser.Open(page)), "frame.html")
    with open(host, "w", encoding="utf-8") as out:
        out.write('<!DOCTYPE html><body style="margin:0"><iframe style="display:block;'
                  'border:0;width:%dpx;height:%dpx"></iframe>' % (width, height))
    driver.get("file://" + host)
    actions = ActionBuilder(driver)
    actions.pointer_action.move_to_location(1, 1).click()
    actions.perform()
    driver.execute_script("document.querySelector('iframe').src = arguments[0]",
                          os.path.basename(page))
    driver.switch_to.frame(0)

    def Ready():
        try:
            return driver.execute_script("return location.protocol == 'file:' && "
                                         "performance.getEntriesByName('quorvane-ready').length")
        except WebDriverException:
            return False  # between the blank document and the page
    WaitFor(Ready, "the page to be ready in the frame", timeout=5)
    AssertActive(driver)


def AssertActive(driver):
    """Fails unless the page has the system's focus, in the active window,
    as a user's page does: an inactive window draws no focus ring and greys
    the selection, and nothing measured in it holds for a user."""
    if not driver.execute_script("return document.hasFocus()"):
        raise AssertionError("the page is not in the active window (document.hasFocus())")


class PageTestCase(unittest.TestCase):
    """One browser for the class; each test opens the page anew."""
    browserOptions = {}

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser(ENGINE, **cls.browserOptions)
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.Quit()

    def setUp(self):
        self.browser.Open(PAGE)
        self.WaitUntilReady()
        AssertActive(self.driver)

    def WaitUntilReady(self):
        self.WaitUntil(lambda: self.Script("return performance.getEntriesByName("
                                           "'quorvane-ready').length") == 1, "the page is ready")

    def OpenInFrame(self, width, height):
        OpenInFrame(self.browser, PAGE, width, height)

    def WaitUntil(self, condition, what, timeout=5):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                self.fail("timed out waiting until " + what)
            time.sleep(0.02)

    def Script(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def Element(self, name):
        return self.driver.find_element(By.ID, name)

    def Focused(self):
        return self.Script("return document.activeElement.id")

    def Value(self, name):
        return self.Element(name).get_property("value")

    def Values(self, names):
        return [self.Value(name) for name in names]

    def Outputs(self):
        return self.Values(["Edit25", "Edit26", "Edit27"])

    def AllTexts(self):
        return self.Values(["Edit%d" % n for n in range(1, 28)])

    def Keys(self, *keys, modifier=None):
        actions = ActionChains(self.driver)
        if modifier:
            actions.key_down(modifier)
        actions.send_keys(*keys)
        if modifier:
            actions.key_up(modifier)
        actions.perform()

    def ClickAt(self, name):
        """A mouse click at the centre of element name's place, on whatever
        is there: WebKit's driver refuses to aim at an element that a modal
        box has made inert."""
        x, y = self.Script("var r = document.getElementById(arguments[0]).getBoundingClientRect();"
                           "return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]",
                           name)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(x, y).click()
        actions.perform()

    def Replace(self, name, text):
        """Clicks into field name, selects its whole text and types text."""
        self.Element(name).click()
        self.Keys("a", modifier=Keys.CONTROL)
        self.Keys(text)

    def Selection(self, name):
        return self.Script("var e = document.getElementById(arguments[0]);"
                           "return [e.selectionStart, e.selectionEnd]", name)

    def TypeFields(self, texts):
        """From Edit1 with its text selected, types each text into the next
        field in tab order, Tab selecting the one after."""
        actions = ActionChains(self.driver)
        for text in texts:
            if text:
                actions.send_keys(text)
            else:
                actions.send_keys(Keys.DELETE)
            actions.send_keys(Keys.TAB)
        actions.perform()

    def ReportState(self):
        return self.Script("""
            var report = document.getElementById('ErrorReport');
            return {open: report.open, modal: report.matches(':modal'),
                    caption: document.getElementById('ErrorCaption').textContent,
                    text: document.getElementById('ErrorText').textContent,
                    buttons: report.querySelectorAll('button').length,
                    ok: document.getElementById('ErrorOK').textContent,
                    focused: document.activeElement.id};""")

    def InsertText(self, text):
        """Puts text where the caret is, as a paste or an input method does."""
        self.browser.InsertText(text)

    def AccessibilityNodes(self, expressions):
        """The node in the browser's accessibility tree of the element that
        each JavaScript expression gives; None where the tree has none."""
        if ENGINE != "chromium":
            raise Unsupported("only Chromium's driver shows the accessibility tree")
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        byNode = {n.get("backendDOMNodeId"): n for n in nodes}
        found = []
        for expression in expressions:
            handle = self.driver.execute_cdp_cmd("Runtime.evaluate", {
                "expression": expression})["result"]["objectId"]
            node = self.driver.execute_cdp_cmd("DOM.describeNode", {"objectId": handle})["node"]
            found.append(byNode.get(node["backendNodeId"]))
        return found

    def AccessibleNames(self):
        """The name of each control in the cycle, from the browser's
        accessibility tree (WebDriver's computed label in WebKit)."""
        if ENGINE == "webkit":
            return {name: self.Element(name).accessible_name for name in CYCLE}
        nodes = self.AccessibilityNodes("document.getElementById('%s')" % name for name in CYCLE)
        return {name: node.get("name", {}).get("value") if node else None
                for name, node in zip(CYCLE, nodes)}

    def Shown(self):
        """The form's elements that are displayed, in the page's order, each
        as (id, element)."""
        elements = self.Script("return Array.from(document.getElementById('ClientArea').children)")
        return [(e.get_attribute("id"), e) for e in elements if e.is_displayed()]


class WindowTest(PageTestCase):
    """An English browser on a wide screen."""

    def test_design(self):
        form, controls, tabOrder = Design()
        self.assertEqual(self.driver.title, "Weapon Quorvane")
        self.assertEqual(self.Script("return performance.getEntriesByType('resource').length"), 0)
        # The design's colours in every engine, black text on its button face.
        face = ButtonFace(os.path.join(SOURCE, "ui", "unit1.ui"))
        self.assertEqual(self.Script("var s = getComputedStyle(document.documentElement);"
                                     "return [s.backgroundColor, s.color]"),
                         ["rgb(%d, %d, %d)" % face, "rgb(0, 0, 0)"])
        area = self.Element("ClientArea").rect
        self.assertEqual((area["x"], area["y"]), (0, 0))
        for control in controls:
            element = self.Element(control["name"])
            x, y, width, height = control["rect"]
            rect = element.rect
            with self.subTest(control["name"]):
                if control["kind"] == "QLabel":
                    self.assertEqual(element.tag_name, "div")
                    self.assertEqual(element.get_property("textContent"), control["text"])
                    self.assertEqual((rect["x"], rect["y"]), (x, y))
                else:
                    self.assertEqual((rect["x"], rect["y"], rect["width"], rect["height"]),
                                     (x, y, width, height))
                self.assertEqual(element.value_of_css_property("font-size"), "11px")
                if control["kind"] == "TEdit":
                    self.assertEqual(element.tag_name, "input")
                    self.assertEqual(element.get_property("value"), "0")
                if control["kind"] == "TButton":
                    self.assertEqual(element.tag_name, "button")
                    self.assertEqual(element.text, "Calculate")
        # The design's font where the browser has it, then its substitute.
        fonts = self.Element("Edit1").value_of_css_property("font-family").split(",")
        self.assertEqual([font.strip(' "') for font in fonts],
                         ["Microsoft Sans Serif", "MS Sans Serif", "DejaVu Sans Condensed",
                          "sans-serif"])

    def test_start_up_selects_edit1(self):
        self.assertEqual(self.Focused(), "Edit1")
        self.assertEqual(self.Selection("Edit1"), [0, 1])
        # Typing replaces the selected "0".
        self.Keys("42")
        self.assertEqual(self.Value("Edit1"), "42")

    def test_tab_cycles_through_fields_and_button(self):
        for step in range(1, 29):
            self.Keys(Keys.TAB)
            expected = CYCLE[step % 28]
            self.assertEqual(self.Focused(), expected)
            if expected != "Button1":
                self.assertEqual(self.Selection(expected), [0, len(self.Value(expected))])
        for step in range(1, 29):
            self.Keys(Keys.TAB, modifier=Keys.SHIFT)
            self.assertEqual(self.Focused(), CYCLE[(28 - step) % 28])

    def test_click_places_the_caret_without_selecting(self):
        self.Keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB, "12345")
        self.Keys(Keys.TAB)
        field = self.Element("Edit5")
        ActionChains(self.driver).move_to_element_with_offset(field, 40, 0).click().perform()
        self.assertEqual(self.Focused(), "Edit5")
        self.assertEqual(self.Selection("Edit5"), [5, 5])
        # A press beside the controls leaves the focus where it is.
        ActionChains(self.driver).move_to_element_with_offset(
            self.Element("ClientArea"), 0, 150).click().perform()
        self.assertEqual(self.Focused(), "Edit5")

    def test_arrow_keys_on_the_button_move_the_focus(self):
        cases = [(Keys.LEFT, None, "Edit27"), (Keys.UP, None, "Edit27"),
                 (Keys.RIGHT, None, "Edit1"), (Keys.DOWN, None, "Edit1"),
                 (Keys.LEFT, Keys.ALT, "Button1"), (Keys.DOWN, Keys.ALT, "Button1")]
        for key, modifier, expected in cases:
            with self.subTest(key=repr(key), modifier=repr(modifier)):
                self.setUp()
                self.Keys(Keys.TAB, modifier=Keys.SHIFT)
                self.assertEqual(self.Focused(), "Button1")
                self.Keys(key, modifier=modifier)
                self.assertEqual(self.Focused(), expected)
                if expected != "Button1":
                    self.assertEqual(self.Selection(expected), [0, 1])

    def test_keys_that_calculate(self):
        cases = [
            ("Enter on the button", True, Keys.RETURN, None, True),
            ("keypad Enter on the button", True, Keys.ENTER, None, True),
            ("Space on the button", True, Keys.SPACE, None, True),
            ("Shift+Enter on the button", True, Keys.RETURN, Keys.SHIFT, False),
            ("Ctrl+Enter on the button", True, Keys.RETURN, Keys.CONTROL, False),
            ("Alt+Enter on the button", True, Keys.RETURN, Keys.ALT, False),
            ("Esc on the button", True, Keys.ESCAPE, None, False),
            ("Enter in a field", False, Keys.RETURN, None, False),
            ("keypad Enter in a field", False, Keys.ENTER, None, False),
            ("Esc in a field", False, Keys.ESCAPE, None, False),
        ]
        for name, onButton, key, modifier, calculates in cases:
            with self.subTest(name):
                self.setUp()
                self.TypeFields(WEAPON_1)
                if onButton:
                    # From Edit4 back over Edit3, Edit2 and Edit1.
                    for _ in range(4):
                        self.Keys(Keys.TAB, modifier=Keys.SHIFT)
                    self.assertEqual(self.Focused(), "Button1")
                self.Keys(key, modifier=modifier)
                self.assertEqual(self.Outputs(),
                                 WEAPON_1_OUTPUTS if calculates else ["0", "0", "0"])
                self.assertFalse(self.ReportState()["open"])

    def test_typing_and_clicking_calculate(self):
        self.TypeFields(WEAPON_1)
        self.assertEqual(self.Values(["Edit1", "Edit2", "Edit3"]), list(WEAPON_1))
        self.Element("Button1").click()
        self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)
        # The press moved the focus to the button, so Enter calculates again.
        self.assertEqual(self.Focused(), "Button1")
        self.Element("Edit3").click()
        self.Keys(Keys.BACKSPACE * 4, "1")
        self.Element("Button1").click()
        self.assertEqual(self.Value("Edit25"), "50")
        # Text typed into an output field is never read and gets replaced.
        self.Element("Edit26").click()
        self.Keys(Keys.END, Keys.BACKSPACE * 3, "4.5x")
        self.assertEqual(self.Value("Edit26"), "4.5x")
        self.Keys(Keys.TAB, Keys.TAB, Keys.SPACE)
        self.assertEqual(self.Value("Edit26"), "500")

    def test_press_released_outside_the_button_does_not_calculate(self):
        self.TypeFields(WEAPON_1)
        ActionChains(self.driver).click_and_hold(self.Element("Button1")).move_by_offset(
            -200, -200).release().perform()
        self.assertEqual(self.Outputs(), ["0", "0", "0"])

    def ExpectReport(self, field, typed, report):
        """Types weapon 1 and typed into field, presses the button and expects
        the report, which blocks the page until Enter closes it, then no field
        changed and the focus is on the button."""
        self.TypeFields(WEAPON_1)
        for n in range(3, field - 1):
            self.Keys(Keys.TAB)
        if field > 3:
            self.Keys(typed)
        else:
            self.Replace("Edit%d" % field, typed)
        before = self.AllTexts()
        self.Element("Button1").click()
        state = self.ReportState()
        self.assertEqual(state, {"open": True, "modal": True, "caption": "Quorvane",
                                 "text": report, "buttons": 1, "ok": "OK",
                                 "focused": "ErrorOK"})
        # While the report is up nothing reaches the fields, and the focus
        # stays on OK.
        self.Keys("5", Keys.TAB)
        self.ClickAt("Edit9")
        self.Keys(Keys.TAB, modifier=Keys.SHIFT)
        self.assertEqual(self.Focused(), "ErrorOK")
        self.assertEqual(self.AllTexts(), before)
        self.Keys(Keys.RETURN)
        self.assertFalse(self.ReportState()["open"])
        self.assertEqual(self.Focused(), "Button1")
        self.assertEqual(self.AllTexts(), before)

    def test_error_reports(self):
        cases = [
            ("not a number", 1, "abc", "'abc' ist kein gültiger Gleitkommawert."),
            ("markup and double spaces, shown as they stand", 4, "<b>x</b>  &amp; ",
             "'<b>x</b>  &amp; ' ist kein gültiger Gleitkommawert."),
            ("overflow", 2, "1E39", "Gleitkommaüberlauf."),
        ]
        for name, field, typed, report in cases:
            with self.subTest(name):
                self.setUp()
                self.ExpectReport(field, typed, report)
                # The next press calculates normally.
                self.Replace("Edit%d" % field, WEAPON_1[field - 1] if field <= 3 else "0")
                self.Element("Button1").click()
                self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)
        self.assertEqual(self.Script(
            "return getComputedStyle(document.getElementById('ErrorText')).whiteSpace"),
            "pre-wrap")

    def test_texts_reach_the_core_whole_as_utf8(self):
        cases = [
            ("a NUL does not end the text", "1\x002", "'1\u24002' ist kein gültiger Gleitkommawert."),
            ("a tab stays a tab", "1\t2", "'1\t2' ist kein gültiger Gleitkommawert."),
            ("other control characters show", "\x1b\x7f", "'\u241b\u2421' ist kein gültiger "
             "Gleitkommawert."),
            ("non-ASCII characters", "Grüße 🚀", "'Grüße 🚀' ist kein gültiger Gleitkommawert."),
            ("bidirectional controls show as marks and reverse nothing", "12\u202eabc\u2067",
             "'12<U+202E>abc<U+2067>' ist kein gültiger Gleitkommawert."),
        ]
        for name, inserted, report in cases:
            with self.subTest(name):
                self.setUp()
                self.InsertText(inserted)
                self.assertEqual(self.Value("Edit1"), inserted)
                self.Element("Button1").click()
                self.assertEqual(self.ReportState()["text"], report)

    def test_a_field_focused_as_the_report_closes_keeps_the_focus(self):
        """The report's close event comes a moment after it has closed; a
        click into a field in that moment keeps the focus in the field."""
        self.Replace("Edit1", "abc")
        self.Element("Button1").click()
        self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
        # The test's own close listener, added after the page's, runs after
        # it: once it has run, the page has had its say about the focus.
        self.Script("const report = document.getElementById('ErrorReport');"
                    "window.closeHandled = false;"
                    "report.addEventListener('close', () => { window.closeHandled = true; },"
                    "                        {once: true});"
                    "report.close();"
                    "document.getElementById('Edit5').focus();")
        self.WaitUntil(lambda: self.Script("return window.closeHandled"),
                       "the report's close event is handled")
        self.assertEqual(self.Focused(), "Edit5")

    def test_a_megabyte_is_reported_quickly_and_kept(self):
        ReportOfAMegabyte(self)

    def test_the_button_looks_default_while_it_has_the_focus(self):
        """However the button got the focus, by key, by a mouse press or back
        from a report closed with a click, it is drawn as the default button;
        while a field has the focus, as an ordinary one."""
        def Look():
            return self.Script(
                "var s = getComputedStyle(document.getElementById('Button1'));"
                "return [s.outlineStyle, s.outlineWidth, s.outlineColor, s.outlineOffset]")

        ordinary = Look()
        self.Keys(Keys.TAB, modifier=Keys.SHIFT)
        self.assertEqual(self.Focused(), "Button1")
        default = Look()
        self.assertNotEqual(default, ordinary)
        self.Element("Edit5").click()
        self.assertEqual(Look(), ordinary)
        self.Element("Button1").click()
        self.assertEqual((self.Focused(), Look()), ("Button1", default))
        self.Replace("Edit1", "abc")
        self.assertEqual(Look(), ordinary)
        self.Element("Button1").click()
        self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
        self.Element("ErrorOK").click()
        self.WaitUntil(lambda: not self.ReportState()["open"] and self.Focused() == "Button1",
                       "the report closes")
        self.assertEqual(Look(), default)

class BrowserToolsTest(PageTestCase):
    """An English browser on a wide screen, in checks that need more of the
    driver than WebDriver's own calls (the network and console logs, a
    script run before the page's own, forced colours and the accessibility
    tree) or a key that a browser may keep for itself."""

    def test_ctrl_tab_is_not_a_focus_key(self):
        if ENGINE == "firefox":
            raise Unsupported("Ctrl+Tab is Firefox's own key for the next tab, and the "
                              "browser window keeps no focus after it")
        self.Keys(Keys.TAB, modifier=Keys.CONTROL)
        self.assertEqual(self.Focused(), "Edit1")

    def test_asks_for_nothing_and_logs_no_error(self):
        """The page asked for nothing beyond itself, not even what its policy
        then blocked, and logged no error."""
        self.assertEqual(self.browser.Requests(self.driver.current_url), [])
        self.assertEqual(self.browser.ConsoleErrors(), [])

    def test_starts_in_a_browser_without_its_own_base64_decoder(self):
        injected = self.browser.AddScriptOnNewDocument("delete Uint8Array.fromBase64")
        try:
            self.setUp()
        finally:
            self.browser.RemoveScriptOnNewDocument(injected)
        self.assertIsNone(self.Script("return Uint8Array.fromBase64"))
        self.assertEqual(self.Focused(), "Edit1")
        self.TypeFields(WEAPON_1)
        self.Element("Button1").click()
        self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)

    def test_the_report_caption_shows_in_forced_colours(self):
        """In forced colours (high contrast), light or dark, the caption's
        letters stand out from what is drawn behind them."""
        for scheme in ("light", "dark"):
            with self.subTest(scheme), self.ForcedColours(scheme):
                self.Replace("Edit1", "abc")
                self.Element("Button1").click()
                self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
                self.assertTrue(self.Script("return matchMedia('(forced-colors: active)')"
                                            ".matches"))
                caption = self.Element("ErrorCaption")
                self.assertEqual(caption.text, "Quorvane")
                image = Image.open(io.BytesIO(caption.screenshot_as_png)).convert("RGB")
                # The text's own box within the caption's, less a pixel
                # or two at its edges, which may be blended.
                box = self.Script("""
                    var caption = document.getElementById('ErrorCaption');
                    var range = document.createRange();
                    range.selectNodeContents(caption);
                    var t = range.getBoundingClientRect(), c = caption.getBoundingClientRect();
                    return [t.left - c.left + 2, t.top - c.top + 2, t.right - c.left - 2,
                            t.bottom - c.top - 2];""")
                text = image.crop(tuple(round(v) for v in box))
                colours = collections.Counter(text.getdata())
                behind = colours.most_common(1)[0][0]
                letters = sum(n for colour, n in colours.items()
                              if sum(abs(a - b) for a, b in zip(colour, behind)) > 192)
                self.assertGreater(letters, 50, (behind, colours.most_common(4)))

    @contextlib.contextmanager
    def ForcedColours(self, scheme):
        """The page opened anew in forced colours of scheme: emulated in
        Chromium, in a browser of its own in Firefox, whose profile sets
        them."""
        if ENGINE == "chromium":
            self.browser.ForcedColours(scheme)
            try:
                self.setUp()
                yield
            finally:
                self.browser.ForcedColours(None)
            return
        if ENGINE == "webkit":
            raise Unsupported("WebKitGTK has no forced colours (high contrast) to switch on")
        wide = self.browser
        self.browser = Browser(ENGINE, forcedColours=scheme)
        self.driver = self.browser.driver
        try:
            self.setUp()
            yield
        finally:
            self.browser.Quit()
            self.browser, self.driver = wide, wide.driver

    def test_accessible_names(self):
        self.assertEqual(self.AccessibleNames(), DesignedNames())


def ReportOfAMegabyte(test):
    """A pasted megabyte is reported in a report inside the viewport; the
    field keeps it, and the page carries on. (How quickly is measured by
    bench/web/page_benchmark.py beside a short text's report: a test on a
    loaded machine cannot time it.)"""
    text = "7" * 500000 + "x" + "7" * 500000
    test.InsertText(text)
    # A pointer action aims only inside the viewport (Firefox holds to that).
    button = test.Element("Button1")
    test.Script("arguments[0].scrollIntoView({block: 'nearest'})", button)
    ActionChains(test.driver).click(button).perform()
    test.WaitUntil(lambda: test.ReportState()["open"], "the report opens", timeout=10)
    box = test.Script("var r = document.getElementById('ErrorReport').getBoundingClientRect();"
                      "return [r.left, r.top, r.right, r.bottom, "
                      "document.documentElement.clientWidth, "
                      "document.documentElement.clientHeight]")
    left, top, right, bottom, width, height = box
    test.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height, box)
    # The box breaks the text into lines, at spaces where it can.
    shown = test.ReportState()["text"]
    test.assertTrue(shown.startswith("'7777"), shown[:80])
    test.assertTrue(re.sub(r"\s", "", shown).endswith("777'istkeingültigerGleitkommawert."),
                    shown[-80:])
    test.assertIn("\u2026", shown)
    test.Keys(Keys.RETURN)
    # The page goes on once the report has closed and given the focus back.
    test.WaitUntil(lambda: not test.ReportState()["open"] and test.Focused() == "Button1",
                   "the report closes", timeout=10)
    test.assertEqual(test.Script("return document.getElementById('Edit1').value.length"),
                     min(len(text), WEBKIT_FIELD_LENGTH) if ENGINE == "webkit" else len(text))
    test.Replace("Edit1", "1")
    test.Keys(Keys.TAB, "1", Keys.TAB, "1")
    test.Element("Button1").click()
    test.assertEqual(test.Outputs(), ["1", "10", "30"])


class GermanBrowserTest(PageTestCase):
    """A browser whose language is German: the decimal separator is ","."""
    browserOptions = {"language": "de-DE"}

    def test_comma_is_the_separator(self):
        self.assertEqual(self.Script("return navigator.language"), "de-DE")
        self.TypeFields(["12,5", "1", "1"])
        self.Element("Button1").click()
        self.assertEqual(self.Outputs(), ["12,5", "125", "375"])
        self.Replace("Edit1", "12.5")
        self.Element("Button1").click()
        self.assertEqual(self.ReportState()["text"], "'12.5' ist kein gültiger Gleitkommawert.")


def Overlap(a, b):
    """Whether the boxes a and b, each [left, top, right, bottom], overlap."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class PhoneTestCase(PageTestCase):
    """The page on a phone's screen of browserOptions["phone"]."""
    browserOptions = {"phone": (390, 844)}

    @classmethod
    def setUpClass(cls):
        # WebKitGTK's window is never narrower than 447 pixels, and its
        # driver emulates no phone: there the page stands in a frame of the
        # phone's size in a larger window, worked with a mouse.
        cls.framed = ENGINE == "webkit"
        cls.browser = Browser(ENGINE, **({} if cls.framed else cls.browserOptions))
        cls.driver = cls.browser.driver
        if cls.framed:
            width, height = cls.browserOptions["phone"]
            cls.driver.set_window_size(width + 256, height + 156)

    def setUp(self):
        if self.framed:
            self.OpenInFrame(*self.browserOptions["phone"])
        else:
            super().setUp()

    def Boxes(self, names):
        """The box of each element named, in the viewport, as [left, top,
        right, bottom]; and the viewport's size."""
        return self.Script("""
            var boxes = {};
            arguments[0].forEach(function (name) {
              var r = document.getElementById(name).getBoundingClientRect();
              boxes[name] = [r.left, r.top, r.right, r.bottom];
            });
            var root = document.documentElement;
            return [boxes, [root.clientWidth, root.clientHeight]];""", names)

    def AssertInView(self, names):
        boxes, (width, height) = self.Boxes(names)
        for name, (left, top, right, bottom) in boxes.items():
            self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                            (name, boxes[name], width, height))

    def Tap(self, name):
        """A finger's tap in the middle of the element named."""
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH,
                                                                "finger"))
        actions.pointer_action.move_to(self.Element(name)).pointer_down().pointer_up()
        actions.perform()


class PhoneTest(PhoneTestCase):
    """A current phone's screen, 390 by 844 CSS pixels, worked by touch:
    every field, the button and the outputs on the one screen, as a table of
    the weapons under one heading per column, with nothing beyond the screen
    either way."""
    # Whether the whole form fits the screen, with no scrolling at all.
    allAtOnce = True

    def test_no_scrolling_sideways_and_large_targets(self):
        width, height = self.browserOptions["phone"]
        self.assertEqual(self.Script("return [innerWidth, innerHeight]"), [width, height])
        self.assertLessEqual(self.Script("return document.documentElement.scrollWidth"), width)
        self.assertLessEqual(self.Script("return document.body.scrollWidth"), width)
        boxes, _ = self.Boxes(CYCLE)
        for name in CYCLE:
            left, top, right, bottom = boxes[name]
            with self.subTest(name):
                self.assertGreaterEqual(right - left, 44)
                self.assertGreaterEqual(bottom - top, 44)
                self.assertGreaterEqual(
                    float(self.Element(name).value_of_css_property("font-size")[:-2]), 16)
        # The design's fonts, as in the window's layout.
        fonts = self.Element("Edit1").value_of_css_property("font-family").split(",")
        self.assertEqual([font.strip(' "') for font in fonts],
                         ["Microsoft Sans Serif", "MS Sans Serif", "DejaVu Sans Condensed",
                          "sans-serif"])

    def test_the_outputs_and_the_button_in_view(self):
        """All of it at once where the screen holds it; otherwise the outputs
        and the button stay in view while the table scrolls, and every field
        that the focus reaches is shown whole, clear of them."""
        outputs = ["Edit25", "Edit26", "Edit27", "Button1"]
        self.AssertInView(outputs)
        if self.allAtOnce:
            self.AssertInView(CYCLE)
            self.assertEqual(self.Script(
                "var root = document.documentElement,"
                "    table = document.getElementById('Edit1').parentNode;"
                "return [root.scrollHeight - root.clientHeight, "
                "        table.scrollHeight - table.clientHeight]"), [0, 0])
        before, _ = self.Boxes(outputs)
        for name in CYCLE[1:] + CYCLE[:1]:
            self.Keys(Keys.TAB)
            with self.subTest(name):
                self.assertEqual(self.Focused(), name)
                self.AssertInView([name])
                boxes, _ = self.Boxes([name] + outputs)
                if name not in outputs:
                    for output in outputs:
                        self.assertFalse(Overlap(boxes[name], boxes[output]), (name, output))
                self.assertEqual({output: boxes[output] for output in outputs}, before)

    def test_a_table_of_the_weapons(self):
        """One row for each weapon, led by its heading, and one column for
        each quantity, under its heading, which shows once, at the top."""
        _, controls, _ = Design()
        byName = {c["name"]: c for c in controls}
        shown = self.Script("return Array.from(document.querySelectorAll('#ClientArea *'))"
                            ".filter(e => e.getClientRects().length).map(e => e.textContent)")
        for column in COLUMNS:
            self.assertEqual(shown.count(column), 1, column)
        headings, _ = self.Boxes(["Label1", "Label2", "Label3"])
        headingsBottom = max(box[3] for box in headings.values())
        rowTop = headingsBottom
        for row in range(8):
            heading = next(c["name"] for c in controls if c["text"] == "Weapon %d" % (row + 1))
            self.assertEqual(shown.count(byName[heading]["text"]), 1)
            names = ["Edit%d" % (3 * row + column) for column in (1, 2, 3)]
            boxes, _ = self.Boxes([heading] + names)
            with self.subTest(heading):
                # The row: its heading to the left of its fields, beside
                # them, below the row before.
                top = boxes[names[0]][1]
                self.assertGreaterEqual(top, rowTop)
                for name in names:
                    self.assertEqual(boxes[name][1], top)
                self.assertLessEqual(boxes[heading][2], boxes[names[0]][0])
                self.assertTrue(top <= boxes[heading][1] and boxes[heading][3] <= top + 44)
                # The columns: each field under its heading, which starts
                # where the field does.
                for name, label in zip(names, ("Label1", "Label2", "Label3")):
                    self.assertAlmostEqual(boxes[name][0], headings[label][0], delta=1)
                rowTop = boxes[names[0]][3]

    def test_a_calculation_by_tapping(self):
        """Taps into fields, typing and a tap on Calculate; then a report,
        inside the screen, and back."""
        for name, text in zip(("Edit22", "Edit23", "Edit24"), WEAPON_1):
            self.Script("arguments[0].scrollIntoView({block: 'nearest'})", self.Element(name))
            self.Tap(name)
            self.assertEqual(self.Focused(), name)
            self.Keys(Keys.BACKSPACE, text)
        self.Tap("Button1")
        self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)
        self.Tap("Edit24")
        self.Keys(Keys.BACKSPACE * 4, "abc")
        self.Tap("Button1")
        self.WaitUntil(lambda: self.ReportState()["open"], "the report opens")
        self.AssertInView(["ErrorReport", "ErrorOK"])
        self.Tap("ErrorOK")
        self.WaitUntil(lambda: not self.ReportState()["open"], "the report closes")
        self.assertEqual(self.Outputs(), WEAPON_1_OUTPUTS)

    def test_a_megabyte_is_reported_quickly_and_kept(self):
        ReportOfAMegabyte(self)


class SmallPhoneTest(PhoneTest):
    """An older, smaller phone's screen, 360 by 640 CSS pixels."""
    browserOptions = {"phone": (360, 640)}
    allAtOnce = False


class LandscapePhoneTest(PhoneTest):
    """A phone turned on its side, 844 by 390 CSS pixels: wide enough for the
    window's design, but worked by touch, the weapons beside the outputs and
    the button."""
    browserOptions = {"phone": (844, 390)}
    allAtOnce = False

    def setUp(self):
        super().setUp()
        # A screen this size worked with a mouse holds the design's layout.
        coarse = self.Script("return matchMedia('(pointer: coarse)').matches")
        if ENGINE == "chromium":
            self.assertTrue(coarse)
        elif not coarse:
            raise Unsupported("the driver presents no touch screen")


class PhoneToolsTest(PhoneTestCase):
    """On the phone's screen, the checks that need more of the driver: taps
    that arrive as touch, and the accessibility tree."""

    def test_taps_are_touch_events(self):
        self.Script("window.pointerTypes = new Set();"
                    "document.addEventListener('pointerdown', function (event) {"
                    "  pointerTypes.add(event.pointerType); }, true);")
        self.Tap("Edit1")
        self.Keys(Keys.BACKSPACE, "7")
        self.Tap("Edit2")
        self.Keys(Keys.BACKSPACE, "1")
        self.Tap("Edit3")
        self.Keys(Keys.BACKSPACE, "1")
        self.Tap("Button1")
        pointers = self.Script("return Array.from(pointerTypes)")
        if ENGINE != "chromium" and pointers != ["touch"]:
            raise Unsupported("the driver makes taps into %s events" % "/".join(pointers))
        self.assertEqual(pointers, ["touch"])
        self.assertEqual(self.Outputs(), ["7", "70", "210"])

    def test_accessible_names(self):
        self.assertEqual(self.AccessibleNames(), DesignedNames())


class FocusInViewTest(PhoneTestCase):
    """On a phone's screen where the table scrolls in its own box: a field that
    gets the focus by Tab, Shift+Tab or a tap is scrolled into full view, with
    its focus ring, inside the table's visible box, below the column
    headings, which stay in view, and clear of the panel."""
    browserOptions = {"phone": (360, 640)}

    def setUp(self):
        super().setUp()
        if self.Script("return getComputedStyle(document.getElementById('Edit1').parentNode)"
                       ".display") == "contents":
            raise Unsupported("the driver presents no touch screen: the design's layout holds "
                              "and nothing scrolls")

    def View(self, name):
        """The focused control's box with its focus ring, the table's visible
        box, the panel's box, the column headings' boxes and the viewport, each
        as [left, top, right, bottom]."""
        return self.Script("""
            var field = document.getElementById(arguments[0]);
            var table = document.getElementById('Edit1').parentNode;
            var style = getComputedStyle(field), f = field.getBoundingClientRect();
            var ring = style.outlineStyle == 'none' ? 0 :
                parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset);
            var t = table.getBoundingClientRect();
            var left = t.left + table.clientLeft, top = t.top + table.clientTop;
            function Box(e) {
              var r = e.getBoundingClientRect();
              return [r.left, r.top, r.right, r.bottom];
            }
            return {
              focused: document.activeElement.id,
              control: [f.left - ring, f.top - ring, f.right + ring, f.bottom + ring],
              table: [left, top, left + table.clientWidth, top + table.clientHeight],
              panel: Box(document.querySelector('#ClientArea > .Panel')),
              headings: Array.from(table.querySelectorAll('.Heading')).map(Box),
              viewport: [0, 0, document.documentElement.clientWidth,
                         document.documentElement.clientHeight]};""", name)

    def AssertFocusInView(self, name):
        view = self.View(name)
        self.assertEqual(view["focused"], name)
        control, table = view["control"], view["table"]
        Within = lambda inner, outer: (outer[0] <= inner[0] and outer[1] <= inner[1] and
                                       inner[2] <= outer[2] and inner[3] <= outer[3])
        self.assertTrue(Within(control, view["viewport"]), view)
        for heading in view["headings"]:
            self.assertTrue(Within(heading, table), ("heading out of view", view))
        if name in ("Edit25", "Edit26", "Edit27", "Button1"):
            return
        self.assertTrue(Within(control, table), view)
        self.assertFalse(Overlap(control, view["panel"]), view)
        for heading in view["headings"]:
            self.assertFalse(Overlap(control, heading), ("under a heading", view))

    def test_tab_and_shift_tab_show_each_control_whole(self):
        for key, modifier, order in ((Keys.TAB, None, CYCLE[1:] + CYCLE[:1]),
                                     (Keys.TAB, Keys.SHIFT, CYCLE[::-1])):
            for name in order:
                with self.subTest(name, back=bool(modifier)):
                    self.Keys(key, modifier=modifier)
                    self.AssertFocusInView(name)

    def test_a_tap_on_a_half_hidden_field_shows_it_whole(self):
        """Weapon 8's fields, each half under the table's lower edge, and
        weapon 1's, each half under the column headings, tapped on the half
        that shows."""
        for names, edge in ((("Edit22", "Edit23", "Edit24"), "bottom"),
                            (("Edit1", "Edit2", "Edit3"), "top")):
            for name in names:
                with self.subTest(name, edge=edge):
                    # Half of the field beyond the edge: the table scrolled so.
                    x, y = self.Script("""
                        var field = document.getElementById(arguments[0]);
                        var table = field.parentNode, edge = arguments[1];
                        document.activeElement.blur();
                        var f = field.getBoundingClientRect(), t = table.getBoundingClientRect();
                        var headings = Array.from(table.querySelectorAll('.Heading'));
                        var top = Math.max.apply(null, headings.map(
                            function (h) { return h.getBoundingClientRect().bottom; }));
                        var bottom = t.top + table.clientTop + table.clientHeight;
                        table.scrollTop += edge == 'bottom' ? f.top + f.height / 2 - bottom
                                                            : f.top + f.height / 2 - top;
                        f = field.getBoundingClientRect();
                        var middle = edge == 'bottom' ? (f.top + bottom) / 2 : (top + f.bottom) / 2;
                        return [Math.round(f.left + f.width / 2), Math.round(middle)];""",
                                       name, edge)
                    self.assertNotEqual(self.View(name)["focused"], name)
                    actions = ActionBuilder(self.driver, mouse=PointerInput(
                        interaction.POINTER_TOUCH, "finger"))
                    actions.pointer_action.move_to_location(x, y).pointer_down().pointer_up()
                    actions.perform()
                    self.AssertFocusInView(name)


class LandscapeFocusInViewTest(FocusInViewTest):
    """The same on a phone turned on its side, 844 by 390 CSS pixels."""
    browserOptions = {"phone": (844, 390)}


class DesignSizeTest(PageTestCase):
    """The page in a frame of exactly the design's client area, and of one
    pixel less either way: the design's layout where it fits, and there to
    the pixel; the touch layout where it does not."""

    def OpenAtSize(self, width, height):
        """The page in a viewport of width by height CSS pixels: Firefox's
        own, set over BiDi; elsewhere a frame."""
        if ENGINE == "firefox":
            self.driver.Bidi("browsingContext.setViewport", {
                "context": self.driver.context, "viewport": {"width": width, "height": height}})
            super().setUp()
        else:
            self.OpenInFrame(width, height)

    def test_design_size(self):
        _, controls, _ = Design()
        width = max(c["rect"][0] + c["rect"][2] for c in controls)
        height = max(c["rect"][1] + c["rect"][3] for c in controls)
        self.OpenAtSize(width, height)
        self.assertEqual(self.Script("return [innerWidth, innerHeight]"), [width, height])
        for control in controls:
            x, y, w, h = control["rect"]
            rect = self.Script("var r = arguments[0].getBoundingClientRect();"
                               "return [r.x, r.y, r.width, r.height]",
                               self.Element(control["name"]))
            with self.subTest(control["name"]):
                if control["kind"] == "QLabel":
                    self.assertEqual(rect[:2], [x, y])
                else:
                    self.assertEqual(rect, [x, y, w, h])
        for size in ((width - 1, height), (width, height - 1)):
            with self.subTest(size=size):
                self.OpenAtSize(*size)
                self.assertEqual(self.Element("Edit1").value_of_css_property("height"), "44px")
                self.assertLessEqual(self.Script("return document.documentElement.scrollWidth"),
                                     size[0])


class CalculationTableTest(PageTestCase):
    """The core's worked calculations, typed into the page: the same digits."""

    def test_worked_calculations(self):
        calculations = WorkedCalculations()
        self.assertGreaterEqual(len(calculations), 8)
        for name, fields, outputs in calculations:
            with self.subTest(name):
                self.setUp()
                self.TypeFields(fields)
                self.Element("Button1").click()
                self.assertEqual(self.Outputs(), outputs)
                self.assertFalse(self.ReportState()["open"])


def Main(engine, arguments):
    """Runs the test classes named in arguments in engine; the exit status
    is 1 when a check failed, else 77 (skipped, for CTest) when a check was
    skipped."""
    program = unittest.main(argv=[sys.argv[0], "-v"] + arguments, exit=False)
    result = program.result
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        print("Skipped in %s:" % engine)
        for test, reason in result.skipped:
            print("  %s: %s" % (test.id(), reason))
        return 77
    return 0


if __name__ == "__main__":
    PAGE = os.path.abspath(sys.argv[1])
    ENGINE = sys.argv[2]
    assert ENGINE in ENGINES, ENGINE
    sys.exit(Main(ENGINE, sys.argv[3:]))
