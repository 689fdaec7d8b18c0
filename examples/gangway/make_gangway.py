#!/usr/bin/env python3
"""Writes sys-GANGWAY.dat, the gangway example's system description file, from the moored barge
of ../moored-barge/sys-DEMO.dat:

- body 1, BARGE: the demo barge as it is, on its four catenary lines, with two groups added that
  the demo barge lacks: the difference-frequency quadratic transfer functions of surge, sway and
  yaw by Newman's approximation of its mean drift, T(wi, wj) = sign sqrt(D(wi) D(wj)) (the
  diagonal is the mean drift itself; directions -180 to 180 deg, the table of 0 to 180 deg
  mirrored about the xz plane), and Newman wave drift damping in surge and sway,
  B(w) = 2 w / g |D(w)| per square metre of amplitude (Aranha's estimate of a wall-sided hull in
  head seas, used here for every direction);
- body 2, VESSEL: a service vessel half the barge's size, its every hydrodynamic table that of the
  barge by Froude scaling with the scale LAMBDA = 0.5 (lengths x LAMBDA, times and periods x
  sqrt(LAMBDA), frequencies / sqrt(LAMBDA), masses and forces x LAMBDA**3, with one more factor
  LAMBDA per rotational degree of freedom in an entry); wave forces per metre of amplitude scale
  as LAMBDA**2, drift forces per square metre as LAMBDA, wind and current coefficients
  (force over velocity squared) as LAMBDA**2. It has no mooring: four thrusters of fixed
  direction (THRUSTERS) under a PID controller hold it at its station beside the barge;
- the coupling GANGWAY, a telescopic gangway from the barge's port side to the vessel's
  starboard side: a fixed-elongation coupling whose table is a dead band, no force while the
  distance between its ends lies within the stroke STROKE_MIN to STROKE_MAX, a stiff spring of
  GANGWAY_STIFFNESS beyond either end (compression below, tension above);
- the environment of the demo made milder for a gangway operation (JONSWAP Hs 2.5 m Tp 8 s,
  wind 15 m/s, current 0.5 m/s), its sea long-crested from 20 deg.

Run it from this folder: python3 make_gangway.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "moored-barge", "sys-DEMO.dat")
OUT = os.path.join(HERE, "sys-GANGWAY.dat")

LAMBDA = 0.5
G = 9.81
# The vessel's origin in global axes [m]: abreast of the barge's, on its port side (+y).
VESSEL_Y = 44.0
# Gangway ends in body axes [m]: on the barge's port deck edge and the vessel's starboard edge.
GANGWAY_BARGE = (0.0, 14.0, 2.0)
GANGWAY_VESSEL = (0.0, -6.5, 4.0)
# The stroke of the telescope [m] and the stiffness of its end stops [kN/m].
STROKE_MIN, STROKE_MAX = 16.0, 26.0
GANGWAY_STIFFNESS = 500.0
# The sea state of a gangway operation, milder than the demo's: JONSWAP Hs [m], Tp [s], the
# 1-hour mean wind at 10 m [m/s] and the surface current [m/s].
HS, TP, WIND, CURRENT = 2.5, 8.0, 15.0, 0.5
# The vessel's thrusters, of fixed direction and reversible: name, position x, y in body axes
# [m], thrust direction [deg], least and largest thrust [kN]. Two main propellers aft, a bow
# and a stern tunnel thruster.
THRUSTERS = (("port main propeller", -22.0, 4.0, 0.0, -200.0, 300.0),
             ("starboard main propeller", -22.0, -4.0, 0.0, -200.0, 300.0),
             ("bow tunnel thruster", 20.0, 0.0, 90.0, -200.0, 200.0),
             ("stern tunnel thruster", -18.0, 0.0, 90.0, -200.0, 200.0))


def is_card(line):
    """A card identifier: two to four upper-case words of up to four letters."""
    words = line.split()
    if not 2 <= len(words) <= 4 or line.startswith("'"):
        return False
    return all(w.isalpha() and w.isupper() and len(w) <= 4 for w in words)


def fmt(v):
    return "0.0" if v == 0.0 else "%.4E" % v


def numbers(line):
    return [float(x) for x in line.split()]


def split_demo(text):
    lines = text.splitlines()
    first = lines.index("BODY DATA SPEC")
    env = lines.index("ENVI DATA SPEC")
    return lines[:first], lines[first:env], lines[env:]


def body_groups(block):
    """The body block as (card, lines after it) pairs, in order."""
    groups = []
    for line in block:
        if is_card(line) and not line.startswith("'"):
            groups.append([line, []])
        else:
            groups[-1][1].append(line)
    return groups


def dof_power(i):
    """The extra length factor of degree of freedom i (0-based): 1 for rotations."""
    return 1 if i >= 3 else 0


# ---- The barge's drift table, read back for the groups derived from it ----

def drift_table(groups):
    dirs, freqs, tables = [], [], {}
    for name, body in groups:
        if name not in ("WAVE DIRE DRIF", "WAVE FREQ DRIF") and not name.endswith("WAVE DRIF"):
            continue
        rows = [numbers(l) for l in body if l and not l.startswith("'")]
        if name == "WAVE DIRE DRIF":
            dirs = [r[1] for r in rows]
        elif name == "WAVE FREQ DRIF":
            freqs = [r[1] for r in rows]
        elif name.endswith("WAVE DRIF"):
            t = {}
            for r in rows:
                t[(int(r[0]), int(r[1]))] = r[2]
            tables[name.split()[0]] = t
    return dirs, freqs, tables


def qtf_group(dirs, freqs, tables, scale=1.0, title="the barge"):
    """QUAD TRAN FUNC of surge, sway and yaw by Newman's approximation, whole circle."""
    circle = [-180.0 + 45.0 * k for k in range(9)]
    out = ["QUAD TRAN FUNC",
           "Difference-frequency QTF of %s in surge, sway and yaw by Newman's" % title,
           "approximation of the mean drift, directions over the whole circle",
           "' 9 directions, one second direction, 10 frequency pairs, difference frequency,",
           "' no symmetry, real and imaginary parts",
           "%d 1 %d %d 1 0 1" % (len(circle), len(freqs), len(freqs)),
           "WAVE DIRE QTF"]
    out += ["%d %.1f" % (k + 1, d) for k, d in enumerate(circle)]
    out.append("WAVE FREQ QTF")
    out += ["%d %.4f" % (k + 1, f / math.sqrt(scale)) for k, f in enumerate(freqs)]
    names = {"SURG": ("SURG QUAD TRAN", 1.0, 0), "SWAY": ("SWAY QUAD TRAN", -1.0, 0),
             "YAW": ("YAW QUAD TRAN", -1.0, 1)}
    for key in ("SURG", "SWAY", "YAW"):
        card, mirror, rot = names[key]
        t = tables[key]
        out.append(card)
        for k, d in enumerate(circle):
            j = dirs.index(abs(d)) + 1
            sign = mirror if d < 0 else 1.0
            for a in range(1, len(freqs) + 1):
                for b in range(a, len(freqs) + 1):
                    da, db = sign * t[(j, a)], sign * t[(j, b)]
                    s = scale ** (1 + rot)  # forces per square metre x scale, moments x scale**2
                    v = math.copysign(math.sqrt(abs(da * db)), da if abs(da) >= abs(db) else db)
                    out.append("%d 1 %d %d %s 0.0" % (k + 1, a, b, fmt(s * v)))
    return out


def damping_group(dirs, freqs, tables, scale=1.0, title="the barge"):
    """WAVE DRIF DAMP method 2: B11 and B22 = 2 w / g |D| over the drift table's grid."""
    out = ["WAVE DRIF DAMP",
           "Wave drift damping of %s in surge and sway: 2 w / g times the" % title,
           "mean drift coefficient, per square metre of wave amplitude",
           "' method 2: coefficients by direction and frequency",
           "2",
           "' directions, frequencies, single symmetry",
           "%d %d 1" % (len(dirs), len(freqs)),
           "WAVE DIRE DAMP"]
    out += ["%d %.1f" % (k + 1, d) for k, d in enumerate(dirs)]
    out.append("WAVE FREQ DAMP")
    out += ["%d %.4f" % (k + 1, f / math.sqrt(scale)) for k, f in enumerate(freqs)]
    # Damping: force per velocity [F T/L] per square metre of amplitude.
    for card, key in (("B11 DRIF DAMP", "SURG"), ("B22 DRIF DAMP", "SWAY")):
        out.append(card)
        for j in range(1, len(dirs) + 1):
            for a in range(1, len(freqs) + 1):
                w = freqs[a - 1] / math.sqrt(scale)
                d = abs(tables[key][(j, a)]) * scale
                out.append("%d %d %s" % (j, a, fmt(2.0 * w / G * d)))
    return out


# ---- The vessel: the barge scaled ----

def scale_matrix_rows(rows, base):
    """6 x 6 rows whose entry (i, j) scales as LAMBDA**(base + p(i) + p(j))."""
    out = []
    for i, r in enumerate(rows):
        out.append(" ".join(fmt(v * LAMBDA ** (base + dof_power(i) + dof_power(j)))
                            for j, v in enumerate(r)))
    return out


def vessel_groups(groups):
    """The barge's groups scaled to the vessel, with new text lines."""
    text = {
        "BODY DATA SPEC": ["VESSEL", "Service vessel", "Half the barge's size: 50 x 15 x 3 m",
                           "Draught 2 m, displacement 1 500 m3"],
        "BODY MASS DATA": ["Vessel mass: the barge's in Froude scale 1:2",
                           "Radii of gyration 5.25 m (roll), 12.5 m (pitch), 13 m (yaw)"],
        "RETA FUNC": ["Retardation functions of surge, heave and pitch: the barge's",
                      "in Froude scale 1:2, 61 values 0.354 s apart"],
        "HYDR STIF DATA": ["Hydrostatic restoring: the barge's in Froude scale 1:2",
                           "rho g Awp in heave, rho g V GM in roll and pitch"],
        "LINE DAMP": ["Viscous damping beside the radiation damping: the barge's",
                      "in Froude scale 1:2"],
        "FIRS ORDE WAVE": ["Froude-Krylov wave forces of the barge in Froude scale 1:2",
                           "per metre of wave amplitude, phase to the crest at the origin"],
        "SECO ORDE WAVE": ["Mean wave-drift force coefficients of the barge in Froude",
                           "scale 1:2, per square metre of wave amplitude"],
        "WIND FORC COEF": ["Wind drag of the hull and deckhouse above the waterline:",
                           "the barge's coefficients in scale 1:2"],
        "QUAD CURR COEF": ["Current drag of the hull by the cross-flow principle:",
                           "the barge's coefficients in scale 1:2"],
    }
    out = []
    skip = False
    for name, body in groups:
        if name == "BODY GEOM DATA":
            skip = True
            continue
        if name == "BODY MASS DATA":
            skip = False
        if name == "POSI SYST DATA":
            break
        if skip:
            continue
        comments = [l for l in body if l.startswith("'")]
        data = [l for l in body if l and not l.startswith("'")]
        ntext = len(text.get(name, []))
        if name == "BODY DATA SPEC":
            # Identifier and three description lines replaced; the body type kept.
            out += [name] + text[name] + body[4:]
            continue
        new = []
        if name in text:
            new = list(text[name])
            data = data[2:]
        rows = [numbers(l) for l in data]
        if name == "BODY LOCA DATA":
            new += ["' the vessel's origin abreast of the barge's, on its port side; no rotation",
                    "0.0 %.1f 0.0 0.0 0.0 0.0" % VESSEL_Y]
        elif name == "BODY MASS DATA":
            new += ["' centre of gravity in body axes [m]"]
            new += [" ".join(fmt(v * LAMBDA) for v in rows[0])]
        elif name == "MASS COEF":
            m = rows[0]
            new += ["' RM [t], RIXX RIYX RIYY RIZX RIZY RIZZ [t m2] about the body origin",
                    " ".join([fmt(m[0] * LAMBDA ** 3)] + [fmt(v * LAMBDA ** 5) for v in m[1:]])]
        elif name in ("ADDE MASS INFI",):
            new += ["' rows surge, sway, heave, roll, pitch, yaw [t, t m, t m2]"]
            new += scale_matrix_rows(rows, 3)
        elif name == "RETA FUNC":
            new += ["' time delay between the values [s]", fmt(rows[0][0] * math.sqrt(LAMBDA))]
        elif name == "RETA ELEM DATA":
            i, j = int(rows[0][1]) - 1, int(rows[0][2]) - 1
            # K(t) [F/(L/T)/T] = mass / time**2: LAMBDA**2, per rotation one LAMBDA more.
            p = 2 + dof_power(i) + dof_power(j)
            new += [data[0]]
            for r in rows[1:]:
                new.append(" ".join(fmt(v * LAMBDA ** p) for v in r))
        elif name == "STIF REFE":
            new += ["' reference: the body origin at its start position, no rotation",
                    "0.0 %.1f 0.0 0.0 0.0 0.0" % VESSEL_Y]
        elif name == "HYDR STIF DATA":
            new += [l for l in body if l.startswith("'")] + data
        elif name == "LINE STIF MATR":
            new += scale_matrix_rows(rows, 2)
        elif name == "LINE DAMP":
            new += scale_matrix_rows(rows, 2.5)
        elif name in ("FIRS ORDE WAVE", "SECO ORDE WAVE"):
            new += comments + data
        elif name in ("WAVE DIRE FORC", "WAVE DIRE DRIF"):
            new += data
        elif name in ("WAVE FREQ FORC", "WAVE FREQ DRIF"):
            new += ["%d %.4f" % (int(r[0]), r[1] / math.sqrt(LAMBDA)) for r in rows]
        elif name.endswith("FORC TRAN"):
            p = 2 + (1 if name.split()[0] in ("ROLL", "PITC", "YAW") else 0)
            new += ["%d %d %s %s" % (int(r[0]), int(r[1]), fmt(r[2] * LAMBDA ** p),
                                     fmt(r[3] * LAMBDA ** p)) for r in rows]
        elif name.endswith("WAVE DRIF"):
            p = 1 + (1 if name.split()[0] in ("ROLL", "PITC", "YAW") else 0)
            new += ["%d %d %s" % (int(r[0]), int(r[1]), fmt(r[2] * LAMBDA ** p)) for r in rows]
        elif name in ("WIND FORC COEF", "QUAD CURR COEF"):
            head = rows[0]
            if name == "WIND FORC COEF":
                new += ["' 7 directions, single symmetry, admittance area [m2], reference height [m]",
                        "%d %d %s %s" % (head[0], head[1], fmt(head[2] * LAMBDA ** 2), fmt(head[3]))]
            else:
                new += ["' 7 directions, single symmetry, no strip model, length, length to origin [m]",
                        "%d %d %d %s %s" % (head[0], head[1], head[2], fmt(head[3] * LAMBDA),
                                            fmt(head[4] * LAMBDA))]
            for r in rows[1:]:
                new.append(" ".join([fmt(r[0])] + [fmt(v * LAMBDA ** (2 + dof_power(i)))
                                                   for i, v in enumerate(r[1:])]))
        else:
            raise SystemExit("make_gangway.py: no scaling rule for the group " + name)
        out.append(name)
        out += new
    return out


def dp_groups():
    """POSI SYST DATA with the vessel's DP: a PID controller and four fixed thrusters."""
    out = ["POSI SYST DATA",
           "Dynamic positioning alone: no mooring lines",
           "Two main propellers of 300 kN, a bow and a stern tunnel thruster of 200 kN",
           "' Dynamic positioning: a PID controller holds the vessel's origin at its start",
           "' position beside the barge at heading 0; two main propellers and two tunnel thrusters",
           "DYNA POSI SYST",
           "PID-controlled DP of the vessel at its station, heading 0 deg",
           "Integral action in surge, sway and yaw",
           "' controller type: PID (1)",
           "1",
           "' DP force allocated in surge, sway and yaw; DP on; allocation method 1; no manual DP",
           "1 1 1 1 1 0",
           "' global reference x, y [m] and heading [deg], the point held (body axes) [m], reference",
           "0.0 %.1f 0.0 0.0 0.0 GLOBAL" % VESSEL_Y,
           "' wind force measured as it is (2), no wind filter, no total thrust limit",
           "2 0.0 0 0.0",
           "' no initial forces of the integral action",
           "0.0 0.0 0.0",
           "PID CONT DATA",
           "' position feedback in surge, sway [kN/m] and yaw [kNm/rad]",
           "40.0 40.0 2.0E4",
           "' velocity feedback in surge, sway [kNs/m] and yaw [kNms/rad]",
           "400.0 400.0 2.0E5",
           "' integral action in surge, sway [kN/(m s)] and yaw [kNm/(rad s)]",
           "0.4 0.4 200.0",
           "' wave filter: centre period [s], strength; filter periods surge, sway, yaw [s]",
           "7.0 1.0 2.5 2.5 2.5"]
    for name, x, y, direction, fmin, fmax in THRUSTERS:
        out += ["THRU DATA",
                "' %s: fixed direction (type 1), reversible" % name,
                "1",
                "' position in body axes [m], thrust direction [deg], initial thrust [kN],",
                "' allocation weight, no HLA export",
                "%.1f %.1f -2.0 %.1f 0.0 1.0 0" % (x, y, direction),
                "' time from the least to the largest thrust [s], relative dead band",
                "5.0 0.01",
                "' least and largest thrust [kN], diameter [m], no thrust characteristics",
                "%.1f %.1f 2.0 0.0 0.0" % (fmin, fmax),
                "' efficiency",
                "1.0",
                "' no failure",
                "0"]
    return out


def gangway_group():
    k = GANGWAY_STIFFNESS
    far = 50.0  # the table reaches this far beyond the stroke, where the stops' slope holds
    rows = [(0.0, -k * STROKE_MIN), (STROKE_MIN, 0.0), (STROKE_MAX, 0.0),
            (STROKE_MAX + far, k * far)]
    out = ["COUP DATA",
           "GANGWAY",
           "Telescopic gangway from the barge's port deck edge to the vessel",
           "free within its stroke of %.0f to %.0f m, end stops of %.0f kN/m" % (
               STROKE_MIN, STROKE_MAX, k),
           "FIXE ELON COUP",
           "' end 1 on the barge, end 2 on the vessel, body axes [m]",
           "BARGE %.1f %.1f %.1f" % GANGWAY_BARGE,
           "VESSEL %.1f %.1f %.1f" % GANGWAY_VESSEL,
           "' %d points, coordinates of the ends (3), damping exponent 1, linear interpolation," % len(rows),
           "' no minimum velocity, no HLA export",
           "%d 3 1.0 1 0.0 0" % len(rows),
           "' distance between the ends [m], force [kN] (tension positive), damping [kN s/m]:",
           "' a dead band over the stroke, the end stops' stiffness either side"]
    out += ["%.1f %.1f 20.0" % r for r in rows]
    out += ["' no failure", "0 0.0 0.0"]
    return out


def environment(env):
    """The demo's environment with a long-crested sea 20 deg off the x axis (full QTFs of one
    direction pair do not superpose over a spreading)."""
    out = []
    for line in env:
        if line.startswith("Environment of"):
            line = "Environment of the barge and the vessel"
        elif line.startswith("Waves along x"):
            line = "Long-crested waves 20 deg off x; wind 15 deg, current 30 deg"
        elif line.startswith("' A short-crested sea"):
            line = "' A long-crested sea: JONSWAP given by Hs, Tp and gamma (code 23),"
        elif line.startswith("' cosine spreading (1)"):
            line = "' no spreading (0), no swell (0 0)"
        elif line == "23 1 0 0":
            line = "23 0 0 0"
        elif line.startswith("' main direction [deg], cosine-squared"):
            line = "' main direction [deg] (the spreading's power and directions are not used)"
        elif line == "0.0 2.0 11":
            line = "20.0 2.0 11"
        elif line.startswith("JONSWAP sea Hs"):
            line = "JONSWAP sea Hs %.1f m Tp %.0f s, wind %.0f m/s, current %.1f m/s" % (
                HS, TP, WIND, CURRENT)
        elif line == "4.0 9.0 3.3":
            line = "%.1f %.1f 3.3" % (HS, TP)
        elif line == "15.0 0.025 0.125 20.0 20.0 0.002":
            line = "15.0 0.025 0.125 %.1f 20.0 0.002" % WIND
        elif line == "0.8 30.0 0.0":
            line = "%.1f 30.0 0.0" % CURRENT
        out.append(line)
    return out


def main():
    with open(DEMO) as f:
        header, block, env = split_demo(f.read())
    groups = body_groups(block)
    dirs, freqs, tables = drift_table(groups)
    # The barge with its QTF and its drift damping after the drift table.
    barge = []
    for name, body in groups:
        if name == "WIND FORC COEF":
            barge += qtf_group(dirs, freqs, tables)
            barge += damping_group(dirs, freqs, tables)
        barge.append(name)
        barge += body
    vessel = []
    for line in vessel_groups(groups):
        if line == "WIND FORC COEF":
            vessel += qtf_group(dirs, freqs, tables, LAMBDA, "the vessel")
            vessel += damping_group(dirs, freqs, tables, LAMBDA, "the vessel")
        vessel.append(line)
    vessel += dp_groups()
    head = ["' System description of the gangway example: the moored barge of the demo and a",
            "' service vessel beside it held by dynamic positioning alone, joined by a telescopic",
            "' gangway. Written by make_gangway.py from ../moored-barge/sys-DEMO.dat: do not edit.",
            "SYST DESC VORK",
            "Barge and service vessel with gangway",
            "Moored transport barge 100 x 30 m, DP vessel 50 x 15 m alongside",
            "Water depth 150 m"]
    start = header.index("SYST DESC VORK") + 4
    lines = head + header[start:] + barge + vessel + gangway_group()
    lines += environment(env)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
