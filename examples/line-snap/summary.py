#!/usr/bin/env python3
"""The figures of one run of the line-snap example, from the series wuxter exported into the run's
folder (wuxter.answers: the positioning forces of the barge, B01r20c<series>; per line three
series, its fairlead tension, its anchor tension and its grounded length): line 1's fairlead
tension over the settled periods (from SETTLED s on, the run's start and the clutch left out):
its largest and least, and the time of a period it spends below SLACK kN.

Usage: summary.py <run folder>. One figure a line: name, value.
"""
import os
import sys

STEP, PERIOD, SETTLED = 0.1, 5.0, 20.0  # the run's step, the heave's period, from [s]
SLACK = 10.0  # [kN]


def main():
    with open(os.path.join(sys.argv[1], "B01r20c001")) as f:
        tension = [float(v) for v in f.read().split()][int(round(SETTLED / STEP)):]
    below = sum(1 for t in tension if t < SLACK) / len(tension)
    for name, value in (("tension_max", max(tension)), ("tension_min", min(tension)),
                        ("slack_per_period", below * PERIOD)):
        print("%-18s %10.3f" % (name, value))


if __name__ == "__main__":
    main()
