#!/usr/bin/env python3
"""Writes a paced session for paint13-script, as paint13 --record would,
at a human pace ("# t=MS"), for the movie's figures measured on whole
processes (bench/side_by_side.sh). Two kinds, as bench/movie_bench.cpp
replays them:

  painting  EVENTS clicks on cells of the canvas, a colour picked on the
            colour bar before about one in ten;
  mixed     EVENTS events: clicks on cells and both colour bars, drags over
            the canvas, moves, and New with typed sizes, a few long pauses.

    movie_session.py KIND EVENTS SEED OUT.script
"""

import random
import sys


def painting(events, seed):
    rng = random.Random(seed)
    pick = rng.randrange
    lines = []
    t = 0
    for _ in range(events):
        t += 200 + pick(400)
        if pick(10) == 0:
            lines.append("# t=%d\nclick %d %d\npasses 2\n" % (t, 255 + pick(64), 135 + pick(64)))
            t += 200
        lines.append("# t=%d\nclick %d %d\npasses 2\n" % (t, 4 * pick(20) + 1, 4 * pick(20) + 1))
    lines.append("passes 5\nkeyword e\n")
    return "".join(lines)


def mixed(events, seed):
    rng = random.Random(seed)
    pick = rng.randrange
    lines = []
    t = 0
    count = 0

    def line(command, wait="passes 2"):
        nonlocal t, count
        t += 30 + pick(370)
        if pick(50) == 0:
            t += 3000 + pick(5000)  # a pause
        lines.append("# t=%d\n%s\n%s\n" % (t, wait, command))
        count += 1

    def cell():
        return "%d %d" % (4 * pick(20) + 1, 4 * pick(20) + 1)

    while count < events:
        r = pick(100)
        if r < 40:
            line("move " + cell())
            line("press")
            line("release")
        elif r < 55:
            line("move %d %d" % (255 + pick(64), 135 + pick(64)))
            line("press")
            line("release")
        elif r < 60:
            line("move %d %d" % (256 + pick(63), 72 + pick(63)))
            line("press")
            line("release")
        elif r < 80:
            line("move " + cell())
            line("press")
            for _ in range(3 + pick(4)):
                line("move " + cell())
            line("release")
        elif r < 97:
            line("move %d %d" % (pick(320), pick(190)))
        else:
            line("keyword n")
            for _ in range(2):
                line("keyword %d" % (1 + pick(9)), "polls 3")
                line("keyword Enter", "polls 3")
    lines.append("passes 5\nkeyword e\n")
    return "".join(lines)


def main():
    kinds = {"painting": painting, "mixed": mixed}
    if len(sys.argv) != 5 or sys.argv[1] not in kinds:
        sys.exit("usage: movie_session.py painting|mixed EVENTS SEED OUT.script")
    with open(sys.argv[4], "w", encoding="ascii") as out:
        out.write(kinds[sys.argv[1]](int(sys.argv[2]), int(sys.argv[3])))


if __name__ == "__main__":
    main()
