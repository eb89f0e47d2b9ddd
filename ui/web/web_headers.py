#!/usr/bin/env python3
"""Writes the response headers that a host of the web app sends with its
files, for this build, in two ready forms: _headers, the file of static hosts
such as Netlify and Cloudflare Pages, and nginx-headers.conf, lines to include where
nginx serves the folder.

usage: web_headers.py APP_INDEX_HTML OUTPUT_FOLDER

The policy is the page's own (its meta element, with the hashes of this
build's inline parts), sent as a header with what only a header can say:
that no other page may frame the app. It also lets the service worker, which
gets its policy from these headers alone, fetch the app's files from its own
origin; the page keeps its own policy, which allows it no fetch. The same
headers go with every file, since hosts join the values of several matching
rules into one. No file is kept long in an HTTP cache: the names stay the
same from build to build, and the worker script above all must reach the
browser fresh for an update to be found.
"""
import html.parser
import os
import sys


class PageHead(html.parser.HTMLParser):
    """The page's policy and version, from its meta elements."""

    def __init__(self):
        super().__init__()
        self.policy = None
        self.version = None

    def handle_starttag(self, tag, attributes):
        names = dict(attributes)
        if tag != "meta":
            return
        if (names.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = names.get("content")
        elif names.get("name") == "version":
            self.version = names.get("content")


def Headers(policy):
    """The headers, as (name, value), for every file of the app."""
    return [
        ("Content-Security-Policy", policy + "; connect-src 'self'; frame-ancestors 'none'"),
        ("X-Content-Type-Options", "nosniff"),
        ("Referrer-Policy", "no-referrer"),
        ("Cache-Control", "no-cache"),
    ]


def HeadersRule(path, headers):
    """A rule of a _headers file: the headers sent with the files at path."""
    return "%s\n" % path + "".join("  %s: %s\n" % header for header in headers)


def NginxLines(headers):
    """The headers as nginx add_header lines, sent with error responses too."""
    return "".join('add_header %s "%s" always;\n' % header for header in headers)


def main():
    index, output = sys.argv[1:3]
    head = PageHead()
    with open(index, encoding="utf-8") as page:
        head.feed(page.read())
    if not head.policy or not head.version:
        sys.exit("web_headers.py: %s carries no policy or no version" % index)
    headers = Headers(head.policy)
    os.makedirs(output, exist_ok=True)
    with open(os.path.join(output, "_headers"), "w", encoding="utf-8") as out:
        out.write("# The response headers of Quorvane's web app, version %s, for this build\n"
                  "# alone: the policy carries the hashes of its page. Put this file into the\n"
                  "# published folder beside index.html; where the app is not at the site's\n"
                  "# root, write its folder for / (/quorvane/*).\n" % head.version)
        out.write(HeadersRule("/*", headers))
    with open(os.path.join(output, "nginx-headers.conf"), "w", encoding="utf-8") as out:
        out.write("# The response headers of Quorvane's web app, version %s, for this build\n"
                  "# alone: the policy carries the hashes of its page. Include this file in\n"
                  "# each location block that serves the app's folder over HTTPS or redirects\n"
                  "# to it; nginx drops the add_header lines of the blocks around one that\n"
                  "# has its own.\n"
                  % head.version)
        out.write(NginxLines(headers))


if __name__ == "__main__":
    main()
