#!/usr/bin/env python3
"""Writes the input files of the reference turbine from the published blade and airfoil tables in
data/ (see data/README.md) and the published figures of the turbine quoted there:

- airfoils.dat: the airfoil coefficient library, one block per airfoil of the blade, each with
  its single table (Reynolds number 0.75e6, angles -180 to 180 deg as published, so no
  extension);
- regulator.dat: the blade-pitch and generator-torque regulator of the reference controller,
  its gains converted to this regulator's law (see regulator() below);
- sys-R08.dat, sys-R11.dat, sys-R15.dat: the turbine in a steady uniform wind of 8, 11.4 and
  15 m/s, its rotor brought towards its steady speed at the start by a spin-up moment;
- sys-RGUST.dat and wind-gust.dat: the turbine in a gusty wind read from a wind input file,
  crossing the rated wind speed back and forth.

The blade becomes 17 elements centred on the inner blade nodes (span 1.3667 to 60.1333 m from
the root), each with the twist, chord and airfoil of its node. From the root (hub radius 1.5 m)
outwards each element ends as far beyond its node as it begins before it, which gives the
element lengths 2.7333 m (three at each end) and 4.1 m; the last ends at the tip (63 m).

Units of the suite's files: m, s, Mg (t), so forces in kN and moments in kNm.

Run it from this folder: python3 make_rotor.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")

# Published figures of the turbine (data/README.md and the turbine's public definition).
BLADES = 3
TIP_RADIUS = 63.0          # m, along the blade
HUB_RADIUS = 1.5           # m
HUB_HEIGHT = 90.0          # m
SHAFT_TILT = 5.0           # deg
PRECONE = 2.5              # deg
GEAR_RATIO = 97.0
RATED_ROTOR_RPM = 12.1
OPTIMAL_TSR = 7.55
ROTOR_MASS = 110.0                         # t: hub 56.78 t and three blades of 17.74 t
ROTOR_SHAFT_INERTIA = 38759.236            # t m2, hub and blades about the shaft
GENERATOR_INERTIA_HSS = 0.534116           # t m2 about the high-speed shaft
NACELLE_MASS = 240.0                       # t
AIR_DENSITY = 0.001225                     # t/m3
AIR_KINEMATIC_VISCOSITY = 1.464e-5         # m2/s

# The generator inertia referred to the low-speed shaft adds the gear ratio squared.
SHAFT_INERTIA = ROTOR_SHAFT_INERTIA + GENERATOR_INERTIA_HSS * GEAR_RATIO ** 2
# Across the shaft a three-bladed rotor has half its polar inertia.
CROSS_INERTIA = 0.5 * ROTOR_SHAFT_INERTIA

# Airfoil id of the blade table (BlAFID) -> source file and the library name (at most 8
# characters: the element identifiers of the system description are that long).
AIRFOILS = [
    ("Cylinder1.dat", "CYL1"),
    ("Cylinder2.dat", "CYL2"),
    ("DU40_A17.dat", "DU40"),
    ("DU35_A17.dat", "DU35"),
    ("DU30_A17.dat", "DU30"),
    ("DU25_A17.dat", "DU25"),
    ("DU21_A17.dat", "DU21"),
    ("NACA64_A17.dat", "NACA64"),
]

# The spin-up moment acts for SPIN_UP_TIME seconds and would bring the bare shaft inertia to
# SPIN_UP_SHARE of the rotor's steady speed; the aerodynamic torque does the rest. A moment that
# took the rotor all the way would overshoot above rated wind speeds, where the blades start at
# zero pitch: the regulator then pitches so far that the thrust turns round.
SPIN_UP_TIME = 8.0
SPIN_UP_SHARE = 0.5


def lines_of(name):
    with open(os.path.join(DATA, name), newline="") as f:
        return [line.rstrip("\r\n") for line in f]


def read_blade():
    """The NumBlNds rows of the blade table: (span, twist, chord, airfoil id)."""
    lines = lines_of("NRELOffshrBsline5MW_AeroDyn_blade.dat")
    count = int(lines[3].split()[0])
    if "NumBlNds" not in lines[3]:
        raise SystemExit("blade file: line 4 does not hold NumBlNds")
    rows = []
    for line in lines[6:6 + count]:
        v = line.split()
        if len(v) < 7:
            raise SystemExit("blade file: the table ends before its %d rows" % count)
        rows.append((float(v[0]), float(v[4]), float(v[5]), int(v[6])))
    if len(rows) != count:
        raise SystemExit("blade file: the table ends before its %d rows" % count)
    return rows


def read_airfoil(name):
    """The Reynolds number and the rows (alpha, cl, cd, cm) of an airfoil file's one table."""
    lines = lines_of(name)
    re = None
    for i, line in enumerate(lines):
        v = line.split()
        if len(v) >= 2 and v[1] == "NumTabs" and int(v[0]) != 1:
            raise SystemExit("%s: %s tables, one expected" % (name, v[0]))
        if len(v) >= 2 and v[1] == "Re":
            re = float(v[0]) * 1e6
        if len(v) >= 2 and v[1] == "NumAlf":
            count = int(v[0])
            table = [l for l in lines[i + 1:] if l.strip() and not l.lstrip().startswith("!")]
            rows = [tuple(float(x) for x in l.split()[:4]) for l in table[:count]]
            if len(rows) != count or any(len(r) != 4 for r in rows):
                raise SystemExit("%s: the table ends before its %d rows" % (name, count))
            if re is None:
                raise SystemExit("%s: no Reynolds number before the table" % name)
            return re, rows
    raise SystemExit("%s: no NumAlf line" % name)


def elements(rows):
    """The 17 elements (length, chord, twist, airfoil id) centred on the inner nodes."""
    centres = rows[1:-1]
    boundary = 0.0
    out = []
    for k, (span, twist, chord, af) in enumerate(centres):
        end = 2.0 * span - boundary
        if k == len(centres) - 1:
            end = TIP_RADIUS - HUB_RADIUS
        out.append((end - boundary, chord, twist, af))
        boundary = end
    return out


def write(name, text):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        f.write(text)


def airfoil_library():
    out = ["Airfoil coefficient library of the reference rotor, made by make_rotor.py",
           "Name line, option list (extend flag, X1..X5), count line, tables (Re, points; "
           "angle, Cl, Cd, Cm)"]
    for source, name in AIRFOILS:
        re, rows = read_airfoil(source)
        out.append(name)
        # The published tables cover the full circle already: no extension.
        out.append("0  90.0 90.0 0.0 0.0 1.0")
        out.append("' one Reynolds-number table, from %s" % source)
        out.append("1")
        out.append("%.4e  %d" % (re, len(rows)))
        for a, cl, cd, cm in rows:
            out.append("%9.2f %8.4f %8.4f %8.4f" % (a, cl, cd, cm))
    write("airfoils.dat", "\n".join(out) + "\n")


def regulator():
    """The reference controller in this regulator's terms.

    Torque: cut-in 70.16224 rad/s, region 2 from 91.21091 rad/s with K = 2.332287 Nm/(rad/s)^2,
    rated 121.6805 rad/s; region 2 1/2 is the line of 10 % slip that reaches the rated power
    5296.61 kW at the rated speed; its start is where that line meets K w^2. Region 3 holds the
    power. Pitch: the reference gains act on the generator speed error in rad/s (Kp 0.01882681 s,
    Ki 0.008068634) while this regulator's act on the rotor speed error and multiply the
    integral gain by the proportional one: Kp x 97 and Ki / Kp. The gain correction
    1 / (1 + pitch / 6.302336 deg) is tabulated. The speed filter's corner is 0.25 Hz.
    """
    rated_power = 5296.61                  # kW, mechanical at the generator
    rated_speed = 122.9096                 # rad/s, generator
    rated_torque = rated_power / rated_speed
    cut_in, region2, rated_region3 = 70.16224, 91.21091, 121.6805
    k2 = 0.002332287                       # kNm/(rad/s)^2
    synchronous = rated_region3 / 1.10
    slope = rated_power / rated_region3 / (rated_region3 - synchronous)
    transition = (slope - math.sqrt(slope * (slope - 4.0 * k2 * synchronous))) / (2.0 * k2)
    kp, ki = 0.01882681, 0.008068634
    kk = math.degrees(0.1099965)
    schedule = [0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 31, 35, 40, 45,
                50, 60, 70, 80, 90]
    out = [
        "' Blade-pitch and generator-torque regulator of the reference turbine (make_rotor.py)",
        "' gear box ratio, rated generator speed [rad/T], rated generator torque [FL], "
        "min. pitch region 3 [deg]",
        "%.1f  %.4f  %.5f  1.0" % (GEAR_RATIO, rated_speed, rated_torque),
        "' generator speeds S1 S2 S3 S4 [rad/T], torque constant of region 2",
        "%.5f  %.5f  %.4f  %.4f  %.9f" % (cut_in, region2, transition, rated_region3, k2),
        " 'POWER'",
        "' maximum torque [FL], maximum torque rate [FL/T]",
        "47.40291  15.0",
        "' minimum and maximum pitch [deg], maximum pitch rate [deg/T]",
        "0.0  90.0  8.0",
        "' proportional gain, integral gain, gain schedule letter, filter time constant [T]",
        "%.6f  %.7f  T  %.5f" % (kp * GEAR_RATIO, ki / kp, 1.0 / (2.0 * math.pi * 0.25)),
        "' the gain schedule: points, then pitch [deg] and correction factor",
        "%d" % len(schedule),
    ]
    out += ["%5.1f  %.5f" % (p, 1.0 / (1.0 + p / kk)) for p in schedule]
    write("regulator.dat", "\n".join(out) + "\n")


def steady_wind(speed):
    return """' A stationary uniform wind field (type 10) without a shear profile
WIND SPEC
STEADY
10
' direction of propagation [deg]
0.0
' longitudinal, lateral and vertical velocity [m/s]
%.1f 0.0 0.0
' velocity profile levels: the same velocity from the water line to 200 m
2
' level [m], factors on the longitudinal, lateral and vertical velocity
0.0 1.0 1.0 1.0
200.0 1.0 1.0 1.0
' lower vertical border of the domain [m], subdivisions, their height [m]
0.0
20
10.0
""" % speed


def file_wind(name):
    return """' A fluctuating uniform wind (type 11) from a wind input file
WIND SPEC
GUSTS
11
' direction of propagation [deg]
0.0
%s
""" % name


def gust_series():
    """Wind speed every 0.5 s for 300 s: 11.4 m/s with gusts of a few periods, from 9 to 14
    m/s."""
    waves = [(1.6, 60.0, 0.0), (0.9, 23.0, 1.3), (0.5, 9.0, 4.1), (0.25, 4.0, 2.2)]
    dt, n = 0.5, 601
    out = ["' Gusty wind of the reference turbine: 11.4 m/s mean, made by make_rotor.py",
           "%d   records" % n, "%.1f   time step [s]" % dt, "2   format type",
           "' speed [m/s], direction [deg]"]
    for k in range(n):
        t = k * dt
        u = 11.4 + sum(a * math.sin(2.0 * math.pi * t / p + ph) for a, p, ph in waves)
        out.append("%.3f  0.0" % u)
    write("wind-gust.dat", "\n".join(out) + "\n")


# The two bearing cones: axial stations 0 and 1 m from the cone's end, and at each the radial
# characteristic (distance [m], force [kN], damping [kN s/m]): a play of 0.02 and 0.01 m, then
# 50 000 kN/m; then the end card. The play lets the shaft turn by a fraction of a degree.
CONE_STATIONS = """1 0
2 1
0.02 0 0
0.12 5000 500
0.01 0 0
0.11 5000 500
0 0 0
"""


def system(ident, wind_text, wind_title, spin_speed):
    blade = elements(read_blade())
    names = [name for _, name in AIRFOILS]
    table = "\n".join("%-8s %.4f %.3f %.3f" % (names[af - 1], length, chord, twist)
                      for length, chord, twist, af in blade)
    spin_moment = SHAFT_INERTIA * SPIN_UP_SHARE * spin_speed / SPIN_UP_TIME
    return """' System description of the reference turbine in %(title)s, made by make_rotor.py:
' a fixed nacelle and the 63 m three-bladed rotor that turns on it in two docking-cone
' bearings. Default name for the system identifier %(id)s.
SYST DESC VORK
Reference turbine rotor, %(title)s
Three blades of 17 elements, tip radius 63 m, hub radius 1.5 m, precone 2.5 deg
Rotor shaft along the rotor body's x axis, tilted 5 deg, hub 90 m above the water line
' length, time and mass units; g [m/s2]; water and air density [t/m3]; water and air
' kinematic viscosity [m2/s]
m s Mg 9.81 1.025 %(rhoa)g 1.188e-6 %(nua)g
' depth at the global origin [m]
150.0
BODY DATA SPEC
NACELLE
Nacelle
Carries the rotor through the two bearing cones
Held in place
' body type 4: large volume, motion as input
4
BODY LOCA DATA
0.0 0.0 %(hub)g 0.0 %(tilt)g 0.0
BODY MASS DATA
Nacelle mass 240 t
Radii of gyration about 3 m
' centre of gravity in body axes [m]
0.0 0.0 0.0
MASS COEF
' RM [t], RIXX RIYX RIYY RIZX RIZY RIZZ [t m2] about the body origin
%(mn)g 2000.0 0.0 2000.0 0.0 0.0 2000.0
BODY DATA SPEC
ROTOR
Rotor
Hub and three blades
Turns about its x axis
1
BODY LOCA DATA
0.0 0.0 %(hub)g 0.0 %(tilt)g 0.0
BODY MASS DATA
Rotor mass 110 t: hub 56.78 t and three blades of 17.74 t
Shaft inertia of the rotor plus the generator's through the gear ratio squared
' centre of gravity in body axes [m]
0.0 0.0 0.0
MASS COEF
' RM [t], RIXX RIYX RIYY RIZX RIZY RIZZ [t m2] about the body origin
%(mr)g %(ixx).1f 0.0 %(iyy).1f 0.0 0.0 %(iyy).1f
SPEC FORC
Spin-up moment about the shaft
towards its steady speed of about %(spin).4f rad/s
' one component, no export; a moment about a body-fixed direction
1 0
2 1
0.0 0.0 0.0 1.0 0.0 0.0
' constant, from 0 to %(tspin)g s [kNm]
1 0.0 %(tspin)g %(mspin).1f
WIND FORC COEF
Wind coefficients of the rotor body (the turbine model replaces them)
by direction [deg]: Fx Fy Fz Mx My Mz
3 0
0 1 2 3 4 5 6
90 11 12 13 14 15 16
180 21 22 23 24 25 26
WIND TURB SPEC
' airfoil coefficient library
airfoils.dat
REF5MW
' reference height of the wind [m], admittance area [m2]
%(hub)g 12469
INTC
' blade-pitch and generator-torque regulator
regulator.dat
' the moment coupling through which the rotor acts
ROTMOM
' outer radius [m], precone [deg]
%(tip)g %(cone)g
' blades, elements per blade
%(nb)d %(ne)d
' element (its airfoil), length [m], chord [m], twist [deg], root first
%(table)s
COUP DATA
ROTMOM
Rotor shaft
drive train
' The generator torque of the regulator replaces the initial moment; no torsional spring, a
' light bearing damping of the shaft rate
MOME COUP
ROTOR 1 0 0
NACELLE
' initial moment [kNm], stiffness [kNm/deg], damping and exponent for positive and for
' negative rates
10 0.0 0.05 1 0.05 1
COUP DATA
CONE1
Front bearing
of the rotor
' A pin on the shaft at the hub in a cone of the nacelle whose mouth is 2 m behind it, its
' axis along the shaft: it holds the shaft radially and the rotor turns freely about it
DOCK CONE COUP
ROTOR 0 0 0
NACELLE -2 0 0
2 1.0 1 0 0
2
2.0 0.3
1 0 0
%(cone_stations)sCOUP DATA
CONE2
Back bearing
of the rotor
' A pin of the nacelle 5 m behind the hub in a cone of the rotor, its axis along the shaft
DOCK CONE COUP
NACELLE -5 0 0
ROTOR -3 0 0
2 1.0 1 0 0
2
2.0 0.3
-1 0 0
%(cone_stations)sCOUP DATA
THRUST
Thrust bearing
of the rotor
' A stiff link along the shaft from the hub to the nacelle 5 m behind it: it takes the rotor
' thrust and lets the rotor turn
FIXE ELON COUP
ROTOR 0 0 0
NACELLE -5 0 0
' points, coordinates of the ends, linear damping, no export
3 3 1.0 1 0 0
' length [m], force [kN], damping [kN s/m]
0.0 0 0
5.0 0 0
5.1 5000 2000
0 0 0
ENVI DATA SPEC
Environment of the reference turbine
%(title)s
No waves and no current
%(wind)sEND
""" % {"title": wind_title, "id": ident, "rhoa": AIR_DENSITY, "nua": AIR_KINEMATIC_VISCOSITY,
       "hub": HUB_HEIGHT, "tilt": SHAFT_TILT, "mn": NACELLE_MASS, "mr": ROTOR_MASS,
       "ixx": SHAFT_INERTIA, "iyy": CROSS_INERTIA, "spin": spin_speed, "tspin": SPIN_UP_TIME,
       "mspin": spin_moment, "tip": TIP_RADIUS, "cone": PRECONE, "nb": BLADES,
       "ne": len(blade), "table": table, "cone_stations": CONE_STATIONS,
       "wind": wind_text}


def main():
    airfoil_library()
    regulator()
    rated = RATED_ROTOR_RPM * math.pi / 30.0
    for ident, speed in (("R08", 8.0), ("R11", 11.4), ("R15", 15.0)):
        start = min(OPTIMAL_TSR * speed / TIP_RADIUS, rated)
        write("sys-%s.dat" % ident,
              system(ident, steady_wind(speed), "a steady wind of %.1f m/s" % speed, start))
    gust_series()
    write("sys-RGUST.dat",
          system("RGUST", file_wind("wind-gust.dat"), "a gusty wind about 11.4 m/s", rated))


if __name__ == "__main__":
    main()
