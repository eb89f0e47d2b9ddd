#!/usr/bin/python3
"""Measures the page quorvane.html in each browser engine (headless Chromium,
Firefox ESR and WebKitGTK, as the tests drive them) and writes the figures
into a Markdown file, between the lines "<!-- figures -->" and
"<!-- /figures -->". Every ratio is against a blank page in the same engine
in the same run.

usage: page_benchmark.py PAGE_HTML APP_FOLDER MARKDOWN [ROUNDS [ENGINE ...]]

- Start-up: the time from navigation start until the page marks itself
  ready ("quorvane-ready", the focus in Edit1), beside the load of a blank
  page opened from the same folder in the same browser, as a ratio; medians
  over ROUNDS loads of each, taken in turns. Two more pages in the same turns
  show the least that such a start costs in the engine: the blank page with
  one text field that a script focuses, and the page's own form and styles
  without its module, whose script only enables the controls and focuses
  Edit1. Focusing a field lays the page out, which a blank page never does.
- A press: thousands of presses of Calculate on a typical form, timed
  together (headless Chromium's clock moves in steps of 100 microseconds),
  and the same presses split into their parts: the module's calculation
  alone, and a press whose one changed field must be sent again.
- A press with a pasted megabyte in Edit1, from the click to the open
  report, beside a press with "abc" there in the same turns, as a ratio of
  medians: the report of a megabyte must stay within two seconds, which a
  test under a loaded machine cannot time.
- The file's size.
- The installed app (APP_FOLDER), served by a web server of the benchmark's
  own on 127.0.0.1: its first visit, on a fresh origin each round, and its
  start from the service worker's cache, beside a blank page served and kept
  by the same service worker in a folder of its own, as a ratio of medians.
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
sys.path.insert(0, os.path.join(SOURCE, "ui", "web"))
from app_folder import WriteWorker  # noqa: E402
from browser import Browser, ENGINES  # noqa: E402
from web_server import Server  # noqa: E402

BLANK = ("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>Blank</title></head><body>%s</body></html>\n")

# The script of the two reference pages: it focuses and selects Edit1, as
# the page's start does, and marks the page ready.
FOCUS_EDIT1 = ('<script>var field = document.getElementById("Edit1"); field.focus();'
               ' field.select(); performance.mark("quorvane-ready");</script>')
# The blank page with one text field.
ONE_FIELD = BLANK % ('<input id="Edit1" type="text" value="0">' + FOCUS_EDIT1)

PRESSES = 5000

# Eight weapons with figures of every kind: integers, fractions, exponents.
TYPICAL_FORM = ["100", "2", "0.75", "12.5", "1.5", "1", "1E3", "10", "0.5", "7", "3", "0.25",
                "250", "4.5", "0.9", "33", "1.25", "0.6", "1.5E2", "6", "1", "64", "8", "0.125"]

PRESS_TIMES = """
var button = document.getElementById('Button1');
var fields = [];
for (var n = 1; n <= 24; ++n) {
  fields[n] = document.getElementById('Edit' + n);
  fields[n].value = arguments[0][n - 1];
}
var count = arguments[1];
// The engine compiles the module once quickly, then again optimised while it
// runs: the figures are those of the optimised code.
for (var i = 0; i < count; ++i) button.click();
function Time(step) {
  var start = performance.now();
  for (var i = 0; i < count; ++i) step(i);
  return (performance.now() - start) * 1000 / count;
}
return {
  press: Time(function () { button.click(); }),
  module: Time(function () { _Press(); }),
  changedField: Time(function (i) {
    fields[1].value = i % 2 ? '100' : '100.0';
    button.click();
  }),
};
"""


MEGABYTE_PRESSES = """
var button = document.getElementById('Button1');
var report = document.getElementById('ErrorReport');
var field = document.getElementById('Edit1');
function Time(text) {
  field.value = text;
  var start = performance.now();
  button.click();
  var time = performance.now() - start;
  if (!report.open) throw new Error('no report for a text of ' + text.length + ' characters');
  report.close();
  return time;
}
var megabyte = '7'.repeat(500000) + 'x' + '7'.repeat(500000);
var times = {short: [], megabyte: []};
for (var i = 0; i < arguments[0]; ++i) {
  times.short.push(Time('abc'));
  times.megabyte.push(Time(megabyte));
}
return times;
"""


def FormAlone(page):
    """The page's markup and styles up to its module, the controls enabled
    and Edit1 focused by the only script; without the page's policy, which
    would refuse that script."""
    with open(page, encoding="utf-8") as source:
        text = source.read()
    head, policy = text.split('<meta http-equiv="Content-Security-Policy"', 1)
    text = head + policy.split(">\n", 1)[1]
    text = text[:text.index('<script type="application/octet-stream"')]
    return text.replace(" disabled>", ">") + FOCUS_EDIT1 + "\n</body>\n</html>\n"


def Median(values):
    return statistics.median(values)


READY = "return performance.getEntriesByName('quorvane-ready')[0].startTime"
LOAD = "return performance.getEntriesByType('navigation')[0].loadEventEnd"


def WaitFor(driver, script, what):
    """Polls script until it gives a value, which it returns."""
    deadline = time.monotonic() + 30
    while True:
        try:
            value = driver.execute_script(script)
        except Exception:  # the page may not have its entries yet
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise SystemExit("timed out waiting for " + what)
        time.sleep(0.02)


# Once the page's service worker is active.
ACTIVE = ("return navigator.serviceWorker.getRegistration().then(function (r) {"
          " return r !== undefined && r.active !== null && r.active.state === 'activated'; })")
# The load end of a page that its service worker answered.
CACHED_LOAD = "return navigator.serviceWorker.controller !== null && " + LOAD[len("return "):]


def ClearCache(driver):
    """Empties Chromium's HTTP cache; in the other engines each round's new
    origin (a new port) already finds nothing cached."""
    if hasattr(driver, "execute_cdp_cmd"):
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})


def AppFigures(driver, appFolder, rounds):
    """The app's and a blank page's first visits, each round on a new origin
    with the browser's cache emptied, and their starts from their service
    workers' caches: medians in milliseconds, as (first app ready, first
    blank load, cached app ready, cached blank load)."""
    root = tempfile.mkdtemp(prefix="quorvane-bench-")
    try:
        shutil.copytree(appFolder, os.path.join(root, "app"))
        blank = os.path.join(root, "blank")
        os.mkdir(blank)
        with open(os.path.join(appFolder, "index.html"), encoding="utf-8") as page:
            index = page.read()
        # The blank page registers its worker as the app does.
        register = index[index.rindex("<script>"):index.rindex("</script>") + len("</script>")]
        with open(os.path.join(blank, "index.html"), "w", encoding="utf-8") as out:
            # The worker's build name takes the version that the page carries.
            out.write((BLANK % register).replace(
                "<head>", '<head><meta name="version" content="blank">', 1))
        WriteWorker(os.path.join(SOURCE, "ui", "web", "service_worker.js"), blank)
        firstApp, firstBlank, cachedApp, cachedBlank = [], [], [], []
        for round in range(rounds + 1):
            server = Server(root)
            try:
                ClearCache(driver)
                driver.get(server.url + "blank/")
                firstBlank.append(WaitFor(driver, LOAD, "the blank page's load"))
                ClearCache(driver)
                driver.get(server.url + "app/")
                firstApp.append(WaitFor(driver, READY, "the app's ready mark"))
                if round < rounds:
                    continue
                # The last origin: the starts from the workers' caches.
                firstApp.pop()
                firstBlank.pop()
                WaitFor(driver, ACTIVE, "the app's service worker")
                driver.get(server.url + "blank/")
                WaitFor(driver, ACTIVE, "the blank page's service worker")
                for _ in range(rounds):
                    driver.get(server.url + "blank/")
                    cachedBlank.append(WaitFor(driver, CACHED_LOAD, "the blank page's load"))
                    driver.get(server.url + "app/")
                    cachedApp.append(WaitFor(driver, READY, "the app's ready mark"))
                    if not driver.execute_script("return navigator.serviceWorker.controller"):
                        raise SystemExit("the app did not start from its service worker")
            finally:
                server.Stop()
        return Median(firstApp), Median(firstBlank), Median(cachedApp), Median(cachedBlank)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def Measure(engine, page, appFolder, rounds):
    """The figures of one engine, by name."""
    browser = Browser(engine)
    try:
        driver = browser.driver
        copy = browser.Open(page)
        folder = os.path.dirname(copy)
        references = {}
        for name, text in (("blank.html", BLANK % ""), ("one-field.html", ONE_FIELD),
                           ("form-alone.html", FormAlone(page))):
            references[name] = os.path.join(folder, name)
            with open(references[name], "w", encoding="utf-8") as out:
                out.write(text)
        blankLoads, readies, pageLoads, oneField, formAlone = [], [], [], [], []

        def Open(path, script, what):
            driver.get("file://" + path)
            return WaitFor(driver, script, what)

        for _ in range(rounds):
            blankLoads.append(Open(references["blank.html"], LOAD, "the blank page's load"))
            readies.append(Open(copy, READY, "the page's ready mark"))
            pageLoads.append(WaitFor(driver, LOAD, "the page's load"))
            oneField.append(Open(references["one-field.html"], READY, "the field's focus"))
            formAlone.append(Open(references["form-alone.html"], READY, "the form's focus"))
        Open(copy, READY, "the page's ready mark")
        times = driver.execute_script(PRESS_TIMES, TYPICAL_FORM, PRESSES)
        Open(copy, READY, "the page's ready mark")
        reports = driver.execute_script(MEGABYTE_PRESSES, rounds)
        firstApp, firstBlank, cachedApp, cachedBlank = AppFigures(driver, appFolder, rounds)
    finally:
        browser.Quit()
    blankLoad, ready = Median(blankLoads), Median(readies)
    return {"blank": blankLoad, "ready": ready, "load": Median(pageLoads),
            "readyRatio": ready / blankLoad, "oneFieldRatio": Median(oneField) / blankLoad,
            "formAloneRatio": Median(formAlone) / blankLoad, "press": times["press"], "module": times["module"],
            "changedField": times["changedField"],
            "megabytePress": Median(reports["megabyte"]),
            "megabyteRatio": Median(reports["megabyte"]) / Median(reports["short"]),
            "firstApp": firstApp,
            "firstBlank": firstBlank, "cachedApp": cachedApp, "cachedBlank": cachedBlank,
            "cachedRatio": cachedApp / cachedBlank}


NAMES = {"chromium": "Chromium", "firefox": "Firefox ESR", "webkit": "WebKitGTK"}
ROWS = [
    ("Blank page: navigation start to load end", "blank", "%.1f ms"),
    ("Quorvane: navigation start to `quorvane-ready`", "ready", "%.1f ms"),
    ("Quorvane: navigation start to load end", "load", "%.1f ms"),
    ("Ready time over the blank page's load", "readyRatio", "%.2f"),
    ("The least for any page: the blank page with one field focused, over its load",
     "oneFieldRatio", "%.2f"),
    ("The least for this form: the form without its module, Edit1 focused, over the blank"
     " page's load", "formAloneRatio", "%.2f"),
    ("One press of Calculate (click event to the three outputs)", "press", "%.1f µs"),
    ("The module's part of it (`Button1Click` on texts it holds)", "module", "%.1f µs"),
    ("A press with one changed field to send", "changedField", "%.1f µs"),
    ("A press with a pasted megabyte in Edit1: click to the open report (at most 2000 ms)",
     "megabytePress", "%.1f ms"),
    ("The same over a press with \"abc\" in Edit1", "megabyteRatio", "%.0f"),
    ("Web app, first visit: navigation start to `quorvane-ready`", "firstApp", "%.1f ms"),
    ("Blank page, first visit: navigation start to load end", "firstBlank", "%.1f ms"),
    ("Web app from the service worker's cache: navigation start to `quorvane-ready`",
     "cachedApp", "%.1f ms"),
    ("Blank page from its service worker's cache: navigation start to load end",
     "cachedBlank", "%.1f ms"),
    ("The app's ready time over the blank page's load, both from the cache", "cachedRatio",
     "%.2f"),
]


def main():
    page, appFolder, markdown = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    engines = sys.argv[5:] or list(ENGINES)
    measured = {engine: Measure(engine, page, appFolder, rounds) for engine in engines}

    size = os.path.getsize(page)
    figures = [
        "Measured by `bash scripts/bench-web.sh` in each engine as the tests drive it (%d loads"
        " of each page, medians; %d presses per figure); `quorvane.html` is %d bytes"
        " (%.1f KiB):" % (rounds, PRESSES, size, size / 1024),
        "",
        "| Figure | " + " | ".join(NAMES[e] for e in engines) + " |",
        "| --- |" + " --- |" * len(engines),
    ]
    for label, key, form in ROWS:
        figures.append("| %s | %s |" % (label, " | ".join(form % measured[e][key]
                                                            for e in engines)))
    with open(markdown, encoding="utf-8") as source:
        text = source.read()
    head, rest = text.split("<!-- figures -->\n", 1)
    _, tail = rest.split("<!-- /figures -->", 1)
    with open(markdown, "w", encoding="utf-8") as out:
        out.write(head + "<!-- figures -->\n" + "\n".join(figures) + "\n<!-- /figures -->" + tail)
    print("\n".join(figures))


if __name__ == "__main__":
    main()
