#!/usr/bin/python3
"""The web build in Debian's chromium, headless, end to end.

  browser_test.py WEB_BUILD NATIVE_BUILD [OUT]

Serves WEB_BUILD from 127.0.0.1, loads the page in a fresh profile and plays:
the title and a game start must equal, pixel for pixel once both are reduced
to the game's 16-bit colours, the desktop build's own screens
(NATIVE_BUILD/fizzwick under Xvfb); the sound comes on with the first key and
effects start; the music must reach the page's audio output and fall silent at
music volume 0; F12 offers a screenshot; a bomb is caught; the best score is
signed and found again after a reload, and so are settings changed just before
one; Exit shows the page's goodbye; a browser without Web Audio plays silent
and one without WebAssembly is told so. Prints the page-ready time, the game's
frame intervals and the download sizes (figures only: timings never fail it).
Screenshots stay in OUT (default: WEB_BUILD/Testing/browser).
"""
import base64
import functools
import gzip
import http.server
import io
import os
import shutil
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Failure  # noqa: E402
import device_test  # noqa: E402

KEYS = {  # KeyboardEvent.keyCode and key names
    "Enter": 13, "Space": 32, "Escape": 27, "Tab": 9, "ArrowLeft": 37, "ArrowRight": 39,
    "ArrowDown": 40, "Minus": 189, "Equal": 187, "F12": 123,
}
SCORE_BOX = (416, 0, 608, 40)      # where the score is drawn, top right
SIZE = (640, 480)


def to_16_bit(image):
    """The picture as the game's 5-6-5 display holds it."""
    r, g, b = image.convert("RGB").split()
    return Image.merge("RGB", (r.point(lambda v: v >> 3 << 3), g.point(lambda v: v >> 2 << 2),
                               b.point(lambda v: v >> 3 << 3)))


def differing(a, b):
    """Pixels that differ, and their bounding box."""
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    return sum(1 for v in diff.getdata() if v), diff.getbbox()


def log(text):
    print(text, flush=True)


# --- The desktop build's screens, under Xvfb ---------------------------------

class Desktop:
    def __init__(self, binary, data, out):
        self.out = out
        self.work = tempfile.mkdtemp(prefix="fizzwick-desktop-")
        os.symlink(data, os.path.join(self.work, "data"))
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x16",
                                      "-noreset", "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        self.game = subprocess.Popen([binary], cwd=self.work, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None
        for _ in range(100):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Fizzwick$"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                self.window = found[0]
                break
            time.sleep(0.1)
        if not self.window:
            raise Failure("the desktop build opened no window")
        self.xdotool("mousemove", "--window", self.window, "320", "470")
        self.xdotool("windowfocus", "--sync", self.window)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tap(self, name):
        self.xdotool("keydown", name)
        time.sleep(0.12)
        self.xdotool("keyup", name)

    def shot(self):
        path = os.path.join(self.work, "shot.png")
        xwd = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.env,
                             capture_output=True, check=True).stdout
        subprocess.run(["convert", "xwd:-", path], input=xwd, check=True)
        return to_16_bit(Image.open(path))

    def steady(self, seconds=20):
        """The screen once two shots 0.3 s apart agree."""
        deadline = time.time() + seconds
        last = self.shot()
        while time.time() < deadline:
            time.sleep(0.3)
            now = self.shot()
            if differing(now, last)[0] == 0:
                return now
            last = now
        raise Failure("the desktop screen never settled")

    def phases(self, seconds):
        """The distinct screens shown during that time (the game's blinking texts)."""
        found = []
        deadline = time.time() + seconds
        while time.time() < deadline:
            image = self.shot()
            if all(differing(image, seen)[0] for seen in found):
                found.append(image)
            time.sleep(0.04)
        return found

    def close(self):
        for process in (self.game, self.xvfb):
            process.kill()
            process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def desktop_references(native_build, data, out):
    desktop = Desktop(os.path.join(native_build, "fizzwick"), data, out)
    try:
        time.sleep(1.5)
        title = desktop.steady()
        title.save(os.path.join(out, "desktop-title.png"))
        desktop.tap("Return")
        time.sleep(1.0)
        game = desktop.phases(2.0)
        for i, image in enumerate(game):
            image.save(os.path.join(out, "desktop-game-%d.png" % i))
        desktop.tap("Escape")                 # a game of no score: back to the title
        desktop.steady()
        for _ in range(3):
            desktop.tap("Down")
        desktop.tap("Return")
        time.sleep(0.5)
        options = desktop.steady()
        options.save(os.path.join(out, "desktop-options.png"))
        return title, game, options
    finally:
        desktop.close()


# --- The page ------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class Page:
    def __init__(self, browser, url, out):
        self.browser = browser
        self.url = url
        self.out = out
        self.held = set()

    def canvas(self):
        """The canvas as it stands, or None while the page has none yet."""
        data = self.browser.evaluate("(function (c) { return c && c.toDataURL('image/png'); })"
                                     "(document.getElementById('canvas'))")
        if not data:
            return None
        return to_16_bit(Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))))

    def wait_for(self, wanted, what, seconds=20):
        """Polls the canvas until it equals one of the wanted pictures; returns the time."""
        start = time.time()
        best = None
        while time.time() - start < seconds:
            try:
                image = self.canvas()
            except Failure:
                image = None                 # the page is being replaced
            if image is None:
                time.sleep(0.05)
                continue
            for picture in wanted:
                count, box = differing(image, picture)
                if count == 0:
                    return time.time() - start, image
                if best is None or count < best[0]:
                    best = (count, box, image)
            time.sleep(0.02)
        if best:
            best[2].save(os.path.join(self.out, "mismatch-%s.png" % what.replace(" ", "-")))
            raise Failure("%s: the canvas never matched the desktop's (closest: %d pixels differ in %s)"
                          % (what, best[0], best[1]))
        raise Failure("%s: no canvas" % what)

    def press(self, name):
        self.browser.key(KEYS[name], True, name)

    def release(self, name):
        self.browser.key(KEYS[name], False, name)

    def tap(self, name, pause=0.15):
        self.press(name)
        time.sleep(0.08)
        self.release(name)
        time.sleep(pause)

    def hold(self, name):
        for other in list(self.held):
            if other != name:
                self.release(other)
                self.held.discard(other)
        if name and name not in self.held:
            self.press(name)
            self.held.add(name)

    def shot(self, name):
        self.browser.screenshot(os.path.join(self.out, name + ".png"))

    def music_peak(self, seconds):
        peak = 0.0
        deadline = time.time() + seconds
        while time.time() < deadline:
            peak = max(peak, self.browser.evaluate("Module.musicLevel()"))
            time.sleep(0.05)
        return peak


# Runs in the page, on the canvas as it is: one small answer per look, so that
# watching the game costs it next to nothing.
PROBE = """window.fizzwickProbe = (function () {
  var context = document.getElementById('canvas').getContext('2d');
  var box = %s, score = null;
  function grab() { return context.getImageData(box[0], box[1], box[2] - box[0], box[3] - box[1]).data; }
  function columns(data, top, bottom, test) {
    var first = -1, last = -1;
    for (var x = 32; x < 608; x++)
      for (var y = top; y < bottom; y += 4) {
        var i = (y * 640 + x) * 4;
        if (test(data[i], data[i + 1], data[i + 2])) { if (first < 0) first = x; last = x; break; }
      }
    return first < 0 ? null : [first, last];
  }
  function bucket(r, g, b) { return b > 150 && b > r + 60; }
  function bomb(r, g, b) { return r < 64 && g < 64 && b < 64; }
  return function () {
    var now = grab();
    if (score === null) score = now;
    var changed = false;
    for (var i = 0; i < now.length; i++) if (now[i] !== score[i]) { changed = true; break; }
    var data = context.getImageData(0, 0, 640, 480).data;
    var target = null;
    for (var top = 320; top > 130 && target === null; top -= 32) {
      var found = columns(data, top, top + 32, bomb);
      if (found && found[1] - found[0] < 40) target = (found[0] + found[1]) / 2;
    }
    return [changed, columns(data, 352, 448, bucket), target];
  };
})(); true""" % list(SCORE_BOX)


FRAME_HOOK = ("Module.frameTimes = []; Module.onGameFrame = function () "
              "{ Module.frameTimes.push(performance.now()); }; true")


def frame_figures(times):
    """Count, median and 99th percentile of the intervals between game frames."""
    intervals = sorted(b - a for a, b in zip(times, times[1:]))
    if len(intervals) < 20:
        raise Failure("only %d game frames recorded" % len(times))
    return len(intervals), statistics.median(intervals), intervals[int(len(intervals) * 0.99)]


def catch_a_bomb(page, play_for=10, seconds=60):
    """Follows the lowest falling bomb with the buckets until the score has changed
    and play_for seconds have passed."""
    page.browser.evaluate(PROBE)
    page.browser.evaluate("fizzwickProbe()")   # the score as it stands
    page.tap("Space")
    start = time.time()
    caught = False
    while time.time() < start + seconds:
        changed, buckets, target = page.browser.evaluate("fizzwickProbe()")
        caught = caught or changed
        if caught and time.time() > start + play_for:
            page.hold(None)
            return
        if buckets is None or target is None:
            page.hold(None)
        else:
            middle = (buckets[0] + buckets[1]) / 2
            page.hold("ArrowLeft" if target < middle - 12 else
                      "ArrowRight" if target > middle + 12 else None)
        time.sleep(0.05)
    page.hold(None)
    raise Failure("no bomb caught in %d s" % seconds)


EFFECT_COUNTER = """window.effectsStarted = 0;
(function (start) {
  AudioBufferSourceNode.prototype.start = function () {
    window.effectsStarted++;
    return start.apply(this, arguments);
  };
})(AudioBufferSourceNode.prototype.start);"""

SEED_SCORE = """new Promise(function (done, fail) {
  var record = new Uint8Array(20);
  record.set(new TextEncoder().encode('NOBODY'));
  FS.writeFile('/fizzwick-saves/highscore.dat', record);
  localStorage.removeItem('fizzwick-pending:highscore.dat');   // a save still on its way would win
  FS.syncfs(false, function (error) { error ? fail(String(error)) : done(true); });
})"""


NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', {value: undefined});"
FULL_STORAGE = """(function (setItem) {
  Storage.prototype.setItem = function (key) {
    if (String(key).indexOf('fizzwick-pending:') === 0)
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return setItem.apply(this, arguments);
  };
})(Storage.prototype.setItem);"""
NO_LOCALSTORAGE = ("Object.defineProperty(window, 'localStorage', "
                   "{get: function () { throw new DOMException('denied', 'SecurityError'); }});")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    web = os.path.abspath(sys.argv[1])
    native = os.path.abspath(sys.argv[2])
    out = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else os.path.join(web, "Testing", "browser")
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    os.makedirs(out, exist_ok=True)
    for name in ("index.html", "fizzwick.js", "fizzwick.wasm", "fizzwick.data"):
        if not os.path.isfile(os.path.join(web, name)):
            raise Failure("no %s in %s" % (name, web))

    log("== desktop screens under Xvfb")
    title, game_start, options = desktop_references(native, os.path.join(source, "data"), out)
    log("   title, %d phases of a game start, options" % len(game_start))
    refs = {"title": title, "game": game_start, "options": options, "seed_score": SEED_SCORE,
            "catch": catch_a_bomb}
    devices = device_test.run(web, os.path.join(source, "data"), out, refs, Page, to_16_bit, PROBE) \
        if os.environ.get("BROWSER_TEST_PART") != "desktop" else None
    if os.environ.get("BROWSER_TEST_PART") == "devices":
        return

    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=web))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    browser = Browser(log=open(os.path.join(out, "chromium.log"), "w"))
    page = Page(browser, url, out)
    figures = {}
    try:
        # Counts the sound effects that emscripten's mixer starts on the page's audio output.
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=EFFECT_COUNTER)
        log("== title")
        browser.send("Page.navigate", url=url)
        figures["ready"], _ = page.wait_for([title], "title")
        figures["runtime"] = browser.evaluate("Module.runtimeReadyAt") / 1000
        page.shot("browser-title")

        # A best score of 0 on file, so that one catch is a new best score.
        browser.evaluate(SEED_SCORE)
        browser.send("Page.reload", ignoreCache=False)
        time.sleep(0.3)
        page.wait_for([title], "title after reload")

        log("== game start")
        before = browser.evaluate("Module.audioContext ? Module.audioContext.state : 'none'")
        page.tap("Enter")
        after = browser.evaluate("Module.audioContext ? Module.audioContext.state : 'none'")
        if after != "running":
            raise Failure("the audio output is %r after the first key (was %r)" % (after, before))
        log("   audio output %s before the first key, %s after it" % (before, after))
        deadline = time.time() + 5
        while browser.evaluate("window.effectsStarted") < 1:
            if time.time() > deadline:
                raise Failure("no sound effect started after the first key")
            time.sleep(0.1)
        page.wait_for(game_start, "game start", seconds=10)
        page.shot("browser-game")
        browser.evaluate(FRAME_HOOK)

        log("== music")
        heard = page.music_peak(1.5)
        if heard < 0.01:
            raise Failure("no music reached the audio output (peak %.4f)" % heard)
        for _ in range(5):
            page.tap("Minus", 0.1)        # music 5 -> 0 (effects 7 -> 2)
        time.sleep(0.6)
        silent = page.music_peak(1.0)
        if silent != 0.0:
            raise Failure("music still heard at volume 0 (peak %.4f)" % silent)
        for _ in range(5):
            page.tap("Equal", 0.1)
        back = page.music_peak(1.5)
        if back < 0.01:
            raise Failure("the music did not come back at volume 5 (peak %.4f)" % back)
        log("   peak %.3f at volume 5, %.3f at 0, %.3f at 5 again" % (heard, silent, back))

        figures["waiting"] = frame_figures(browser.evaluate("Module.frameTimes"))

        log("== catch a bomb")
        browser.evaluate(FRAME_HOOK)
        catch_a_bomb(page)
        page.canvas().save(os.path.join(out, "browser-caught.png"))
        page.shot("browser-caught-page")
        figures["playing"] = frame_figures(browser.evaluate("Module.frameTimes"))

        log("== screenshot")
        downloads = os.path.join(out, "downloads")
        shutil.rmtree(downloads, ignore_errors=True)
        os.makedirs(downloads)
        browser.send("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        page.tap("F12", 0.5)
        shot = os.path.join(downloads, "screenshot.png")
        deadline = time.time() + 10
        while not os.path.isfile(shot) and time.time() < deadline:
            time.sleep(0.1)
        if not os.path.isfile(shot) or Image.open(shot).size != SIZE:
            raise Failure("F12 offered no 640 x 480 screenshot.png")

        log("== sign the best score")
        synced = browser.evaluate("Module.savesSynced")
        page.tap("Escape", 1.0)                     # leave: a new best score asks for the name
        for name in ("Space", "ArrowRight", "Space"):
            page.tap(name, 0.3)                     # A, then B
        page.tap("Tab", 0.5)                        # done
        deadline = time.time() + 10
        while browser.evaluate("Module.savesSynced") <= synced:
            if time.time() > deadline:
                raise Failure("the signed score never reached IndexedDB")
            time.sleep(0.1)
        page.wait_for([title], "title after the name entry")

        log("== reload and find it")
        browser.send("Page.reload", ignoreCache=False)
        time.sleep(0.3)
        page.wait_for([title], "title after the last reload")
        record = browser.evaluate("Array.from(FS.readFile('highscore.dat'))")
        name = bytes(record[:16]).split(b"\0")[0].decode()
        score = int.from_bytes(bytes(record[16:20]), "little", signed=True)
        if name != "AB" or score < 1:
            raise Failure("after the reload highscore.dat holds %r with %d" % (name, score))
        log("   %s with %d, kept over the reload" % (name, score))

        log("== settings kept when the page is reloaded without Exit")
        page.tap("Equal", 0.3)                      # effects 7 -> 8, music 5 -> 6
        browser.send("Page.reload", ignoreCache=False)
        time.sleep(0.3)
        page.wait_for([title], "title after reloading with new volumes")
        options = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
        if "effects=8\nmusic=6\n" not in options:
            raise Failure("the volumes were not kept over a reload:\n" + options)

        for _ in range(4):
            page.tap("ArrowDown", 0.1)
        page.tap("Enter", 4.0)
        screen = page.canvas()
        screen.save(os.path.join(out, "browser-highscore.png"))
        page.shot("browser-highscore-page")
        # The sprayed lettering: a high score screen with its paint, not the title.
        if differing(screen, title)[0] < 5000:
            raise Failure("the high score screen did not show")

        log("== exit")
        page.tap("Escape", 0.5)
        page.wait_for([title], "title after the high score screen")
        page.tap("Escape", 0.3)
        page.tap("Enter", 1.0)
        goodbye = browser.evaluate("document.getElementById('overlay').hidden ? '' : "
                                   "document.getElementById('message').textContent")
        if "Thanks for playing" not in (goodbye or ""):
            raise Failure("Exit did not show the goodbye (page says %r)" % goodbye)
        page.shot("browser-exit")

        log("== a random game each load")
        draws = []
        for _ in range(2):
            browser.send("Page.reload", ignoreCache=False)
            time.sleep(0.3)
            page.wait_for([title], "title for the random draws")
            draws.append(browser.evaluate("[Module._rand(), Module._rand(), Module._rand()]"))
        if draws[0] == draws[1]:
            raise Failure("two loads drew the same numbers: %s" % draws[0])
        log("   first draws %s, then %s" % tuple(draws))

        log("== without IndexedDB, then with a full local storage, then without any storage")
        for script, words, problem in (
                (NO_INDEXEDDB, "local storage", False),
                (NO_INDEXEDDB + FULL_STORAGE, "refused", True),
                (NO_INDEXEDDB + NO_LOCALSTORAGE, "lost when the page closes", True)):
            added = browser.send("Page.addScriptToEvaluateOnNewDocument", source=script)
            browser.send("Page.reload", ignoreCache=False)
            time.sleep(0.3)
            page.wait_for([title], "title with " + words)
            page.tap("Equal", 0.3)
            browser.evaluate("Module._web_page_closing(); true")   # as when the page closes
            said = browser.evaluate("[document.getElementById('where').textContent,"
                                    " document.getElementById('where').className]")
            if words not in said[0] or (said[1] == "problem") != problem:
                raise Failure("the page says %r where it should say %r" % (said[0], words))
            if words == "local storage":
                page.tap("Minus", 0.3)
                browser.evaluate("Module._web_page_closing(); true")
                written = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
                browser.send("Page.reload", ignoreCache=False)
                time.sleep(0.3)
                page.wait_for([title], "title with local storage only, reloaded")
                kept = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
                if kept != written:
                    raise Failure("local storage did not keep the settings:\n" + kept)
            browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=added["identifier"])
            log("   %s" % said[0])

        log("== opened as a file")
        browser.send("Page.navigate", url="file://" + os.path.join(web, "index.html"))
        time.sleep(1.0)
        said = browser.evaluate("document.getElementById('message').textContent")
        if "python3 -m http.server" not in said:
            raise Failure("opened as a file the page says %r" % said)
        page.shot("browser-file")
        browser.send("Page.navigate", url=url)
        time.sleep(0.3)
        page.wait_for([title], "title after the file")

        log("== a browser without Web Audio, then without WebAssembly")
        hidden = browser.send("Page.addScriptToEvaluateOnNewDocument",
                              source="delete window.AudioContext; delete window.webkitAudioContext;")
        browser.send("Page.reload", ignoreCache=False)
        time.sleep(0.3)
        page.wait_for([title], "title without Web Audio")
        note = browser.evaluate("document.getElementById('note').textContent")
        if "without sound" not in note:
            raise Failure("no word about the missing audio (page says %r)" % note)
        browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=hidden["identifier"])
        browser.send("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
        browser.send("Page.reload", ignoreCache=False)
        time.sleep(1.0)
        said = browser.evaluate("document.getElementById('message').textContent")
        if "needs WebAssembly" not in said:
            raise Failure("no word about the missing WebAssembly (page says %r)" % said)
        page.shot("browser-no-webassembly")
    except Failure:
        page.shot("failure")
        print("--- page console:\n" + "\n".join(browser.console()[-40:]), file=sys.stderr)
        raise
    finally:
        browser.close()
        server.shutdown()

    sizes = {name: os.path.getsize(os.path.join(web, name))
             for name in ("fizzwick.js", "fizzwick.wasm", "fizzwick.data")}
    packed = sum(len(gzip.compress(open(os.path.join(web, name), "rb").read(), 9)) for name in sizes)
    log("== figures (targets: ready < 1.5 s; frames 45 +-1 ms median, p99 < 50 ms; "
        "download < 2.5 MiB, < 1 MB gzipped)")
    log("   page ready (title shown): %.2f s; download, WebAssembly and saves ready after %.2f s"
        % (figures["ready"], figures["runtime"]))
    for phase, what in (("playing", "playing, the test's bot reading the canvas every 50 ms"),
                        ("waiting", "before the first wave, music on, unwatched")):
        log("   game frames %s: %d intervals, median %.1f ms, p99 %.1f ms" % ((what,) + figures[phase]))
    log("   sizes: " + ", ".join("%s %d KiB" % (n, s // 1024) for n, s in sizes.items()) +
        "; together %.2f MiB, gzipped %.2f MB" % (sum(sizes.values()) / 1048576, packed / 1e6))
    if devices:
        log("   first visit (nothing cached, the server compressing) to the lit title: %.2f s at "
            "1.6 Mbit/s with 560 ms round trips (target 7 s), %.2f s at 9 Mbit/s (target 2 s)"
            % (devices["slow"], devices["fast"]))
        log("   taps land within %d game pixels in portrait, %d in landscape (target 2)"
            % (devices["portrait"], devices["landscape"]))
    log("== browser test passed")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
