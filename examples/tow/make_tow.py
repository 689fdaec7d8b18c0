#!/usr/bin/env python3
"""Writes the tow example's two system description files from the gangway example's
../gangway/sys-GANGWAY.dat (its barge and its service vessel, every hydrodynamic table as it is
there):

- sys-TOW.dat (system TOW): the barge without its mooring, a skeg at its stern in its place (a
  lifting surface without a thruster, LIFT AND DRAG with ITHR 0, in a positioning group of its
  own), towed on 500 m of 64 mm steel wire (SIMP WIRE COUP) from its bow by the vessel ahead on
  its DP, whose total thrust is limited to THRMAX; the tow's speed of 5 kn as a current on both
  bodies from ahead, the gangway example's sea (JONSWAP Hs 2.5 m, Tp 8 s) from ahead, no wind;
- sys-BARETOW.dat (system BARETOW): the same tow without the skeg, for the eigen analysis of a
  bare barge on a towline.

The vessel's set point and start are VESSEL_X ahead of the barge's origin: the wire's 500 m
between the barge's bow (50, 0, 2) and the vessel's stern (-25, 0, 2), plus a metre of stretch.

Run it from this folder (examples/tow/run does so into its run folder at every run, so that the
tow follows the gangway example's tables): python3 make_tow.py [output folder]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GANGWAY = os.path.join(HERE, "..", "gangway", "sys-GANGWAY.dat")

# The tow's speed, 5 kn [m/s], as a current on both bodies flowing from bow to stern (towards
# 180 deg); the sea from ahead (travelling towards 180 deg).
SPEED = 2.572
HS, TP, GAMMA = 1.5, 8.0, 3.3
# The towline: EA [kN] and length [m] of 64 mm steel wire, from the barge's bow to the vessel's
# stern, body axes [m].
WIRE_EA, WIRE_LENGTH = 1.93e5, 500.0
WIRE_BARGE, WIRE_VESSEL = (50.0, 0.0, 2.0), (-25.0, 0.0, 2.0)
# The vessel's start and set point, global x [m].
VESSEL_X = 576.0
# The vessel's total thrust limit, the sum of the thrusters' |T| [kN] (its two main propellers
# give 600 kN ahead).
THRMAX = 480.0
# The skeg: 15 x 2 m at the barge's stern, body axes [m], its x axis along the barge's; rows of
# the angle of attack [deg], the lift and drag coefficients CL, CD on its area; the other side
# the table's mirror.
SKEG_AT = (-48.0, 0.0, -5.0)
SKEG_SPAN, SKEG_CHORD = 15.0, 2.0
SKEG_ROWS = ((0, 0.0, 0.05), (30, 0.9, 0.25), (60, 0.7, 0.9), (90, 0.0, 1.2),
             (120, -0.7, 0.9), (150, -0.9, 0.25), (180, 0.0, 0.05))
RHO = 1.025


def replaced(text, old, new, count=1):
    if text.count(old) != count:
        sys.exit("make_tow.py: %r found %d times in %s" % (old, text.count(old), GANGWAY))
    return text.replace(old, new)


def number(v):
    """A coefficient as the file holds it: the rounding of cos 90 deg and sin 180 deg to 0."""
    return "0.0" if abs(v) < 1e-9 else "%.6E" % v


def skeg_group():
    """The skeg's positioning group: per row 0.5 rho A (CD cos a - CL sin a) along its x axis
    and 0.5 rho A (CD sin a + CL cos a) across it [kN s2/m2], no moment about its axis."""
    q = 0.5 * RHO * SKEG_SPAN * SKEG_CHORD
    out = ["POSI SYST DATA",
           "A skeg at the stern of the towed barge",
           "No mooring on the tow: the skeg alone",
           "' A lifting surface without a thruster: the skeg, 15 x 2 m",
           "LIFT AND DRAG",
           "Skeg",
           "' position in body axes [m]",
           "%.1f %.1f %.1f" % SKEG_AT,
           "' its z axis and a vector in its xz plane (its x axis along the barge's)",
           "0.0 0.0 1.0 1.0 0.0 0.0",
           "' span and chord [m], angle of the surface [deg]",
           "%.1f %.1f 0.0" % (SKEG_SPAN, SKEG_CHORD),
           "' largest angle [deg], rate [deg/s], no HLA export",
           "30.0 1.0 0",
           "' no thruster (ITHR 0); the factors of the current, the body's and the thrust velocity",
           "0 1.0 1.0 0.0",
           "' %d rows, linear, one side (the other mirrored), no drag along its z axis" % len(SKEG_ROWS),
           "%d 1 1 0.0" % len(SKEG_ROWS),
           "' angle of attack [deg], force along x, across [kN s2/m2], moment [kN s2/m]"]
    for angle, cl, cd in SKEG_ROWS:
        a = math.radians(angle)
        c1 = q * (cd * math.cos(a) - cl * math.sin(a))
        c2 = q * (cd * math.sin(a) + cl * math.cos(a))
        out.append("%.1f %s %s 0.0" % (angle, number(c1), number(c2)))
    return "\n".join(out) + "\n"


def tail():
    """The towline and the environment: the tow's speed as a current, the sea from ahead."""
    return "\n".join([
        "COUP DATA",
        "TOWLINE",
        "Tow wire of 500 m from the barge's bow to the vessel's stern",
        "64 mm steel wire, straight and weightless",
        "SIMP WIRE COUP",
        "' end 1 on the barge, end 2 on the vessel, body axes [m]",
        "BARGE %.1f %.1f %.1f" % WIRE_BARGE,
        "VESSEL %.1f %.1f %.1f" % WIRE_VESSEL,
        "' EA [kN], unstretched length [m], no damping, no winch, no failure",
        "%.4E %.1f 0.0 0.0 0 0 0 0" % (WIRE_EA, WIRE_LENGTH),
        "0 0.0 0.0",
        "ENVI DATA SPEC",
        "The tow at 5 kn in head seas",
        "The tow's speed as a current on both bodies, JONSWAP Hs %.1f m Tp %.1f s from ahead" % (HS, TP),
        "No wind",
        "' A long-crested sea: JONSWAP given by Hs, Tp and gamma (code 23)",
        "IRRE WAVE SPEC",
        "SEA",
        "23 0 0 0",
        "WAVE SPEC WIND",
        "' significant wave height [m], peak period [s], peakedness",
        "%.1f %.1f %.1f" % (HS, TP, GAMMA),
        "WAVE DIRE PARA",
        "' main direction [deg]: from ahead, travelling towards 180 deg",
        "180.0 2.0 11",
        "' The tow's speed: the water flows past both bodies from bow to stern",
        "CURR SPEC",
        "TOW",
        "2",
        "' speed [m/s], direction [deg], level [m]",
        "%.3f 180.0 0.0" % SPEED,
        "%.3f 180.0 -150.0" % SPEED,
        "END",
    ]) + "\n"


def tow_system(source, skeg):
    mooring = source.find("POSI SYST DATA\nSpread mooring")
    vessel = source.find("BODY DATA SPEC\nVESSEL\n")
    coupling = source.find("COUP DATA\n")
    if not 0 < mooring < vessel < coupling:
        sys.exit("make_tow.py: %s has not the barge's mooring, the vessel and the gangway in that "
                 "order" % GANGWAY)
    name, title = ("TOW", "with a skeg") if skeg else ("BARETOW", "without a skeg")
    head = source[:mooring]
    head = head[head.index("SYST DESC VORK\n"):]
    head = replaced(head, "Barge and service vessel with gangway\n",
                    "Barge %s on a towline behind the service vessel on DP\n" % title)
    head = replaced(head, "Moored transport barge 100 x 30 m, DP vessel 50 x 15 m alongside\n",
                    "Transport barge 100 x 30 m on 500 m of wire, DP vessel 50 x 15 m ahead\n")
    v = source[vessel:coupling]
    # The vessel's start (BODY LOCA DATA) and the reference of its restoring (STIF REFE).
    v = replaced(v, "0.0 44.0 0.0 0.0 0.0 0.0\n", "%.1f 0.0 0.0 0.0 0.0 0.0\n" % VESSEL_X, 2)
    v = replaced(v, "0.0 44.0 0.0 0.0 0.0 GLOBAL\n", "%.1f 0.0 0.0 0.0 0.0 GLOBAL\n" % VESSEL_X)
    v = replaced(v, "' wind force measured as it is (2), no wind filter, no total thrust limit\n"
                    "2 0.0 0 0.0\n",
                 "' wind force measured as it is (2), no wind filter, the total thrust limited "
                 "to THRMAX [kN]\n2 0.0 1 %.1f\n" % THRMAX)
    intro = ("' System description of the tow example (system %s): the gangway example's barge\n"
             "' %s on 500 m of wire behind its service vessel on DP, at 5 kn in head seas.\n"
             "' Written by make_tow.py from ../gangway/sys-GANGWAY.dat: do not edit.\n"
             % (name, title))
    return name, intro + head + (skeg_group() if skeg else "") + v + tail()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    with open(GANGWAY) as f:
        source = f.read()
    for skeg in (True, False):
        name, text = tow_system(source, skeg)
        path = os.path.join(out, "sys-%s.dat" % name)
        with open(path, "w") as f:
            f.write(text)
        print("make_tow.py: wrote", path)


if __name__ == "__main__":
    main()
