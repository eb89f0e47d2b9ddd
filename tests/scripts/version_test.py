#!/usr/bin/python3
"""The version a tree is built and released as (scripts/lib/version.py):

- the project's own tree names a version it may carry: a pre-release, or a
  release that RELEASES does not record from another commit;
- the versions sort alike where each platform compares them: dpkg, the four
  numbers of Windows' version resources, and the record of releases;
- in small repositories made here: a pre-release is named after its commit,
  the same from git and from its source archive (git archive), even one
  unpacked inside another repository; a release recorded from another
  commit, a pre-release of a recorded release and a pre-release whose
  commit cannot be known are refused;
- scripts/release.sh itself, run there until it stops, refuses a recorded
  release of another commit, a pre-release unless asked for one, and
  --pre-release on a release, with a message and before it builds or
  writes anything.

The web app's service worker compares no versions: a build whose worker
differs replaces the one installed, whichever is newer, so it has no place
in the table.

usage: version_test.py SOURCE_FOLDER
"""
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

SOURCE = None
# The time every commit here is made at, and the pre-release's name for it.
COMMIT_TIME = "2026-12-18T12:15:00Z"
STAMP = "20261218121500"
OTHER_COMMIT = "fe034f3d70ba911d0e11c92685327a97b6f8df47"
SUMS = "aa4e37b0a15dd17c86038b91118d79a6b94d3da86e4774fefefbb3b52e1f8218  RELEASE-NOTES.md\n"
# Versions in the order every platform must sort them.
ORDERED = [
    "1.0.0",
    "1.1.0",
    "1.2.0~pre.20261218121500.g64ec14a1b2c3",
    "1.2.0~pre.20270105090000.g0123456789ab",
    "1.2.0",
    "1.2.1~pre.20270301000000.gabcdefabcdef",
    "1.2.1",
    "1.10.0",
    "2.0.0~pre.20280101000000.g000000000000",
    "2.0.0",
]


def Record(*releases):
    """RELEASES with these releases, each a version made from OTHER_COMMIT or
    a pair (version, commit)."""
    paragraphs = ["# The releases\n"]
    for release in releases:
        release, commit = (release, OTHER_COMMIT) if isinstance(release, str) else release
        paragraphs.append(f"Version: {release}\nCommit: {commit}\nSHA256SUMS:\n {SUMS}")
    return "\n".join(paragraphs)


class VersionTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, os.path.join(SOURCE, "scripts", "lib"))
        global version
        import version

    def Git(self, folder, *arguments):
        environment = dict(os.environ, GIT_AUTHOR_NAME="Test", GIT_AUTHOR_EMAIL="test@invalid",
                           GIT_COMMITTER_NAME="Test", GIT_COMMITTER_EMAIL="test@invalid",
                           GIT_AUTHOR_DATE=COMMIT_TIME, GIT_COMMITTER_DATE=COMMIT_TIME)
        return subprocess.run(["git", "-C", folder, *arguments], check=True, capture_output=True,
                              env=environment).stdout

    def Repository(self, release, preRelease, recorded=()):
        """A git repository with a commit of a tree of this version: the
        project's version and release scripts, CMakeLists.txt and RELEASES.
        Returns (folder, commit id)."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for name in ("scripts/release.sh", "scripts/lib/version.py", "scripts/lib/releases.py",
                     ".gitattributes"):
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            shutil.copy(os.path.join(SOURCE, name), os.path.join(folder, name))
        # As in the repository: in a source archive of the project, git has
        # filled in the project's own commit.
        os.makedirs(os.path.join(folder, "cmake"))
        with open(os.path.join(folder, "cmake", "commit.txt"), "w", encoding="utf-8") as file:
            file.write("$Format:%H %ct$\n")
        with open(os.path.join(folder, "CMakeLists.txt"), "w", encoding="utf-8") as file:
            file.write(f'project(Quorvane VERSION {release} DESCRIPTION "x" LANGUAGES CXX)\n'
                       + ("set(QUORVANE_PRE_RELEASE ON)\n" if preRelease else ""))
        with open(os.path.join(folder, "RELEASES"), "w", encoding="utf-8") as file:
            file.write(Record(*recorded))
        self.Git(folder, "init", "--quiet")
        self.Git(folder, "add", ".")
        self.Git(folder, "commit", "--quiet", "-m", "A tree")
        return folder, self.Git(folder, "rev-parse", "HEAD").decode().strip()

    def Version(self, folder):
        """version.py on folder: (exit status, its fields as a dict of lists,
        error output)."""
        done = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "lib", "version.py"),
                               folder], capture_output=True, text=True)
        fields = {}
        for line in done.stdout.splitlines():
            name, value = line.split(" ", 1)
            fields.setdefault(name, []).append(value)
        return done.returncode, fields, done.stderr

    def test_the_tree_claims_no_published_version(self):
        status, fields, error = self.Version(SOURCE)
        self.assertEqual(status, 0, error)
        print(f"the tree is {fields['version'][0]}", file=sys.stderr)

    def test_versions_sort_alike_on_every_platform(self):
        # The published releases are a.b.c.0 in their version resources.
        self.assertEqual(version.WindowsNumbers("1.1.0"), (1, 1, 0, 0))
        self.assertEqual(version.WindowsNumbers(ORDERED[2]), (1, 1, 0xFFFF, 9848))
        self.assertEqual(version.WindowsNumbers(ORDERED[-2]), (1, 0xFFFF, 0xFFFF, 10227))
        for lower, higher in zip(ORDERED, ORDERED[1:]):
            with self.subTest(f"{lower} < {higher}"):
                subprocess.run(["dpkg", "--compare-versions", lower, "lt", higher], check=True)
                self.assertLess(version.WindowsNumbers(lower), version.WindowsNumbers(higher))
                self.assertTrue(all(n <= 0xFFFF for n in version.WindowsNumbers(higher)))
                self.assertLess(version.VersionKey(lower), version.VersionKey(higher))

    def test_a_pre_release_is_named_after_its_commit(self):
        folder, commit = self.Repository("1.2.0", True, recorded=("1.1.0",))
        name = f"1.2.0~pre.{STAMP}.g{commit[:12]}"
        status, fields, error = self.Version(folder)
        self.assertEqual(status, 0, error)
        self.assertEqual({k: v for k, v in fields.items() if k != "watch"}, {
            "version": [name], "release": ["1.2.0"], "pre-release": ["yes"],
            "time": ["1797596100"], "windows": ["1.1.65535.9848"]})
        self.assertIn(os.path.join(folder, ".git", "HEAD"), fields["watch"])
        # Its source archive, unpacked inside another repository.
        archive = self.Git(folder, "archive", "--format=tar", "--prefix=unpacked/", "HEAD")
        with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
            tar.extractall(folder)
        status, unpacked, error = self.Version(os.path.join(folder, "unpacked"))
        self.assertEqual(status, 0, error)
        self.assertEqual(unpacked, {k: v for k, v in fields.items() if k != "watch"})

    def test_a_release_recorded_from_its_own_commit_is_named_so(self):
        folder, commit = self.Repository("1.1.0", False)
        with open(os.path.join(folder, "RELEASES"), "w", encoding="utf-8") as file:
            file.write(Record("1.0.0", ("1.1.0", commit)))
        status, fields, error = self.Version(folder)
        self.assertEqual((status, fields["version"], fields["windows"]),
                         (0, ["1.1.0"], ["1.1.0.0"]), error)

    def test_a_tree_that_would_claim_a_published_version_is_refused(self):
        cases = [
            ("a release recorded from another commit", "1.1.0", False, ("1.0.0", "1.1.0"),
             "RELEASES records from " + OTHER_COMMIT),
            ("a pre-release of a recorded release", "1.1.0", True, ("1.1.0",),
             "set the next version"),
        ]
        for what, release, preRelease, recorded, message in cases:
            with self.subTest(what):
                folder, _ = self.Repository(release, preRelease, recorded)
                status, fields, error = self.Version(folder)
                self.assertEqual((status, fields), (1, {}))
                self.assertIn(message, error)
        with self.subTest("a pre-release whose commit cannot be known"):
            folder, _ = self.Repository("1.2.0", True)
            shutil.rmtree(os.path.join(folder, ".git"))
            status, _, error = self.Version(folder)
            self.assertEqual(status, 1)
            self.assertIn("named after its commit", error)

    def test_release_sh_refuses_before_it_builds(self):
        cases = [
            ("a release recorded from another commit", "1.1.0", False, [],
             f"records from {OTHER_COMMIT}"),
            ("a pre-release not asked for", "1.2.0", True, [],
             "run release.sh --pre-release"),
            ("--pre-release on a release", "1.2.0", False, ["--pre-release"],
             "the tree is the release 1.2.0, not a pre-release"),
        ]
        for what, release, preRelease, options, message in cases:
            with self.subTest(what):
                folder, _ = self.Repository(release, preRelease, recorded=("1.0.0", "1.1.0"))
                done = subprocess.run(["bash", os.path.join(folder, "scripts", "release.sh"),
                                       *options], capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, re.sub(r"\s+", " ", done.stderr))
                self.assertEqual(sorted(os.listdir(folder)), [
                    ".git", ".gitattributes", "CMakeLists.txt", "RELEASES", "cmake", "scripts"])


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
