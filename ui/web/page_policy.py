"""The page's Content-Security-Policy, made from the page itself: every inline
script and style that the page carries is allowed by the SHA-256 of its text,
and nothing else is, so that a script or a style added to the page after the
build does not run.

Policy(page, others) reads the page's markup and gives the policy for it,
with the other directives of its form (what it may load beside itself). A
page whose own markup such a policy would block (a style or an event handler
in an attribute, a script or style sheet from a file) is refused, so that no
build can start with a violation.
"""
import base64
import hashlib
import html.parser

# The types under which a <script> element runs; any other type makes it a
# data block, which the browser never runs and the policy does not concern.
SCRIPT_TYPES = {"", "text/javascript", "application/javascript", "module"}


class PolicyError(Exception):
    pass


class InlineParts(html.parser.HTMLParser):
    """The texts of the page's inline scripts and styles, in page order; also
    those in <noscript>, which a browser without scripts reads."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.scripts = []
        self.styles = []
        self.open = None  # the list that the current element's text goes to
        self.text = []

    def handle_starttag(self, tag, attributes):
        names = dict(attributes)
        for name, value in attributes:
            if name == "style" or name.startswith("on"):
                raise PolicyError("<%s %s=...> would be blocked: the policy allows no inline "
                                  "attribute" % (tag, name))
            if (value or "").strip().lower().startswith("javascript:"):
                raise PolicyError("<%s %s=\"javascript:...\"> would be blocked" % (tag, name))
        if tag == "script":
            if "src" in names:
                raise PolicyError("<script src=...> would be blocked: the page carries its scripts")
            if (names.get("type") or "").strip().lower() in SCRIPT_TYPES:
                self.open = self.scripts
        elif tag == "style":
            self.open = self.styles
        elif tag == "link" and "stylesheet" in (names.get("rel") or "").lower().split():
            raise PolicyError("<link rel=stylesheet> would be blocked: the page carries its styles")

    def handle_data(self, data):
        if self.open is not None:
            self.text.append(data)

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.open is not None:
            self.open.append("".join(self.text))
            self.open = None
            self.text = []


def Hash(text):
    """The policy's source expression for an inline element with this text:
    the browser hashes the text as UTF-8, as it stands between the tags."""
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-%s'" % base64.b64encode(digest).decode("ascii")


def Sources(texts):
    # Each distinct text once, in page order; an empty list allows nothing.
    hashes = list(dict.fromkeys(Hash(text) for text in texts))
    return " ".join(hashes) if hashes else "'none'"


def Policy(page, others):
    """The policy for the page's markup: its inline scripts (and WebAssembly
    compiled from them, the module) and its inline styles, the directives
    others of its form, and no base URL, form target or plug-in."""
    parts = InlineParts()
    parts.feed(page)
    parts.close()
    # A page with no script runs no WebAssembly either: its script-src is
    # 'none' alone, which a browser ignores beside any other source.
    scripts = Sources(parts.scripts)
    if parts.scripts:
        scripts += " 'wasm-unsafe-eval'"
    return "; ".join(
        ["default-src 'none'",
         "script-src %s" % scripts,
         "style-src %s" % Sources(parts.styles)] + others +
        ["base-uri 'none'", "form-action 'none'", "object-src 'none'"])
