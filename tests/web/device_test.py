"""The web build as players on phones, tablets and pads meet it (part of the
browser test; browser_test.py runs it after the desktop-browser part).

In chromium's device emulation (mobile, touch, device scale 3) at 390x844 and
844x390, and a tablet at 1024x768: the picture fills the screen's width (at
least 95%) or height with the touch controls in view and nothing to scroll;
taps land where the finger is; a game is started, steered, fired, paused,
resumed and left by touch alone; a best score is signed by touch; sound starts
with the first tap; a scripted standard pad (navigator.getGamepads) plays and
may come and go; a hidden tab pauses the game and its sound; mute silences the
page and is kept; full screen is offered; the page is installable and plays
with the server stopped. Prints the first-visit times on slow links.
"""
import gzip
import http.server
import io
import math
import os
import socketserver
import threading
import time

from PIL import Image

from cdp import Browser, Failure, during, wait_until

PHONE_FLAGS = [
    # Sound waits for a gesture as on a phone, and a hidden tab keeps running as
    # a phone's audible tab does, so that the test sees what the page does there.
    "--autoplay-policy=document-user-activation-required",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]
TITLE_ITEMS = ["one-player", "two-players", "two-player-vs", "options", "highscore", "exit"]

# A standard pad the test holds: window.testPad.buttons[i] and .axes, plugged in
# or out with window.testPad.connected.
TEST_PAD = """window.testPad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, mapping: 'standard',
  connected: false, timestamp: 0, axes: [0, 0, 0, 0], looks: 0,
  buttons: Array.from({length: 17}, function () { return {pressed: false, touched: false, value: 0}; })};
navigator.getGamepads = function () {
  window.testPad.looks++;
  return [window.testPad.connected ? window.testPad : null, null, null, null];
};"""
PAD = {"a": 0, "b": 1, "start": 9, "up": 12, "down": 13}
FINGER_CSS_PX = 44       # the least target a finger hits
STACK_STEP = 24          # game pixels the stack moves a frame

# Where the stack's middle is in each game frame from now on (null without one),
# read from the canvas as each frame ends.
STACK_HOOK = """Module.stackSeen = []; Module.frameTimes = [];
Module.onGameFrame = (function (context) {
  return function () {
    var data = context.getImageData(0, 352, 640, 96).data, first = -1, last = -1;
    for (var x = 32; x < 608; x++)
      for (var y = 0; y < 96; y += 4) {
        var i = (y * 640 + x) * 4;
        if (data[i + 2] > 150 && data[i + 2] > data[i] + 60) { if (first < 0) first = x; last = x; break; }
      }
    Module.stackSeen.push(first < 0 ? null : (first + last) / 2);
    Module.frameTimes.push(performance.now());
  };
})(document.getElementById('canvas').getContext('2d')); true"""
# Where the page stands: scrolled, zoomed, and the picture's place.
PAGE_PLACE = ("[scrollX, scrollY, document.scrollingElement.scrollTop, visualViewport.scale,"
              " document.getElementById('side').hidden,"
              " visualViewport.offsetLeft, visualViewport.offsetTop,"
              " (function (r) { return [r.left, r.top, r.width, r.height]; })"
              "(document.getElementById('canvas').getBoundingClientRect())]")


def log(text):
    print(text, flush=True)


class CompressingHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder, gzip-compressed for a browser that accepts it."""
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})
    packed = {}

    def do_GET(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        key = (path, os.path.getmtime(path))
        if key not in self.packed:
            self.packed[key] = gzip.compress(open(path, "rb").read(), 6)
        body = self.packed[key]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server:
    """The build folder on a port that stays the same when it is stopped and started."""
    def __init__(self, folder, port=0):
        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.folder = folder
        self.httpd = socketserver.ThreadingTCPServer(
            ("127.0.0.1", port), lambda *a: CompressingHandler(*a, directory=folder))
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def title_items(data):
    """The title menu's items as (left, top, width, height) in game pixels, as the title lays them out."""
    sizes = [Image.open(os.path.join(data, "images", "title", name + ".png")).size for name in TITLE_ITEMS]
    box_w = max(w for w, _ in sizes) + 4
    box_h = sum(h for _, h in sizes)
    del box_w
    y = (640 - box_h) // 2 + 2
    items = []
    for w, h in sizes:
        items.append(((640 - w) // 2, y, w, h))
        y += h
    return dict(zip(TITLE_ITEMS, items))


def opaque_at(path, to_16_bit, left=None, top=None, every=1):
    """A picture's opaque pixels where the game draws it (centred unless told)."""
    image = to_16_bit(Image.open(path))
    w, h = image.size
    left = (640 - w) // 2 if left is None else left
    top = (480 - h) // 2 if top is None else top
    pixels = [((left + x, top + y), image.getpixel((x, y))) for y in range(h) for x in range(w)
              if image.getpixel((x, y)) != (248, 252, 248)]
    return pixels[::every]


def paused_mask(data, to_16_bit):
    """The pause picture's opaque pixels, where the game draws it (centred)."""
    return opaque_at(os.path.join(data, "images", "game", "paused.png"), to_16_bit)


class Phone:
    """The page in one device's emulation, driven by touch."""
    def __init__(self, browser, page, data):
        self.browser = browser
        self.page = page
        self.items = title_items(data)
        slot = Image.open(os.path.join(data, "images", "options", "0percent.png")).size
        self.meter = (9 * slot[0], slot[1])   # a volume meter's nine slots
        self.ok = Image.open(os.path.join(data, "images", "options", "ok.png")).size
        self.mask = None
        self.lit_masks = {}   # each title item's lit picture where the title draws it

    def emulate(self, width, height, scale=3):
        self.browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=scale, mobile=True)
        self.browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.size = (width, height)

    def rect(self, selector):
        return self.browser.evaluate("(function (r) { return [r.left, r.top, r.width, r.height]; })"
                                     "(document.querySelector(%r).getBoundingClientRect())" % selector)

    def finger(self, gx, gy):
        """CSS pixel of game pixel (gx, gy), at its middle."""
        left, top, width, height = self.rect("#canvas")
        return left + (gx + 0.5) * width / 640, top + (gy + 0.5) * height / 480

    def tap_game(self, gx, gy):
        self.browser.tap(*self.finger(gx, gy))

    def reach(self):
        """Game pixels that a finger's 44 CSS px span at the picture's size (as the page tells the game)."""
        return math.ceil(FINGER_CSS_PX / (self.rect("#canvas")[2] / 640) - 1e-6)

    def lit(self, name):
        """1 when the title stands with item name lit."""
        image = self.page.canvas()
        return bool(image) and all(image.getpixel(p) == c for p, c in self.lit_masks[name])

    def tap_item(self, name, spot=None):
        """Chooses a title item by touch (at its middle, or at game pixel spot): where the
        items are smaller than a finger, a first tap lights it and must stay on the title."""
        left, top, w, h = self.items[name]
        spot = spot or (left + w // 2, top + h // 2)
        if h < self.reach() and not self.lit(name):
            self.light_item(name, spot)
        self.tap_game(*spot)

    def light_item(self, name, spot):
        """One tap at spot: the title must light item name and stay."""
        self.tap_game(*spot)
        wait_until(lambda: self.lit(name), "a tap at %s lighting %s" % (spot, name), 5)
        self.browser.settle()
        if not self.lit(name):
            raise Failure("a tap at %s on %s chose it: a first tap must only light it" % (spot, name))

    def title_bands(self):
        """Where the title items are smaller than a finger: a tap anywhere in an item's
        band, edges and middle, lights that item and chooses nothing."""
        if self.items["one-player"][3] >= self.reach():
            raise Failure("the title items are not smaller than a finger here")
        box_w = max(w for _, _, w, _ in self.items.values()) + 4
        box_left = (640 - box_w) // 2
        taps = 0
        for i, name in enumerate(TITLE_ITEMS):
            neighbour = TITLE_ITEMS[i + 1 if i + 1 < len(TITLE_ITEMS) else i - 1]
            _, top, _, h = self.items[name]
            # Two game pixels in from the edges: a CSS pixel here spans nearly two.
            for spot in ((box_left + 2, top + 2), (320, top + h // 2), (box_left + box_w - 3, top + h - 3)):
                # Another item lit first, one not lit already (a tap on the lit one chooses it).
                other = neighbour if not self.lit(neighbour) else TITLE_ITEMS[0 if i > 1 else 2]
                n_left, n_top, n_w, n_h = self.items[other]
                self.light_item(other, (n_left + n_w // 2, n_top + n_h // 2))
                self.light_item(name, spot)
                taps += 2
        return taps

    def press(self, *labels):
        """Taps the touch controls whose text begins with each label in turn."""
        for label in labels:
            x, y = self.browser.evaluate(
                "(function () { var b = Array.from(document.querySelectorAll('#touch button, #page-buttons button'))"
                ".find(function (b) { return b.textContent.indexOf(%r) === 0; });"
                "var r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"
                % label)
            self.browser.tap(x, y)

    def check_layout(self, name, least_width=0.0):
        """The picture and the touch controls inside the viewport, nothing to scroll,
        once the page has laid itself out again for the new size."""
        try:
            wait_until(lambda: not self.layout_problems(least_width), name + ": the page laid out", 5)
        except Failure:
            pass
        problems = self.layout_problems(least_width)
        if problems:
            raise Failure("%s: %s" % (name, "; ".join(problems)))
        left, top, width, height = self.rect("#canvas")
        log("   %s: picture %.0fx%.0f at %.0f,%.0f; %d controls in view, none under 44 px"
            % (name, width, height, left, top, self.controls_in_view))

    def layout_problems(self, least_width):
        view_w, view_h = self.size
        left, top, width, height = self.rect("#canvas")
        facts = self.browser.evaluate(
            "[document.documentElement.scrollWidth, document.documentElement.scrollHeight, scrollX, scrollY,"
            " Array.from(document.querySelectorAll('#touch button, #page-buttons button:not([hidden])'))"
            ".map(function (b) { var r = b.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }),"
            " document.getElementById('touch').hidden]")
        scroll_w, _, sx, sy, buttons, touch_hidden = facts
        problems = []
        if abs(width / height - 4 / 3) > 0.01:
            problems.append("aspect %.3f" % (width / height))
        if left < 0 or top < 0 or left + width > view_w + 0.5 or top + height > view_h + 0.5:
            problems.append("picture at %s outside %dx%d" % ((left, top, width, height), view_w, view_h))
        if width < least_width * view_w:
            problems.append("picture %.0f px wide, under %.0f%% of %d" % (width, least_width * 100, view_w))
        if touch_hidden:
            problems.append("no touch controls")
        for b in buttons:
            if b[0] < 0 or b[1] < 0 or b[2] > view_w + 0.5 or b[3] > view_h + 0.5:
                problems.append("a control at %s is out of view" % b)
            if b[3] - b[1] < 44 or b[2] - b[0] < 44:
                problems.append("a control of %.0fx%.0f px" % (b[2] - b[0], b[3] - b[1]))
            if not (b[2] <= left or b[0] >= left + width or b[3] <= top or b[1] >= top + height):
                problems.append("a control at %s covers the picture" % b)
        if scroll_w > view_w or sx or sy:
            problems.append("the page scrolls (width %d, at %d,%d)" % (scroll_w, sx, sy))
        self.controls_in_view = len(buttons)
        return problems

    def meter_taps(self, shot):
        """Taps on a volume meter's halves step it down and up (shown in shot), then back;
        where the items are smaller than a finger, a first tap on a meter that is not lit
        lights it and steps nothing. The taps land at the edges of a hit area a finger
        tall (beyond the drawn meter where that is lower)."""
        volumes = self.volumes()
        meter_w, slot_h = self.meter
        reach = self.reach()
        light_first = reach > self.ok[1]          # OK is the screen's lowest item
        tall = max(reach, slot_h)
        top = 312 + slot_h // 2 - tall // 2 + 2
        bottom = top + tall - 5
        taps = ((640 - meter_w // 4, top, (0, 1)),                  # music: the right half
                (220 + meter_w // 4, bottom, (-1, 1)),              # effects: the left half
                (640 - meter_w + meter_w // 4, bottom, (-1, 0)),    # music: the left half
                (220 + meter_w - meter_w // 4, top, (0, 0)))        # effects: the right half
        for gx, gy, wanted in taps:
            before = self.volumes()
            if light_first:
                self.tap_game(gx, gy)
                self.browser.settle()
                if self.volumes() != before:
                    raise Failure("a first tap on a meter stepped it: %s -> %s" % (before, self.volumes()))
            self.tap_game(gx, gy)
            self.browser.settle()
            changed = self.volumes()
            if changed != (volumes[0] + wanted[0], volumes[1] + wanted[1]):
                raise Failure("a tap at game %d,%d made the volumes %s, not %s" % (
                    gx, gy, changed, (volumes[0] + wanted[0], volumes[1] + wanted[1])))
            if wanted == (-1, 1):
                self.page.shot(shot)
        log("   effects %d -> %d, music %d -> %d by taps on the meters, and back (hit areas %d game px tall%s)"
            % (volumes[0], volumes[0] - 1, volumes[1], volumes[1] + 1, tall,
               ", a first tap lights" if light_first else ""))

    def ok_tap(self):
        """Leaves the options screen by touch at the top edge of OK's hit area, a
        finger tall above the bottom of the picture."""
        reach = self.reach()
        gy = 480 - max(reach, self.ok[1]) + 2
        if reach > self.ok[1]:
            self.tap_game(320, gy)
            self.browser.settle()
        self.tap_game(320, gy)

    def swipes(self, name):
        """Swipes up and down from every margin and from the panel, a double tap and a
        pinch there: the page neither scrolls nor zooms and the picture stays put."""
        browser = self.browser
        view_w, view_h = self.size
        before = browser.evaluate(PAGE_PLACE)
        note = self.rect("#note")
        middle = before[-1][1] + before[-1][3] / 2

        def clear(x, y):
            """No control within 24 CSS px of (x, y) (a tap by a button is taken as a tap
            on it) and not on the picture."""
            return self.browser.evaluate(
                "(function () { for (var dx = -24; dx <= 24; dx += 8) for (var dy = -24; dy <= 24; dy += 8) {"
                " var e = document.elementFromPoint(%f + dx, %f + dy);"
                " if (e && (e.tagName === 'BUTTON' || e.parentNode.tagName === 'BUTTON' ||"
                " (!dx && !dy && e.id === 'canvas'))) return false; } return true; })()" % (x, y))

        def along_edge(x):
            """A clear point at x, as near the picture's middle height as there is one."""
            for y in sorted(range(2, view_h - 1, 6), key=lambda y: abs(y - middle)):
                if clear(x, y):
                    return x, y
            raise Failure("%s: no clear point along x %d" % (name, x))
        starts = {"left margin": along_edge(2), "right margin": along_edge(view_w - 2),
                  "top margin": (view_w / 2, 2), "bottom margin": (view_w / 2, view_h - 2),
                  "panel": (note[0] + note[2] / 2, note[1] + note[3] - 4)}

        def check(where, what):
            after = browser.evaluate(PAGE_PLACE)
            if after != before:
                raise Failure("%s: after %s from the %s the page stands at %s, not %s"
                              % (name, what, where, after, before))
        for where, (x, y) in starts.items():
            if not clear(x, y):
                raise Failure("%s: the swipe from the %s would start on or by a control" % (name, where))
            for direction in (-1, 1):
                browser.touches("touchStart", {1: (x, y)})
                for step in range(1, 11):
                    browser.touches("touchMove", {1: (x, min(view_h - 1, max(1, y + direction * 40 * step)))})
                browser.touches("touchEnd", {})
            browser.settle()
            check(where, "swipes")
            browser.touches("touchStart", {1: (x, y)})
            browser.touches("touchEnd", {})
            browser.touches("touchStart", {1: (x, y)})
            browser.touches("touchEnd", {})
            browser.settle()
            check(where, "a double tap")
            spread = lambda d: {1: (max(1, x - d), y), 2: (min(view_w - 1, x + d), y)}   # noqa: E731
            browser.touches("touchStart", {1: spread(10)[1]})
            browser.touches("touchStart", spread(10))
            for d in range(20, 200, 20):
                browser.touches("touchMove", spread(d))
            browser.touches("touchEnd", {})
            browser.settle()
            check(where, "a pinch")
        log("   %s: swipes up and down, a double tap and a pinch from %s: scroll 0, zoom 1, the picture put"
            % (name, ", ".join(starts)))

    def volumes(self):
        """Effects and music volume, as the game writes them when the page closes."""
        self.browser.evaluate("Module._web_page_closing(); true")
        text = self.browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
        values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line and line[0] != "#")
        return int(values["effects"]), int(values["music"])

    def paused(self):
        """1 when the pause picture stands on the canvas."""
        image = self.page.canvas()
        same = sum(1 for place, colour in self.mask if image.getpixel(place) == colour)
        return same >= 0.99 * len(self.mask)

    def wait_paused(self, wanted, what, seconds=5):
        wait_until(lambda: self.paused() == wanted,
                   "%s: the pause screen %s" % (what, "coming" if wanted else "going"), seconds)

    def buckets(self):
        return self.browser.evaluate("fizzwickProbe()")[1]

    def pointer_lands(self, what):
        """A finger put down at known game pixels reaches the game there (within 2)."""
        worst = 0
        for gx, gy in ((37, 61), (320, 240), (601, 447)):
            self.browser.evaluate("Module.pointerSeen = null; true")
            x, y = self.finger(gx, gy)
            self.browser.touch("touchStart", x, y)
            try:
                seen = wait_until(lambda: self.browser.evaluate("Module.pointerSeen"), "a touch", 5)
            except Failure:
                raise Failure("%s: a touch reached no game pixel" % what)
            # Drawn away before it is lifted: no tap, so no menu item is chosen.
            self.browser.touch("touchMove", *self.finger(2, 2))
            self.browser.touch("touchEnd")
            worst = max(worst, abs(seen[0] - gx), abs(seen[1] - gy))
        if worst > 2:
            raise Failure("%s: a touch landed %d game pixels from the finger" % (what, worst))
        return worst


def play_by_touch(phone, seconds=60):
    """Fires with a tap and follows the lowest bomb with a finger until a catch."""
    page, browser = phone.page, phone.browser
    browser.evaluate(page.probe)
    browser.evaluate("fizzwickProbe()")
    phone.tap_game(320, 300)                 # fire: the wave starts
    x, y = phone.finger(320, 420)
    browser.touch("touchStart", x, y)

    def step():
        changed, buckets, target = browser.evaluate("fizzwickProbe()")
        if changed:
            return True
        if target is not None:
            browser.touch("touchMove", *phone.finger(int(target), 420))
        return False
    try:
        wait_until(step, "a bomb caught by touch", seconds, every=0.05)
    finally:
        browser.touch("touchEnd")


def control_spot(browser, label):
    """The middle of the touch control whose text begins with label, in CSS px."""
    return browser.evaluate(
        "(function () { var b = Array.from(document.querySelectorAll('#touch button, #page-buttons button'))"
        ".find(function (b) { return b.textContent.indexOf(%r) === 0; });"
        "var r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()" % label)


def held_finger(phone, goal=560):
    """In a game waiting for its wave: a finger put on the picture while paused and
    held through the resume (Pause tapped by a second finger) steers the stack from
    the first frame after the resume; it arrives within ceil(distance / 24) + 1
    frames. Then a second finger's tap far away fires without moving the steering."""
    browser, page = phone.browser, phone.page
    browser.evaluate(page.probe)
    pause = control_spot(browser, "Pause")
    browser.touches("touchStart", {2: pause})
    browser.touches("touchEnd", {})
    phone.wait_paused(True, "Pause tapped")
    stack = phone.buckets()
    start = (stack[0] + stack[1]) / 2
    held = {1: phone.finger(goal, 420)}
    browser.touches("touchStart", held)              # down while paused: the pause ignores it
    browser.settle()
    browser.evaluate(STACK_HOOK)
    browser.touches("touchStart", {**held, 2: pause})
    browser.touches("touchEnd", {2: pause})          # resumed by a second finger, the first held
    phone.wait_paused(False, "Pause tapped with a finger held")
    frames = math.ceil(abs(goal - start) / STACK_STEP) + 1
    wait_until(lambda: browser.evaluate("Module.stackSeen.length") >= frames + 3, "frames after the resume", 5)
    seen = browser.evaluate("Module.stackSeen")
    toward = 1 if goal > start else -1
    if seen[0] is None or (seen[0] - start) * toward < STACK_STEP / 2:
        raise Failure("held finger at %d: the stack at %s in the first frames after the resume (from %s)"
                      % (goal, seen[:frames + 3], start))
    arrived = next((i + 1 for i, x in enumerate(seen) if x is not None and abs(x - goal) <= STACK_STEP / 2), None)
    if arrived is None or arrived > frames:
        raise Failure("held finger at %d: the stack took %s frames from %s, more than %d (%s)"
                      % (goal, arrived, start, frames, seen[:frames + 3]))
    log("   a finger held through pause and resume: the stack from %.0f toward %d at once, there in %d frames"
        " (at most %d)" % (start, goal, arrived, frames))

    browser.evaluate("fizzwickProbe()")
    other = {2: phone.finger(100, 250)}
    browser.touches("touchStart", {**held, **other})
    browser.touches("touchEnd", other)               # a second finger's tap, the first held
    try:
        wait_until(lambda: browser.evaluate("fizzwickProbe()")[2] is not None, "bombs after the second finger", 5)
    except Failure:
        raise Failure("a second finger's tap did not fire while the first steered")
    browser.settle(10)
    stack = phone.buckets()
    seen = browser.evaluate("Module.pointerSeen")
    browser.touches("touchEnd", {})
    middle = (stack[0] + stack[1]) / 2
    if abs(middle - goal) > STACK_STEP / 2 or abs(seen[0] - goal) > 2:
        raise Failure("a second finger's tap moved the steering: the stack at %.0f, the pointer at %s, "
                      "the first finger at %d" % (middle, seen, goal))
    browser.evaluate("Module.onGameFrame = null; true")
    log("   a second finger's tap fired while the first steered; the stack stayed at %.0f" % middle)


def pad_only(phone, page, pad_seen, pad_tap, refs):
    """After a reload, nothing but the pad (no tap, click or key): the page says how
    sound starts, the audio stays suspended, and a missed bomb's explosion ends
    within 3 s with the game going on; the high score screen's lettering ends
    within the time it takes with sound. Returns the figures."""
    browser = phone.browser
    browser.reload()
    page.wait_for([refs["title"]], "title for the pad alone")
    pad_seen("testPad.connected = true")
    pad_tap("down")
    pad_tap("up")
    note, state = browser.evaluate("[document.getElementById('note').textContent, Module.audioContext.state]")
    if state != "suspended" or "a tap, a click or a key" not in note:
        raise Failure("a pad alone: the audio is %r and the page says %r" % (state, note))
    pad_tap("a")
    page.wait_for(refs["game"], "a game started with the pad alone", seconds=10)
    browser.evaluate(page.probe)
    browser.evaluate(STACK_HOOK)
    pad_tap("a")                                      # fire; the stack stays at the left

    def went_on():
        times = browser.evaluate("Module.frameTimes")
        gaps = [b - a for a, b in zip(times, times[1:])]
        longest = max(gaps or [0])
        return longest > 800 and len(times) - 1 - gaps.index(longest) >= 20 and longest
    try:
        longest = wait_until(went_on, "a missed bomb's explosion and play going on", 40, every=0.2)
    except Failure:
        times = browser.evaluate("Module.frameTimes")
        raise Failure("a pad alone: %d frames, then none for %.1f s (audio %s)" % (
            len(times), (browser.evaluate("performance.now()") - times[-1]) / 1000 if times else -1,
            browser.evaluate("Module.audioContext.state")))
    if longest >= 3000:
        raise Failure("a pad alone: the explosion held the game %.1f s" % (longest / 1000))
    browser.evaluate("fizzwickProbe()")
    pad_tap("a")                                      # the next wave
    wait_until(lambda: browser.evaluate("fizzwickProbe()")[2] is not None, "bombs again after the miss", 5)
    browser.evaluate("Module.onGameFrame = null; true")
    if browser.evaluate("Module.audioContext.state") != "suspended":
        raise Failure("a pad alone started the sound: the test no longer shows the suspended audio")
    pad_tap("b")
    page.wait_for([refs["title"]], "title after the pad's game")
    figures = {"explosion": longest / 1000}

    def lettering(what):
        """Seconds from choosing HIGH SCORE until the screen stays still for 1.5 s."""
        for _ in range(4):
            pad_tap("down")
        started = time.time()
        pad_tap("a")
        last = [None, time.time()]

        def still():
            image = page.canvas()
            if last[0] is None or image.tobytes() != last[0]:
                last[0], last[1] = image.tobytes(), time.time()
            return time.time() - last[1] >= 1.5
        wait_until(still, "the lettering ending " + what, 30, every=0.1)
        page.shot("highscore-" + what.replace(" ", "-"))
        pad_tap("b")
        page.wait_for([refs["title"]], "title after the high score " + what)
        return last[1] - started
    figures["lettering suspended"] = lettering("with the audio suspended")
    phone.tap_game(5, 5)                               # the sound on, nothing else
    wait_until(lambda: browser.evaluate("Module.audioContext.state") == "running", "the sound after a tap", 5)
    figures["lettering"] = lettering("with sound")
    if figures["lettering suspended"] > figures["lettering"] + 1.0:
        raise Failure("a pad alone: the lettering took %.1f s, %.1f s with sound"
                      % (figures["lettering suspended"], figures["lettering"]))
    log("   a pad alone: the sound's note shown, the audio suspended; a missed bomb held the game %.2f s and"
        " play went on; the lettering %.1f s (%.1f s with sound)"
        % (figures["explosion"], figures["lettering suspended"], figures["lettering"]))
    return figures


def sign_by_touch(phone, labels, wanted, shot, name_entry):
    """Leaves a game with a new best score and signs it with the touch controls."""
    browser, page = phone.browser, phone.page
    phone.press("Back")                               # a new best score: the name entry
    page.wait_shows(name_entry, "the name entry after Back")
    phone.press(*labels)
    browser.settle()
    synced = browser.evaluate("Module.savesSynced")
    page.shot(shot)
    phone.press("Pause")                              # done
    wait_until(lambda: browser.evaluate("Module.savesSynced") > synced, "the name signed by touch saved")
    record = browser.evaluate("Array.from(FS.readFile('highscore.dat'))")
    name = bytes(record[:16]).split(b"\0")[0].decode()
    if name != wanted:
        raise Failure("the name signed by touch is %r, not %r" % (name, wanted))
    log("   %s signed by touch" % name)


def first_visit(browser, page, url, origin, title, download, latency, what):
    """Seconds from navigating with nothing cached to the lit title, on an emulated link."""
    browser.send("Storage.clearDataForOrigin", origin=origin, storageTypes="all")
    browser.send("Network.clearBrowserCache")
    browser.send("Network.setCacheDisabled", cacheDisabled=True)    # the page's memory cache too
    browser.send("Network.emulateNetworkConditions", offline=False, latency=latency,
                 downloadThroughput=download / 8, uploadThroughput=download / 8)
    browser.send("Page.navigate", url="about:blank")
    started = time.time()
    browser.send("Page.navigate", url=url)
    page.wait_for([title], "title on " + what, seconds=60)
    seconds = time.time() - started
    browser.send("Network.emulateNetworkConditions", offline=False, latency=0,
                 downloadThroughput=-1, uploadThroughput=-1)
    browser.send("Network.setCacheDisabled", cacheDisabled=False)
    return seconds


def run(web, data, out, refs, make_page, to_16_bit, probe):
    """The device part; refs holds the desktop's title, game start phases and options screen."""
    title, game_start, options = refs["title"], refs["game"], refs["options"]
    server = Server(web)
    origin = "http://127.0.0.1:%d" % server.port
    url = origin + "/index.html"
    browser = Browser(log=open(os.path.join(out, "chromium-devices.log"), "w"), flags=PHONE_FLAGS)
    page = make_page(browser, url, out)
    page.probe = probe
    phone = Phone(browser, page, data)
    phone.mask = paused_mask(data, to_16_bit)
    for name, (left, top, _, _) in phone.items.items():
        phone.lit_masks[name] = opaque_at(os.path.join(data, "images", "title", name + ".png"), to_16_bit,
                                          left, top, every=3)
    figures = {}
    try:
        browser.send("Network.enable")
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=TEST_PAD)
        phone.emulate(390, 844)

        log("== first visits on slow links, the server compressing")
        figures["slow"] = first_visit(browser, page, url, origin, title, 1.6e6, 560, "1.6 Mbit/s")
        figures["fast"] = first_visit(browser, page, url, origin, title, 9e6, 40, "9 Mbit/s")
        log("   the title after %.2f s at 1.6 Mbit/s with 560 ms round trips, %.2f s at 9 Mbit/s"
            % (figures["slow"], figures["fast"]))

        log("== phone, portrait 390x844")
        browser.reload()
        page.wait_for([title], "portrait title")
        phone.check_layout("portrait", least_width=0.95)
        note = browser.evaluate("document.getElementById('note').textContent")
        state = browser.evaluate("Module.audioContext.state")
        if state != "suspended" or "tap" not in note:
            raise Failure("before a tap the audio output is %r and the page says %r" % (state, note))
        page.shot("phone-portrait-title")
        phone.press("Controls")
        wait_until(lambda: browser.evaluate("!document.getElementById('side').hidden"), "the controls' table", 5)
        page.shot("phone-portrait-controls")
        browser.tap(*browser.evaluate("(function (r) { return [r.left + r.width / 2, r.top + r.height / 2]; })"
                                      "(document.getElementById('side-close').getBoundingClientRect())"))
        wait_until(lambda: browser.evaluate("document.getElementById('side').hidden"), "the table put away", 5)
        log("   the controls' table behind the Controls button, and back")
        figures["portrait"] = phone.pointer_lands("portrait")
        state = browser.evaluate("Module.audioContext.state")
        if state != "running":
            raise Failure("the audio output is %r after the first tap on the canvas" % state)
        log("   sound on after the first tap; taps land within %d game pixels" % figures["portrait"])

        # A best score of 0 on file, so that one catch is a new best score.
        browser.evaluate(refs["seed_score"])
        browser.reload()
        page.wait_for([title], "portrait title after seeding the score")
        phone.tap_game(5, 5)                              # sound on, nothing else
        phone.tap_item("one-player")
        page.wait_for(game_start, "a game started by a tap", seconds=10)
        browser.evaluate(page.probe)
        page.shot("phone-portrait-game")
        for gx in (150, 470):
            x, y = phone.finger(320, 420)
            browser.touch("touchStart", x, y)
            for step in range(1, 9):
                browser.touch("touchMove", *phone.finger(320 + (gx - 320) * step // 8, 420))
            try:
                wait_until(lambda: (lambda b: b and abs((b[0] + b[1]) / 2 - gx) <= 12)(phone.buckets()),
                           "the stack under the finger", 5)
            except Failure:
                raise Failure("a drag to x %d left the stack at %s" % (gx, phone.buckets()))
            browser.touch("touchEnd")
        # Thirty frames after a fire its first bomb is well below the bomber.
        browser.settle(30)
        if browser.evaluate("fizzwickProbe()")[2] is not None:
            raise Failure("a drag fired: bombs fall")
        log("   a drag moves the stack under the finger and fires nothing")
        phone.swipes("portrait")

        phone.press("Pause")
        phone.wait_paused(True, "Pause tapped")
        page.shot("phone-portrait-pause")
        phone.press("Pause")
        phone.wait_paused(False, "Pause tapped again")

        play_by_touch(phone)
        log("   fired by a tap, a bomb caught by a dragging finger")
        # C, B, B, then one B deleted
        sign_by_touch(phone, ("\u25b6", "\u25b6", "Add", "\u25c0", "Add", "Add", "Delete"), "CB",
                      "phone-portrait-name", refs["name_entry"])
        page.wait_for([title], "title after the name entry by touch")
        # The game played by touch is the best game now: it verifies on the desktop
        # with the score it signed.
        record = bytes(browser.evaluate("Array.from(FS.readFile('highscore.dat'))"))
        best = int.from_bytes(record[16:20], "little", signed=True)
        line = refs["verify_on_desktop"](browser, "best-game.fwr", "phone-touch-game.fwr")
        if not line.startswith("score %d " % best):
            raise Failure("the touch game verifies on the desktop as %r, its best score is %d" % (line, best))
        log("   the game played by touch verifies on the desktop: %s" % line)

        phone.tap_item("options")
        page.wait_for([options], "options by a tap in portrait")
        phone.meter_taps("phone-portrait-options")
        phone.ok_tap()
        page.wait_for([title], "title after OK tapped")

        log("== phone, landscape 844x390")
        phone.emulate(844, 390)
        phone.check_layout("landscape")
        page.shot("phone-landscape-title")
        figures["landscape"] = phone.pointer_lands("landscape")
        phone.tap_item("options")
        page.wait_for([options], "options by a tap in landscape")
        phone.meter_taps("phone-landscape-options")
        phone.press("Back")
        page.wait_for([title], "title after options in landscape")
        phone.tap_item("one-player")
        page.wait_for(game_start, "a game started by a tap in landscape", seconds=10)
        page.shot("phone-landscape-game")
        phone.swipes("landscape")

        log("== the hidden tab pauses the game and its sound")
        other = browser.send("Target.createTarget", url="about:blank")["targetId"]
        state = "[document.visibilityState, Module.audioContext.state]"
        try:
            wait_until(lambda: browser.evaluate(state) == ["hidden", "suspended"], "the tab hidden", 5)
        except Failure:
            raise Failure("with another tab in front the page is %s, its audio %s" % tuple(browser.evaluate(state)))
        phone.wait_paused(True, "the tab hidden")
        browser.send("Target.closeTarget", targetId=other)
        try:
            wait_until(lambda: browser.evaluate("Module.audioContext.state") == "running", "the tab back", 5)
        except Failure:
            raise Failure("the audio output is %r when the tab is back" % browser.evaluate("Module.audioContext.state"))
        browser.settle()
        phone.wait_paused(True, "the tab back in front")     # the player resumes, not the page
        page.shot("phone-landscape-pause")
        log("   hidden: paused, sound suspended; back: sound on, still paused")
        phone.press("Back")                                   # leave the game: no score
        page.wait_for([title], "title after leaving a game by touch")
        # A best score of 0 on file; a bomb caught with the keys, the name signed by touch.
        browser.evaluate(refs["seed_score"])
        browser.reload()
        page.wait_for([title], "landscape title after seeding the score")
        phone.tap_game(5, 5)
        phone.tap_item("one-player")
        page.wait_for(game_start, "a second game in landscape", seconds=10)
        refs["catch"](page)
        sign_by_touch(phone, ("\u25b6", "Add", "\u25b6", "Add"), "BC", "phone-landscape-name",
                      refs["name_entry"])
        page.wait_for([title], "title after the name entry in landscape")

        log("== tablet 1024x768")
        phone.emulate(1024, 768, scale=2)
        phone.check_layout("tablet")
        page.shot("tablet-title")

        log("== big tablet 1366x1024 at a device pixel ratio of 2")
        phone.emulate(1366, 1024, scale=2)
        try:
            wait_until(lambda: phone.rect("#canvas")[2] == 960, "the big tablet's picture", 5)
        except Failure:
            pass
        phone.check_layout("big tablet")
        size, smooth = browser.evaluate("[(function (r) { return [r.width, r.height]; })(document.getElementById("
                                        "'canvas').getBoundingClientRect()), document.getElementById('stage')"
                                        ".classList.contains('smooth')]")
        if size != [960, 720] or smooth:
            raise Failure("big tablet: the picture is %s CSS px%s, not 960x720 sharp"
                          % (size, " smoothed" if smooth else ""))
        page.shot("big-tablet-title")
        phone.tap_item("one-player")                  # items a finger tall: one tap
        page.wait_for(game_start, "a game started by one tap on the big tablet", seconds=10)
        page.shot("big-tablet-game")
        phone.press("Back")
        page.wait_for([title], "title after the big tablet's game")
        log("   960x720 CSS px, three device pixels a game pixel; one tap chooses")

        log("== small phone 360x640")
        phone.emulate(360, 640)
        phone.check_layout("small phone", least_width=0.95)
        taps = phone.title_bands()
        log("   %d taps at the edges and middles of the title items' bands: each lit its own item, none chose"
            % taps)
        phone.tap_item("one-player")
        page.wait_for(game_start, "a game started by two taps on the small phone", seconds=10)
        phone.swipes("small phone")
        held_finger(phone)
        phone.press("Back")
        page.wait_for([title], "title after the small phone's game")

        log("== a standard pad, plugged in while the page runs")
        phone.emulate(390, 844)

        def pad_seen(change):
            """Makes the change to the pad and waits until the page has read the pad since."""
            looks = browser.evaluate(change + "; testPad.looks")
            wait_until(lambda: browser.evaluate("testPad.looks") >= looks + 2, "the page reading the pad", 5)

        def pad_tap(button):
            for down in ("true", "false"):
                pad_seen("testPad.buttons[%d].pressed = %s; testPad.buttons[%d].value = %d"
                         % (PAD[button], down, PAD[button], 1 if down == "true" else 0))

        pad_seen("testPad.connected = true")
        for _ in range(3):
            pad_tap("down")                      # one step each: the fourth item, options
        pad_tap("a")
        page.wait_for([options], "options chosen with the pad")
        pad_tap("b")
        page.wait_for([title], "title after B on the pad")
        pad_tap("a")                             # the title keeps one player lit: a game
        page.wait_for(game_start, "a game started with the pad", seconds=10)
        browser.evaluate(page.probe)
        start = phone.buckets()
        browser.evaluate("testPad.axes[0] = 1; true")       # the stack starts at the left
        try:
            moved = wait_until(lambda: (lambda b: b and b[0] > start[0] and b)(phone.buckets()),
                               "the stack moved by the stick", 5)
        except Failure:
            raise Failure("the pad's stick left the stack at %s" % phone.buckets())
        pad_seen("testPad.connected = false")               # pulled out with the stick held
        browser.settle()
        stopped = phone.buckets()
        browser.settle(13)
        if phone.buckets() != stopped:
            raise Failure("the pad's stick moved the stack %s -> %s, then %s -> %s once it was gone"
                          % (start, moved, stopped, phone.buckets()))
        pad_seen("testPad.axes[0] = 0; testPad.connected = true")
        pad_tap("start")
        phone.wait_paused(True, "Start on the pad")
        pad_tap("b")
        page.wait_for([title], "title after leaving with the pad")
        log("   steps once a press, the stick steers, a pad pulled out lets go")
        figures.update(pad_only(phone, page, pad_seen, pad_tap, refs))

        log("== mute")
        output = lambda: browser.evaluate("Module.outputLevel()")   # noqa: E731
        phone.tap_game(5, 5)
        phone.press("Mute")
        options_before = browser.evaluate("FS.readFile('fizzwick.dat', {encoding: 'utf8'})")
        try:
            wait_until(lambda: max(during(0.2, output)) == 0.0, "the page silent", 5)
        except Failure:
            pass
        peak = max(during(0.5, output))
        music = max(during(0.5, lambda: browser.evaluate("Module.musicLevel()")))
        if peak != 0.0 or music < 0.01:
            raise Failure("muted, the page's output peaks at %.4f (the music at %.4f)" % (peak, music))
        browser.reload()
        page.wait_for([title], "title after reloading muted")
        phone.tap_game(5, 5)
        kept = browser.evaluate("[Module.muted(), document.getElementById('mute').textContent,"
                                " FS.readFile('fizzwick.dat', {encoding: 'utf8'})]")
        if not kept[0] or kept[2] != options_before:
            raise Failure("mute over a reload: %r (the options file %s)"
                          % (kept[:2], "unchanged" if kept[2] == options_before else "changed"))
        phone.press(kept[1])
        try:
            wait_until(lambda: output() >= 0.01, "sound leaving the page", 5)
        except Failure:
            raise Failure("unmuted, nothing leaves the page (peak %.4f)" % max(during(0.5, output)))
        log("   muted: nothing leaves the page, the volumes stay; kept over a reload")

        log("== full screen")
        phone.press("Full screen")
        try:
            wait_until(lambda: browser.evaluate("!!document.fullscreenElement && document.getElementById("
                                                "'fullscreen').textContent === 'Leave full screen'"),
                       "full screen", 5)
        except Failure:
            raise Failure("the Full screen button did not go full screen")
        phone.press("Leave full screen")
        wait_until(lambda: browser.evaluate("!document.fullscreenElement"), "leaving full screen", 5)

        log("== installable, and offline with the server stopped")
        errors = browser.send("Page.getInstallabilityErrors")["installabilityErrors"]
        manifest = browser.send("Page.getAppManifest")
        if errors or manifest.get("errors"):
            raise Failure("not installable: %s %s" % (errors, manifest.get("errors")))
        try:
            wait_until(lambda: browser.evaluate("!!navigator.serviceWorker.controller"), "a service worker", 20)
        except Failure:
            raise Failure("no service worker controls the page")
        server.stop()
        # Nothing in the browser's own cache either: what loads comes from the service worker.
        browser.send("Network.clearBrowserCache")
        browser.reload()
        page.wait_for([title], "title with the server stopped")
        phone.tap_item("one-player")
        page.wait_for(game_start, "a game with the server stopped", seconds=10)
        page.shot("phone-portrait-offline-game")
        log("   installable; with the server stopped the page loads and a game starts")
    except Failure:
        page.shot("failure-devices")
        import sys
        print("--- page console:\n" + "\n".join(browser.console()[-40:]), file=sys.stderr)
        raise
    finally:
        browser.close()
        try:
            server.stop()
        except Exception:
            pass
    return figures
