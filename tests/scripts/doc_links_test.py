#!/usr/bin/python3
"""Every relative link and image in README.md and docs/*.md leads to a file
of the source, and every #anchor to a heading of the page it names, as
GitHub makes their ids (markdown_text.Anchor). Links to other sites are not followed.

usage: doc_links_test.py SOURCE_FOLDER
"""
import glob
import os
import re
import sys
import tempfile
import unittest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "packaging", "site"))
from markdown_text import Anchor  # noqa: E402
# A link or an image: the target between the parentheses after "](", which
# may follow a link text broken over lines.
LINK = re.compile(r"\]\(([^)\s]+)\)")
# Indented code and code spans hold no links.
CODE = re.compile(r"^(?: {4}|\t).*$|`[^`\n]*`", re.M)


def Anchors(path):
    """The ids of the headings of the Markdown file at path; a heading that
    repeats gets -1, -2 ... as on GitHub."""
    with open(path, encoding="utf-8") as page:
        text = CODE.sub("", page.read())
    seen = {}
    anchors = set()
    for heading in re.findall(r"^#{1,6} (.*)$", text, re.M):
        anchor = Anchor(heading)
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        anchors.add(anchor if count == 0 else "%s-%d" % (anchor, count))
    return anchors


def BrokenLinks(path):
    """The links of the Markdown file at path that lead nowhere, each with
    the reason."""
    with open(path, encoding="utf-8") as page:
        text = CODE.sub("", page.read())
    broken = []
    for target in LINK.findall(text):
        if re.match(r"[a-z]+:", target):
            continue
        file, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
        if not os.path.exists(resolved):
            broken.append("%s: no file %s" % (target, os.path.relpath(resolved, SOURCE)))
        elif anchor and (not resolved.endswith(".md") or anchor not in Anchors(resolved)):
            broken.append("%s: no heading #%s in %s"
                          % (target, anchor, os.path.relpath(resolved, SOURCE)))
    return broken


class DocLinksTest(unittest.TestCase):

    def test_every_relative_link_resolves(self):
        pages = [os.path.join(SOURCE, "README.md")] + sorted(
            glob.glob(os.path.join(SOURCE, "docs", "*.md")))
        for page in pages:
            with self.subTest(os.path.relpath(page, SOURCE)):
                self.assertEqual(BrokenLinks(page), [])

    def test_broken_links_and_anchors_are_found(self):
        with tempfile.TemporaryDirectory() as folder:
            pages = {"a.md": "# Here\n\n## Serve it over HTTPS\n\n[1](#here) [2](b.md#title)\n"
                             "[3](b.md#none) [4](missing.md) [5\n](#serve-it-over-https)\n"
                             "[6](https://example.invalid/x) `[7](code.md)`\n\n    [8](code.md)\n",
                     "b.md": "# Title\n"}
            for name, text in pages.items():
                with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                    out.write(text)
            broken = BrokenLinks(os.path.join(folder, "a.md"))
        self.assertEqual(len(broken), 2, broken)
        self.assertIn("b.md#none: no heading #none", broken[0])
        self.assertIn("missing.md: no file", broken[1])


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
