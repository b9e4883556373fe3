#!/usr/bin/env python3
"""Writes a long random session for paint13-script.

The session moves the pointer and presses the button over every region of
the screen (the key line included), picks colours, types command keys,
starts New with typed sizes (0 and large ones among them), and saves and
loads under names of files that exist, do not exist, are folders, cannot be
read, or hold the other picture format. It never ends the editor on the
way (see `field` for the one way a typed Esc could); at the end it dumps the screen, saves (which redraws the whole screen
from the canvas), dumps it again and ends with E, so that the two dumps
can be compared.

    make_script.py SEED EVENTS OUT.script

Names are relative: run the script in the folder made by
random_use_test.sh, which holds the files the names refer to.
"""

import random
import sys

# Sizes typed at the New prompts. "99999" also shows that a digit past
# 32767 is not taken.
SMALL_SIZES = ["", "0", "1", "2", "3", "7", "19", "20", "39", "40", "41", "64", "100"]
LARGE_SIZES = ["300", "1000", "4000", "32767", "99999"]
# A canvas wider than its column table can describe ends the program, by
# design; the session keeps its widths below that.
LARGE_WIDTHS = ["300", "1000", "4000", "16383", "99999"]

SAVE_NAMES = ["out.pic", "out.bmp", "copy.pic", "folder", "no/such/folder/x.pic", "",
              "readonly.pic"]
LOAD_NAMES = ["picture.pic", "picture.bmp", "out.pic", "out.bmp", "copy.pic", "missing.pic",
              "folder", "unreadable.pic", ".hidden.pic", "", "rle.bmp", "bad.bmp", "bad.pic"]

# The BIOS key buffer holds 15 keys. The runner types ahead until it is
# full, so a run of keys typed after a settle is delivered at one poll up to
# its 15th key; the editor then reads port 60h at its next pass, and finds
# there the make code of the last key delivered.
KEY_BUFFER = 15

# Printable keys that start nothing in the event loop.
HARMLESS = [c for c in "abcdfghijkmopqrtuvwxyz0123456789-=[];',./" ]
KEY_NAMES = ["Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1",
             "F10", "Space", "Backspace", "Enter"]


def typed_size(text):
    """The size the numeric prompt takes from `text`: digits while the
    number stays within 32767."""
    value = 0
    for c in text:
        if value * 10 + int(c) > 32767:
            break
        value = value * 10 + int(c)
    return value


class Session:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.events = 0
        self.after_key = False
        # Keys typed since the last settle: where the next key falls in a
        # run that the runner types ahead.
        self.typed_ahead = 0

    def add(self, line, events=1):
        # Keys wait in the BIOS buffer while the pointer acts at once: let the
        # editor take the keys typed so far before the pointer moves on.
        is_key = line.startswith("key ")
        if not is_key and self.after_key and line.split()[0] in ("move", "click", "press"):
            self.lines.append("settle")
            self.typed_ahead = 0
        if line == "settle":
            self.typed_ahead = 0
        elif is_key:
            self.typed_ahead += 1
        if line.split()[0] in ("move", "click", "press", "key"):
            self.after_key = is_key
        self.lines.append(line)
        self.events += events

    def key(self, name):
        self.add("key " + name)

    def type_text(self, text):
        for c in text:
            self.key("Space" if c == " " else c)

    def any_point(self):
        """A point anywhere on the screen but the Exit slot."""
        while True:
            x = self.rng.randrange(320)
            y = self.rng.randrange(200)
            if not (x < 40 and y >= 191):
                return x, y

    def drag_point(self):
        """A point where a held button starts no prompt and no exit."""
        while True:
            x, y = self.any_point()
            if y < 191 or 160 <= x < 200:
                return x, y

    def field(self, text):
        """Fills a prompt's field: some noise, taken back, then `text`, then Enter."""
        noise = self.rng.randrange(4)
        for _ in range(noise):
            # Esc inside a prompt is typed as a character. But an Esc that
            # fills the key buffer, or comes after keys the event loop still
            # reads one a pass, can be the last key the runner delivers
            # before a read of port 60h, which then finds Esc's make code
            # and ends the editor, as a held Esc would. Noise types Esc only
            # among the first keys of a run, where later keys follow it in
            # the same delivery.
            may_fill = self.typed_ahead + 1 >= KEY_BUFFER
            noise_keys = HARMLESS + ["Up", "F1", "Tab"] + ([] if may_fill else ["Esc"])
            self.key(self.rng.choice(noise_keys))
        for _ in range(noise):
            self.key("Backspace")
        self.type_text(text)
        self.key("Enter")

    def dismiss(self):
        """A key for a message that may be waiting; read and ignored otherwise."""
        self.add("settle", 0)
        self.key(self.rng.choice(HARMLESS))

    def size(self, large):
        if self.rng.random() < 0.05:
            return self.rng.choice(large)
        return self.rng.choice(SMALL_SIZES)

    def new(self):
        x = self.size(LARGE_WIDTHS)
        y = self.size(LARGE_SIZES)
        # Keep large canvases thin, so that saving them stays quick; and
        # never larger than 4000 x 4000 cells in all (16383 x 32767 cells
        # saved as PIC, flushed to the disk, is 2 GB and takes minutes).
        if len(x) >= 3 and len(y) >= 3 and (self.rng.random() < 0.9 or
                                            typed_size(x) * typed_size(y) > 4000 * 4000):
            y = self.rng.choice(SMALL_SIZES)
        self.field(x)
        self.field(y)
        self.add("settle", 0)

    def save(self):
        self.field(self.rng.choice(SAVE_NAMES))
        self.dismiss()

    def load(self):
        self.field(self.rng.choice(LOAD_NAMES))
        self.dismiss()

    def command(self, by_key):
        kind = self.rng.choice(["save", "load", "new"])
        if by_key:
            self.key({"save": "S", "load": "l", "new": "N"}[kind] if self.rng.random() < 0.5
                     else {"save": "s", "load": "L", "new": "n"}[kind])
        else:
            left = {"save": 40, "load": 80, "new": 120}[kind]
            self.add("click %d %d" % (left + self.rng.randrange(40), 191 + self.rng.randrange(9)),
                     3)
        getattr(self, kind)()

    def step(self):
        r = self.rng.random()
        if r < 0.30:
            self.add("move %d %d" % self.any_point())
        elif r < 0.62:
            x, y = self.any_point()
            if y >= 191 and 40 <= x < 160:
                self.command(by_key=False)
            else:
                self.add("click %d %d" % (x, y), 3)
        elif r < 0.75:
            self.add("move %d %d" % self.drag_point())
            self.add("press")
            for _ in range(self.rng.randrange(1, 6)):
                self.add("move %d %d" % self.drag_point())
                self.add("passes %d" % self.rng.randrange(1, 3), 0)
            self.add("release")
        elif r < 0.80:
            self.add("press " + self.rng.choice(["right", "middle"]))
            self.add("passes 1", 0)
            self.add("release " + self.rng.choice(["right", "middle"]))
        elif r < 0.92:
            self.key(self.rng.choice(HARMLESS + KEY_NAMES))
        elif r < 0.95:
            self.key("Tab")
        else:
            self.command(by_key=True)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_script.py SEED EVENTS OUT.script")
    seed, events, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    session = Session(random.Random(seed))
    session.add("# random session, seed %d" % seed, 0)
    while session.events < events:
        session.step()
    # Some painting last, so that the final screen shows more than a blank canvas.
    for _ in range(40):
        session.add("click %d %d" % (255 + session.rng.randrange(64), 135 + session.rng.randrange(64)), 3)
        session.add("click %d %d" % (session.rng.randrange(160), session.rng.randrange(160)), 3)
    session.add("settle", 0)
    session.add("dump final_drawn.bin", 0)
    session.key("s")
    session.field("final.pic")
    session.add("settle", 0)
    session.add("dump final_redrawn.bin", 0)
    session.key("E")
    with open(out, "w") as f:
        f.write("\n".join(session.lines) + "\n")
    print("seed %d: %d events, %d lines" % (seed, session.events, len(session.lines)))


if __name__ == "__main__":
    main()
