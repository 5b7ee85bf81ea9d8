#!/usr/bin/python3
"""Plays the browser build in headless Chromium through the DevTools protocol, on a phone-sized
touch screen: first launch, Level1's proof as touch events to the finish, the save across a reload,
a reload mid-level and a second tab; then frame rate and start-up figures. Exits non-zero on failure.

    web/browser_test.py --site build-web/site --data data --out build-web/test [--native build/app/springline]

Frames are stepped by the test (the page's lockstep mode, 1/60 s each, as headless runs), so the ride
is the same ride as on the desktop; touches go through the browser's own touch events.
"""
import argparse
import base64
import json
import os
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve  # noqa: E402

WIDTH, HEIGHT = 844, 390
DT = struct.unpack("f", struct.pack("f", 1 / 60))[0]
failures = []


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Tab:
    """One page target, driven over its DevTools websocket."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=120)
        self.next_id = 0
        self.console = []
        self.down = {}
        self.step_ms = []  # the page's time for each stepped frame
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  width=WIDTH, height=HEIGHT, deviceScaleFactor=2, mobile=True,
                  screenOrientation={"type": "landscapePrimary", "angle": 90})
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", "")) for a in msg["params"]["args"]))
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def js(self, expression, awaitPromise=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=awaitPromise)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression[:60]}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def open(self, url, timeout=60):
        """Navigates and waits for the game's first frame to be possible; returns seconds taken."""
        start = time.monotonic()
        self.call("Page.navigate", url=url)
        while time.monotonic() - start < timeout:
            try:
                if self.js("!!window.springlineReady"):
                    return time.monotonic() - start
            except RuntimeError:
                pass  # the page is between documents
            time.sleep(0.02)
        raise RuntimeError(f"{url} did not start within {timeout} s; console: {self.console[-5:]}")

    def open_plain(self, url):
        """Navigates and waits for the document only."""
        self.call("Page.navigate", url=url)
        for _ in range(200):
            if self.js("document.readyState") == "complete":
                return
            time.sleep(0.05)

    def inspect(self, *paths):
        return json.loads(self.js(f"Module.ccall('springline_inspect', 'string', ['string'], [{json.dumps(chr(10).join(paths))}])"))

    def step(self, frames=1, *paths):
        state = json.loads(self.js(
            f"(function(){{var t=performance.now();Module._springline_step({frames});t=performance.now()-t;"
            f"var s=JSON.parse(Module.ccall('springline_inspect', 'string', ['string'], [{json.dumps(chr(10).join(paths))}]));"
            f"s.stepMs=t;return JSON.stringify(s);}})()"))
        self.step_ms.append(state["stepMs"])
        return state

    def touches(self, points):
        """Sets the fingers down: {id: (x, y)} in page pixels; lifts those not named."""
        if any(i not in points for i in self.down):
            still = {i: p for i, p in self.down.items() if i in points}
            self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=self.points(still))
            self.down = still
        if any(i not in self.down for i in points):
            self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=self.points(points))
        elif points != self.down:
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=self.points(points))
        self.down = dict(points)

    @staticmethod
    def points(fingers):
        return [{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1} for i, (x, y) in fingers.items()]


    def save(self):
        """The page's save file as it is in IndexedDB once written back: key -> value."""
        self.js("new Promise(r => springlineSave.whenFlushed(r))", awaitPromise=True)
        data = self.js("(function(){var b=Module.FS.readFile('/save/save.db'),s='';"
                       "for(var i=0;i<b.length;i+=8192)s+=String.fromCharCode.apply(null,b.subarray(i,i+8192));"
                       "return btoa(s);})()")
        return read_store(base64.b64decode(data))

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"]))
        print(f"     screenshot {path}")


def read_store(blob):
    with tempfile.NamedTemporaryFile(suffix=".db") as f:
        f.write(blob)
        f.flush()
        db = sqlite3.connect(f.name)
        return dict(db.execute("SELECT key, value FROM kv"))


def parse_script(path, offset):
    """Input script lines as (time, state, positions), shifted by `offset` as float seconds."""
    out = []
    for line in open(path):
        line = line.split("#")[0].split()
        if not line:
            continue
        pos = [tuple(int(v) for v in p.split(",")) for p in line[2:]]
        out.append((f32(f32(float(line[0])) + f32(offset)), line[1], pos))
    return out


def contacts(entry):
    """The page touches one script line holds; positions are on the 1280x720 reference screen."""
    _, state, pos = entry
    if state == "-":
        return {}
    fingers = [(1, WIDTH // 4)] if "L" in state else []
    fingers += [(2, WIDTH * 3 // 4)] if "R" in state else []
    out = {}
    for k, (i, x) in enumerate(fingers):
        out[i] = (pos[k][0] * WIDTH / 1280, pos[k][1] * HEIGHT / 720) if k < len(pos) else (x, HEIGHT // 2)
    return out


class Ride:
    """Steps a lockstep page frame by frame, with the clock the engine keeps (a double of float steps)."""

    def __init__(self, tab):
        self.tab, self.clock, self.frames = tab, 0.0, 0

    def step(self, *paths):
        self.clock += DT
        self.frames += 1
        return self.tab.step(1, *paths)

    def until(self, done, seconds, *paths):
        for _ in range(int(seconds * 60)):
            state = self.step(*paths)
            if done(state):
                return state
        return None

    def play(self, script, done, seconds, *paths):
        """Plays `script` as touches until `done(state)`; returns the state then (None on timeout)."""
        at, current = 0, None
        for _ in range(int(seconds * 60)):
            t = f32(self.clock + DT)  # what the next frame's input reads
            while at + 1 < len(script) and script[at + 1][0] <= t:
                at += 1
            wanted = contacts(script[at]) if script[at][0] <= t else {}
            if wanted != current:
                self.tab.touches(wanted)
                current = wanted
            state = self.step(*paths)
            if done(state):
                self.tab.touches({})
                return state
        return None


def native_finish(binary, data, proof):
    """Level1's proof ridden by the desktop build headless: the finish clock."""
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run([binary, "--headless", "--scene", "Level1", "--input", proof, "--seconds", "45",
                              "--save", os.path.join(d, "save.db"), "--data", data, "--inspect", "LevelManager"],
                             capture_output=True, text=True, check=True).stdout
        return fields(json.loads(out), "LevelManager", "LevelManager")["CurrentTime"]


def fields(state, path, component):
    obj = state["objects"].get(path)
    for c in (obj or {}).get("components", []):
        if c.get("type") == component:
            return c.get("fields", c)
    return None


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p / 100 * len(values)))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--native", help="desktop springline binary, to compare Level1's finish time")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    httpd = serve.server(args.site, 0)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        debug_port = s.getsockname()[1]
    profile = tempfile.mkdtemp(prefix="springline-chromium-")
    browser = subprocess.Popen([args.chromium, "--headless=new", "--no-sandbox", "--use-gl=swiftshader",
                                "--enable-unsafe-swiftshader", "--no-first-run", "--mute-audio",
                                f"--window-size={WIDTH},{HEIGHT}", f"--remote-debugging-port={debug_port}",
                                "--remote-allow-origins=*", f"--user-data-dir={profile}", "about:blank"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        run(args, base, debug_port)
    finally:
        browser.terminate()
        browser.wait(10)
        shutil.rmtree(profile, ignore_errors=True)
        httpd.shutdown()
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


def targets(port):
    for _ in range(100):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json") as r:
                pages = [t for t in json.load(r) if t["type"] == "page"]
                if pages:
                    return pages
        except OSError:
            pass
        time.sleep(0.1)
    raise RuntimeError("Chromium's DevTools did not answer")


def run(args, base, port):
    tab = Tab(targets(port)[0]["webSocketDebuggerUrl"])
    start = tab.open(base + "?lockstep")
    print(f"     page ready {start:.2f} s after navigation (cold)")
    ride = Ride(tab)

    # First launch: the intro, then Level1 on its own.
    state = ride.step()
    check(state["scene"] == "Chapter1Intro", f"a first launch opens Chapter1Intro (got {state['scene']})")
    state = ride.until(lambda s: s["scene"] != "Chapter1Intro", 30)
    check(state is not None and state["scene"] == "Level1", f"Chapter1Intro goes on to Level1 (got {state and state['scene']})")
    offset = state["unscaledTime"]

    # Level1's proof as touches, from the frame the level loaded, to the finish screen.
    script = parse_script(os.path.join(args.data, "proofs", "Level1.txt"), offset)
    frame_ms = []
    mid = {"shot": False}

    def finished(s):
        if not mid["shot"] and s["unscaledTime"] > offset + 8:
            mid["shot"] = True
            tab.screenshot(os.path.join(args.out, "level1-phone.png"))
        # The screen is built hidden with the level: shown means finished.
        screen = s["objects"].get("FinishCanvas")
        return screen is not None and screen.get("activeInHierarchy", False)

    t0 = time.monotonic()
    state = ride.play(script, finished, 60, "FinishCanvas", "LevelManager")
    wall = time.monotonic() - t0
    if not check(state is not None, "Level1's proof, sent as touches, reaches the finish screen"):
        tab.screenshot(os.path.join(args.out, "level1-stuck.png"))
        return
    web_time = fields(state, "LevelManager", "LevelManager")["CurrentTime"]
    work = tab.step_ms[-ride.frames:]
    print(f"     Level1 finished at {web_time} s of level clock ({ride.frames} frames stepped in {wall:.1f} s); "
          f"work per frame p50 {percentile(work, 50):.1f} ms, p95 {percentile(work, 95):.1f} ms, "
          f"p99 {percentile(work, 99):.1f} ms")
    if args.native and os.path.exists(args.native):
        native = native_finish(args.native, args.data, os.path.join(args.data, "proofs", "Level1.txt"))
        check(native == web_time, f"the desktop build finishes the same proof at the same time ({native} s)")
    ride.until(lambda s: False, 2.5)
    tab.screenshot(os.path.join(args.out, "finish-phone.png"))
    saved = tab.save()
    best = saved.get("Level1BestTime")
    check(best is not None and f32(best) == f32(web_time), f"the best time is saved ({best})")
    check(saved.get("LevelsFinishedAmount") == 1, "one level counts as finished")
    coins = saved.get("PlayerCoinsAmount")
    check(coins is not None and coins > 0, f"coins are banked ({coins})")

    # A reload keeps it all and starts in the menu.
    tab.open(base + "?lockstep")
    ride = Ride(tab)
    state = ride.until(lambda s: True, 1)
    check(state["scene"] == "MainMenu", f"after a reload the game opens the menu (got {state['scene']})")
    again = tab.save()
    check(again.get("Level1BestTime") == best and again.get("PlayerCoinsAmount") == coins,
          "the reloaded page has the best time and coins")

    # A reload in the middle of a level loses nothing saved.
    tab.open(base + "?lockstep&scene=Level2")
    ride = Ride(tab)
    ride.play(parse_script(os.path.join(args.data, "proofs", "Level2.txt"), 0), lambda s: False, 6)
    tab.open(base + "?lockstep")
    again = tab.save()
    check(again.get("Level1BestTime") == best and again.get("PlayerCoinsAmount") == coins,
          "a reload mid-level keeps the saved progress")

    # A second tab takes over; the first stops and the second has the save.
    second = json.load(urllib.request.urlopen(urllib.request.Request(
        f"http://127.0.0.1:{port}/json/new?about:blank", method="PUT")))
    tab2 = Tab(second["webSocketDebuggerUrl"])
    tab2.open(base + "?lockstep")
    other = tab2.save()
    check(other.get("Level1BestTime") == best and other.get("PlayerCoinsAmount") == coins,
          "a second tab opens with the saved progress")
    check(tab.js("!document.getElementById('problem').hidden"), "the first tab stops and says so")
    tab2.call("Page.close")

    # Real time: start-up to the first frame and the frame rate in Level1.
    start = tab.open(base + "?scene=Level1")
    tab.js("window.frameTimes=[];(function f(t){if(window.lastT)frameTimes.push(t-lastT);lastT=t;"
           "if(frameTimes.length<600)requestAnimationFrame(f);})(performance.now())")
    tab.touches({2: (WIDTH * 3 // 4, HEIGHT // 2)})
    deadline = time.monotonic() + 30
    while tab.js("frameTimes.length") < 600 and time.monotonic() < deadline:
        time.sleep(0.2)
    tab.touches({})
    times = tab.js("frameTimes")[30:]
    fps = 1000 * len(times) / sum(times)
    print(f"     start to first frame {start:.2f} s (warm cache); Level1 at {fps:.1f} fps, frame time "
          f"p50 {percentile(times, 50):.1f} ms, p95 {percentile(times, 95):.1f} ms, p99 {percentile(times, 99):.1f} ms")
    state = tab.inspect()
    check(state["scene"] == "Level1", "the page plays in real time too")
    tab.screenshot(os.path.join(args.out, "realtime-phone.png"))
    problems = [c for c in tab.console if "error" in c.lower()]
    check(not problems, f"no errors in the console ({problems[:3]})")

    # A browser without WebAssembly is told so instead of a blank page.
    tab.call("Page.addScriptToEvaluateOnNewDocument", source="window.WebAssembly = undefined;")
    tab.open_plain(base)
    text = tab.js("document.getElementById('problem').hidden ? '' : document.getElementById('problem').textContent")
    check("needs WebAssembly" in (text or ""), f"without WebAssembly the page says so ({text!r})")


if __name__ == "__main__":
    sys.exit(main())
