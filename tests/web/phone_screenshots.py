#!/usr/bin/python3
"""Screenshots of the page for the documentation: on a phone's screen, in
Chromium, emulating the phone, and in WebKitGTK, in a frame of the phone's
size (its window is never that narrow), as phone-ENGINE-WIDTHxHEIGHT.png;
the window's layout at 1024 by 768 in each of the three engines, with
"Calculate" focused, as look-ENGINE-1024x768.png, cut to the design's
client area and a margin. Each is saved at one pixel per CSS pixel, in a
palette of 64 colours, in OUTPUT_FOLDER.

usage: phone_screenshots.py PAGE_HTML OUTPUT_FOLDER
"""
import io
import os
import sys

from PIL import Image

from browser import Browser, WaitFor, ENGINES
from page_test import AssertActive, OpenInFrame

SIZES = ((390, 844), (360, 640))
WIDE = (1024, 768)
# The part of the wide screenshot that shows: the design's client area and
# a margin.
WIDE_CROP = (0, 0, 680, 400)


def Save(png, size, path, crop=False):
    image = Image.open(io.BytesIO(png)).convert("RGB")
    image = image.crop((0, 0) + size) if crop else image.resize(size, Image.LANCZOS)
    image.quantize(64).save(path, optimize=True)


def OpenReady(browser, page):
    browser.Open(page)
    WaitFor(lambda: browser.driver.execute_script(
        "return performance.getEntriesByName('quorvane-ready').length"), "the page is ready",
        timeout=10)
    AssertActive(browser.driver)


def main():
    page, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    for size in SIZES:
        name = os.path.join(folder, "phone-%%s-%dx%d.png" % size)
        browser = Browser("chromium", phone=size)
        try:
            OpenReady(browser, page)
            Save(browser.driver.get_screenshot_as_png(), size, name % "chromium")
        finally:
            browser.Quit()
        browser = Browser("webkit")
        try:
            browser.driver.set_window_size(size[0] + 256, size[1] + 156)
            OpenInFrame(browser, page, *size)
            # The frame stands at the top left corner of the window's page.
            png = browser.driver.get_screenshot_as_png()
            Save(png, size, name % "webkit", crop=True)
        finally:
            browser.Quit()
    for engine in ENGINES:
        browser = Browser(engine, windowSize=WIDE)
        try:
            OpenReady(browser, page)
            browser.driver.execute_script("document.getElementById('Button1').focus()")
            browser.driver.execute_async_script(
                "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            Save(browser.driver.get_screenshot_as_png(), WIDE_CROP[2:],
                 os.path.join(folder, "look-%s-%dx%d.png" % ((engine,) + WIDE)), crop=True)
        finally:
            browser.Quit()


if __name__ == "__main__":
    main()
