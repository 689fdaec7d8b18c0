#!/usr/bin/env python3
"""The figures of one run of the line-snap example, from the series wuxter exported into the run's
folder (wuxter.answers: the positioning forces of the barge, B01r20c<series>; per line three
series, its fairlead tension, its anchor tension and its grounded length): line 1's fairlead
tension over the settled periods (after the first START_UP s, the run's start and the snaps'
start-up left out):

- the snap load: the mean of the per-period peaks (the largest tension of each heave period)
  with its standard error, taken from the means of batches of BATCH periods (neighbouring
  periods' peaks are correlated, so that the spread of single peaks over the square root of
  their number would claim a smaller error than the series holds);
- the largest single peak, one sample of the peaks' scatter (it moves with anything that moves
  a snap's timing, the run's step among them);
- the least tension and the time of a period spent below SLACK kN.

Usage: summary.py <run folder>. One figure a line: name, value.
"""
import math
import os
import sys

STEP, PERIOD = 0.1, 5.0  # the run's step and the heave's period [s]
START_UP = 100.0  # [s]: the first 20 periods, whose peaks stand above the settled ones
BATCH = 20  # periods per batch of the standard error
SLACK = 10.0  # [kN]


def peak_statistics(peaks, batch=BATCH):
    """The mean of the peaks and its standard error from the means of whole batches."""
    batches = [sum(peaks[i:i + batch]) / batch for i in range(0, len(peaks) - batch + 1, batch)]
    mean = sum(batches) / len(batches)
    spread = sum((b - mean) ** 2 for b in batches) / (len(batches) - 1)
    return mean, math.sqrt(spread / len(batches))


def main():
    with open(os.path.join(sys.argv[1], "B01r20c001")) as f:
        series = [float(v) for v in f.read().split()]
    rows = int(round(PERIOD / STEP))
    first = int(round(START_UP / STEP))
    tension = series[first:]
    periods = len(tension) // rows
    peaks = [max(tension[i * rows:(i + 1) * rows]) for i in range(periods)]
    mean, error = peak_statistics(peaks)
    below = sum(1 for t in tension if t < SLACK) / len(tension)
    for name, value in (("periods", periods), ("peak_mean", mean), ("peak_error", error),
                        ("peak_largest", max(peaks)), ("tension_min", min(tension)),
                        ("slack_per_period", below * PERIOD)):
        print("%-18s %10.3f" % (name, value))


if __name__ == "__main__":
    main()
