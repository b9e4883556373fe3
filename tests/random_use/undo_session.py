#!/usr/bin/env python3
"""Writes a random session (make_script.py's) with undo and redo at random
rests between its actions, and undo inside prompts and messages, each
rewind followed by a dump of the screen.

    undo_session.py SEED EVENTS OUT.script

Saves go to names that no load reads, so that every load finds the file
the folder began with, in whatever order the steps are undone and redone.
Before each run of rewinds every button is let go. Dumps are named
rewind_N.bin, N counting from 0; the session ends with an undo and a redo
and a dump final.bin.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_script  # noqa: E402

make_script.SAVE_NAMES = ["saved.pic", "saved.bmp", "folder", "no/such/folder/x.pic", "",
                          "readonly.pic"]


class CommandLeft(Exception):
    """The command under way was left by an undo in its prompt."""


class UndoSession(make_script.Session):
    def __init__(self, rng, rewind_rng):
        super().__init__(rng)
        self.rewind_rng = rewind_rng
        self.dumps = 0

    def rewind(self, what):
        self.add(what, 0)
        self.add("dump rewind_%d.bin" % self.dumps, 0)
        self.dumps += 1

    def rewinds(self):
        # A rewind waits for every button to be up (the session may
        # leave one held).
        self.add("release right", 0)
        self.add("release middle", 0)
        self.add("settle", 0)
        for _ in range(self.rewind_rng.randrange(1, 4)):
            self.rewind("undo" if self.rewind_rng.random() < 0.65 else "redo")

    def field(self, text):
        # Now and then the prompt is left half typed: undo goes back to the
        # rest before the command began, and the command's other keys are
        # never typed.
        if self.rewind_rng.random() < 0.08:
            self.type_text(text[:self.rewind_rng.randrange(len(text) + 1)])
            self.add("settle", 0)
            self.rewind("undo")
            raise CommandLeft()
        super().field(text)

    def dismiss(self):
        # A message may be waiting (a load not found, a file it cannot
        # read): undo there leaves the command as well.
        if self.rewind_rng.random() < 0.1:
            self.add("settle", 0)
            self.rewind("undo")
            return
        super().dismiss()


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: undo_session.py SEED EVENTS OUT.script")
    seed, events, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    session = UndoSession(random.Random(seed + 1), rng)
    session.add("# random session with undo and redo, seed %d" % seed, 0)
    while session.events < events:
        try:
            session.step()
        except CommandLeft:
            pass
        if rng.random() < 0.1:
            session.rewinds()
    # Last, back one step and forward again: the rest that redo reaches
    # ends the whole of the session's present course.
    session.add("release right", 0)
    session.add("release middle", 0)
    session.add("settle", 0)
    session.rewind("undo")
    session.rewind("redo")
    session.add("dump final.bin", 0)
    session.key("E")
    with open(out, "w") as f:
        f.write("\n".join(session.lines) + "\n")


main()
