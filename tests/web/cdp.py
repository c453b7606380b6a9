"""A small DevTools-protocol driver for Debian's chromium, headless.

Browser() starts chromium with a fresh profile and opens one page; the page's
methods send DevTools commands over its websocket and wait for the answers.
wait_until() is how the browser tests wait: for the picture or the state they
need (as e2e's e2e_wait_shot does), never for a fixed time.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class Failure(Exception):
    pass


POLL = 0.02   # seconds between two looks


def wait_until(check, what, seconds=10, every=POLL):
    """Polls check() until it gives something true, and returns that. A Failure
    inside check (a page being replaced) counts as not yet."""
    deadline = time.time() + seconds
    while True:
        try:
            value = check()
        except Failure:
            value = None
        if value:
            return value
        if time.time() > deadline:
            raise Failure("%s: not within %g s" % (what, seconds))
        time.sleep(every)


def during(seconds, sample):
    """sample() every look for that long: for figures measured over a time."""
    values = []
    deadline = time.time() + seconds
    while time.time() < deadline:
        values.append(sample())
        time.sleep(POLL)
    return values


class Browser:
    def __init__(self, chromium="chromium", log=None, flags=()):
        self.profile = tempfile.mkdtemp(prefix="fizzwick-chromium-")
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--user-data-dir=" + self.profile,
            "--remote-debugging-port=0", "--window-size=1100,800",
        ] + list(flags) + ["about:blank"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.log = log or open(os.devnull, "w")
        self.process = subprocess.Popen([chromium] + flags, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.log)
        port = self._port()
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=10) as answer:
            targets = json.load(answer)
        page = next(t for t in targets if t.get("type") == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.send("Page.enable")
        self.send("Runtime.enable")

    def _port(self):
        path = os.path.join(self.profile, "DevToolsActivePort")

        def written():
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start (status %d)" % self.process.returncode)
            try:
                with open(path) as f:
                    return int(f.readline().strip())
            except (OSError, ValueError):
                return None
        try:
            return wait_until(written, "chromium's DevTools port", 30)
        except RuntimeError as ended:
            raise Failure(str(ended))

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.socket.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise Failure("in the page: %s" % text)
        return result["result"].get("value")

    def key(self, code, down, name=""):
        """Presses or lets go of the key with that KeyboardEvent.keyCode."""
        self.send("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp",
                  windowsVirtualKeyCode=code, nativeVirtualKeyCode=code, key=name, code=name)

    def touch(self, kind, x=None, y=None):
        """A finger (one only) starts, moves or ends at CSS pixel (x, y) of the page."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd")

    def touches(self, kind, points):
        """Fingers {id: (x, y)} by CSS pixel: for touchStart and touchMove all those
        down (a new id comes down, a changed place moves), for touchEnd those lifted
        (none: all of them)."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in sorted(points.items())])

    def passes(self):
        """Passes of the game's screen loops so far (each ends in a wait)."""
        return self.evaluate("Module.passes || 0")

    def settle(self, passes=2):
        """Waits until the game's loop has read what was sent before: the pass under
        way may have read its input already, the one after it has read it all."""
        start = self.passes()
        wait_until(lambda: self.passes() >= start + passes, "the game's next %d passes" % passes)

    def reload(self, url=None):
        """Reloads the page (or opens url) and waits for the new document."""
        self.evaluate("window.fizzwickOldDocument = true")
        if url:
            self.send("Page.navigate", url=url)
        else:
            self.send("Page.reload", ignoreCache=False)
        wait_until(lambda: self.evaluate("window.fizzwickOldDocument !== true"), "a new document")

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def console(self):
        """Console lines and uncaught exceptions seen so far, as text."""
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                args = event["params"]["args"]
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif event["method"] == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                lines.append("exception: %s" % details.get("exception", {}).get("description", details.get("text")))
        return lines

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
