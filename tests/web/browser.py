"""Debian's headless Chromium through Debian's chromedriver and selenium, as
the page's tests and its benchmark use it: a fresh profile, no network names,
and the page opened from disk, copied alone into an empty folder, or from a
web server of the test's own on 127.0.0.1.
"""
import os
import re
import shutil
import subprocess
import tempfile
import threading

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class OwnPortService(Service):
    """chromedriver on a port that it takes itself (--port=0) and names in
    its first lines, so that no other program can take it in between."""

    def __init__(self):
        # The port given here is replaced by the one chromedriver names.
        super().__init__(CHROMEDRIVER, port=1)

    def command_line_args(self):
        return ["--port=0"]

    def start(self):
        self.process = subprocess.Popen([self.path] + self.command_line_args(), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for line in self.process.stdout:
            found = re.search(rb"started successfully on port (\d+)", line)
            if found:
                self.port = int(found.group(1))
                break
        else:
            raise WebDriverException("chromedriver ended without naming its port")
        # What chromedriver writes later is read and dropped until it ends, so
        # that it never waits on a full pipe; the reader alone closes the pipe.
        output, self.process.stdout = self.process.stdout, None
        threading.Thread(target=Drain, args=(output,), daemon=True).start()


def Drain(stream):
    with stream:
        while stream.read1(65536):
            pass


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
        self.driver = webdriver.Chrome(service=OwnPortService(), options=options)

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
