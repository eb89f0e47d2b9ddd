#!/usr/bin/python3
"""The page's look in the three engines at once: the design's controls, drawn
alike in Chromium, Firefox ESR and WebKitGTK. Each engine's screenshot of the
same layout is read at every control's frame and face, and the engines must
agree pixel for pixel there, on the design's colours: a field sunken and
white, a button raised on the button face, "Calculate" with its
default-button frame while it has the focus, the report's frame, caption and
OK. A face is the colour of most of the pixels inside the frame, so that the
text, the caret and their anti-aliasing, which each engine draws its own way,
are masked.

usage: look_test.py PAGE_HTML [TEST_CLASS ...]
"""
import collections
import io
import math
import os
import re
import sys
import unittest

from PIL import Image

from browser import Browser, Unsupported, WaitFor, ENGINES
from page_test import SOURCE, AssertActive, Main, OpenInFrame

sys.path.insert(0, os.path.join(SOURCE, "ui", "web"))
from app_icons import ButtonFace  # noqa: E402

PAGE = None  # the page under test, from the command line

# The controls whose looks are compared: every field and button of the form,
# then those of the report, once it is open.
FORM = ["Edit%d" % n for n in range(1, 28)] + ["Button1"]
REPORT = ["ErrorReport", "ErrorOK"]


def DesignColours():
    """The page's colours by name, from the one block of page.css that sets
    them, the button face from the design: each as (r, g, b)."""
    with open(os.path.join(SOURCE, "ui", "web", "page.css"), encoding="utf-8") as css:
        block = re.search(r":root \{(.*?)\}", css.read(), re.DOTALL).group(1)
    colours = {}
    for name, value in re.findall(r"--([\w-]+): ([^;]+);", block):
        if value == "@BUTTON_FACE@":
            colours[name] = ButtonFace(os.path.join(SOURCE, "ui", "unit1.ui"))
        else:
            value = value.lstrip("#")
            if len(value) == 3:
                value = "".join(c * 2 for c in value)
            colours[name] = tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
    return colours


COLOURS = DesignColours()
# The frames, as (outer, inner) colours of the top and left sides, then of the
# bottom and right sides.
SUNKEN = (("shadow", "dark-shadow"), ("highlight", "light"))
RAISED = (("highlight", "light"), ("dark-shadow", "shadow"))


def Colour(css):
    """(r, g, b) of a computed colour "rgb(r, g, b)"."""
    return tuple(int(v) for v in re.findall(r"\d+", css)[:3])


class Shot:
    """One screenshot of the page, read in CSS pixels: a pixel of the page is
    the screenshot's pixel at its centre, whatever the device pixel ratio."""

    def __init__(self, driver):
        # Taken once the engine has drawn a frame with what the test changed.
        driver.execute_async_script("var done = arguments[0];"
                                    "requestAnimationFrame(() => requestAnimationFrame(done))")
        self.ratio = driver.execute_script("return devicePixelRatio")
        self.image = Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")

    def At(self, x, y):
        return self.image.getpixel((int((x + 0.5) * self.ratio), int((y + 0.5) * self.ratio)))

    def Frame(self, box):
        """The frame's two rings at the middle of each side, outer then inner:
        top, left, bottom, right. A box's edges stand on whole pixels as the
        engines draw it."""
        left, top, right, bottom = Pixels(box)
        x, y = (left + right) // 2, (top + bottom) // 2
        return {"top": (self.At(x, top), self.At(x, top + 1)),
                "left": (self.At(left, y), self.At(left + 1, y)),
                "bottom": (self.At(x, bottom - 1), self.At(x, bottom - 2)),
                "right": (self.At(right - 1, y), self.At(right - 2, y))}

    def Inside(self, box):
        """The pixels inside the frame, two pixels in from the box."""
        left, top, right, bottom = Pixels(box)
        return [self.At(x, y) for y in range(top + 2, bottom - 2)
                for x in range(left + 2, right - 2)]

    def Face(self, box):
        return collections.Counter(self.Inside(box)).most_common(1)[0][0]

    def Darkest(self, box):
        return min(sum(pixel) // 3 for pixel in self.Inside(box))


def Pixels(box):
    """The box's edges on the whole pixels where the engines draw them: a
    half pixel rounds up."""
    return [math.floor(v + 0.5) for v in box]


def Boxes(driver, names):
    return driver.execute_script("""
        var boxes = {};
        arguments[0].forEach(function (name) {
          var r = document.getElementById(name).getBoundingClientRect();
          boxes[name] = [r.left, r.top, r.right, r.bottom];
        });
        return boxes;""", names)


def Looks(driver):
    """What the page shows: each control's frame and face with "Calculate"
    focused, the report's once it is open; the darkest caption pixel of
    "Calculate" enabled and disabled, and each button's caption colour."""
    looks = {}
    driver.execute_script("document.getElementById('Button1').focus()")
    WaitFor(lambda: driver.execute_script("return document.activeElement.id") == "Button1",
            "Calculate to have the focus", timeout=5)
    shot, boxes = Shot(driver), Boxes(driver, FORM)
    for name in FORM:
        looks[name] = {"frame": shot.Frame(boxes[name]), "face": shot.Face(boxes[name])}
    # The default button's frame: the pixels just outside its box.
    left, top, right, bottom = Pixels(boxes["Button1"])
    looks["Button1"]["default frame"] = [shot.At((left + right) // 2, top - 1),
                                         shot.At(left - 1, (top + bottom) // 2)]
    captions = {"enabled": shot.Darkest(boxes["Button1"])}
    colours = {"Button1": driver.execute_script(
        "return getComputedStyle(document.getElementById('Button1')).color")}

    # Disabled, as when the page cannot start.
    driver.execute_script("document.getElementById('Edit1').disabled = true;"
                          "document.getElementById('Button1').disabled = true;")
    shot = Shot(driver)
    looks["Edit1 disabled"] = {"frame": shot.Frame(boxes["Edit1"]),
                               "face": shot.Face(boxes["Edit1"])}
    looks["Button1 disabled"] = {"frame": shot.Frame(boxes["Button1"]),
                                 "face": shot.Face(boxes["Button1"])}
    captions["disabled"] = shot.Darkest(boxes["Button1"])
    driver.execute_script("document.getElementById('Edit1').disabled = false;"
                          "document.getElementById('Button1').disabled = false;")

    # The report, over a press with a field that holds no number.
    driver.execute_script("document.getElementById('Edit1').value = 'abc';"
                          "document.getElementById('Button1').click()")
    WaitFor(lambda: driver.execute_script(
        "return document.getElementById('ErrorReport').open"), "the report to open", timeout=5)
    shot, boxes = Shot(driver), Boxes(driver, REPORT + ["ErrorCaption"])
    for name in REPORT:
        looks[name] = {"frame": shot.Frame(boxes[name]), "face": shot.Face(boxes[name])}
    looks["ErrorCaption"] = {"face": shot.Face(boxes["ErrorCaption"])}
    colours["ErrorOK"] = driver.execute_script(
        "return getComputedStyle(document.getElementById('ErrorOK')).color")
    return looks, captions, colours


class LookTestCase(unittest.TestCase):
    """The page's looks in every engine, taken once for the class in a
    viewport of size."""
    size = None

    @classmethod
    def setUpClass(cls):
        cls.looks = {}
        for engine in ENGINES:
            browser = cls.Open(engine)
            try:
                AssertActive(browser.driver)
                cls.looks[engine] = Looks(browser.driver)
            finally:
                browser.Quit()

    @classmethod
    def Open(cls, engine):
        raise NotImplementedError

    def test_the_engines_draw_the_controls_alike(self):
        reference, _, _ = self.looks[ENGINES[0]]
        for engine in ENGINES[1:]:
            looks, _, _ = self.looks[engine]
            for name in reference:
                with self.subTest(engine=engine, control=name):
                    self.assertEqual(looks[name], reference[name])

    def test_the_design_colours(self):
        c = COLOURS
        for engine, (looks, captions, colours) in self.looks.items():
            with self.subTest(engine):
                for name in FORM + REPORT + ["Edit1 disabled", "Button1 disabled"]:
                    sunken = name.startswith("Edit")
                    first, second = SUNKEN if sunken else RAISED
                    frame = looks[name]["frame"]
                    for side in ("top", "left"):
                        self.assertEqual(frame[side], (c[first[0]], c[first[1]]), (name, side))
                    for side in ("bottom", "right"):
                        self.assertEqual(frame[side], (c[second[0]], c[second[1]]), (name, side))
                    face = "window" if sunken and "disabled" not in name else "face"
                    self.assertEqual(looks[name]["face"], c[face], name)
                self.assertEqual(looks["Button1"]["default frame"], [c["text"]] * 2)
                self.assertEqual(looks["ErrorCaption"]["face"], c["selection"])
                # Black captions on enabled buttons; grey on a disabled one.
                self.assertEqual({Colour(v) for v in colours.values()}, {c["text"]}, colours)
                self.assertLess(captions["enabled"], 64, captions)
                grey = sum(c["grey-text"]) // 3
                self.assertTrue(grey - 8 <= captions["disabled"] <= grey + 24, captions)


class WideLookTest(LookTestCase):
    """The window's design at 1024 by 768."""
    size = (1024, 768)

    @classmethod
    def Open(cls, engine):
        browser = Browser(engine, windowSize=cls.size)
        OpenReady(browser)
        return browser


class PhoneLookTest(LookTestCase):
    """The touch layout on a phone's screen of 390 by 844: in WebKitGTK, whose
    window is never that narrow, in a frame of that size."""
    size = (390, 844)

    @classmethod
    def Open(cls, engine):
        if engine != "webkit":
            browser = Browser(engine, phone=cls.size)
            OpenReady(browser)
            return browser
        browser = Browser(engine)
        try:
            browser.driver.set_window_size(cls.size[0] + 256, cls.size[1] + 156)
            OpenInFrame(browser, PAGE, *cls.size)
        except BaseException:
            browser.Quit()
            raise
        return browser


def OpenReady(browser):
    browser.Open(PAGE)
    WaitFor(lambda: browser.driver.execute_script(
        "return performance.getEntriesByName('quorvane-ready').length"), "the page is ready",
        timeout=10)


class ForcedColoursLookTest(unittest.TestCase):
    """Forced colours (high contrast), dark, replace the design's colours on
    every control: the fields' and buttons' faces take the system's, and no
    frame of the design's greys is left. Chromium emulates them, Firefox's
    profile sets them; WebKitGTK has none."""

    def test_forced_colours_replace_the_design(self):
        for engine in ("chromium", "firefox"):
            with self.subTest(engine):
                if engine == "chromium":
                    browser = Browser(engine)
                    browser.ForcedColours("dark")
                else:
                    browser = Browser(engine, forcedColours="dark")
                try:
                    OpenReady(browser)
                    driver = browser.driver
                    driver.execute_script("document.activeElement.blur()")
                    self.assertTrue(driver.execute_script(
                        "return matchMedia('(forced-colors: active)').matches"))
                    shot, boxes = Shot(driver), Boxes(driver, ["Edit1", "Button1"])
                    greys = {COLOURS[n] for n in ("light", "shadow", "dark-shadow")}
                    for name in ("Edit1", "Button1"):
                        face = shot.Face(boxes[name])
                        self.assertLess(sum(face), 3 * 64, (name, face))
                        rings = set(sum(shot.Frame(boxes[name]).values(), ()))
                        self.assertFalse(rings & greys, (name, rings))
                finally:
                    browser.Quit()


if __name__ == "__main__":
    PAGE = os.path.abspath(sys.argv[1])
    sys.exit(Main("every engine", sys.argv[2:]))
