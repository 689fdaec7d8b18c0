"""The mean wave-drift table (group SECO ORDE WAVE) of the moored barge's system files, from the
closed form of make_terpax.py: directions 0 to 180 deg with single symmetry, 15 deg apart (the
form's kinks at 0 and 90 deg, where B abs(cos b) + L abs(sin b) turns, fall on rows, and a
cos^2 sea of 11 directions, 15 deg apart about its main direction, meets rows only), the
frequencies the system files have always had.

Run it from this folder: python3 drift_table.py sys-DEMO.dat [more system files]
(each file's group is replaced in place); without files it prints the group.
"""
import math
import sys

from make_terpax import drift

DIRECTIONS = [15.0 * k for k in range(13)]
FREQUENCIES = [0.20, 0.36, 0.51, 0.67, 0.82, 0.98, 1.13, 1.29, 1.44, 1.60]


def group():
    out = ["SECO ORDE WAVE",
           "Mean wave-drift force coefficients per square metre of wave",
           "amplitude: partial reflection on the weather side (README)",
           "' %d directions, %d frequencies, single symmetry (drift_table.py)"
           % (len(DIRECTIONS), len(FREQUENCIES)),
           "%d %d 1" % (len(DIRECTIONS), len(FREQUENCIES)),
           "WAVE DIRE DRIF"]
    out += ["%d %.1f" % (i + 1, d) for i, d in enumerate(DIRECTIONS)]
    out.append("WAVE FREQ DRIF")
    out += ["%d %.2f" % (i + 1, w) for i, w in enumerate(FREQUENCIES)]
    for name, dof in (("SURG", 0), ("SWAY", 1), ("YAW", 5)):
        out.append(name + " WAVE DRIF")
        for j, w in enumerate(FREQUENCIES):
            for i, d in enumerate(DIRECTIONS):
                v = drift(w, math.radians(d))[dof] / 1000.0   # kN/m2, kN m/m2
                if abs(v) < 1e-9:
                    v = 0.0
                out.append("%d %d %.4E" % (i + 1, j + 1, v))
    return "\n".join(out) + "\n"


def main(files):
    text = group()
    if not files:
        sys.stdout.write(text)
        return
    for name in files:
        with open(name) as f:
            sys_text = f.read()
        start = sys_text.index("SECO ORDE WAVE\n")
        end = sys_text.index("WIND FORC COEF\n", start)
        with open(name, "w") as f:
            f.write(sys_text[:start] + text + sys_text[end:])


if __name__ == "__main__":
    main(sys.argv[1:])
