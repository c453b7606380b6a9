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
from cdp import Browser, Failure, during, wait_until  # noqa: E402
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


def opaque(path, left=0, top=0, every=1):
    """A picture's pixels that are not its colour key, where it is drawn at
    (left, top), as [((x, y), colour)] of the 16-bit display; every nth one."""
    image = to_16_bit(Image.open(path))
    w, h = image.size
    pixels = [((left + x, top + y), image.getpixel((x, y))) for y in range(h) for x in range(w)
              if image.getpixel((x, y)) != (248, 252, 248)]
    return pixels[::every]


def shows(image, mask):
    return all(image.getpixel(place) == colour for place, colour in mask)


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
        self.window = wait_until(
            lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Fizzwick$"],
                                   env=self.env, capture_output=True, text=True).stdout.split(),
            "the desktop build's window")[0]
        self.xdotool("mousemove", "--window", self.window, "320", "470")
        self.xdotool("windowfocus", "--sync", self.window)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tap(self, *names):
        self.xdotool("key", *names)

    def shot(self):
        path = os.path.join(self.work, "shot.png")
        xwd = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.env,
                             capture_output=True, check=True).stdout
        subprocess.run(["convert", "xwd:-", path], input=xwd, check=True)
        return to_16_bit(Image.open(path))

    def steady(self, shows, what, seconds=20):
        """The screen once it shows what shows(shot) asks for and two shots at least
        0.3 s apart agree."""
        shots = []

        def settled():
            now = self.shot()
            if not shows(now):
                shots.clear()
                return None
            shots.append((time.time(), now))
            first = next((shot for when, shot in shots if when < shots[-1][0] - 0.3), None)
            if first is None:
                return None
            if differing(now, first)[0]:
                shots.clear()
                return None
            return now
        return wait_until(settled, "the desktop's " + what, seconds)

    def phases(self, seconds):
        """The distinct screens shown again and again during that time (the game's
        blinking texts), without those shown once (the level's digit flying in)."""
        found = []
        for image in during(seconds, self.shot):
            seen = next((phase for phase in found if not differing(image, phase[0])[0]), None)
            if seen:
                seen[1] += 1
            else:
                found.append([image, 1])
        return [image for image, times in found if times > 1]

    def close(self):
        for process in (self.game, self.xvfb):
            process.kill()
            process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def desktop_references(native_build, data, out):
    desktop = Desktop(os.path.join(native_build, "fizzwick"), data, out)
    # The title picture stands at the top of the title screen.
    picture = opaque(os.path.join(data, "images", "title", "title.png"), every=5)

    def is_title(shot):
        return shows(shot, picture)
    try:
        title = desktop.steady(is_title, "title")
        title.save(os.path.join(out, "desktop-title.png"))
        desktop.tap("Return")
        wait_until(lambda: differing(desktop.shot(), title)[0] > 20000, "the desktop's game start")
        game = desktop.phases(2.5)
        for i, image in enumerate(game):
            image.save(os.path.join(out, "desktop-game-%d.png" % i))
        desktop.tap("Escape")                 # a game of no score: back to the title
        desktop.steady(is_title, "title after a game")
        desktop.tap("Down", "Down", "Down", "Return")
        options = desktop.steady(lambda shot: differing(shot, title)[0] > 5000, "options")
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
        """Polls the canvas until it equals one of the wanted pictures; returns the time
        and the picture."""
        start = time.time()
        best = []

        def matched():
            image = self.canvas()
            for picture in wanted if image else ():
                count, box = differing(image, picture)
                if count == 0:
                    return image
                if not best or count < best[0]:
                    best[:] = [count, box, image]
            return None
        try:
            image = wait_until(matched, what, seconds)
        except Failure:
            if not best:
                raise Failure("%s: no canvas" % what)
            best[2].save(os.path.join(self.out, "mismatch-%s.png" % what.replace(" ", "-").replace("/", "-")))
            raise Failure("%s: the canvas never matched the desktop's (closest: %d pixels differ in %s)"
                          % (what, best[0], best[1]))
        return time.time() - start, image

    def wait_shows(self, mask, what, seconds=10):
        """Polls the canvas until it holds mask's pixels (see opaque)."""
        def shown():
            image = self.canvas()
            return image and shows(image, mask)
        wait_until(shown, what, seconds)

    def press(self, name):
        self.browser.key(KEYS[name], True, name)

    def release(self, name):
        self.browser.key(KEYS[name], False, name)

    def tap(self, *names):
        """Presses and lets go of each key in turn (the game reads them from its queue)."""
        for name in names:
            self.press(name)
            self.release(name)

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

    def music(self):
        return self.browser.evaluate("Module.musicLevel()")

    def music_peak(self, seconds):
        return max(during(seconds, self.music))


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


def catch_a_bomb(page, play_for=0, seconds=60):
    """Follows the lowest falling bomb with the buckets until the score has changed
    and play_for seconds have passed (the frame figures want some play)."""
    page.browser.evaluate(PROBE)
    page.browser.evaluate("fizzwickProbe()")   # the score as it stands
    page.tap("Space")
    start = time.time()
    caught = []

    def step():
        changed, buckets, target = page.browser.evaluate("fizzwickProbe()")
        caught.append(changed)
        if any(caught) and time.time() > start + play_for:
            return True
        if buckets is None or target is None:
            page.hold(None)
        else:
            middle = (buckets[0] + buckets[1]) / 2
            page.hold("ArrowLeft" if target < middle - 12 else
                      "ArrowRight" if target > middle + 12 else None)
        return False
    try:
        wait_until(step, "a bomb caught", seconds, every=0.05)
    finally:
        page.hold(None)


EFFECT_COUNTER = """window.effectsStarted = 0;
(function (start) {
  AudioBufferSourceNode.prototype.start = function () {
    window.effectsStarted++;
    return start.apply(this, arguments);
  };
})(AudioBufferSourceNode.prototype.start);"""

# In the game's folder too: every save as the page closes copies the game's files out.
SEED_SCORE = """new Promise(function (done, fail) {
  var record = new Uint8Array(20);
  record.set(new TextEncoder().encode('NOBODY'));
  FS.writeFile('highscore.dat', record);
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


def verify_on_desktop(native, source, out):
    """A function that checks a replay the page kept with the desktop's
    fizzwick-replay --verify and returns its line."""
    def check(browser, name, kept_as):
        data = browser.evaluate("Array.from(Module.readKept(%r) || [])" % name)
        if not data:
            raise Failure("the page kept no %s" % name)
        kept = os.path.join(out, kept_as)
        with open(kept, "wb") as f:
            f.write(bytes(data))
        run = subprocess.run([os.path.join(native, "fizzwick-replay"), "--verify", kept], cwd=source,
                             capture_output=True, text=True, timeout=60,
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        if run.returncode != 0:
            raise Failure("the page's %s does not verify on the desktop: %s" % (name, run.stderr.strip()))
        return run.stdout.strip()
    return check


def verify_in_page(browser, url, bytes_, n):
    """Checks a replay in the page (a link with "verify"): (what it said, whether it failed)."""
    link = "%s?check=%d#verify&replay=%s" % (url, n, base64.urlsafe_b64encode(bytes_).decode().rstrip("="))
    browser.send("Page.navigate", url=link)
    deadline = time.time() + 60
    while time.time() < deadline:
        got = browser.evaluate("window.Module && Module.replayPlayed ? "
                               "[Module.replayPlayed.said, Module.replayPlayed.failed] : null")
        if got:
            return got[0], got[1]
        time.sleep(0.2)
    raise Failure("the page did not tell how the replay went")


def replays(browser, page, url, title, native, source, out):
    """The page's last game verifies on the desktop with the page's own line, and
    every replay kept in tests/replays verifies in the page with its recorded line;
    a damaged link says why; Share gives the link to the last game, whose fragment
    holds the file; Watch plays it and Escape ends it."""
    on_desktop = verify_on_desktop(native, source, out)(browser, "last-game.fwr", "browser-last-game.fwr")
    last = bytes(browser.evaluate("Array.from(Module.readKept('last-game.fwr'))"))
    said, failed = verify_in_page(browser, url, last, 0)
    if failed or said != on_desktop:
        raise Failure("the page's last game: the page says %r, the desktop %r" % (said, on_desktop))
    log("   the page's last game (%d bytes), here and on the desktop: %s" % (len(last), said))

    folder = os.path.join(source, "tests", "replays")
    names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".fwr"))
    for i, name in enumerate(names):
        with open(os.path.join(folder, name + ".fwr"), "rb") as f:
            data = f.read()
        with open(os.path.join(folder, name + ".txt")) as f:
            want = f.read().strip()
        said, failed = verify_in_page(browser, url, data, i + 1)
        if failed or said != want:
            raise Failure("%s.fwr in the page: %r, recorded %r" % (name, said, want))
    log("   %d kept replays give their recorded lines in the page" % len(names))

    for n, (what, data, reason) in enumerate((("a link of text", b"hello", "not a replay"),
                                              ("a cut link", last[:len(last) // 2], "cut short"))):
        said, failed = verify_in_page(browser, url, data, 100 + n)
        shown = browser.evaluate("document.getElementById('replay-said').textContent")
        if not failed or said != reason or reason not in shown:
            raise Failure("%s: the page says %r (%r)" % (what, said, shown))
    log("   damaged links say why: %r" % shown)

    browser.send("Page.navigate", url=url)
    page.wait_for([title], "title after the replays")
    time.sleep(0.5)  # the buttons follow the first turn of the page
    offered = browser.evaluate("[!document.getElementById('watch-last').hidden,"
                               " !document.getElementById('share-last').hidden]")
    if offered != [True, True]:
        raise Failure("Watch and Share the last game not offered after a game: %s" % offered)
    browser.evaluate("document.getElementById('share-last').click(); true")
    page.shot("browser-replay-buttons")
    link = browser.evaluate("document.getElementById('share-link').value")
    fragment = link.split("#replay=", 1)[1] if "#replay=" in link else ""
    if base64.urlsafe_b64decode(fragment + "=" * (-len(fragment) % 4)) != last:
        raise Failure("the shared link does not hold the last game: %s" % link[:120])
    log("   the shared link to the last game: %d characters" % len(link))

    browser.evaluate("document.getElementById('watch-last').click(); true")
    time.sleep(4)  # the reload, then some of the game watched
    page.tap("Escape")
    deadline = time.time() + 20
    got = None
    while time.time() < deadline and not got:
        got = browser.evaluate("window.Module && Module.replayPlayed ? Module.replayPlayed.said : null")
        time.sleep(0.2)
    if not got or not got.startswith("stopped at frame"):
        raise Failure("watching the last game and Escape: %r" % got)
    log("   Watch the last game, then Escape: %s" % got)
    browser.send("Page.navigate", url=url)
    page.wait_for([title], "title after watching")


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
    # The name entry: the high score title in the top left corner of a black screen.
    name_entry = opaque(os.path.join(source, "data", "images", "highscore", "highscore.png"), every=3)
    refs = {"title": title, "game": game_start, "options": options, "seed_score": SEED_SCORE,
            "catch": catch_a_bomb, "name_entry": name_entry,
            "verify_on_desktop": verify_on_desktop(native, source, out)}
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
        browser.reload()
        page.wait_for([title], "title after reload")

        log("== game start")
        before = browser.evaluate("Module.audioContext ? Module.audioContext.state : 'none'")
        page.tap("Enter")
        after = wait_until(lambda: browser.evaluate("Module.audioContext && Module.audioContext.state === "
                                                    "'running' && 'running'"),
                           "the audio output running after the first key (was %r)" % before, 5)
        log("   audio output %s before the first key, %s after it" % (before, after))
        wait_until(lambda: browser.evaluate("window.effectsStarted") >= 1,
                   "a sound effect started after the first key", 5)
        page.wait_for(game_start, "game start", seconds=10)
        page.shot("browser-game")
        browser.evaluate(FRAME_HOOK)

        log("== music")
        heard = wait_until(lambda: page.music() >= 0.01 and page.music_peak(0.3),
                           "music at the audio output", 5)
        page.tap(*["Minus"] * 5)                   # music 5 -> 0 (effects 7 -> 2)
        browser.settle()
        # What the mixer rendered before is still on its way out for a moment.
        wait_until(lambda: page.music_peak(0.2) == 0.0, "the music falling silent at volume 0", 5)
        silent = page.music_peak(1.0)
        if silent != 0.0:
            raise Failure("music still heard at volume 0 (peak %.4f)" % silent)
        page.tap(*["Equal"] * 5)
        back = wait_until(lambda: page.music() >= 0.01 and page.music_peak(0.3),
                          "the music back at volume 5", 5)
        log("   peak %.3f at volume 5, %.3f at 0, %.3f at 5 again" % (heard, silent, back))

        figures["waiting"] = frame_figures(browser.evaluate("Module.frameTimes"))

        log("== catch a bomb")
        browser.evaluate(FRAME_HOOK)
        catch_a_bomb(page, play_for=10)
        page.canvas().save(os.path.join(out, "browser-caught.png"))
        page.shot("browser-caught-page")
        figures["playing"] = frame_figures(browser.evaluate("Module.frameTimes"))

        log("== screenshot")
        downloads = os.path.join(out, "downloads")
        shutil.rmtree(downloads, ignore_errors=True)
        os.makedirs(downloads)
        browser.send("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        page.tap("F12")
        shot = os.path.join(downloads, "screenshot.png")
        try:
            wait_until(lambda: os.path.isfile(shot) and Image.open(shot).size == SIZE,
                       "F12's download", 10)
        except (Failure, OSError):
            raise Failure("F12 offered no 640 x 480 screenshot.png")

        log("== sign the best score")
        synced = browser.evaluate("Module.savesSynced")
        page.tap("Escape")                          # leave: a new best score asks for the name
        page.wait_shows(name_entry, "the name entry")
        page.tap("Space", "ArrowRight", "Space")    # A, then B
        page.tap("Tab")                             # done
        wait_until(lambda: browser.evaluate("Module.savesSynced") > synced,
                   "the signed score reaching IndexedDB")
        page.wait_for([title], "title after the name entry")

        log("== reload and find it")
        browser.reload()
        page.wait_for([title], "title after the last reload")
        record = browser.evaluate("Array.from(FS.readFile('highscore.dat'))")
        name = bytes(record[:16]).split(b"\0")[0].decode()
        score = int.from_bytes(bytes(record[16:20]), "little", signed=True)
        if name != "AB" or score < 1:
            raise Failure("after the reload highscore.dat holds %r with %d" % (name, score))
        log("   %s with %d, kept over the reload" % (name, score))

        log("== settings kept when the page is reloaded without Exit")
        page.tap("Equal")                           # effects 7 -> 8, music 5 -> 6
        browser.settle()
        browser.reload()
        page.wait_for([title], "title after reloading with new volumes")
        options = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
        if "effects=8\nmusic=6\n" not in options:
            raise Failure("the volumes were not kept over a reload:\n" + options)

        page.tap("ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "Enter")
        # The sprayed lettering: a high score screen with its paint, not the title.
        screen = wait_until(lambda: (lambda image: differing(image, title)[0] >= 5000 and image)(page.canvas()),
                            "the high score screen", 10)
        screen.save(os.path.join(out, "browser-highscore.png"))
        page.shot("browser-highscore-page")

        log("== exit")
        page.tap("Escape")
        page.wait_for([title], "title after the high score screen")
        page.tap("Escape", "Enter")
        wait_until(lambda: "Thanks for playing" in (browser.evaluate(
            "document.getElementById('overlay').hidden ? '' : "
            "document.getElementById('message').textContent") or ""), "the goodbye after Exit", 10)
        page.shot("browser-exit")

        log("== a random game each load")
        draws = []
        for _ in range(2):
            browser.reload()
            page.wait_for([title], "title for the random draws")
            draws.append(browser.evaluate("[Module._web_dice_rand(), Module._web_dice_rand(), Module._web_dice_rand()]"))
        if draws[0] == draws[1]:
            raise Failure("two loads drew the same numbers: %s" % draws[0])
        log("   first draws %s, then %s" % tuple(draws))
        # The game's dice give glibc's numbers for glibc's seed here too.
        fixed = browser.evaluate("Module._web_dice_seed(12345); "
                                 "[0, 0, 0, 0, 0, 0].map(() => Module._web_dice_rand() % 128)")
        if fixed != [71, 21, 109, 59, 97, 80]:
            raise Failure("srand(12345)'s six draws %% 128 are %s, not glibc's 71 21 109 59 97 80" % fixed)
        log("   seed 12345: %s" % fixed)

        log("== replays")
        replays(browser, page, url, title, native, source, out)

        log("== without IndexedDB, then with a full local storage, then without any storage")
        for script, words, problem in (
                (NO_INDEXEDDB, "local storage", False),
                (NO_INDEXEDDB + FULL_STORAGE, "refused", True),
                (NO_INDEXEDDB + NO_LOCALSTORAGE, "lost when the page closes", True)):
            added = browser.send("Page.addScriptToEvaluateOnNewDocument", source=script)
            browser.reload()
            page.wait_for([title], "title with " + words)
            page.tap("Equal")
            browser.settle()
            browser.evaluate("Module._web_page_closing(); true")   # as when the page closes
            said = browser.evaluate("[document.getElementById('where').textContent,"
                                    " document.getElementById('where').className]")
            if words not in said[0] or (said[1] == "problem") != problem:
                raise Failure("the page says %r where it should say %r" % (said[0], words))
            if words == "local storage":
                page.tap("Minus")
                browser.settle()
                browser.evaluate("Module._web_page_closing(); true")
                written = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
                browser.reload()
                page.wait_for([title], "title with local storage only, reloaded")
                kept = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
                if kept != written:
                    raise Failure("local storage did not keep the settings:\n" + kept)
            browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=added["identifier"])
            log("   %s" % said[0])

        log("== opened as a file")
        browser.reload("file://" + os.path.join(web, "index.html"))
        said = wait_until(lambda: (lambda text: "python3 -m http.server" in (text or "") and text)(
            browser.evaluate("document.getElementById('message').textContent")),
            "the page opened as a file naming the command that serves it", 10)
        page.shot("browser-file")
        browser.reload(url)
        page.wait_for([title], "title after the file")

        log("== a browser without Web Audio, then without WebAssembly")
        hidden = browser.send("Page.addScriptToEvaluateOnNewDocument",
                              source="delete window.AudioContext; delete window.webkitAudioContext;")
        browser.reload()
        page.wait_for([title], "title without Web Audio")
        note = browser.evaluate("document.getElementById('note').textContent")
        if "without sound" not in note:
            raise Failure("no word about the missing audio (page says %r)" % note)
        browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=hidden["identifier"])
        browser.send("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
        browser.reload()
        wait_until(lambda: "needs WebAssembly" in (browser.evaluate(
            "document.getElementById('message').textContent") or ""),
            "a word about the missing WebAssembly", 10)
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
