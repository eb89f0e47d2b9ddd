"""Reads the window's one design, unit1.ui (Qt Designer's XML), and the
application's title from the entry, for the generators that turn them into
each front end's own form: the Win32 program's table, the page in the
browser and the web app."""
import re


def Property(element, name, kind):
    """The text of element's property name, held as kind ("string",
    "number", ...); None when the element has no such property."""
    for prop in element.findall("property"):
        if prop.get("name") == name:
            value = prop.find(kind)
            return None if value is None else value.text or ""
    return None


def Rect(element):
    """element's geometry as [x, y, width, height]."""
    for prop in element.findall("property"):
        if prop.get("name") == "geometry":
            rect = prop.find("rect")
            return [int(rect.find(key).text) for key in ("x", "y", "width", "height")]
    raise SystemExit("%s has no geometry" % element.get("name"))


def ApplicationTitle(entryHeader):
    """The application's title, "Quorvane", as the entry (entry.h) sets it:
    the caption of every error report and the installed app's name."""
    with open(entryHeader, encoding="utf-8") as source:
        match = re.search(r'kApplicationTitle = "([^"\\]*)"', source.read())
    if match is None:
        raise SystemExit("%s sets no kApplicationTitle" % entryHeader)
    return match.group(1)
