"""An nginx of a test's own: Debian's nginx started as a process of the
test's, never the system's service, with a prefix folder, configuration, pid
file and logs of its own in a fresh folder, serving one server's locations on
127.0.0.1 until Stop.

The port is one that the system picks: the test binds and listens on the
socket itself and hands it to nginx, which takes over an inherited socket
(named in the environment variable NGINX) whose address its configuration
lists instead of binding one again. So no other process can take the port
between its choice and nginx's start, and connections that come before nginx
is ready wait in the socket's queue. nginx runs with its master process in
the foreground (nginx 1.22 crashes on an inherited socket with no master
process), in a process group whose reaper ends it with the test, even a test
killed outright.
"""
import os
import shutil
import socket
import subprocess
import tempfile
import urllib.parse

from browser import ProcessGroup

NGINX = "/usr/sbin/nginx"
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nginx.conf.in")


class NginxServer:
    """nginx serving locations, the text of a server block's locations, in
    which @PREFIX@ stands for its own folder (where a test puts the files that
    the locations name). Construct, put those files into self.prefix, then
    Start."""

    def __init__(self, locations):
        self.prefix = tempfile.mkdtemp(prefix="quorvane-nginx-")
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)
        port = self.listener.getsockname()[1]
        self.url = "http://127.0.0.1:%d/" % port
        self.config = os.path.join(self.prefix, "nginx.conf")
        self.errorLog = os.path.join(self.prefix, "error.log")
        with open(TEMPLATE, encoding="utf-8") as source:
            text = source.read()
        text = text.replace("@LOCATIONS@", locations).replace("@PORT@", str(port))
        with open(self.config, "w", encoding="utf-8") as out:
            out.write(text.replace("@PREFIX@", self.prefix))
        self.process = None
        self.group = None

    def Command(self, *arguments):
        """nginx on this configuration, in this prefix, logging to its own
        file from the start (Debian's nginx logs to stderr until it has read
        its configuration), with arguments."""
        command = [NGINX, "-p", self.prefix + "/", "-c", self.config, "-e", self.errorLog]
        if os.geteuid() == 0:
            # Its worker would run as nobody, who cannot read the test's
            # private folders: it runs as the test's user, as it does for
            # any other user.
            command += ["-g", "user root;"]
        return command + list(arguments)

    def Test(self):
        """nginx -t on the configuration: its exit status and its output."""
        result = subprocess.run(self.Command("-t"), stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        return result.returncode, result.stdout

    def Start(self):
        self.group = ProcessGroup()
        descriptor = self.listener.fileno()
        self.process = subprocess.Popen(
            self.Command(), pass_fds=(descriptor,), stdin=subprocess.DEVNULL,
            env=dict(os.environ, NGINX="%d;" % descriptor), process_group=self.group.id)
        # nginx holds the socket now: once it stops, the port is closed and
        # a browser gets a network error at once.
        self.listener.close()

    def ErrorLog(self):
        with open(self.errorLog, encoding="utf-8", errors="replace") as log:
            return log.read()

    def Stop(self):
        """Stops nginx (at once: its master ends its worker first); the port
        is closed when this returns. An nginx that had ended by itself is a
        failure, reported with its log. The folder stays until Remove."""
        process, self.process = self.process, None
        try:
            if process is not None:
                if process.poll() is not None:
                    raise RuntimeError("nginx ended by itself with status %d:\n%s"
                                       % (process.returncode, self.ErrorLog()))
                process.terminate()
                process.wait()
        finally:
            if self.group is not None:
                self.group.Close()
                self.group = None
            self.listener.close()

    def Remove(self):
        try:
            self.Stop()
        finally:
            shutil.rmtree(self.prefix, ignore_errors=True)


def StartAccepted(test, nginx):
    """Starts nginx for the unittest test once `nginx -t` accepts its
    configuration without a warning, and removes it when the test ends;
    returns its host and port."""
    test.addCleanup(nginx.Remove)
    status, output = nginx.Test()
    test.assertEqual(status, 0, output)
    test.assertNotRegex(output, r"\[(warn|emerg|crit|alert)\]")
    nginx.Start()
    return urllib.parse.urlsplit(nginx.url).netloc
