#!/usr/bin/env python3
"""Writes the proof replays of content/levels/replays from short plans (a dev aid, not a test).

A plan is a list of moves placed by where the skater is, not by frame: "take off at x 85 with a short
charge", "tap for a PERFECT landing", "grab the rail below". The bot plays the level headless through the
real game, reads the step-by-step trace, turns each move into frames, checks it did what it should, and
writes the plain input timeline that results. Re-run it after a change to the skater's rules or to a
level (the plans live in replay_plans.json):

    tests/levels/replaybot.py BUILD_DIR [CODE ...] [--mode hard|easy] [--write]

Moves:
  ["jump", X, CHARGE]        hold N for CHARGE steps (50 is a full charge) and let go so that the skater
                             leaves the ground (or the rail) at x >= X
  ["land"]                   tap W just before the last jump touches down, for a PERFECT (else GOOD)
  ["grab"] / ["grab", MIN]   tap W in the air so that the skater grabs a rail, at least MIN steps after
                             the last take-off (MIN 26 earns the combo bonus of a grab)
  ["grabx", X]               the same, grabbing a rail at x >= X

The run starts with W at the plan's "start" frames (START_FRAMES unless the plan says): the save is a new
player's, so M1N1 to M1N3 show their tutorial first, which one W closes once its close button is up, and
the start menu waits for its first key about 1.35 s later. Should the start change, change those frames
and run the bot again: every other move is placed from the trace. Keys: N is the jump button and W the
push button, the skater's own shortcuts. levelcheck plays the replays with the same save (a new one, in
the replay's mode).
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

START_FRAMES = [100]
FPS = 50
SIZE = [1280, 720]  # the window the replays are made at: the layouts decide when a button can be pressed
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
REPLAYS = os.path.join(SOURCE, "content", "levels", "replays")
EXPECTED = {"hard": [True, True, True], "easy": [True, False, False]}


class Game:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.work = tempfile.mkdtemp(prefix="replaybot-")
        self.saves = {}

    def save(self, mode):
        if mode not in self.saves:
            path = os.path.join(self.work, "save-" + mode + ".dat")
            subprocess.run([self.build + "/savetool", "new", path], check=True, capture_output=True)
            subprocess.run([self.build + "/savetool", "set", path, "gameMode=" + mode], check=True,
                           capture_output=True)
            self.saves[mode] = path
        return self.saves[mode]

    def run(self, code, events, mode, frames=None):
        """Plays the timeline; answers the result and the trace (steps, events)."""
        d = tempfile.mkdtemp(dir=self.work)
        shutil.copy(self.save(mode), os.path.join(d, "Save.dat"))
        with open(os.path.join(d, "in.json"), "w") as f:
            json.dump(Timeline(events), f)
        args = [self.build + "/cupcake-skate", "--headless", "--data-dir", d, "--level", code, "--inputs",
                os.path.join(d, "in.json"), "--json", "--trace", os.path.join(d, "trace.jsonl")]
        if frames:
            args += ["--frames", str(frames)]
        p = subprocess.run(args, capture_output=True, text=True)
        if p.returncode != 0:
            raise SystemExit(code + ": the game refused the run: " + p.stderr.strip())
        result = json.loads(p.stdout.strip().splitlines()[-1])
        steps, marks = [], []
        with open(os.path.join(d, "trace.jsonl")) as f:
            for line in f:
                entry = json.loads(line)
                (marks if "event" in entry else steps).append(entry)
        shutil.rmtree(d, ignore_errors=True)
        return result, steps, marks

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)


def Timeline(events):
    return {"fps": FPS, "size": SIZE, "events": sorted(events, key=lambda e: e["frame"])}


def Tap(frame, key, length=1):
    return [{"frame": frame, "key": key, "down": True}, {"frame": frame + length, "key": key, "down": False}]


def Takeoffs(steps):
    """Steps at which a jump began (the state became onTrick)."""
    return [s["step"] for a, s in zip(steps, steps[1:]) if s["state"] == "onTrick" and a["state"] != "onTrick"]


def Touchdown(steps, takeoff):
    for s in steps:
        if s["step"] > takeoff and s["state"] != "onTrick":
            return s["step"]
    return None


def Describe(steps, marks):
    last = steps[-1] if steps else {}
    crash = [m for m in marks if m["event"] == "crash"]
    where = "x %.1f y %.1f %s" % (last.get("x", 0), last.get("y", 0), last.get("state", "?"))
    return ("crash at step %d, " % crash[0]["step"] if crash else "") + where


class Planner:
    def __init__(self, game, code, mode, jobs, start):
        self.game, self.code, self.mode, self.jobs = game, code, mode, jobs
        self.start = start
        self.events = [e for frame in start for e in Tap(frame, "w")]
        self.lastTakeoff = None

    def play(self, events=None):
        return self.game.run(self.code, self.events if events is None else events, self.mode)

    def first(self, candidates, accept):
        """The first candidate (a list of extra events) whose run `accept`s, trying them in parallel."""
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            runs = list(pool.map(lambda extra: (extra, self.play(self.events + extra)), candidates))
        for extra, (result, steps, marks) in runs:
            if accept(steps, marks):
                return extra, (result, steps, marks)
        return None, runs[0][1] if runs else (None, [], [])

    def jump(self, x, charge, safe=True):
        _, steps, marks = self.play()
        reach = [s for s in steps if s["x"] >= x and s["step"] > (self.lastTakeoff or 0)]
        if not reach:
            raise SystemExit("%s %s: the skater never reaches x %.1f (%s)" % (self.code, self.mode, x,
                                                                              Describe(steps, marks)))
        at = reach[0]["step"]
        before = set(Takeoffs(steps))

        def took_off(s, m):
            new = [t for t in Takeoffs(s) if t not in before and t >= at - 8]
            if not new or new[0] > at + 8:
                return False
            # ... and comes down safely: no crash in the flight (unless a grab
            # comes next: the rail is what carries it then).
            crash = [e["step"] for e in m if e["event"] == "crash"] if safe else []
            down = Touchdown(s, new[0])
            return not crash or (down is not None and crash[0] > down + 3)

        # The release is seen two steps later (keys are read in the frame, physics comes next); when the
        # jump from there falls short or long, a few steps earlier or later.
        candidates = []
        for shift in (0, -1, 1, -2, 2, -3, 3, -4, 4, -6, 6, -8, 8):
            release = at - 2 + shift
            press = max(release - max(charge, 1), self.start[-1] + 2)
            candidates.append([{"frame": press, "key": "n", "down": True},
                               {"frame": release, "key": "n", "down": False}])
        extra, (_, steps, marks) = self.first(candidates, took_off)
        if extra is None:
            raise SystemExit("%s %s: no take-off at x %.1f (%s)" % (self.code, self.mode, x,
                                                                   Describe(steps, marks)))
        self.events += extra
        self.lastTakeoff = [t for t in Takeoffs(steps) if t not in before][0]

    def land(self):
        _, steps, marks = self.play()
        down = Touchdown(steps, self.lastTakeoff)
        if down is None:
            raise SystemExit("%s %s: the last jump never lands (%s)" % (self.code, self.mode,
                                                                      Describe(steps, marks)))
        resolves = len([m for m in marks if m["event"] == "resolve" and m["step"] < down])

        def graded(note):
            def accept(_s, m):
                r = [e for e in m if e["event"] == "resolve"]
                return len(r) > resolves and r[resolves]["note"] == note and r[resolves]["step"] <= down + 8
            return accept

        candidates = [Tap(down - 2 - k, "w") for k in range(0, 8)]
        for note in (2, 1):
            extra, _ = self.first(candidates, graded(note))
            if extra is not None:
                self.events += extra
                return
        raise SystemExit("%s %s: no graded landing at step %d" % (self.code, self.mode, down))

    def grab(self, after=1, atX=None):
        _, steps, marks = self.play()
        down = Touchdown(steps, self.lastTakeoff) or (self.lastTakeoff + 150)

        def grinds(s, _m):
            g = [e for e in s if e["state"] == "onGrind" and e["step"] > self.lastTakeoff]
            return bool(g) and (atX is None or g[0]["x"] >= atX)

        candidates = [Tap(f, "w") for f in range(self.lastTakeoff + after - 2, down)]
        for i in range(0, len(candidates), self.jobs):
            extra, _ = self.first(candidates[i:i + self.jobs], grinds)
            if extra is not None:
                self.events += extra
                return
        raise SystemExit("%s %s: no rail grabbed after the take-off at step %d" % (self.code, self.mode,
                                                                                 self.lastTakeoff))

    def follow(self, plan):
        for i, move in enumerate(plan):
            if move[0] == "jump":
                grab = i + 1 < len(plan) and plan[i + 1][0] in ("grab", "grabx")
                self.jump(move[1], move[2], safe=not grab)
            elif move[0] == "land":
                self.land()
            elif move[0] == "grab":
                self.grab(move[1] if len(move) > 1 else 1)
            elif move[0] == "grabx":
                self.grab(1, move[1])
            else:
                raise SystemExit("unknown move " + json.dumps(move))
        return self.play()


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    write = "--write" in argv
    modes = ["hard", "easy"]
    if "--mode" in argv:
        modes = [argv[argv.index("--mode") + 1]]
        args.remove(modes[0])
    if not args:
        print(__doc__)
        return 2
    with open(os.path.join(HERE, "replay_plans.json")) as f:
        plans = json.load(f)
    game = Game(args[0])
    codes = args[1:] or sorted(plans, key=lambda c: int(c[3:]))
    failed = False
    try:
        for code in codes:
            for mode in modes:
                planner = Planner(game, code, mode, min(os.cpu_count() or 4, 8),
                                  plans[code].get("start", START_FRAMES))
                result, steps, marks = planner.follow(plans[code][mode])
                good = result["outcome"] == "win" and result["objectives"] == EXPECTED[mode]
                failed = failed or not good
                print("%-6s %-4s %s %s time %.2f score %d cupcakes %d %s" % (
                    code, mode, "ok  " if good else "FAIL", result["outcome"], result["timerLevel"],
                    result["hiddenScore"], result["totalCupcake"], result["objectives"]))
                if not good:
                    print("       " + Describe(steps, marks))
                if good and write:
                    os.makedirs(REPLAYS, exist_ok=True)
                    with open(os.path.join(REPLAYS, "%s.%s.json" % (code, mode)), "w") as f:
                        f.write(Format(Timeline(planner.events)))
    finally:
        game.close()
    return 1 if failed else 0


def Format(timeline):
    """One event per line, so that a change to one move shows as a change to its lines."""
    lines = ['  { "frame": %d, "key": "%s", "down": %s }' % (e["frame"], e["key"], "true" if e["down"] else "false")
             for e in timeline["events"]]
    return '{ "fps": %d, "size": [%d, %d], "events": [\n%s\n] }\n' % (
        timeline["fps"], timeline["size"][0], timeline["size"][1], ",\n".join(lines))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
