#!/usr/bin/python3
"""A browser session leaves nothing behind, however its test ends: every
process that it starts is in its process group, and when the test's process
is killed outright, with no chance to clean up, the group goes with it.

usage: cleanup_test.py ENGINE
"""
import os
import signal
import subprocess
import sys
import unittest

from browser import ENGINES, START_TIMEOUT, WaitFor

HERE = os.path.dirname(os.path.abspath(__file__))

# A test's process: a browser session with a page open, its group's id on
# the first line, then nothing until it is killed.
SESSION = """
import sys, time
sys.path.insert(0, sys.argv[1])
from browser import Browser
browser = Browser(sys.argv[2])
browser.driver.get("about:blank")
print(browser.group.id, flush=True)
time.sleep(3600)
"""


def Processes():
    """Every process now: {pid: (parent pid, process group, name)}."""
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
    def test_a_killed_test_leaves_no_process(self):
        session = subprocess.Popen([sys.executable, "-c", SESSION, HERE, ENGINE],
                                   stdout=subprocess.PIPE, text=True)
        try:
            group = int(session.stdout.readline())
            table = Processes()
            started = Descendants(table, session.pid)
            outside = {pid: table[pid][2] for pid in started if table[pid][1] != group}
            # The browser and its helpers, whoever their parent is now.
            members = {pid for pid, (_, pgid, _) in table.items() if pgid == group}
            self.assertEqual(outside, {}, "processes of the session outside its group")
            self.assertGreaterEqual(len(members), 3, "the reaper, a driver and a browser")
        finally:
            session.send_signal(signal.SIGKILL)
            session.wait()
            session.stdout.close()
        WaitFor(lambda: not any(pgid == group for _, pgid, _ in Processes().values()),
                "the session's processes to end", START_TIMEOUT)


if __name__ == "__main__":
    ENGINE = sys.argv.pop(1)
    assert ENGINE in ENGINES, ENGINE
    unittest.main()
