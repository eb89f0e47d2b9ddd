#!/usr/bin/env python3
"""Writes the page in its two forms from the window's design (unit1.ui): the
single file quorvane.html and the web app's index.html.

usage: page_from_design.py UNIT1_UI ENTRY_H PAGE_HTML PAGE_CSS WIDE_CSS MODULE_WASM RUNTIME_JS
                           FAVICON_PNG APP_START_JS VERSION SINGLE_HTML APP_INDEX_HTML

The page takes from the design the window's caption, the font, every
control's kind, name, position, size, caption or initial text and accessible
name, and the tab order; from the entry (ENTRY_H) the application's title,
the caption of its error report. Its elements stand in two groups (Layout):
the table of the fields that column headings name, and the panel of the
other controls, each in reading order with the focusable controls in tab
order. PAGE_CSS lays them out for touch: the table with one row per row
heading and one column per column heading, the panel below or beside it.
Where the viewport holds the design's client area and the main pointer is
not a finger, each control stands at its design place (WIDE_CSS and the rules
written here). The controls are disabled until the module has started. The
WebAssembly module (MODULE_WASM) goes into the page as base64, in a data
block that the browser reads as text, not as script, and the module's
run-time script (RUNTIME_JS) at the end as it is.

The single file asks for no other file: its favicon (FAVICON_PNG) is inside
it. The app's page differs only in its head and its last script: it links
the manifest and the icons beside it, its policy allows exactly those and
the service worker from its own origin, and APP_START_JS registers the
worker. Each form's Content-Security-Policy allows its own inline scripts
and styles by their hashes and nothing else inline (page_policy.py). Both
carry the program's VERSION in their head, where a reader of the file finds
which release it is.
"""
import base64
import html
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from design_reader import ApplicationTitle, Property, Rect  # noqa: E402
from page_policy import Policy, PolicyError  # noqa: E402

import xml.etree.ElementTree as ElementTree  # noqa: E402


def Controls(root):
    form = root.find("widget")
    client = next(w for w in form.iter("widget") if w.get("name") == "ClientArea")
    tabOrder = [t.text for t in root.find("tabstops").findall("tabstop")]
    controls = []
    for widget in client.findall("widget"):
        controls.append({
            "kind": widget.get("class"),
            "name": widget.get("name"),
            "rect": Rect(widget),
            "text": Property(widget, "text", "string"),
            "accessibleName": Property(widget, "accessibleName", "string"),
        })
    return form, controls, tabOrder


def Leads(label, control):
    """Whether the label stands on the control's row, to its left."""
    lx, ly, lw, lh = label["rect"]
    cx, cy, cw, ch = control["rect"]
    return ly < cy + ch and cy < ly + lh and lx < cx


def Heads(label, control):
    """Whether the label stands above the control, over part of its width."""
    lx, ly, lw, lh = label["rect"]
    cx, cy, cw, ch = control["rect"]
    return ly < cy and lx < cx + cw and cx < lx + lw


def Count(relation, label, controls):
    """How many of the controls the label leads or heads (relation)."""
    return sum(relation(label, control) for control in controls)


def Caption(field, labels, focusable):
    """The column heading that names a field which no label leads alone: the
    nearest label above it that heads several controls. None for a field
    with a label of its own, or with no heading."""
    if any(Leads(label, field) and Count(Leads, label, focusable) == 1 for label in labels):
        return None
    headings = [label for label in labels
                if Heads(label, field) and Count(Heads, label, focusable) > 1]
    return max(headings, key=lambda label: label["rect"][1], default=None)


def Layout(controls, tabOrder):
    """The page's elements in two groups, (table, panel), each a list of
    (control, class) pairs in reading order; the focusable controls of both,
    table first, stand in tab order, as the page's cycle and a phone's "next"
    key take them.

    The table holds the fields that column headings name (Caption): the
    headings first, left to right (class "Heading"), then row by row, top to
    bottom, the label that leads the row and its fields left to right, one in
    each column. The panel holds every other control in tab order, each label
    just before the first control it leads or heads; a label there that
    leads no control is the panel's heading (class "Heading")."""
    focusable = sorted((c for c in controls if c["name"] in tabOrder),
                       key=lambda c: tabOrder.index(c["name"]))
    labels = [c for c in controls if c["name"] not in tabOrder]
    captions = {c["name"]: Caption(c, labels, focusable)
                for c in focusable if c["kind"] == "TEdit"}
    fields = [c for c in focusable if captions.get(c["name"]) is not None]
    columns = sorted({captions[f["name"]]["name"]: captions[f["name"]] for f in fields}.values(),
                     key=lambda label: label["rect"][0])
    rows = sorted((label for label in labels if Count(Leads, label, fields) > 1),
                  key=lambda label: label["rect"][1])
    table = [(heading, "Label Heading") for heading in columns]
    byRows = []
    for row in rows:
        cells = sorted((f for f in fields if Leads(row, f)), key=lambda f: f["rect"][0])
        if [captions[f["name"]]["name"] for f in cells] != [c["name"] for c in columns]:
            raise SystemExit("%s does not lead one field under each column heading" % row["name"])
        table += [(row, "Label")] + [(f, None) for f in cells]
        byRows += cells
    if byRows != focusable[:len(fields)] or len(byRows) != len(fields):
        raise SystemExit("the tab order does not go through the table row by row, first")
    placed = {c["name"] for c, _ in table}
    panel = []
    for control in focusable[len(fields):]:
        before = sorted((label for label in labels if label["name"] not in placed and (
            Leads(label, control) or Heads(label, control))),
            key=lambda label: (label["rect"][1], label["rect"][0]))
        placed.update(label["name"] for label in before)
        panel += [(label, "Label" if Leads(label, control) else "Label Heading")
                  for label in before]
        panel.append((control, None))
    # A label that leads or heads no control keeps its place at the end.
    panel += [(label, "Label Heading") for label in sorted(
        labels, key=lambda c: (c["rect"][1], c["rect"][0])) if label["name"] not in placed]
    return table, panel, len(columns)


def Element(control, kind):
    """The element of a design control; kind is a label's class."""
    name = html.escape(control["name"])
    text = html.escape(control["text"] or "")
    label = control["accessibleName"]
    ariaLabel = ' aria-label="%s"' % html.escape(label) if label is not None else ""
    if control["kind"] == "TEdit":
        # The full keyboard: no keyboard for numbers offers all that a field
        # takes (signs, "E" and "e", the space, the decimal separator of the
        # browser's language rather than the keyboard's), nor text the core
        # reports; no correction or capitals change what is typed.
        return ('<input id="%s" type="text" value="%s"%s autocomplete="off" autocapitalize="off"'
                ' autocorrect="off" spellcheck="false" disabled>' % (name, text, ariaLabel))
    if control["kind"] == "TButton":
        return '<button id="%s" type="button"%s disabled>%s</button>' % (name, ariaLabel, text)
    return '<div id="%s" class="%s">%s</div>' % (name, kind, text)


# Windows' TrueType form of the design's font, which it draws in its place.
TRUETYPE_FONT = "Microsoft Sans Serif"


def FontFamily(form):
    """The design's font first, where the browser can draw it, then its
    substitute: the same family in every layout and engine."""
    fonts = [TRUETYPE_FONT, Property(form, "windowsFontName", "string"),
             Property(form, "fontName", "string")]
    return ",".join('"%s"' % font for font in fonts) + ",sans-serif"


def WideStyle(form, controls, wideCss):
    """The design's layout, for a viewport that holds the design's client
    area, where the main pointer is not a finger."""
    number = lambda name: int(Property(form, name, "number"))
    # The design's font height is in pixels at its pixels per inch; a CSS
    # pixel is a 96th of an inch.
    fontPixels = abs(number("fontHeight")) * 96 / number("pixelsPerInch")
    width = max(c["rect"][0] + c["rect"][2] for c in controls)
    height = max(c["rect"][1] + c["rect"][3] for c in controls)
    rules = [wideCss.strip(),
             "#ClientArea{width:%dpx;height:%dpx;font:%gpx %s}" % (
                 width, height, fontPixels, FontFamily(form))]
    for control in controls:
        x, y, w, h = control["rect"]
        rules.append("#ClientArea #%s{left:%dpx;top:%dpx;width:%dpx;height:%dpx}" % (
            control["name"], x, y, w, h))
    # A finger needs the touch layout: not all and (pointer:coarse) in a
    # query of its own, since older engines read no "not" inside one.
    return ("@media (min-width:%dpx) and (min-height:%dpx){@media not all and (pointer:coarse){"
            "\n%s\n}}" % (width, height, "\n".join(rules)))


# What each form of the page loads beside itself, which its policy allows
# with its inline parts: the single file nothing but its favicon, inside it;
# the app also its manifest, its icons and its service worker, from its own
# origin only.
SINGLE_SOURCES = ["img-src data:"]
APP_SOURCES = ["img-src 'self'", "manifest-src 'self'", "worker-src 'self'"]
APP_LINKS = ('<link rel="manifest" href="manifest.webmanifest">\n'
             '<link rel="icon" type="image/png" href="icon-32.png">\n'
             '<link rel="apple-touch-icon" href="icon-192.png">')


def main():
    (design, entry, template, pageCss, wideCss, moduleWasm, runtimeJs, favicon, appStartJs,
     version, singleOutput, appOutput) = sys.argv[1:13]
    root = ElementTree.parse(design).getroot()
    form, controls, tabOrder = Controls(root)

    def Read(path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    def Base64(path):
        with open(path, "rb") as data:
            return base64.b64encode(data.read()).decode("ascii")

    def Script(path):
        # Nothing in the script may end the element early.
        return Read(path).replace("</script", "<\\/script")

    def Style(path):
        # The page carries its styles without their comments, which are for
        # the reader of the source and would count against the page's size.
        return re.sub(r"/\*.*?\*/\n?", "", Read(path), flags=re.DOTALL).strip()

    table, panel, columns = Layout(controls, tabOrder)
    buttonFace = Property(form, "buttonFaceColor", "string")
    style = (Style(pageCss).replace("@BUTTON_FACE@", buttonFace)
             .replace("@FONT_FAMILY@", FontFamily(form)).replace("@COLUMNS@", str(columns))
             + "\n" + WideStyle(form, controls, Style(wideCss)))
    elements = "\n".join('<div class="%s">\n%s\n</div>' % (
        group, "\n".join(Element(c, kind) for c, kind in members))
        for group, members in (("Table", table), ("Panel", panel)))
    page = (Read(template)
            .replace("@TITLE@", html.escape(Property(form, "windowTitle", "string")))
            .replace("@VERSION@", html.escape(version))
            .replace("@APPLICATION_TITLE@", html.escape(ApplicationTitle(entry)))
            .replace("@THEME@", html.escape(buttonFace))
            .replace("@STYLE@", style)
            .replace("@MODULE@", Base64(moduleWasm))
            .replace("@CONTROLS@", elements)
            .replace("@SCRIPT@", Script(runtimeJs)))
    forms = [
        (singleOutput, SINGLE_SOURCES,
         '<link rel="icon" type="image/png" href="data:image/png;base64,%s">' % Base64(favicon),
         ""),
        (appOutput, APP_SOURCES, APP_LINKS, "<script>%s</script>" % Script(appStartJs).strip()),
    ]
    for output, sources, links, appScript in forms:
        # The policy hashes the inline parts of this form as written.
        text = (page.replace("@LINKS@", links)
                .replace("@APP_SCRIPT@\n", appScript + "\n" if appScript else ""))
        try:
            policy = Policy(text.replace("@POLICY@", ""), sources)
        except PolicyError as error:
            sys.exit("page_from_design.py: %s: %s" % (output, error))
        os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
        with open(output, "w", encoding="utf-8") as out:
            out.write(text.replace("@POLICY@", policy))


if __name__ == "__main__":
    main()
