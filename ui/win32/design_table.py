#!/usr/bin/env python3
"""Turns the window's design (unit1.ui) into a C++ header for the Win32 program.

usage: design_table.py UNIT1_UI OUTPUT_HEADER

The header holds the window's values (caption, outer frame, font, scaling
figures) and one row per control in the order the design creates them:
kind, name, position and size at 96 pixels per inch, text, accessible name
and place in the tab order. It also lists, in the same order, the TForm1
member that each control is bound to, so a control missing from TForm1 fails
to compile.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from design_reader import Property, Rect  # noqa: E402


def WideLiteral(text):
    if text is None:
        return "nullptr"
    out = []
    for character in text:
        code = ord(character)
        if 0x20 <= code < 0x7F and character not in '"\\?':
            out.append(character)
        else:
            # Each escape ends the literal piece, so that a following hex
            # digit is not read as part of it.
            out.append('\\x%X" L"' % code)
    return 'L"' + "".join(out) + '"'


def main():
    source, output = sys.argv[1], sys.argv[2]
    root = ElementTree.parse(source).getroot()
    form = root.find("widget")
    client = next(w for w in form.iter("widget") if w.get("name") == "ClientArea")
    tabOrder = [t.text for t in root.find("tabstops").findall("tabstop")]

    kinds = {"TEdit": "kEdit", "TButton": "kButton", "QLabel": "kLabel"}
    controls = []
    for widget in client.findall("widget"):
        kind = kinds[widget.get("class")]
        name = widget.get("name")
        text = Property(widget, "text", "string")
        controls.append((kind, name, Rect(widget), text,
                         Property(widget, "accessibleName", "string"),
                         tabOrder.index(name) if name in tabOrder else -1))
    # Labels first, then the fields and the button, as the design creates them.
    controls.sort(key=lambda c: c[0] != "kLabel")

    def Number(name):
        return int(Property(form, name, "number"))

    lines = [
        "// Generated from ui/unit1.ui by ui/win32/design_table.py at build time.",
        "#pragma once",
        "",
        '#include "ui/win32/design.h"',
        '#include "ui/win32/unit1.h"',
        "",
        "inline constexpr FormDesign kTForm1Design{",
        "    %s," % WideLiteral(Property(form, "windowTitle", "string")),
        "    %d, %d, %d, %d," % tuple(Number(n) for n in ("outerLeft", "outerTop", "outerWidth",
                                                          "outerHeight")),
        "    %s," % WideLiteral(Property(form, "windowsFontName", "string")),
        "    %d, %d, %d, %d," % tuple(Number(n) for n in ("fontHeight", "pixelsPerInch", "textHeight",
                                                          "autoSizeBorder")),
        "};",
        "",
        "inline constexpr ControlDesign kTForm1Controls[] = {",
    ]
    for kind, name, rect, text, accessibleName, tab in controls:
        lines.append("    {ControlKind::%s, %s, %d, %d, %d, %d, %s, %s, %d}," % (
            kind, WideLiteral(name), *rect, WideLiteral(text), WideLiteral(accessibleName), tab))
    lines += ["};", "", "inline constexpr HWND TForm1::*kTForm1Members[] = {"]
    lines += ["    &TForm1::%s," % c[1] for c in controls]
    lines += ["};", ""]
    with open(output, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
