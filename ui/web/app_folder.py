#!/usr/bin/env python3
"""Completes the web app's folder: its manifest and its service worker.

usage: app_folder.py UNIT1_UI ENTRY_H WORKER_JS FOLDER

FOLDER already holds the page (index.html) and the icons (app_icons.py).
The manifest names the app by the application's title (ENTRY_H), opens it
standalone at the folder, in the design's button-face colour (UNIT1_UI),
with the icons. The service worker (WORKER_JS with its build filled in)
keeps every file of the folder but itself: the build is named by the
version the page carries and the SHA-256 of that list of files and their
digests, so any change of content, the version in the page included, names
a new cache and makes a new worker. The output has no time or path in it:
the same files give the same bytes.
"""
import hashlib
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from design_reader import ApplicationTitle, Property  # noqa: E402

WORKER = "service-worker.js"
ICONS = [("icon-192.png", "192x192", "any"), ("icon-512.png", "512x512", "any"),
         ("icon-512-maskable.png", "512x512", "maskable")]


def Manifest(title, colour):
    # No "id": the app's identity is then its start URL, the folder it is in,
    # so that copies in two folders of one host are two apps.
    return {
        "name": title,
        "short_name": title,
        "start_url": ".",
        "scope": ".",
        "display": "standalone",
        "theme_color": colour,
        "background_color": colour,
        "icons": [{"src": src, "sizes": sizes, "type": "image/png", "purpose": purpose}
                  for src, sizes, purpose in ICONS],
    }


def PageVersion(folder):
    """The version in the head of the folder's index.html."""
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as page:
        match = re.search(r'<meta name="version" content="([^"]*)">', page.read())
    if not match:
        sys.exit(f"app_folder.py: {folder}/index.html carries no version")
    return match.group(1)


def WriteWorker(workerJs, folder):
    """Writes into folder the service worker that keeps its other files."""
    files = []
    for name in sorted(os.listdir(folder)):
        if name == WORKER:
            continue
        with open(os.path.join(folder, name), "rb") as data:
            files.append([name, hashlib.sha256(data.read()).hexdigest()])
    listing = json.dumps(files, separators=(",", ":"))
    digest = hashlib.sha256(listing.encode("ascii")).hexdigest()[:16]
    build = f"quorvane-{PageVersion(folder)}-{digest}"
    with open(workerJs, encoding="utf-8") as source:
        worker = source.read().replace("@BUILD@", build).replace("@FILES@", listing)
    with open(os.path.join(folder, WORKER), "w", encoding="utf-8") as out:
        out.write(worker)


def main():
    design, entry, workerJs, folder = sys.argv[1:5]
    form = ElementTree.parse(design).getroot().find("widget")
    manifest = Manifest(ApplicationTitle(entry), Property(form, "buttonFaceColor", "string"))
    with open(os.path.join(folder, "manifest.webmanifest"), "w", encoding="utf-8") as out:
        out.write(json.dumps(manifest, indent=2, ensure_ascii=False) + "\n")
    WriteWorker(workerJs, folder)


if __name__ == "__main__":
    main()
