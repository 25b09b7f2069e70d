#!/usr/bin/env python3
"""Reads the lines of `cupcake-skate --label-boxes FILE` and reports every label that leaves the screen
and every two labels that overlap, frame by frame. Exit status 1 when there is any.

    label_boxes_check.py FILE [--under "UI Root/HUD"]...   only labels below these paths (default: all)
"""
import json
import sys

SLACK = 1.0


def main(argv):
    path = argv[1]
    under = [argv[i + 1] for i, a in enumerate(argv) if a == "--under"]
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
    if frames == 0:
        print("no frames in " + path)
        return 1
    limit = 40 if "--all" not in argv else len(problems)
    for p in problems[:limit]:
        print(p)
    if len(problems) > limit:
        print("... and %d more" % (len(problems) - limit))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
