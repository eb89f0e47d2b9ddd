#!/usr/bin/python3
"""A browser session leaves nothing behind, however its test ends: no
process and no file. Every process that it starts is in its process group,
and every file that it writes is in the test's temporary folder; when the
test's process ends, its guard (scratch.py) kills the group and removes the
folder. Each session here is a test's process of its own, with a page open,
ended in one of the ways a test ends: killed outright, stopped by SIGTERM or
SIGINT, and killed by CTest at its time limit, where CTest kills every
process below the test's process too.

usage: cleanup_test.py CTEST ENGINE
       cleanup_test.py session ENGINE   (one session, until it is ended)
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import scratch
from browser import Browser, ENGINES, START_TIMEOUT, WaitFor

HERE = os.path.abspath(__file__)
CTEST = None  # CTest, from the command line
ENGINE = None

# What a session names on its line once its page is open: its process
# group, its guard's pid, its temporary folder and its X display, if any.
SESSION_LINE = re.compile(r"^session (\d+) (\d+) (\S+) (\S*)$", re.MULTILINE)

# A CTest project of one test, a session that CTest kills a second after
# its page is open.
CTEST_FILE = """
add_test(session "{python}" "{script}" session {engine})
set_tests_properties(session PROPERTIES TIMEOUT 600 TIMEOUT_AFTER_MATCH "1;^session ")
"""


def Session(engine):
    browser = Browser(engine)
    browser.driver.get("about:blank")
    print("session", browser.group.id, scratch.GUARD_PID, scratch.FOLDER, browser.display or "",
          flush=True)
    time.sleep(3600)


def Processes():
    """Every process now that has not ended (a zombie has, and waits only
    for its parent to read its status): {pid: (parent pid, process group,
    name)}."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:  # it has ended meanwhile
            continue
        # The name stands in parentheses and may hold spaces and parentheses.
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        if fields[0] != "Z":
            table[int(entry)] = (int(fields[1]), int(fields[2]), name)
    return table


def Descendants(table, root):
    """The processes below root, by pid."""
    found, todo = set(), [root]
    while todo:
        parent = todo.pop()
        for pid, (ppid, _, _) in table.items():
            if ppid == parent and pid not in found:
                found.add(pid)
                todo.append(pid)
    return found


class CleanupTest(unittest.TestCase):

    def Environment(self):
        """The environment of a session, with a temporary folder of its own
        in self.temporary, which must end empty. Its name is short, as the
        browser's sockets in it must have short paths."""
        self.temporary = tempfile.mkdtemp(prefix="")
        return dict(os.environ, TMPDIR=self.temporary)

    def AssertRunsInItsGroupAndFolder(self, session, line):
        """While the session runs: each process that it started is in its
        group, and it writes only into its folder."""
        group, guard, folder, display = line.groups()
        table = Processes()
        started = Descendants(table, session.pid)
        outside = {pid: table[pid][2] for pid in started if table[pid][1] != int(group)}
        # The browser and its helpers, whoever their parent is now.
        members = {pid for pid, (_, pgid, _) in table.items() if pgid == int(group)}
        self.assertEqual(outside, {}, "processes of the session outside its group")
        self.assertGreaterEqual(len(members), 3, "the reaper, a driver and a browser")
        # The guard is out of the session's tree, where a kill of the tree
        # would not reach it.
        self.assertIn(int(guard), table)
        self.assertNotIn(int(guard), started)
        self.assertEqual(os.listdir(self.temporary), [os.path.basename(folder)])
        if display:
            self.assertFalse(os.path.exists("/tmp/.X11-unix/X" + display[1:]),
                             "the X server's socket file, outside the folder")

    def AssertLeavesNothing(self, line):
        """Once the session has ended, so have its group and its guard, and
        its folder is gone."""
        group, guard = int(line.group(1)), int(line.group(2))
        WaitFor(lambda: not any(pgid == group or pid == guard
                                for pid, (_, pgid, _) in Processes().items()),
                "the session's processes and its guard to end", START_TIMEOUT)
        WaitFor(lambda: os.listdir(self.temporary) == [], "the session's folder to go",
                START_TIMEOUT)

    def test_a_session_ended_by_a_signal_leaves_nothing(self):
        for name in ("SIGKILL", "SIGTERM", "SIGINT"):
            with self.subTest(name):
                session = subprocess.Popen([sys.executable, HERE, "session", ENGINE],
                                           stdout=subprocess.PIPE, text=True,
                                           env=self.Environment())
                try:
                    line = SESSION_LINE.match(session.stdout.readline())
                    self.assertIsNotNone(line, "the session's line")
                    self.AssertRunsInItsGroupAndFolder(session, line)
                finally:
                    session.send_signal(getattr(signal, name))
                    session.wait()
                    session.stdout.close()
                self.AssertLeavesNothing(line)

    def test_a_session_killed_at_its_time_limit_leaves_nothing(self):
        project = tempfile.mkdtemp(prefix="quorvane-ctest-")
        with open(os.path.join(project, "CTestTestfile.cmake"), "w", encoding="utf-8") as out:
            out.write(CTEST_FILE.format(python=sys.executable, script=HERE, engine=ENGINE))
        run = subprocess.run([CTEST, "--test-dir", project, "--verbose"], env=self.Environment(),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertIn("***Timeout", run.stdout)
        line = re.search(r"^\d+: (session .*)$", run.stdout, re.MULTILINE)
        self.assertIsNotNone(line, run.stdout)
        self.AssertLeavesNothing(SESSION_LINE.match(line.group(1)))


if __name__ == "__main__":
    if sys.argv[1] == "session":
        Session(sys.argv[2])
    CTEST = sys.argv.pop(1)
    ENGINE = sys.argv.pop(1)
    assert ENGINE in ENGINES, ENGINE
    unittest.main()
