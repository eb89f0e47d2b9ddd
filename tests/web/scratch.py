"""The temporary files of a test's process, all in one folder of its own,
which goes with the process groups that the test starts however the test
ends: it passes or fails, it is stopped by SIGTERM or SIGINT, it is killed
outright, or CTest kills it at its time limit.

Importing this module starts a guard, a small process that makes the
folder and waits on a pipe whose only writing end stays in the test's
process. The test's process names each process group it starts to the
guard (ProcessGroup in browser.py). When the test's process ends, however
it ends, the pipe closes: the guard kills what is left of those groups, waits
until they are gone and removes the folder with everything in it. The
folder is the test's temporary folder (tempfile's, and TMPDIR for every
process that the test starts), so that browsers, drivers and servers put
their profiles, logs and sockets there too.

The guard stands outside the test's process tree and outside its session:
at its time limit CTest stops the test's process and kills every process
that descends from it, child by child, and a terminal's Ctrl+C goes to its
foreground process group; neither reaches the guard.
"""
import os
import subprocess
import sys
import tempfile

GUARD = r"""
import os, shutil, signal, sys, tempfile, time

folder = tempfile.mkdtemp(prefix="quorvane-")
# Out of the test's process tree: the process that the test started ends at
# once, and the guard goes on as an orphan, which init adopts.
if os.fork():
    os._exit(0)
try:
    print(os.getpid(), folder, flush=True)
except OSError:  # the test's process has already ended
    pass
os.close(1)
groups = set()
for line in sys.stdin.buffer:
    group = int(line[1:])
    if line.startswith(b"+"):
        groups.add(group)
    else:
        groups.discard(group)


def Alive(groups):
    # Whether a process of groups runs; a zombie has ended.
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z" and int(fields[2]) in groups:
            return True
    return False


# The test's process has ended; so must everything that it started.
for group in groups:
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
deadline = time.monotonic() + 60
while Alive(groups) and time.monotonic() < deadline:
    time.sleep(0.02)
shutil.rmtree(folder, ignore_errors=True)
"""

_guard = subprocess.Popen([sys.executable, "-c", GUARD], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          start_new_session=True)
# The guard's pid and the folder, on the line that its own process writes
# before it closes its output.
_line = _guard.stdout.readline().split(maxsplit=1)
_guard.wait()
_guard.stdout.close()
GUARD_PID, FOLDER = int(_line[0]), _line[1].decode().rstrip("\n")
tempfile.tempdir = FOLDER
os.environ["TMPDIR"] = FOLDER


def Watch(group):
    """Has the guard kill process group group when the test's process ends."""
    os.write(_guard.stdin.fileno(), b"+%d\n" % group)


def Forget(group):
    """Group group has ended."""
    os.write(_guard.stdin.fileno(), b"-%d\n" % group)
