#!/usr/bin/env python3
"""The figures of the tow example, from the files of its run folder (examples/tow/run):

- keplan's statics of the tow (psc-TOW-A1.lis, the static result file: per body its offset from
  the start and its static forces by slot, global axes): the towline's tension, the barge's and
  the vessel's place, the vessel's thrust, the wave drift damping in the tow's current and the
  skeg's drag on the barge;
- keplan's natural periods of the barge's sway and yaw on the towline (the vessel held), with
  its skeg (prs-TOW.lis, the print file's table) and without one (baretow/prs-BARETOW.lis),
  UNSTAB where keplan finds no period;
- ruvota's run, from the series wuxter exported (B<body>r<kind>c<series>, one ASCII file each,
  angles in degrees): the towline's tension (mean, standard deviation, largest, the share of the
  steps it is slack), the bodies' mean places, the vessel's total thrust (the sum of its
  thrusters' |T|: mean, largest, the share of the steps at THRMAX), the barge's mean drift
  damping and its largest yaw.

Usage: summary.py <run folder> <THRMAX [kN]>. One figure a line: name, value.
"""
import math
import os
import sys

# The static result file's slots of a body's forces (global axes, six components each).
CURRENT_SLOT, DRIFT_SLOT, DRIFT_DAMPING_SLOT, COUPLING_SLOT = 11, 15, 16, 18
POSITIONING_SLOT, THRUSTER_SLOT = 21, 22


def static_bodies(path):
    """{body name: (offset (dx, dy, dz, dphi, dtheta, dpsi), [slot rows])} of the SFOR part."""
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f]
    bodies, name = {}, None
    for i, line in enumerate(lines):
        key = line.strip()
        if key == "'CHBDY":
            name = lines[i + 1].strip()
        elif key.startswith("'  DXGLOB") and name:
            offset = [float(v) for v in lines[i + 1].split()]
            bodies[name] = (offset, [])
        elif key == "'Body forces" and name:
            count = int(lines[i + 1])
            bodies[name][1].extend([float(v) for v in lines[i + 2 + k].split()]
                                   for k in range(count))
        elif key == "EIVA":
            break
    return bodies


def natural_periods(path):
    """The periods of the print file's eigenvalue table, its top row: numbers, or the word
    UNSTAB (which the static result file holds as 0)."""
    with open(path) as f:
        lines = f.read().splitlines()
    top = [i for i, line in enumerate(lines) if "Natural periods in top row" in line]
    for line in lines[top[-1]:] if top else []:
        if line.split()[:3] == ["Body", "Mode", "Excursion"]:
            return line.split()[3:]
    sys.exit("summary.py: no eigenvalue table in %s" % path)


def series(folder, body, kind, number):
    with open(os.path.join(folder, "B%02dr%02dc%03d" % (body, kind, number))) as f:
        return [float(v) for v in f.read().split()]


def mean(v):
    return sum(v) / len(v)


def std(v):
    m = mean(v)
    return math.sqrt(sum((a - m) ** 2 for a in v) / len(v))


def main():
    folder, thrmax = sys.argv[1], float(sys.argv[2])
    bodies = static_bodies(os.path.join(folder, "psc-TOW-A1.lis"))
    barge_offset, barge = bodies["BARGE"]
    vessel_offset, vessel = bodies["VESSEL"]
    figures = [
        ("static_tension", barge[COUPLING_SLOT - 1][0]),
        ("static_barge_x", barge_offset[0]),
        ("static_vessel_dx", vessel_offset[0]),
        ("static_thrust", vessel[THRUSTER_SLOT - 1][0]),
        ("static_barge_current", barge[CURRENT_SLOT - 1][0]),
        ("static_barge_drift", barge[DRIFT_SLOT - 1][0]),
        ("static_drift_damping", barge[DRIFT_DAMPING_SLOT - 1][0]),
        ("static_skeg_drag", barge[POSITIONING_SLOT - 1][0]),
    ]
    with_skeg = natural_periods(os.path.join(folder, "prs-TOW.lis"))
    bare = natural_periods(os.path.join(folder, "baretow", "prs-BARETOW.lis"))
    figures += [("period_sway_skeg", with_skeg[0]), ("period_yaw_skeg", with_skeg[1]),
                ("period_1_bare", bare[0]), ("period_2_bare", bare[1])]

    # The run's series: the towline's force on the barge (its only coupling), the positions,
    # the vessel's four thrusters (series 7 to 10 of its thruster kind, after the six sums).
    tension = series(folder, 1, 21, 1)
    barge_x, barge_yaw = series(folder, 1, 29, 1), series(folder, 1, 29, 6)
    vessel_x = series(folder, 2, 29, 1)
    thrusters = [series(folder, 2, 26, k) for k in range(7, 11)]
    total = [sum(abs(t[i]) for t in thrusters) for i in range(len(tension))]
    damping = series(folder, 1, 28, 1)
    n = len(tension)
    figures += [
        ("steps", n),
        ("tension_mean", mean(tension)), ("tension_std", std(tension)),
        ("tension_max", max(tension)),
        ("slack_share", sum(1 for t in tension if t <= 0.0) / n),
        ("barge_x_mean", mean(barge_x)), ("vessel_x_mean", mean(vessel_x)),
        ("thrust_mean", mean(total)), ("thrust_max", max(total)),
        ("thrmax_share", sum(1 for t in total if t >= thrmax - 0.1) / n),
        ("drift_damping_mean", mean(damping)),
        ("skeg_drag_mean", mean(series(folder, 1, 20, 1))),
        ("barge_yaw_max", math.degrees(max(abs(y) for y in barge_yaw))),  # stored in radians
    ]
    figures += [
        ("tension_mean_off", 100.0 * (mean(tension) / figures[0][1] - 1.0)),
        ("thrust_mean_off", 100.0 * (mean(total) / figures[3][1] - 1.0)),
    ]
    for name, value in figures:
        if isinstance(value, str):
            print("%-22s %12s" % (name, value))
        elif name == "barge_yaw_max":
            print("%-22s %12.3E" % (name, value))
        else:
            print("%-22s %12.4f" % (name, value))


if __name__ == "__main__":
    main()
