"""Headless Chromium driven through its DevTools protocol, for the checks that read pages in it: a
folder served over HTTP, one page target, scripts evaluated in it."""
import base64
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# A function for Runtime.evaluate: the text of an element and the runs of its characters' computed
# colour and weight, [[colour, weight, count], ...], in text order.
COMPUTED_RUNS = open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                  "computed_runs.js"), encoding="utf-8").read()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DevTools:
    """The DevTools protocol over a minimal WebSocket client (text frames, client side masked)."""

    def __init__(self, url, who="chromium"):
        self.who = who
        hostport, path = url.split("://", 1)[1].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.exact(1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            sys.exit(f"{self.who}: the DevTools connection was refused")
        self.last = 0

    def exact(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                sys.exit(f"{self.who}: the DevTools connection closed")
            data += chunk
        return data

    def send(self, method, params=None, session=None):
        self.last += 1
        message = {"id": self.last, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        payload = json.dumps(message).encode()
        length = len(payload)
        header = bytes([0x81]) + (bytes([0x80 | length]) if length < 126 else
                                  bytes([0x80 | 126]) + struct.pack(">H", length) if length < 65536 else
                                  bytes([0x80 | 127]) + struct.pack(">Q", length))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            reply = self.receive()
            if reply.get("id") == self.last:
                if "error" in reply:
                    sys.exit(f"{self.who}: {method}: {reply['error']}")
                return reply.get("result", {})

    def receive(self):
        data = b""
        while True:
            first, second = self.exact(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self.exact(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self.exact(8))[0]
            data += self.exact(length)
            if first & 0x80:
                return json.loads(data)


class Browser:
    """Headless Chromium with one page, the files of a folder served at self.origin (an origin
    can be granted what file:// pages lack, the clipboard among them)."""

    def __init__(self, folder, who="chromium", window="1400,8000"):
        self.who = who

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *a, **k):
                super().__init__(*a, directory=folder, **k)

            def log_message(self, *a):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), Quiet)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        cdp_port = free_port()
        self.profile = tempfile.mkdtemp()
        # No connections of its own: a machine without a network refuses them, many at a time.
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--hide-scrollbars",
                 "--disable-quic", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync",
                 f"--remote-debugging-port={cdp_port}", f"--user-data-dir={self.profile}",
                 f"--window-size={window}"]
        if os.getuid() == 0:
            flags.append("--no-sandbox")
        self.process = subprocess.Popen(["chromium", *flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{cdp_port}/json/version",
                                            timeout=5) as answer:
                    version = json.load(answer)
                break
            except OSError:
                time.sleep(0.1)
        else:
            self.close()
            sys.exit(f"{who}: no DevTools endpoint")
        self.cdp = DevTools(version["webSocketDebuggerUrl"], who)
        target = self.cdp.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.cdp.send("Target.attachToTarget",
                                     {"targetId": target, "flatten": True})["sessionId"]

    def send(self, method, params=None):
        return self.cdp.send(method, params, self.session)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True, "userGesture": True})
        if "exceptionDetails" in result:
            sys.exit(f"{self.who}: script failed: {result['exceptionDetails'].get('exception')}")
        return result["result"].get("value")

    def open_page(self, name):
        self.send("Page.navigate", {"url": f"{self.origin}/{name}"})
        for _ in range(200):
            if (self.evaluate("document.readyState") == "complete"
                    and self.evaluate("location.href").endswith(name)):
                return
            time.sleep(0.05)
        sys.exit(f"{self.who}: {name} did not load")

    def computed_runs(self, selector):
        """For every element the selector finds: its text and runs of computed colour and weight."""
        return self.evaluate(f"""(() => {{
          {COMPUTED_RUNS}
          return [...document.querySelectorAll({json.dumps(selector)})].map(
              element => ({{text: element.textContent, runs: computedRuns(element)}}));
        }})()""")

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)
