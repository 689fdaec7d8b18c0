#!/usr/bin/env python3
"""Writes sys-LIFT.dat, the crane-lift example's system description file, from the moored barge
of ../moored-barge/sys-DEMO.dat:

- body 1, BARGE: the demo barge as it is, on its four catenary lines (its viscous roll damping,
  2 % of critical, is its LINE DAMP group), with a coupling point CRANETIP, the crane's tip
  30 m above the waterline and 25 m out from the centreline (10 m beyond the barge's side), and
  the winch LIFTWINC on it, which pays out the lift wire at RUNVEL from T_START to T_STOP;
- body 2, MODULE: a subsea module of 150 t, a box of 6 x 6 x 4 m displacing 19.5 m3, a small
  body (type 3) with its weight as a gravity force (GRAV FORC INCL) and Morison's terms
  (SMAL BODY HYDR), whose volume, added mass and drag grow from nothing to their full value
  while it crosses the surface (DEPT HYDR COEF, measured from the wave elevation): the box
  wets from its bottom, 2 m below its origin, to its top, 2 m above;
- the coupling LIFTWIRE, a simple wire from the crane tip to the module's top;
- the environment of the demo made that of a lift: a long-crested JONSWAP head sea, Hs 2 m,
  Tp 8 s, a wind of 10 m/s and a current of 0.5 m/s at the surface.

Run it from this folder: python3 make_lift.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "moored-barge", "sys-DEMO.dat")
OUT = os.path.join(HERE, "sys-LIFT.dat")

# The crane tip in the barge's axes [m].
TIP = (0.0, 25.0, 30.0)
# The module: mass [t], displaced volume [m3], added mass in x, y, z [t], quadratic drag
# 0.5 rho Cd A in x, y, z [kN s2/m2] (Cd 1.1 on a 6 x 6 m face), half its height [m].
MASS, VOLUME, ADDED, DRAG, HALF = 150.0, 19.5, (150.0, 150.0, 150.0), (20.0, 20.0, 20.0), 2.0
# The module's origin at the start [m], 4 m above the water: its bottom 2 m above the surface.
START_Z = 6.0
# The lift wire: axial stiffness EA [kN] and its unstretched length at the start [m], the
# distance from the crane tip to the module's top less the stretch under its weight in air.
EA = 2.0e5
RLEN = 21.84
# The winch: largest acceleration [m/s2] and speed [m/s], wire on the drum at the start [m];
# one run, paying out 96 m at 0.5 m/s from 20 s to 212 s, the module from +6 m to -90 m.
WACCM, WVELM, DRUML = 0.5, 0.5, 200.0
T_START, T_STOP, RUNVEL = 20.0, 212.0, 0.5


def lift():
    with open(DEMO) as f:
        s = f.read()

    def replace(old, new):
        nonlocal s
        if s.count(old) != 1:
            raise SystemExit("make_lift.py: %r is not once in sys-DEMO.dat" % old)
        s = s.replace(old, new)

    replace("Moored barge\nTransport barge 100 x 30 x 6 m at 4 m draught\n",
            "Crane lift from the moored barge\n150 t module lowered on a winch to 90 m\n")
    # A long-crested head sea of a lift.
    replace("JONSWAP sea Hs 4 m Tp 9 s, wind 20 m/s, current 0.8 m/s\n",
            "JONSWAP sea Hs 2 m Tp 8 s, wind 10 m/s, current 0.5 m/s\n")
    replace("' A short-crested sea: JONSWAP given by Hs, Tp and gamma (code 23),\n"
            "' cosine spreading (1), no swell (0 0)\n",
            "' A long-crested sea: JONSWAP given by Hs, Tp and gamma (code 23),\n"
            "' no spreading (0), no swell (0 0)\n")
    replace("23 1 0 0\n", "23 0 0 0\n")
    replace("4.0 9.0 3.3\n", "2.0 8.0 3.3\n")
    replace("' main direction [deg], cosine-squared spreading, 11 directions\n0.0 2.0 11\n",
            "' main direction [deg] (head sea), spreading, one direction\n0.0 2.0 1\n")
    replace("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 10.0 20.0 0.002\n")
    replace("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.5 30.0 0.0\n0.1 30.0 -150.0\n")

    tip = "%.1f %.1f %.1f" % TIP
    lift = (
        "' The crane: its tip on the barge, with the lift winch\n"
        "BODY COMP\n"
        "COUP POIN\n"
        "Crane tip, 30 m above the waterline, 25 m out\n"
        "with the lift winch\n"
        "' point name, fixed point, position in body axes [m]\n"
        "CRANETIP FIXE %s\n"
        "COUP WINC\n"
        "LIFTWINC NRUN\n"
        "' largest acceleration [m/s2] and speed [m/s], wire that can be added to the drum and\n"
        "' wire on it at the start [m], one run\n"
        "%.1f %.1f 0.0 %.1f 1\n"
        "' from [s], to [s], speed [m/s] (positive pays out)\n"
        "%.1f %.1f %.1f\n"
        % (tip, WACCM, WVELM, DRUML, T_START, T_STOP, RUNVEL))
    module = (
        "BODY DATA SPEC\n"
        "MODULE\n"
        "Subsea module\n"
        "150 t, 6 x 6 x 4 m, 19.5 m3 displaced\n"
        "lowered on the crane wire\n"
        "' body type 3: small body, translations only\n"
        "3\n"
        "BODY LOCA DATA\n"
        "' origin at the module's centre, under the crane tip, 4 m above the water\n"
        "%.1f %.1f %.1f 0.0 0.0 0.0\n"
        "BODY MASS DATA\n"
        "Module mass\n"
        "150 t\n"
        "0.0 0.0 0.0\n"
        "MASS COEF\n"
        "%.1f 0.0 0.0 0.0 0.0 0.0 0.0\n"
        "' its weight, 150 t x g, acts on it: a small body has none without this card\n"
        "GRAV FORC INCL\n"
        "SMAL BODY HYDR\n"
        "Module hydrodynamics: 19.5 m3 displaced, added mass 150 t,\n"
        "quadratic drag 0.5 rho Cd A with Cd 1.1 on 36 m2\n"
        "' submerged volume [m3]; added mass x, y, z [t]; linear drag; quadratic drag [kN s2/m2]\n"
        "%.1f\n"
        "%.1f %.1f %.1f\n"
        "0.0 0.0 0.0\n"
        "%.1f %.1f %.1f\n"
        "' Through the surface: nothing while the bottom is dry, all once the top is wet, between\n"
        "' in proportion: two depths of the origin below the wave elevation (IDREF 1, ZCOEF 0),\n"
        "' the relative volume and added masses, then the relative drag\n"
        "DEPT HYDR COEF\n"
        "2 0.0 1\n"
        "%.1f 1.0 1.0 1.0 1.0\n"
        "1.0 1.0 1.0 1.0 1.0 1.0\n"
        "%.1f 0.0 0.0 0.0 0.0\n"
        "0.0 0.0 0.0 0.0 0.0 0.0\n"
        % ((TIP[0], TIP[1], START_Z, MASS, VOLUME) + ADDED + DRAG + (-HALF, HALF)))
    wire = (
        "COUP DATA\n"
        "LIFTWIRE\n"
        "Lift wire\n"
        "from the crane tip to the module's top\n"
        "SIMP WIRE COUP\n"
        "' end 1: the crane tip by its name; end 2: the module's top in its axes [m]\n"
        "CRANETIP\n"
        "MODULE 0.0 0.0 %.1f\n"
        "' no guide points\n"
        "0 /\n"
        "' EA [kN], unstretched length [m], no flexibility, damping, restart, HLA items\n"
        "%.1E %.2f 0.0 0.0 0 0 0 0\n"
        "' no failure\n"
        "0 0.0 0.0\n" % (HALF, EA, RLEN))
    at = s.index("ENVI DATA SPEC")
    s = s[:at] + lift + module + wire + s[at:]
    head = ("' Crane-lift example. Written by make_lift.py from ../moored-barge/sys-DEMO.dat:"
            " do not edit.\n")
    return head + s


def main():
    with open(OUT, "w") as f:
        f.write(lift())


if __name__ == "__main__":
    main()
