#!/usr/bin/python3
"""Screenshots of the page on a phone's screen, for the documentation: in
Chromium, emulating the phone; in WebKitGTK, in a frame of the phone's size
(its window is never that narrow). Each is saved at one pixel per CSS pixel,
in a palette of 64 colours, as phone-ENGINE-WIDTHxHEIGHT.png in
OUTPUT_FOLDER.

usage: phone_screenshots.py PAGE_HTML OUTPUT_FOLDER
"""
import io
import os
import sys

from PIL import Image

from browser import Browser
from page_test import OpenInFrame

SIZES = ((390, 844), (360, 640))


def Save(png, size, path, crop=False):
    image = Image.open(io.BytesIO(png)).convert("RGB")
    image = image.crop((0, 0) + size) if crop else image.resize(size, Image.LANCZOS)
    image.quantize(64).save(path, optimize=True)


def main():
    page, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    for size in SIZES:
        name = os.path.join(folder, "phone-%%s-%dx%d.png" % size)
        browser = Browser("chromium", phone=size)
        try:
            browser.Open(page)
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


if __name__ == "__main__":
    main()
