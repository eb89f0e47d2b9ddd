"""Reads the window's one design, unit1.ui (Qt Designer's XML), for the
generators that turn it into each front end's own form: the Win32 program's
table and the page in the browser."""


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
