#!/usr/bin/python3
"""The record of releases: the project's own RELEASES reads, the release
before a version is the newest older one by number (1.10.0 after 1.9.0), a
new release's paragraph reads back as it was written, and a record that is
not well formed is refused with a message instead of being half read.

usage: releases_record_test.py SOURCE_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
COMMIT = "5e25a1ee48ee88e0a35cc2afa102f0913df6ad24"
SUMS = ("7de47388a997feba471d711a4cb4e0dd185ddd048b369e8af56e853576f2469d  RELEASE-NOTES.md\n"
        "eaa3c125108388aaac20ef5b3710b9acaf55eef0bab9ef761d34400551e4385f  quorvane_X_amd64.deb\n")


def Paragraph(version, commit=COMMIT, sums=SUMS):
    return (f"Version: {version}\nCommit: {commit}\nSHA256SUMS:\n"
            + "".join(" " + line + "\n" for line in sums.splitlines()))


class RecordTest(unittest.TestCase):

    def Run(self, record, *arguments):
        """releases.py on a record with this text: (exit status, output,
        error output)."""
        with tempfile.NamedTemporaryFile("w", suffix="RELEASES", delete=False) as file:
            file.write(record)
        self.addCleanup(os.remove, file.name)
        return self.RunOn(file.name, *arguments)

    def RunOn(self, path, *arguments):
        done = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "lib", "releases.py"),
                               path, *arguments], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    def test_the_projects_record_reads(self):
        status, listing, error = self.RunOn(os.path.join(SOURCE, "RELEASES"), "list")
        self.assertEqual(status, 0, error)
        self.assertIn("1.0.0 " + COMMIT, listing.splitlines())

    def test_the_release_before_a_version_is_ordered_by_number(self):
        record = "# comment\n\n" + "\n".join(Paragraph(v) for v in ("1.2.0", "1.9.0", "1.10.0"))
        for version, expected in [("1.10.0", "1.9.0"), ("1.11", "1.10.0"), ("1.9.1", "1.9.0"),
                                  ("2.0.0", "1.10.0")]:
            with self.subTest(version):
                self.assertEqual(self.Run(record, "previous", version)[:2],
                                 (0, f"{expected} {COMMIT}\n"))
        status, _, error = self.Run(record, "previous", "1.2.0")
        self.assertEqual(status, 1)
        self.assertIn("no release older than 1.2.0", error)

    def test_an_entry_reads_back(self):
        with tempfile.NamedTemporaryFile("w", delete=False) as sums:
            sums.write(SUMS)
        self.addCleanup(os.remove, sums.name)
        status, entry, error = self.Run("", "entry", "1.1.0", COMMIT, sums.name)
        self.assertEqual(status, 0, error)
        record = Paragraph("1.0.0") + "\n" + entry
        self.assertEqual(self.Run(record, "sums", "1.1.0")[:2], (0, SUMS))
        self.assertEqual(self.Run(record, "commit", "1.1.0")[:2], (0, COMMIT + "\n"))

    def test_a_record_that_is_not_well_formed_is_refused(self):
        cases = [
            ("a version out of order", Paragraph("1.1.0") + "\n" + Paragraph("1.0.0")),
            ("a version twice", Paragraph("1.0.0") + "\n" + Paragraph("1.0.0")),
            ("a short commit", Paragraph("1.0.0", commit="5e25a1e")),
            ("no sums", Paragraph("1.0.0", sums="")),
            ("a sum that is not one", Paragraph("1.0.0", sums="abc  RELEASE-NOTES.md")),
            ("an unknown field", Paragraph("1.0.0") + "Date: 2026-12-16\n"),
            ("no commit", "Version: 1.0.0\nSHA256SUMS:\n " + SUMS.splitlines()[0] + "\n"),
        ]
        for what, record in cases:
            with self.subTest(what):
                status, output, error = self.Run(record, "list")
                self.assertEqual((status, output), (1, ""))
                self.assertTrue(error.startswith("releases.py: "), error)
        self.assertEqual(self.Run(Paragraph("1.0.0"), "sums", "0.9.0")[0], 1)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
