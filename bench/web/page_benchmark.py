#!/usr/bin/python3
"""Measures the page quorvane.html in Debian's headless Chromium and writes
the figures into a Markdown file, between the lines "<!-- figures -->" and
"<!-- /figures -->".

usage: page_benchmark.py PAGE_HTML MARKDOWN [ROUNDS]

- Start-up: the time from navigation start until the page marks itself
  ready ("quorvane-ready", the focus in Edit1), beside the load of a blank
  page opened from the same folder in the same browser, as a ratio; medians
  over ROUNDS loads of each, taken in turns.
- A press: thousands of presses of Calculate on a typical form, timed
  together (headless Chromium's clock moves in steps of 100 microseconds),
  and the same presses split into their parts: the module's calculation
  alone, and a press whose one changed field must be sent again.
- The file's size.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import Browser  # noqa: E402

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


def Median(values):
    return statistics.median(values)


def main():
    page, markdown = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    browser = Browser()
    try:
        driver = browser.driver
        copy = browser.Open(page)
        blank = os.path.join(os.path.dirname(copy), "blank.html")
        with open(blank, "w", encoding="utf-8") as out:
            out.write("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<title>Blank</title></head><body></body></html>\n")
        blankLoads, readies, pageLoads = [], [], []
        for _ in range(rounds):
            driver.get("file://" + blank)
            blankLoads.append(driver.execute_script(
                "return performance.getEntriesByType('navigation')[0].loadEventEnd"))
            driver.get("file://" + copy)
            ready, load = driver.execute_script(
                "return [performance.getEntriesByName('quorvane-ready')[0].startTime,"
                " performance.getEntriesByType('navigation')[0].loadEventEnd]")
            readies.append(ready)
            pageLoads.append(load)
        times = driver.execute_script(PRESS_TIMES, TYPICAL_FORM, PRESSES)
    finally:
        browser.Quit()

    size = os.path.getsize(page)
    blankLoad, ready, pageLoad = Median(blankLoads), Median(readies), Median(pageLoads)
    figures = [
        "Measured by `bash scripts/bench-web.sh` in Debian's headless Chromium (%d loads of"
        " each page, medians; %d presses per figure):" % (rounds, PRESSES),
        "",
        "| Figure | Value |",
        "| --- | --- |",
        "| File size of `quorvane.html` | %d bytes (%.1f KiB) |" % (size, size / 1024),
        "| Blank page: navigation start to load end | %.1f ms |" % blankLoad,
        "| Quorvane: navigation start to `quorvane-ready` | %.1f ms |" % ready,
        "| Quorvane: navigation start to load end | %.1f ms |" % pageLoad,
        "| Ready time over the blank page's load | %.2f |" % (ready / blankLoad),
        "| One press of Calculate (click event to the three outputs) | %.1f µs |"
        % times["press"],
        "| The module's part of it (`Button1Click` on texts it holds) | %.1f µs |"
        % times["module"],
        "| A press with one changed field to send | %.1f µs |" % times["changedField"],
    ]
    with open(markdown, encoding="utf-8") as source:
        text = source.read()
    head, rest = text.split("<!-- figures -->\n", 1)
    _, tail = rest.split("<!-- /figures -->", 1)
    with open(markdown, "w", encoding="utf-8") as out:
        out.write(head + "<!-- figures -->\n" + "\n".join(figures) + "\n<!-- /figures -->" + tail)
    print("\n".join(figures))


if __name__ == "__main__":
    main()
