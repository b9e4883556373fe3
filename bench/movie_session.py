#!/usr/bin/env python3
"""Writes a paced session for paint13-script, as paint13 --record would:
clicks on cells and on both colour bars, drags over the canvas, moves, and
New with typed sizes, at a human pace with a few long pauses ("# t=MS").
It is the kind of session bench/movie_bench.cpp replays, for the movie's
figures measured on whole processes (bench/side_by_side.sh).

    movie_session.py EVENTS SEED OUT.script
"""

import random
import sys


def session(events, seed):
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
    if len(sys.argv) != 4:
        sys.exit("usage: movie_session.py EVENTS SEED OUT.script")
    with open(sys.argv[3], "w", encoding="ascii") as out:
        out.write(session(int(sys.argv[1]), int(sys.argv[2])))


if __name__ == "__main__":
    main()
