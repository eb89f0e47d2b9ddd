#!/usr/bin/python3
"""The page's policy generator (page_policy.py) on a small page of its own:
scripts run only by the hash of an inline script of the page (and the
module's WebAssembly), styles only by the hash of an inline style, and the
rest is shut: no default source, base URL, form target or plug-in. No
browser can see an 'unsafe-inline' beside hashes, which all three engines
ignore, so this test reads the policy itself.

usage: page_policy_test.py
"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui",
                                "web"))
from page_policy import Hash, Policy, PolicyError  # noqa: E402

SCRIPTS = ["var a = 1;", "var b = 'ä';"]
STYLES = ["p{color:red}", "#ClientArea{display:none}"]
PAGE = """<!DOCTYPE html>
<html><head>
<style>%s</style>
<noscript><style>%s</style></noscript>
</head><body>
<script type="application/octet-stream" id="ModuleCode">AGFzbQ==</script>
<script>%s</script>
<script>%s</script>
<script>%s</script>
</body></html>""" % (STYLES[0], STYLES[1], SCRIPTS[0], SCRIPTS[1], SCRIPTS[0])
OTHERS = ["img-src data:"]
HASH = re.compile(r"'sha256-[A-Za-z0-9+/]{43}='")


def Directives(policy):
    """The policy's directives by name, each with its list of sources."""
    directives = {}
    for directive in policy.split(";"):
        name, *sources = directive.split()
        assert name not in directives, name
        directives[name] = sources
    return directives


class PolicyTest(unittest.TestCase):

    def test_only_the_pages_own_parts_and_nothing_else(self):
        directives = Directives(Policy(PAGE, OTHERS))
        scripts = directives.pop("script-src")
        self.assertEqual(scripts[-1], "'wasm-unsafe-eval'")
        self.assertTrue(all(HASH.fullmatch(s) for s in scripts[:-1]), scripts)
        # Each inline script once, the data block not at all.
        self.assertEqual(scripts[:-1], [Hash(s) for s in SCRIPTS])
        styles = directives.pop("style-src")
        self.assertTrue(all(HASH.fullmatch(s) for s in styles), styles)
        self.assertEqual(styles, [Hash(s) for s in STYLES])
        self.assertEqual(directives, {"default-src": ["'none'"], "img-src": ["data:"],
                                      "base-uri": ["'none'"], "form-action": ["'none'"],
                                      "object-src": ["'none'"]})

    def test_a_page_without_scripts_or_styles_allows_none(self):
        directives = Directives(Policy("<!DOCTYPE html><p>x</p>", []))
        self.assertEqual(directives["script-src"], ["'none'"])
        self.assertEqual(directives["style-src"], ["'none'"])

    def test_markup_that_the_policy_would_block_is_refused(self):
        for markup in ['<p style="color:red">', '<p onclick="f()">', '<a href="javascript:f()">',
                       '<script src="page.js"></script>',
                       '<link rel="stylesheet" href="page.css">']:
            with self.subTest(markup):
                with self.assertRaises(PolicyError):
                    Policy("<!DOCTYPE html><body>%s</body>" % markup, [])


if __name__ == "__main__":
    unittest.main()
