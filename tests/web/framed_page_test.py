#!/usr/bin/python3
"""The page in a frame of a page that has controls of its own before and
after the frame, in a browser engine (chromium or webkit; the driver for
Firefox here goes into no frame): Tab and Shift+Tab go round the page's
controls and never leave the page. WebKit, which elsewhere goes round the
page by itself, gives Shift+Tab from Edit1 to the control before the frame
unless the page handles the key, which WebKitGTK names "Unidentified".

usage: framed_page_test.py PAGE_HTML ENGINE [TEST_CLASS ...]
"""
import os
import sys

from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

import page_test
from browser import ENGINES, Unsupported
from page_test import Main, PageTestCase

HOST = """<!DOCTYPE html><body style="margin:0">
<button id="Before" style="position:absolute;top:420px">Before</button>
<iframe style="display:block;border:0;width:700px;height:400px"></iframe>
<button id="After">After</button>"""


class FramedPageTest(PageTestCase):

    def OpenInHost(self):
        """Opens the page in the host's frame and goes into the frame. The
        frame has a click before the page loads into it: WebKit gives the
        focus to an element in a frame only once the frame has had one."""
        if page_test.ENGINE == "firefox":
            raise Unsupported("the driver for Firefox here goes into no frame")
        page = self.browser.Open(page_test.PAGE)
        host = os.path.join(os.path.dirname(page), "host.html")
        with open(host, "w", encoding="utf-8") as out:
            out.write(HOST)
        self.driver.get("file://" + host)
        self.addCleanup(self.driver.switch_to.default_content)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(100, 100).click()
        actions.perform()
        self.Script("document.querySelector('iframe').src = arguments[0]", os.path.basename(page))
        self.driver.switch_to.frame(0)
        self.WaitUntilReady()

    def test_tab_and_shift_tab_stay_in_the_page(self):
        self.OpenInHost()
        self.assertEqual(self.Focused(), "Edit1")
        self.Keys(Keys.TAB, modifier=Keys.SHIFT)
        self.assertEqual(self.Focused(), "Button1")
        self.Keys(Keys.TAB)
        self.assertEqual(self.Focused(), "Edit1")
        self.driver.switch_to.default_content()
        self.assertEqual(self.Script("return document.activeElement.localName"), "iframe")


if __name__ == "__main__":
    page_test.PAGE = os.path.abspath(sys.argv[1])
    page_test.ENGINE = sys.argv[2]
    assert page_test.ENGINE in ENGINES, page_test.ENGINE
    sys.exit(Main(page_test.ENGINE, sys.argv[3:]))
