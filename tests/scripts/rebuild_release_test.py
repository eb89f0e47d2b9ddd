#!/usr/bin/python3
"""scripts/rebuild-release.sh on a small repository made here: the real
script, scripts/lib/releases.py and the version.py it reads, with a
stand-in scripts/release.sh that copies the commit's folder files/ into
dist/release/quorvane-1.0.0/ and writes its SHA256SUMS (then copies
unlisted/ there too, which the sums leave out).

1. The rebuild against the record: the same files pass and replace OUT;
   a sum that differs, a recorded file missing, a new file in the sums and a
   new file outside them each fail, name the file and leave OUT as it was.
2. OUT: a relative OUT given from a subfolder lands in that subfolder; an OUT
   that holds files of the repository is refused and left untouched.

usage: rebuild_release_test.py SOURCE_FOLDER
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
VERSION = "1.0.0"
FILES = {"RELEASE-NOTES.md": "notes\n", "quorvane-1.0.0.tar.gz": "source\n",
         "quorvane_1.0.0_amd64.deb": "package\n"}
STAND_IN = """#!/usr/bin/env bash
# Stands in for the release: files/ with its SHA256SUMS, then unlisted/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=dist/release/quorvane-1.0.0
mkdir -p "$out"
cp files/* "$out/"
(cd "$out" && LC_ALL=C sha256sum -- * >SHA256SUMS)
if [[ -d unlisted ]]; then cp unlisted/* "$out/"; fi
"""
# git as this test sets it, none of the machine's or the user's settings.
GIT_ENVIRONMENT = {"GIT_CONFIG_NOSYSTEM": "1", "GIT_CONFIG_GLOBAL": os.devnull,
                   "GIT_AUTHOR_NAME": "Test", "GIT_AUTHOR_EMAIL": "test@invalid",
                   "GIT_COMMITTER_NAME": "Test", "GIT_COMMITTER_EMAIL": "test@invalid"}


def Write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def Snapshot(folder):
    """Every file under folder but .git, by path: its bytes."""
    files = {}
    for root, folders, names in os.walk(folder):
        if ".git" in folders:
            folders.remove(".git")
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, folder)] = file.read()
    return files


class RebuildTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.environment = dict(os.environ, **GIT_ENVIRONMENT)
        cls.top = tempfile.mkdtemp()
        cls.repo = os.path.join(cls.top, "repo")
        for script in ("rebuild-release.sh", "lib/releases.py", "lib/version.py"):
            os.makedirs(os.path.dirname(os.path.join(cls.repo, "scripts", script)), exist_ok=True)
            shutil.copy(os.path.join(SOURCE, "scripts", script), os.path.join(cls.repo, "scripts", script))
        Write(os.path.join(cls.repo, "scripts", "release.sh"), STAND_IN)
        Write(os.path.join(cls.repo, ".gitignore"), "/dist/\n")
        Write(os.path.join(cls.repo, "docs", "guide.md"), "the project's guide\n")
        for name, text in FILES.items():
            Write(os.path.join(cls.repo, "files", name), text)
        cls.Git("init", "--quiet", "--initial-branch=main")
        cls.commits = {}
        cls.commits["the same files"] = cls.Commit()
        # Each commit below builds other files than the record holds.
        cls.commits["a sum that differs"] = cls.Commit(
            write={"files/quorvane_1.0.0_amd64.deb": "another package\n"})
        cls.commits["a recorded file missing"] = cls.Commit(remove=["files/quorvane-1.0.0.tar.gz"])
        cls.commits["a new file"] = cls.Commit(write={"files/quorvane-1.0.0.html": "page\n"})
        cls.commits["a new file outside the sums"] = cls.Commit(write={"unlisted/stray.txt": "stray\n"})
        cls.sums = "".join(f"{hashlib.sha256(text.encode()).hexdigest()}  {name}\n"
                           for name, text in sorted(FILES.items()))
        os.makedirs(os.path.join(cls.repo, "dist"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top)

    @classmethod
    def Git(cls, *arguments):
        return subprocess.run(["git", "-C", cls.repo, *arguments], env=cls.environment, check=True,
                              capture_output=True, text=True).stdout.strip()

    @classmethod
    def Commit(cls, write={}, remove=[]):
        """The id of a commit of the files in the work tree with these
        changes, on a branch of its own off main, which stays checked out."""
        if write or remove:
            cls.Git("checkout", "--quiet", "-b", f"build-{len(cls.commits)}", "main")
        for path, text in write.items():
            Write(os.path.join(cls.repo, path), text)
        for path in remove:
            os.remove(os.path.join(cls.repo, path))
        cls.Git("add", "--all")
        cls.Git("commit", "--quiet", "--message", "a build")
        commit = cls.Git("rev-parse", "HEAD")
        cls.Git("checkout", "--quiet", "main")
        return commit

    def Record(self, commit):
        """RELEASES with 1.0.0 made from this commit, with the sums of
        FILES."""
        Write(os.path.join(self.repo, "RELEASES"),
              f"Version: {VERSION}\nCommit: {commit}\nSHA256SUMS:\n"
              + "".join(" " + line + "\n" for line in self.sums.splitlines()))

    def Rebuild(self, commit, folder=".", *out):
        """The script, called by its relative path from this folder of the
        repository, with OUT if given and the record giving 1.0.0 this
        commit: (exit status, error output)."""
        self.Record(commit)
        cwd = os.path.join(self.repo, folder)
        script = os.path.relpath(os.path.join(self.repo, "scripts", "rebuild-release.sh"), cwd)
        done = subprocess.run(["bash", script, VERSION, *out], cwd=cwd, env=self.environment,
                              capture_output=True, text=True)
        return done.returncode, done.stderr

    def test_the_rebuild_is_checked_against_the_record(self):
        out = os.path.join(self.repo, "dist", "release", f"quorvane-{VERSION}")
        cases = [("a sum that differs", "quorvane_1.0.0_amd64.deb"),
                 ("a recorded file missing", "quorvane-1.0.0.tar.gz"),
                 ("a new file", "quorvane-1.0.0.html"),
                 ("a new file outside the sums", "stray.txt")]
        for what, name in cases:
            with self.subTest(what):
                shutil.rmtree(out, ignore_errors=True)
                Write(os.path.join(out, "earlier.txt"), "what OUT held before\n")
                status, error = self.Rebuild(self.commits[what])
                self.assertNotEqual(status, 0, error)
                self.assertIn(name, error)
                self.assertEqual(Snapshot(out), {"earlier.txt": b"what OUT held before\n"})
        status, error = self.Rebuild(self.commits["the same files"])
        self.assertEqual(status, 0, error)
        self.assertEqual(Snapshot(out), dict({name: text.encode() for name, text in FILES.items()},
                                             SHA256SUMS=self.sums.encode()))

    def test_out_is_the_callers_and_never_holds_the_repositorys_files(self):
        self.Record(self.commits["the same files"])
        repository = Snapshot(self.repo)
        status, error = self.Rebuild(self.commits["the same files"], "dist", "docs")
        self.assertEqual(status, 0, error)
        self.assertEqual(sorted(Snapshot(os.path.join(self.repo, "dist", "docs"))),
                         sorted([*FILES, "SHA256SUMS"]))
        shutil.rmtree(os.path.join(self.repo, "dist", "docs"))
        self.assertEqual(Snapshot(self.repo), repository)
        cases = [("a tracked folder, from a subfolder", "dist", "../docs"),
                 ("a tracked file", ".", "docs/guide.md"),
                 ("the repository itself", "dist", self.repo)]
        for what, folder, out in cases:
            with self.subTest(what):
                status, error = self.Rebuild(self.commits["the same files"], folder, out)
                self.assertEqual(status, 1)
                self.assertIn("holds files of the repository", error)
                self.assertEqual(Snapshot(self.repo), repository)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    if shutil.which("git") is None:
        print("SKIP: no git here: bash scripts/setup.sh release")
        sys.exit(77)
    unittest.main()
