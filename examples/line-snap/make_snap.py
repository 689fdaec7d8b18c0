#!/usr/bin/env python3
"""Writes the line-snap example's system description file and motion file from the moored barge
of ../moored-barge/sys-DEMO.dat:

- sys-SNAP.dat (system SNAP): the demo barge on its four chains, its motion given by a file
  (body type 4) in place of computed, in calm water (no current; the wind's mean speed 0, as the
  run has no wind);
- heave.txt: that motion, a heave of HEAVE m at PERIOD s about the barge's rest (the other five
  degrees of freedom at 0), one row every STEP s for the run and a little more.

Usage: python3 make_snap.py <output folder> (examples/line-snap/run writes both into its run
folder at every run).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "moored-barge", "sys-DEMO.dat")

# The heave amplitude [m] and period [s] that take the chains through slack and snap, the
# motion file's step [s] and its length [s].
HEAVE, PERIOD = 5.0, 5.0
STEP, LENGTH = 0.1, 2101.0

SWAPS = (
    ("' body type 1: large volume, total 6 degrees of freedom\n1\n",
     "' body type 4: motion given as input, read from the file heave.txt\n4 1\nheave.txt\n"),
    # No current: the speeds of the two levels.
    ("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
    # No wind in the statics either: its 1-hour mean speed.
    ("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n"),
)


def main():
    out = sys.argv[1]
    with open(DEMO) as f:
        text = f.read()
    for old, new in SWAPS:
        if text.count(old) != 1:
            sys.exit("make_snap.py: %r found %d times in %s" % (old, text.count(old), DEMO))
        text = text.replace(old, new)
    with open(os.path.join(out, "sys-SNAP.dat"), "w") as f:
        f.write(text)
    rows = int(round(LENGTH / STEP)) + 1
    with open(os.path.join(out, "heave.txt"), "w") as f:
        f.write("6\n%d\n%g\n" % (rows, STEP))
        for i in range(rows):
            z = HEAVE * math.sin(2.0 * math.pi * i * STEP / PERIOD)
            f.write("0.0 0.0 %.6f 0.0 0.0 0.0\n" % z)
    print("make_snap.py: wrote sys-SNAP.dat and heave.txt into", out)


if __name__ == "__main__":
    main()
