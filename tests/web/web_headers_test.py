#!/usr/bin/python3
"""The headers writer (web_headers.py) on a small page of its own: its two
files, _headers for static hosts and nginx-headers.conf for nginx, carry the
same four headers with their values: the page's policy with what only a
header can say, no sniffing of types, no referrer and no long caching.

usage: web_headers_test.py
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "web",
                      "web_headers.py")
POLICY = "default-src 'none'; script-src 'sha256-AAAA' 'wasm-unsafe-eval'; base-uri 'none'"
PAGE = """<!DOCTYPE html>
<html><head>
<meta name="version" content="9.8.7">
<meta http-equiv="Content-Security-Policy" content="%s">
</head><body></body></html>""" % POLICY.replace("'", "&#x27;")
EXPECTED = {
    "Content-Security-Policy": POLICY + "; connect-src 'self'; frame-ancestors 'none'",
    "X-Content-Type-Options": "nosniff",
    "Referrer-Policy": "no-referrer",
    "Cache-Control": "no-cache",
}


def Lines(path):
    """The file's lines that are neither empty nor comments."""
    with open(path, encoding="utf-8") as source:
        return [line.rstrip("\n") for line in source if line.strip() and not line.startswith("#")]


class HeadersTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorvane-headers-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        index = os.path.join(self.folder, "index.html")
        with open(index, "w", encoding="utf-8") as out:
            out.write(PAGE)
        self.output = os.path.join(self.folder, "headers")
        subprocess.run([sys.executable, WRITER, index, self.output], check=True)

    def test_both_files_carry_the_four_headers(self):
        static = Lines(os.path.join(self.output, "_headers"))
        # One rule, for every file of the site.
        self.assertEqual(static[0], "/*")
        staticHeaders = [re.fullmatch(r"  ([A-Za-z-]+): (.*)", line).groups()
                         for line in static[1:]]
        nginxHeaders = [re.fullmatch(r'add_header ([A-Za-z-]+) "([^"]*)" always;', line).groups()
                        for line in Lines(os.path.join(self.output, "nginx-headers.conf"))]
        self.assertEqual(dict(staticHeaders), EXPECTED)
        self.assertEqual(len(staticHeaders), len(EXPECTED))
        self.assertEqual(nginxHeaders, staticHeaders)
        with open(os.path.join(self.output, "_headers"), encoding="utf-8") as source:
            self.assertIn("version 9.8.7", source.read())


if __name__ == "__main__":
    unittest.main()
