#!/usr/bin/env python3
"""Holds the figures that README.md quotes to the runs' summaries (summary.py's summary.txt in each
run's folder), each snap load with its standard error:

- the table of the runs: `| `run` | key | mean +- error | largest | least | below 10 kN |`: the
  run's mean of the per-period peaks within the quoted error of the quoted mean (and its error
  within a tenth of the quoted one), its largest peak within LARGEST kN, its least tension within
  LEAST kN and its time below 10 kN within SLACK s;
- the table of the effects: `| `run` against `run` | difference +- error | stands out |`: the
  difference of the two runs' means within its error (the two errors' root sum of squares) of
  the quoted one, and "yes" where it is more than STANDS_OUT errors, "no" where it is not.

Usage: check.py <README.md> <work folder>. Prints each figure; exits 1 when one fails.
check.py --quoted <README.md>: prints the runs and the effects the README's tables quote (what
the suite's test holds readable on every build).
"""
import math
import os
import re
import sys

LARGEST, LEAST, SLACK = 15.0, 0.2, 0.1  # [kN], [kN], [s]
STANDS_OUT = 3.0  # [standard errors]

RUN_ROW = re.compile(r"^\| `([a-z-]+)` \|[^|]*\| ([0-9.]+) \+- ([0-9.]+) \| ([0-9.]+) \| ([0-9.]+) "
                     r"\| ([0-9.]+) \|$")
EFFECT_ROW = re.compile(r"^\| `([a-z-]+)` against `([a-z-]+)` \| ([+-]?[0-9.]+) \+- ([0-9.]+) "
                        r"\| (yes|no) \|$")


def summary(work, run):
    with open(os.path.join(work, run, "summary.txt")) as f:
        return {k: float(v) for k, v in (line.split() for line in f if line.strip())}


def print_quoted(readme):
    with open(readme) as f:
        for line in f:
            m = RUN_ROW.match(line.rstrip("\n"))
            if m:
                print("run", m.group(1), m.group(2), m.group(3))
            m = EFFECT_ROW.match(line.rstrip("\n"))
            if m:
                print("effect", m.group(1), m.group(2), m.group(3), m.group(4), m.group(5))


def main():
    if sys.argv[1] == "--quoted":
        return print_quoted(sys.argv[2])
    readme, work = sys.argv[1], sys.argv[2]
    failed = False
    rows = effects = 0

    def figure(what, value, quoted, tolerance):
        nonlocal failed
        ok = abs(value - quoted) <= tolerance
        failed |= not ok
        print("  %-56s %10.2f  quoted %8.2f +- %-6.2f%s" % (what, value, quoted, tolerance,
                                                           "" if ok else "  FAILED"))

    with open(readme) as f:
        lines = [line.rstrip("\n") for line in f]
    for line in lines:
        m = RUN_ROW.match(line)
        if m:
            rows += 1
            run = m.group(1)
            mean, error, largest, least, slack = (float(m.group(i)) for i in range(2, 7))
            s = summary(work, run)
            figure(run + ": mean of the per-period peaks [kN]", s["peak_mean"], mean, error)
            figure(run + ": its standard error [kN]", s["peak_error"], error, 0.1 * error)
            figure(run + ": the largest peak [kN]", s["peak_largest"], largest, LARGEST)
            figure(run + ": the least tension [kN]", s["tension_min"], least, LEAST)
            figure(run + ": below 10 kN per period [s]", s["slack_per_period"], slack, SLACK)
        m = EFFECT_ROW.match(line)
        if m:
            effects += 1
            a, b = summary(work, m.group(1)), summary(work, m.group(2))
            quoted, error = float(m.group(3)), float(m.group(4))
            difference = a["peak_mean"] - b["peak_mean"]
            combined = math.hypot(a["peak_error"], b["peak_error"])
            what = "%s against %s [kN]" % (m.group(1), m.group(2))
            figure(what, difference, quoted, error)
            figure(what + ": its error", combined, error, 0.1 * error)
            out = abs(difference) > STANDS_OUT * combined
            ok = out == (m.group(5) == "yes")
            failed |= not ok
            print("  %-56s %10.1f errors, quoted %s%s" % (what + ": stands out", abs(difference) / combined,
                                                         m.group(5), "" if ok else "  FAILED"))
    if rows == 0 or effects == 0:
        print("  no table of the runs or of the effects found in %s  FAILED" % readme)
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
