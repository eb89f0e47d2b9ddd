#!/usr/bin/python3
"""The project's site served as docs/hosting.md says: an nginx of the
caller's own (nginx_server) with the location blocks of the guide's section
"On nginx", only their paths filled in: the site's folder and the two
headers files that the generator writes beside it.

Run as a program, it serves SITE_FOLDER with the headers in HEADERS_FOLDER,
prints its address and serves until it is ended.

usage: site_nginx.py SITE_FOLDER HEADERS_FOLDER
"""
import os
import re
import shutil
import signal
import sys

from nginx_server import NginxServer

GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "hosting.md")
# The paths in the guide's locations that stand for the host's own.
GUIDE_FOLDER = "/srv/quorvane/site/"
GUIDE_HEADERS = {"/etc/nginx/snippets/quorvane-site-headers.conf": "site-headers.conf",
                 "/etc/nginx/snippets/quorvane-app-headers.conf": "app-headers.conf"}


def GuideLocations():
    """The guide's nginx locations for the site: the first indented block
    of its section "On nginx", unindented."""
    with open(GUIDE, encoding="utf-8") as source:
        section = re.search(r"^### On nginx\n(.*?)^##", source.read(), re.M | re.S).group(1)
    block = re.search(r"^    .*\n(?:^    .*\n|^\n)*", section, re.M).group(0)
    return "\n".join(line[4:] for line in block.strip("\n").split("\n")) + "\n"


def GuideNginx(site, headers):
    """An nginx serving the folder site by the guide, with the headers files
    of the folder headers; not yet started."""
    locations = GuideLocations()
    for path in [GUIDE_FOLDER] + list(GUIDE_HEADERS):
        assert path in locations, "the guide's nginx locations name " + path
    locations = locations.replace(GUIDE_FOLDER, os.path.abspath(site) + "/")
    for path, name in GUIDE_HEADERS.items():
        locations = locations.replace(path, "@PREFIX@/" + name)
    server = NginxServer(locations)
    try:
        for name in GUIDE_HEADERS.values():
            shutil.copyfile(os.path.join(headers, name), os.path.join(server.prefix, name))
    except BaseException:
        server.Remove()
        raise
    return server


def main():
    server = GuideNginx(*sys.argv[1:3])
    try:
        status, output = server.Test()
        if status != 0:
            sys.exit(output)
        server.Start()
        print(server.url, flush=True)
        signal.sigwait([signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
    finally:
        server.Remove()


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
    main()
