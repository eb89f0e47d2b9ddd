"""The Markdown that the README's users' part and the release notes are
written in, as HTML: headings, paragraphs, lists of one level, indented code
blocks, and inside text code spans, strong text, links and images. It is
the subset those files use, converted the same way on every machine; a line
it cannot read is an error rather than a guess.

Html(text, Link, Image, level) converts text. Link(url) gives the address
that a link's href holds, or None for a link to leave out, its text kept; Image(src) the (src, width, height) of an image.
Headings move down by level - 1 (a "#" heading becomes an h<level>) and get
the ids GitHub gives them, so that a link to #anchor holds on both.
"""
import html
import re


class MarkdownError(Exception):
    pass


def Anchor(heading):
    """The id GitHub gives a heading: lower case, without punctuation, its
    spaces turned into hyphens."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


INLINE = re.compile(r"`([^`]+)`|!\[([^\]]*)\]\(([^)\s]+)\)|\[([^\]]+)\]\(([^)\s]+)\)"
                    r"|\*\*([^*]+)\*\*")


def Inline(text, Link, Image):
    """One block's text, its lines joined, as HTML."""
    out = []
    at = 0
    for match in INLINE.finditer(text):
        out.append(html.escape(text[at:match.start()], quote=False))
        code, alt, src, label, href, strong = match.groups()
        if code is not None:
            out.append("<code>%s</code>" % html.escape(code, quote=False))
        elif src is not None:
            path, width, height = Image(src)
            out.append('<img src="%s" alt="%s" width="%d" height="%d">'
                       % (html.escape(path), html.escape(alt), width, height))
        elif href is not None:
            target = Link(href)
            label = Inline(label, Link, Image)
            out.append(label if target is None else
                       '<a href="%s">%s</a>' % (html.escape(target), label))
        else:
            out.append("<strong>%s</strong>" % Inline(strong, Link, Image))
        at = match.end()
    out.append(html.escape(text[at:], quote=False))
    return "".join(out)


def Html(text, Link, Image, level=1):
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("    "):
            # Code up to the next line of text; blank lines inside it stay.
            code = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                code.append(lines[i][4:])
                i += 1
            out.append("<pre><code>%s</code></pre>"
                       % html.escape("\n".join(code).strip("\n"), quote=False))
        elif re.match(r"#{1,6} ", line):
            hashes, title = line.split(" ", 1)
            tag = "h%d" % min(6, len(hashes) + level - 1)
            out.append('<%s id="%s">%s</%s>' % (tag, Anchor(title), Inline(title, Link, Image),
                                                tag))
            i += 1
        elif line.startswith("- "):
            items = []
            while i < len(lines) and lines[i].startswith("- "):
                item = [lines[i][2:]]
                i += 1
                while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                    item.append(lines[i].strip())
                    i += 1
                items.append("<li>%s</li>" % Inline(" ".join(item), Link, Image))
                while i < len(lines) and not lines[i].strip() and i + 1 < len(lines) \
                        and lines[i + 1].startswith("- "):
                    i += 1
            out.append("<ul>\n%s\n</ul>" % "\n".join(items))
        elif re.match(r"(\d+\.|[*+>|]) ", line) or line.startswith(("<", "```")):
            raise MarkdownError("this converter does not read the line: " + line)
        else:
            paragraph = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(
                    ("    ", "- ", "#")):
                paragraph.append(lines[i].strip())
                i += 1
            out.append("<p>%s</p>" % Inline(" ".join(paragraph), Link, Image))
    return "\n".join(out)
