"""A web server of a test's or a benchmark's own: Python's http.server on
127.0.0.1, on a port that the system picks, in a thread of its own, sending
the headers it is given with every response in one folder, as a host would.
It can go offline and come back on the same port, so that the browser sees
the same origin lose its network and find it again.

Run as a program, it serves FOLDER, prints its address and serves until it
is ended: usage: web_server.py FOLDER
"""
import http.server
import socket
import struct
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the server's folder, quietly, with the web app's
    types."""
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".webmanifest": "application/manifest+json",
                             ".js": "text/javascript"})

    def __init__(self, request, address, server):
        super().__init__(request, address, server, directory=server.folder)

    def end_headers(self):
        if self.path.startswith(self.server.headersScope):
            for name, value in self.server.headers:
                self.send_header(name, value)
        super().end_headers()

    def log_message(self, *arguments):
        pass


class HTTPServer(http.server.ThreadingHTTPServer):
    """While offline, every connection is reset as soon as it is accepted,
    before a byte of the request is read: the browser gets a network error,
    as without network, while the port stays this server's."""
    offline = False

    def verify_request(self, request, address):
        if self.offline:
            # A linger time of 0 makes the close a reset, not an orderly end.
            request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            return False
        return True


class Server:
    """Serves folder at url until Stop, with headers, (name, value) pairs,
    on every response for a path in headersScope."""

    def __init__(self, folder, headers=(), headersScope="/"):
        self.httpd = HTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.folder = folder
        self.httpd.headers = list(headers)
        self.httpd.headersScope = headersScope
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def Offline(self):
        """From now on every connection fails, with the port kept."""
        self.httpd.offline = True

    def Online(self):
        self.httpd.offline = False

    def Stop(self):
        if self.thread.is_alive():
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: web_server.py FOLDER")
    print(Server(sys.argv[1]).url, flush=True)
    threading.Event().wait()
