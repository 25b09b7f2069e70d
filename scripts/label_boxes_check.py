#!/usr/bin/env python3
"""Reads the lines of `cupcake-skate --label-boxes FILE` and reports every label that leaves the screen
and every two labels that overlap, frame by frame. Exit status 1 when there is any, 2 when a file cannot be
read.

    label_boxes_check.py FILE... [--under "UI Root/HUD"]...   only labels below these paths (default: all)
                                 [--all]                      every problem, not the first 40 of a file
                                 [--named]                    each line begins with its file's name and ": "

Several files are read by one start of the interpreter; with more than one, lines are always named.
"""
import json
import sys

SLACK = 1.0


def problems_of(path, under):
    """The file's problems, or None when it has no frames."""
    problems = []
    frames = 0
    with open(path) as f:
        for line in f:
            entry = json.loads(line)
            frames += 1
            w, h = entry["screen"]
            boxes = [b for b in entry["boxes"] if not under or any(b["path"].startswith(u) for u in under)]
            for i, a in enumerate(boxes):
                x0, y0, x1, y1 = a["rect"]
                if x0 < -SLACK or y0 < -SLACK or x1 > w + SLACK or y1 > h + SLACK:
                    problems.append("frame %d: off screen: %s %r %s" % (entry["frame"], a["path"], a["text"], a["rect"]))
                for b in boxes[i + 1:]:
                    dx = min(x1, b["rect"][2]) - max(x0, b["rect"][0])
                    dy = min(y1, b["rect"][3]) - max(y0, b["rect"][1])
                    if dx > SLACK and dy > SLACK:
                        problems.append("frame %d: overlap: %s %r and %s %r" %
                                        (entry["frame"], a["path"], a["text"], b["path"], b["text"]))
    return problems if frames else None


def main(argv):
    under = [argv[i + 1] for i, a in enumerate(argv) if a == "--under"]
    values = {i + 1 for i, a in enumerate(argv) if a == "--under"}
    paths = [a for i, a in enumerate(argv) if i > 0 and i not in values and a not in ("--under", "--all", "--named")]
    if not paths:
        print(__doc__.strip())
        return 2
    status = 0
    for path in paths:
        prefix = path + ": " if len(paths) > 1 or "--named" in argv else ""
        try:
            problems = problems_of(path, under)
        except (OSError, ValueError, KeyError, TypeError) as e:
            print(prefix + "unreadable: %s" % e)
            status = 2
            continue
        if problems is None:
            print(prefix + "no frames in " + path)
            status = max(status, 1)
            continue
        limit = 40 if "--all" not in argv else len(problems)
        for p in problems[:limit]:
            print(prefix + p)
        if len(problems) > limit:
            print(prefix + "... and %d more" % (len(problems) - limit))
        if problems:
            status = max(status, 1)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
