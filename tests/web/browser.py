"""The browsers that the page's tests and its benchmark drive, one engine at a
time, each with a fresh profile and servers of the test's own:

- chromium: Debian's headless Chromium through Debian's chromedriver;
- webkit: WebKitGTK's MiniBrowser through WebKitWebDriver, on an X server of
  the test's own;
- firefox: Debian's Firefox ESR in headless mode, over WebDriver BiDi, which
  it speaks itself (Debian has no geckodriver).

Every engine is driven through the same selenium-shaped driver (for Firefox,
FirefoxDriver below, which speaks BiDi underneath), so the tests use one set
of calls. What an engine's driver cannot do raises Unsupported with the
reason, which the tests report as a skip.

Everything that a session writes, its profile, logs and the browser's own
temporary files, lies in the test's temporary folder (scratch.py), which
goes with the session's processes however the test ends.
"""
import base64
import itertools
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import websocket
from selenium import webdriver
from selenium.common.exceptions import JavascriptException, NoSuchElementException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.remote.command import Command
from selenium.webdriver.remote.webelement import WebElement
from selenium.webdriver.webkitgtk.options import Options as WebKitGTKOptions

import scratch

ENGINES = ("chromium", "firefox", "webkit")
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
FIREFOX = "/usr/bin/firefox-esr"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# How long a browser or its driver may take to start on a busy machine.
START_TIMEOUT = 60


class Unsupported(unittest.SkipTest):
    """A check that this engine or its driver cannot perform; the message
    says why. The test that meets it counts as skipped."""


def WaitFor(condition, what, timeout=START_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(0.02)


class ProcessGroup:
    """One process group for everything that a browser session starts: its
    X server, driver, browser and their children. A small reaper leads the
    group until Close, which kills what is left of it. The test's guard
    (scratch.py) watches the group too: however the test ends, a signal that
    runs no cleanup and CTest's kill at the time limit too, the guard kills
    the whole group then, so that no browser outlives its test."""

    def __init__(self):
        # The pipe's writing end stays in this process alone: the processes
        # started here get no copy of it.
        self.reaper = subprocess.Popen(["/bin/sh", "-c", "cat >/dev/null; kill -KILL 0"],
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       process_group=0)
        self.id = self.reaper.pid
        scratch.Watch(self.id)

    def Close(self):
        """Kills what is left of the group."""
        self.reaper.stdin.close()
        self.reaper.wait()
        scratch.Forget(self.id)


def LogMatch(path, pattern):
    """The first match of pattern in the log file at path, or None."""
    with open(path, encoding="utf-8", errors="replace") as log:
        return re.search(pattern, log.read())


class DriverService(Service):
    """chromedriver listening on a port that it picks itself (--port=0) and
    names in its log. A port chosen here and handed over would be free only
    when chosen: a test running beside this one could take it first."""

    def __init__(self, logPath, group):
        self.logPath = logPath
        self.logFile = open(logPath, "wb")
        super().__init__(CHROMEDRIVER, log_file=self.logFile,
                         popen_kw={"process_group": group.id})
        self.port = 0

    def is_connectable(self):
        if self.port == 0:
            match = LogMatch(self.logPath, r"started successfully on port (\d+)")
            if match is None:
                return False
            self.port = int(match.group(1))
        return super().is_connectable()


def ListeningPort(pid):
    """The TCP port on which process pid listens, None while it does not.
    WebKitWebDriver given --port=0 listens on a port the system picks and
    names it nowhere: its socket's inode leads to the port in the process's
    own table of TCP sockets."""
    inodes = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            match = re.fullmatch(r"socket:\[(\d+)\]", os.readlink("/proc/%d/fd/%s" % (pid, fd)))
        except OSError:
            continue
        if match:
            inodes.add(match.group(1))
    for table in ("tcp", "tcp6"):
        with open("/proc/%d/net/%s" % (pid, table)) as sockets:
            for line in sockets.readlines()[1:]:
                fields = line.split()
                if fields[3] == "0A" and fields[9] in inodes:  # 0A: listening
                    return int(fields[1].rsplit(":", 1)[1], 16)
    return None


def StartDisplay(group):
    """An X server of the caller's own, in the process group group, on a
    display number that it picks itself (-displayfd): the process and its
    display name. The server never resets (-noreset): by default it does so
    whenever its last client leaves, which puts the pointer back to the
    screen's centre. Its clients reach it on Linux's abstract socket alone
    (-nolisten unix): the socket file it would make in /tmp/.X11-unix, where
    no TMPDIR leads, would stay behind a server that is killed."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-nolisten", "unix", "-noreset"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              process_group=group.id)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                server.kill()
                raise RuntimeError("Xvfb did not start")
            number += chunk
    return server, ":" + number.decode().strip()


def PrivateLocale(folder, language):
    """A locale for language (such as "de-DE") with UTF-8, built with
    localedef into folder, for LOCPATH: the system's own set is left as it
    is. The name of the locale."""
    name = language.replace("-", "_")
    subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, name + ".UTF-8")],
                   check=True, stdout=subprocess.DEVNULL)
    return name + ".UTF-8"


class Browser:
    """One browser session of engine. language sets the browser's language;
    phone = (width, height) emulates a phone's viewport of that many CSS
    pixels; webAssembly=False and javaScript=False switch those off;
    forcedColours="light" or "dark" starts the engine in forced colours of
    that scheme where they are a setting of the profile (Firefox)."""

    def __init__(self, engine="chromium", language=None, phone=None, windowSize=(1024, 768),
                 webAssembly=True, javaScript=True, forcedColours=False):
        self.engine = engine
        self.display = None  # the X display of its own, for WebKit
        self.folder = tempfile.mkdtemp(prefix="quorvane-web-")
        self.processes = []
        self.group = ProcessGroup()
        try:
            if engine == "chromium":
                self.driver = self.StartChromium(language, phone, windowSize, webAssembly,
                                                 javaScript, forcedColours)
            elif engine == "webkit":
                self.driver = self.StartWebKit(language, phone, windowSize, webAssembly,
                                               javaScript, forcedColours)
            elif engine == "firefox":
                self.driver = FirefoxDriver(self.folder, self.processes, self.group, language,
                                            phone, windowSize, webAssembly, javaScript,
                                            forcedColours)
            else:
                raise ValueError("no engine " + engine)
        except BaseException:
            self.Stop()
            raise

    def StartChromium(self, language, phone, windowSize, webAssembly, javaScript, forcedColours):
        if forcedColours:
            raise Unsupported("Chromium sets forced colours through CDP, not at start-up")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                         "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync",
                         "--user-data-dir=" + os.path.join(self.folder, "profile"),
                         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                         "--window-size=%d,%d" % windowSize):
            options.add_argument(argument)
        if not webAssembly:
            # Chromium no longer hides WebAssembly with --noexpose-wasm.
            options.add_argument("--js-flags=--jitless")
        if language:
            options.add_experimental_option("prefs", {"intl.accept_languages": language})
        if phone:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": phone[0], "height": phone[1], "pixelRatio": 3.0,
                                  "touch": True, "mobile": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                             "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        service = DriverService(os.path.join(self.folder, "chromedriver.log"), self.group)
        driver = webdriver.Chrome(service=service, options=options)
        if not javaScript:
            driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        return driver

    def StartWebKit(self, language, phone, windowSize, webAssembly, javaScript, forcedColours):
        if phone:
            raise Unsupported("MiniBrowser's window is never narrower than 447 px and its "
                              "driver emulates no phone")
        if forcedColours:
            raise Unsupported("WebKitGTK has no forced colours (high contrast) to switch on")
        display, self.display = StartDisplay(self.group)
        self.processes.append(display)
        environment = dict(os.environ, DISPLAY=self.display)
        # With no window manager the X server gives the keyboard to the window
        # under the pointer (its focus stays PointerRoot), and the pointer
        # starts at the screen's centre: a window that does not reach it, as
        # MiniBrowser's around a phone's frame, is never the active one, draws
        # no focus ring and greys its selection. The pointer goes to the top
        # left corner, where every window of the session stands, and stays
        # there: the server does not reset, and the driver's pointer actions
        # never move it.
        subprocess.run(["xdotool", "mousemove", "1", "1"], env=environment, check=True)
        for variable in ("WAYLAND_DISPLAY", "LC_ALL"):
            environment.pop(variable, None)
        if language:
            # WebKitGTK takes its language from the locale, which must exist.
            locales = os.path.join(self.folder, "locales")
            os.mkdir(locales)
            locale = PrivateLocale(locales, language)
            environment.update(LOCPATH=locales, LANG=locale, LANGUAGE=language.replace("-", "_"))
        if not webAssembly:
            environment["JSC_useWasm"] = "false"
        log = open(os.path.join(self.folder, "webkitwebdriver.log"), "wb")
        driverProcess = subprocess.Popen([WEBKIT_DRIVER, "--port=0"], env=environment,
                                         stdout=log, stderr=subprocess.STDOUT,
                                         process_group=self.group.id)
        log.close()
        self.processes.append(driverProcess)
        port = WaitFor(lambda: driverProcess.poll() is None and ListeningPort(driverProcess.pid),
                       "WebKitWebDriver to listen")
        options = WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        options.add_argument("--geometry=%dx%d" % windowSize)
        if not javaScript:
            options.add_argument("--enable-javascript=false")
        return webdriver.Remote(command_executor="http://127.0.0.1:%d" % port, options=options)

    def Open(self, page):
        """Opens a copy of page, alone in an empty folder, from file://."""
        alone = tempfile.mkdtemp(dir=self.folder)
        copy = os.path.join(alone, os.path.basename(page))
        shutil.copyfile(page, copy)
        self.driver.get("file://" + copy)
        return copy

    def AddScriptOnNewDocument(self, source):
        """Runs source in every document from now on, before its own
        scripts; a handle for RemoveScriptOnNewDocument."""
        if self.engine == "chromium":
            return self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                               {"source": source})
        if self.engine == "firefox":
            return self.driver.AddPreloadScript(source)
        raise Unsupported("WebKitWebDriver runs no script before a page's own")

    def RemoveScriptOnNewDocument(self, handle):
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", handle)
        else:
            self.driver.RemovePreloadScript(handle)

    def InsertText(self, text):
        """Puts text where the caret is, as a paste or an input method does."""
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        else:
            self.driver.execute_script(
                "document.execCommand('insertText', false, arguments[0])", text)

    def Requests(self, url):
        """The addresses that the page at url has asked for so far beyond
        itself, those the browser then blocked included."""
        if self.engine == "chromium":
            requests = []
            for entry in self.driver.get_log("performance"):
                message = json.loads(entry["message"])["message"]
                if message["method"] == "Network.requestWillBeSent":
                    params = message["params"]
                    if params.get("documentURL") == url and params["request"]["url"] != url:
                        requests.append(params["request"]["url"])
            return requests
        if self.engine == "firefox":
            return [r for r in self.driver.Requests() if r != url]
        raise Unsupported("WebKitWebDriver gives no network log")

    def ConsoleErrors(self):
        """The errors that pages have logged to the console so far."""
        if self.engine == "chromium":
            return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        if self.engine == "firefox":
            return self.driver.ConsoleErrors()
        raise Unsupported("WebKitWebDriver gives no console log")

    def ForcedColours(self, scheme):
        """Forced colours (high contrast) with the colour scheme scheme,
        "light" or "dark"; None ends them."""
        if self.engine == "chromium":
            features = [{"name": "forced-colors", "value": "active"},
                        {"name": "prefers-color-scheme", "value": scheme}] if scheme else []
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": features})
        else:
            raise Unsupported("only Chromium's driver switches forced colours on and off")

    def Quit(self):
        try:
            driver = getattr(self, "driver", None)
            if driver is not None:
                driver.quit()
        finally:
            self.Stop()

    def Stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []
        self.group.Close()
        shutil.rmtree(self.folder, ignore_errors=True)


class FirefoxElement(WebElement):
    """An element of the page in Firefox, by its BiDi shared id, with the
    calls of selenium's elements that the tests make."""

    def Call(self, body, *arguments):
        return self._parent.execute_script(body, self, *arguments)

    @property
    def rect(self):
        return self.Call("var r = arguments[0].getBoundingClientRect();"
                         "return {x: r.x + scrollX, y: r.y + scrollY, width: r.width,"
                         "        height: r.height}")

    @property
    def tag_name(self):
        return self.Call("return arguments[0].localName")

    @property
    def text(self):
        return self.Call("return arguments[0].innerText")

    def get_property(self, name):
        return self.Call("return arguments[0][arguments[1]]", name)

    def get_attribute(self, name):
        return self.Call("return arguments[0].getAttribute(arguments[1])", name)

    def value_of_css_property(self, name):
        return self.Call("return getComputedStyle(arguments[0]).getPropertyValue(arguments[1])",
                         name)

    def is_displayed(self):
        return self.Call("var e = arguments[0];"
                         "return e.getClientRects().length > 0"
                         "       && getComputedStyle(e).visibility !== 'hidden'")

    def is_enabled(self):
        return self.Call("return !arguments[0].disabled")

    def click(self):
        """As WebDriver's element click: into view, then a press and a
        release at the element's centre."""
        self.Call("arguments[0].scrollIntoView({block: 'nearest', inline: 'nearest'})")
        origin = {"type": "element", "element": {"sharedId": self._id}}
        self._parent.Bidi("input.performActions", {
            "context": self._parent.context,
            "actions": [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                         "actions": [{"type": "pointerMove", "x": 0, "y": 0, "origin": origin},
                                     {"type": "pointerDown", "button": 0},
                                     {"type": "pointerUp", "button": 0}]}]})

    @property
    def screenshot_as_png(self):
        data = self._parent.Bidi("browsingContext.captureScreenshot", {
            "context": self._parent.context,
            "clip": {"type": "element", "element": {"sharedId": self._id}}})["data"]
        return base64.b64decode(data)


class FirefoxDriver:
    """Firefox ESR over WebDriver BiDi, with the calls of selenium's drivers
    that the tests make. Firefox is started headless on a profile of its own
    with --remote-debugging-port=0 and names the port in its output."""

    def __init__(self, folder, processes, group, language, phone, windowSize, webAssembly,
                 javaScript, forcedColours):
        profile = os.path.join(folder, "profile")
        os.mkdir(profile)
        prefs = {
            # Headless Firefox keeps no room for a scrollbar it does not draw.
            "ui.useOverlayScrollbars": 1,
            "browser.shell.checkDefaultBrowser": False,
            "datareporting.policy.dataSubmissionEnabled": False,
            # A page that is left is closed, not kept in the back-forward
            # cache, where it would still count as an open page of its app.
            "browser.sessionhistory.max_total_viewers": 0,
        }
        if language:
            prefs["intl.accept_languages"] = language
        if phone:
            # A phone's screen is worked by a finger: the pointer is coarse
            # and cannot hover.
            prefs["ui.primaryPointerCapabilities"] = 1
            prefs["ui.allPointerCapabilities"] = 1
        if not webAssembly:
            prefs["javascript.options.wasm"] = False
        if not javaScript:
            prefs["javascript.enabled"] = False
        if forcedColours:
            # Always the user's colours; dark ones for the dark scheme.
            prefs["browser.display.document_color_use"] = 2
            prefs["browser.display.use_system_colors"] = False
            light = forcedColours == "light"
            prefs["browser.display.foreground_color"] = "#000000" if light else "#ffffff"
            prefs["browser.display.background_color"] = "#ffffff" if light else "#000000"
            prefs["ui.systemUsesDarkTheme"] = 0 if light else 1
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as user:
            for name, value in prefs.items():
                user.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        logPath = os.path.join(folder, "firefox.log")
        with open(logPath, "wb") as log:
            process = subprocess.Popen(
                [FIREFOX, "--headless", "--no-remote", "--profile", profile,
                 "--remote-debugging-port=0", "--window-size=%d,%d" % windowSize],
                stdout=log, stderr=subprocess.STDOUT, process_group=group.id,
                env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        processes.append(process)
        address = WaitFor(lambda: process.poll() is None and LogMatch(
            logPath, r"WebDriver BiDi listening on (ws://\S+)"), "Firefox's BiDi address").group(1)
        # Firefox refuses a connection that carries an Origin header.
        self.socket = websocket.create_connection(address + "/session", suppress_origin=True,
                                                  timeout=START_TIMEOUT)
        self.ids = itertools.count(1)
        self.events = []
        self.session_id = self.Bidi("session.new", {"capabilities": {}})["sessionId"]
        self.Bidi("session.subscribe", {"events": ["log.entryAdded", "network.beforeRequestSent"]})
        # The first tab never gets the system's focus over BiDi: a new one
        # does.
        first = self.Bidi("browsingContext.getTree", {})["contexts"][0]["context"]
        self.context = self.Bidi("browsingContext.create", {"type": "tab"})["context"]
        self.Bidi("browsingContext.close", {"context": first})
        # Headless Firefox's window size is not its viewport's.
        width, height = phone or windowSize
        self.Bidi("browsingContext.setViewport", {
            "context": self.context, "viewport": {"width": width, "height": height},
            "devicePixelRatio": 3 if phone else 1})

    def Bidi(self, method, params):
        """Sends one command and returns its result; events that arrive on
        the way are kept."""
        number = next(self.ids)
        self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == number:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s: %s" % (method, message["error"],
                                                       message.get("message")))
                return message["result"]
            if message.get("type") == "event":
                self.events.append(message)

    # Values between Python and the page.

    def Serialise(self, value):
        if isinstance(value, WebElement):
            return {"sharedId": value.id}
        if value is None:
            return {"type": "null"}
        if isinstance(value, bool):
            return {"type": "boolean", "value": value}
        if isinstance(value, (int, float)):
            return {"type": "number", "value": value}
        if isinstance(value, str):
            return {"type": "string", "value": value}
        if isinstance(value, (list, tuple)):
            return {"type": "array", "value": [self.Serialise(v) for v in value]}
        if isinstance(value, dict):
            return {"type": "object", "value": [[k, self.Serialise(v)] for k, v in value.items()]}
        raise TypeError(type(value))

    def Deserialise(self, remote):
        kind, value = remote["type"], remote.get("value")
        if kind in ("undefined", "null"):
            return None
        if value is None:
            # An object beyond the depth serialised, or one that BiDi does
            # not serialise (a service worker, a window): its description.
            return remote
        if kind in ("string", "boolean"):
            return value
        if kind == "number":
            return float(value) if isinstance(value, str) else value
        if kind in ("array", "set", "nodelist", "htmlcollection"):
            return [self.Deserialise(v) for v in value]
        if kind in ("object", "map"):
            return {k if isinstance(k, str) else self.Deserialise(k): self.Deserialise(v)
                    for k, v in value}
        if kind == "node":
            return FirefoxElement(self, remote["sharedId"])
        raise TypeError("cannot read a value of type " + kind)

    def CallFunction(self, declaration, arguments, awaitPromise):
        result = self.Bidi("script.callFunction", {
            "functionDeclaration": declaration, "awaitPromise": awaitPromise,
            "arguments": [self.Serialise(a) for a in arguments],
            "target": {"context": self.context}, "userActivation": True,
            "serializationOptions": {"maxObjectDepth": 8}})
        if result["type"] == "exception":
            raise JavascriptException(result["exceptionDetails"]["text"])
        return self.Deserialise(result["result"])

    # selenium's calls.

    def execute_script(self, script, *arguments):
        # As WebDriver's: a promise that the script returns is waited for.
        return self.CallFunction("function () {\n%s\n}" % script, arguments, True)

    def execute_async_script(self, script, *arguments):
        return self.CallFunction(
            "function () { var args = Array.from(arguments);"
            "  return new Promise(function (resolve) { args.push(resolve);"
            "    (function () {\n%s\n}).apply(null, args); }); }" % script, arguments, True)

    def execute(self, command, params):
        """selenium's ActionChains perform through here."""
        if command != Command.W3C_ACTIONS:
            raise Unsupported("FirefoxDriver has no command " + command)
        actions = json.loads(json.dumps(params["actions"]))
        for device in actions:
            for action in device["actions"]:
                origin = action.get("origin")
                if isinstance(origin, dict):
                    ((_, element),) = origin.items()
                    action["origin"] = {"type": "element", "element": {"sharedId": element}}
        self.Bidi("input.performActions", {"context": self.context, "actions": actions})

    def find_element(self, by, value):
        if by != "id":
            raise Unsupported("FirefoxDriver finds elements by id only")
        element = self.execute_script("return document.getElementById(arguments[0])", value)
        if element is None:
            raise NoSuchElementException("no element " + value)
        return element

    def get(self, url):
        self.Bidi("browsingContext.navigate", {"context": self.context, "url": url,
                                               "wait": "complete"})

    def refresh(self):
        self.Bidi("browsingContext.reload", {"context": self.context, "wait": "complete"})

    def get_screenshot_as_png(self):
        """The viewport, as the other engines' drivers take it."""
        return base64.b64decode(self.Bidi("browsingContext.captureScreenshot",
                                          {"context": self.context})["data"])

    @property
    def title(self):
        return self.execute_script("return document.title")

    @property
    def current_url(self):
        return self.execute_script("return location.href")

    def quit(self):
        try:
            self.socket.close()
        except OSError:
            pass

    # What only BiDi gives.

    def AddPreloadScript(self, source):
        return self.Bidi("script.addPreloadScript",
                         {"functionDeclaration": "function () {\n%s\n}" % source})["script"]

    def RemovePreloadScript(self, handle):
        self.Bidi("script.removePreloadScript", {"script": handle})

    def Requests(self):
        self.execute_script("return 0")  # collects what arrived before
        return [e["params"]["request"]["url"] for e in self.events
                if e["method"] == "network.beforeRequestSent" and not e["params"].get("navigation")
                and not e["params"]["request"]["url"].startswith("data:")]

    def ConsoleErrors(self):
        self.execute_script("return 0")  # collects what arrived before
        return [e["params"].get("text") for e in self.events
                if e["method"] == "log.entryAdded" and e["params"].get("level") == "error"]

