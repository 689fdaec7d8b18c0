#!/usr/bin/env python3
"""The figures of one run of the gangway example, from the series that wuxter exported into the
run's folder (wuxter.answers: one ASCII file per series, B<body>r<kind>c<channel>, angles in
degrees):

- the gangway's length, the distance between its two ends placed by the two bodies' stored
  positions, R = Rz(yaw) Ry(pitch) Rx(roll) turning body axes into global axes: least, mean and
  largest;
- the share of the steps at which that length lies within the gangway's stroke, 16 to 26 m;
- the gangway's force (its stored total force, tension positive): most compression and most
  tension;
- the vessel's DP: the mean and largest magnitude of its summed horizontal thrust, the mean of
  its thrust vector in x and y (body axes), and the standard deviations of its position in x, y
  and yaw;
- the barge's mean offset from the origin in x and y and its largest horizontal offset.

Usage: summary.py <run folder>. One figure a line: name, value.
"""
import math
import os
import sys

BARGE_END = (0.0, 14.0, 2.0)
VESSEL_END = (0.0, -6.5, 4.0)
STROKE = (16.0, 26.0)


def series(folder, body, kind, channel):
    name = os.path.join(folder, "B%02dr%02dc%03d" % (body, kind, channel))
    with open(name) as f:
        return [float(v) for v in f.read().split()]


def point(x, local):
    k = math.pi / 180.0
    cf, sf = math.cos(x[3] * k), math.sin(x[3] * k)
    ct, st = math.cos(x[4] * k), math.sin(x[4] * k)
    cp, sp = math.cos(x[5] * k), math.sin(x[5] * k)
    r = ((cp * ct, cp * st * sf - sp * cf, cp * st * cf + sp * sf),
         (sp * ct, sp * st * sf + cp * cf, sp * st * cf - cp * sf),
         (-st, ct * sf, ct * cf))
    return [x[i] + sum(r[i][j] * local[j] for j in range(3)) for i in range(3)]


def std(v):
    m = sum(v) / len(v)
    return math.sqrt(sum((a - m) ** 2 for a in v) / len(v))


def main():
    folder = sys.argv[1]
    barge = [series(folder, 1, 29, c) for c in range(1, 7)]
    vessel = [series(folder, 2, 29, c) for c in range(1, 7)]
    n = len(barge[0])
    length = []
    for k in range(n):
        a = point([s[k] for s in barge], BARGE_END)
        b = point([s[k] for s in vessel], VESSEL_END)
        length.append(math.dist(a, b))
    force = series(folder, 1, 21, 1)
    thrust_x, thrust_y = series(folder, 2, 26, 1), series(folder, 2, 26, 2)
    thrust = [math.hypot(x, y) for x, y in zip(thrust_x, thrust_y)]
    offset = [math.hypot(x, y) for x, y in zip(barge[0], barge[1])]
    figures = [
        ("length_min", min(length)), ("length_mean", sum(length) / n),
        ("length_max", max(length)),
        ("force_min", min(force)), ("force_max", max(force)),
        ("in_stroke", sum(1 for d in length if STROKE[0] <= d <= STROKE[1]) / n),
        ("thrust_mean", sum(thrust) / n), ("thrust_max", max(thrust)),
        ("thrust_x_mean", sum(thrust_x) / n), ("thrust_y_mean", sum(thrust_y) / n),
        ("vessel_x_std", std(vessel[0])), ("vessel_y_std", std(vessel[1])),
        ("vessel_yaw_std", std(vessel[5])),
        ("barge_x_mean", sum(barge[0]) / n), ("barge_y_mean", sum(barge[1]) / n),
        ("barge_offset_max", max(offset)),
    ]
    for name, value in figures:
        print("%-18s %10.3f" % (name, value))


if __name__ == "__main__":
    main()
