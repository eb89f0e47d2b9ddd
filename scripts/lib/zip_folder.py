#!/usr/bin/python3
"""Zips a folder so that the same files always give the same bytes.

usage: zip_folder.py FOLDER TOP OUTPUT_ZIP

Every file of FOLDER goes into OUTPUT_ZIP under the folder name TOP, in
sorted order, with the time SOURCE_DATE_EPOCH (in UTC; the current time when
it is unset) and the mode 644, or 755 for a file its owner may run, whatever
the umask and the file system recorded. Folders are implied by the files'
paths.
"""
import os
import stat
import sys
import time
import zipfile

# The earliest time a zip entry can hold.
ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)


def main():
    folder, top, output = sys.argv[1:4]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    when = max(ZIP_EPOCH, tuple(time.gmtime(epoch)[:6]))
    paths = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            path = os.path.join(root, name)
            paths.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    if not paths:
        sys.exit(f"zip_folder.py: {folder} holds no file")
    with zipfile.ZipFile(output, "w") as archive:
        for path in sorted(paths):
            source = os.path.join(folder, path)
            entry = zipfile.ZipInfo(f"{top}/{path}", date_time=when)
            entry.create_system = 3  # Unix, so that the mode below counts
            executable = os.stat(source).st_mode & stat.S_IXUSR
            entry.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(source, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
