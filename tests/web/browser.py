"""Debian's headless Chromium through Debian's chromedriver and selenium, as
the page's tests and its benchmark use it: a fresh profile, no network names,
and the page opened from disk, copied alone into an empty folder, or from a
web server of the test's own on 127.0.0.1.
"""
import os
import re
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class DriverService(Service):
    """chromedriver listening on a port that it picks itself (--port=0) and
    names in its log. A port chosen here and handed over would be free only
    when chosen: a test running beside this one could take it first."""

    def __init__(self, logPath):
        self.logPath = logPath
        self.logFile = open(logPath, "wb")
        super().__init__(CHROMEDRIVER, log_file=self.logFile)
        self.port = 0

    def is_connectable(self):
        if self.port == 0:
            with open(self.logPath, encoding="utf-8", errors="replace") as log:
                match = re.search(r"started successfully on port (\d+)", log.read())
            if match is None:
                return False
            self.port = int(match.group(1))
        return super().is_connectable()


class Browser:
    """One Chromium session. language sets the browser's language (the
    preference, since the command line's --lang does not reach
    navigator.language headless); phone emulates a phone's viewport of
    phone = (width, height) CSS pixels."""

    def __init__(self, language=None, phone=None, windowSize=(1024, 768)):
        self.folder = tempfile.mkdtemp(prefix="quorvane-web-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                         "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync",
                         "--user-data-dir=" + os.path.join(self.folder, "profile"),
                         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                         "--window-size=%d,%d" % windowSize):
            options.add_argument(argument)
        if language:
            options.add_experimental_option("prefs", {"intl.accept_languages": language})
        if phone:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": phone[0], "height": phone[1], "pixelRatio": 3.0,
                                  "touch": True, "mobile": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                             "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        service = DriverService(os.path.join(self.folder, "chromedriver.log"))
        self.driver = webdriver.Chrome(service=service, options=options)

    def Open(self, page):
        """Opens a copy of page, alone in an empty folder, from file://."""
        alone = tempfile.mkdtemp(dir=self.folder)
        copy = os.path.join(alone, os.path.basename(page))
        shutil.copyfile(page, copy)
        self.driver.get("file://" + copy)
        return copy

    def Quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
