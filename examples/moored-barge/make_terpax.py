#!/usr/bin/env python3
"""Writes terpax_to_vork.dat, the barge's diffraction results in the layout of a TERPAX result
file, from the closed forms of README.md (SI units: kg, N, m, s; frequencies rad/s, directions
rad):

- added mass A(w) = A-inf + (2/pi) PV int_0^inf B(v) / (v^2 - w^2) dv with the Gaussian
  radiation damping B(w) = Bp exp(-(w - w0)^2 / (2 s^2)) in surge, heave and pitch and the
  diagonal A-inf of the README; sway, roll and yaw without radiation damping;
- wave excitation: the Froude-Krylov force and moment of the deep-water incident wave on the
  box (a 40 x 40 x 16 panel quadrature), written as TERPAX writes it: -i times the force;
- mean drift: the reflection of the wave on the weather side;
- the rigid-body mass matrix about the body origin and the linear hydrostatic stiffness.

It also writes the same barge as the diffraction program WAMIT gives it, nondimensional with
the water density, gravity and a length scale of 1 m: barge.out (the main output file: header
with volumes, centre of gravity, radii of gyration and restoring coefficients; the added mass
at infinite and at zero frequency in the blocks "Wave period = zero" and "= infinite"; per
period the added mass and damping, the diffraction exciting forces and the momentum drift
forces),
barge.9 (the mean drift forces by pressure integration) and barge.12d (the difference-frequency
quadratic transfer functions of surge, sway and yaw by Newman's approximation of the mean drift,
T(wi, wj) = sign sqrt(D(wi) D(wj)), whose diagonal is the mean drift itself).

Run it from this folder: python3 make_terpax.py
"""
import cmath
import math

RHO = 1025.0      # kg/m3
G = 9.81          # m/s2
L, B, T = 100.0, 30.0, 4.0
MASS = RHO * L * B * T            # 12 300 t
ZG = -1.0
IXX = MASS * (10.5**2 + 1.0)
IYY = MASS * (25.0**2 + 1.0)
IZZ = MASS * 26.0**2
A_INF = [615.0e3, 2576.0e3, 29000.0e3, 3.4e8, 2.42e10, 2.15e9]
# Gaussian radiation damping per DOF: peak [N s/m, N m s/rad], centre and width [rad/s].
DAMPING = {0: (300.0e3, 1.0, 0.4), 2: (4000.0e3, 0.8, 0.35), 4: (3.0e9, 0.9, 0.35)}
FREQS = [0.1 * k for k in range(1, 31)]
# The whole circle: the file has no symmetry code of its own.
DIRS = [math.radians(-180.0 + 45.0 * k) for k in range(9)]


def gauss(dof, w):
    bp, w0, s = DAMPING[dof]
    return bp * math.exp(-((w - w0) ** 2) / (2.0 * s * s))


def added_mass(dof, w):
    """A-inf plus the Kramers-Kronig transform of the damping, the principal value taken by
    subtracting B(w): the integral of 1/(v^2 - w^2) over (0, inf) is 0 in that sense."""
    if dof not in DAMPING:
        return A_INF[dof]
    top, n = 8.0, 16000
    dv = top / n
    bw = gauss(dof, w)
    total = 0.0
    for k in range(n):
        v = (k + 0.5) * dv
        if abs(v - w) < 1e-9:
            continue
        total += (gauss(dof, v) - bw) / (v * v - w * w) * dv
    total -= bw * math.log((top + w) / (top - w)) / (2.0 * w)
    return A_INF[dof] + 2.0 / math.pi * total


def froude_krylov(w, beta):
    """Force and moment about the origin per metre of wave amplitude, complex."""
    k = w * w / G
    c, s = math.cos(beta), math.sin(beta)
    f = [0j] * 6

    def add(x, y, z, n, area):
        p = RHO * G * math.exp(k * z) * cmath.exp(-1j * k * (x * c + y * s))
        df = [-p * n[0] * area, -p * n[1] * area, -p * n[2] * area]
        f[0] += df[0]
        f[1] += df[1]
        f[2] += df[2]
        f[3] += y * df[2] - z * df[1]
        f[4] += z * df[0] - x * df[2]
        f[5] += x * df[1] - y * df[0]

    nx, ny, nz = 40, 40, 16
    dx, dy, dz = L / nx, B / ny, T / nz
    for i in range(nx):
        x = -L / 2 + (i + 0.5) * dx
        for j in range(ny):
            add(x, -B / 2 + (j + 0.5) * dy, -T, (0.0, 0.0, -1.0), dx * dy)
        for m in range(nz):
            z = -T + (m + 0.5) * dz
            add(x, B / 2, z, (0.0, 1.0, 0.0), dx * dz)
            add(x, -B / 2, z, (0.0, -1.0, 0.0), dx * dz)
    for j in range(ny):
        y = -B / 2 + (j + 0.5) * dy
        for m in range(nz):
            z = -T + (m + 0.5) * dz
            add(L / 2, y, z, (1.0, 0.0, 0.0), dy * dz)
            add(-L / 2, y, z, (-1.0, 0.0, 0.0), dy * dz)
    return f


def drift(w, beta):
    k = w * w / G
    r2 = 1.0 - math.exp(-2.0 * k * T)
    q = 0.5 * RHO * G * r2
    width = B * abs(math.cos(beta)) + L * abs(math.sin(beta))
    yaw = -0.25 * q * (L * L - B * B) / 16.0 * math.sin(2.0 * beta)
    return [q * width * math.cos(beta), q * width * math.sin(beta), 0.0, 0.0, 0.0, yaw]


def matrix_lines(m):
    """36 values, first index fastest, six to a line."""
    flat = [m[i][j] for j in range(6) for i in range(6)]
    return [" ".join("%15.7E" % v for v in flat[r:r + 6]) for r in range(0, 36, 6)]


def main():
    out = ["VORK result file of Terpax: the moored barge (closed forms of README.md)",
           "Box barge 100 x 30 m at 4 m draught, deep water, SI units",
           "%-32s%8d" % ("Number of bodies", 1),
           "%-32s%8d" % ("Number of wave directions", len(DIRS)),
           "%-32s%8d" % ("Number of wave frequencies", len(FREQS))]
    for title, value in (("ADDED MASS", added_mass), ("ADDED DAMPING", None)):
        out.append(title + " [kg, kg m, kg m2; N s/m, N s, N m s]")
        for w in FREQS:
            out.append("frequency block")
            out.append("%12.6f" % w)
            m = [[0.0] * 6 for _ in range(6)]
            for d in range(6):
                if value:
                    m[d][d] = value(d, w)
                elif d in DAMPING:
                    m[d][d] = gauss(d, w)
            out.extend(matrix_lines(m))
    out.append("WAVE EXCITATION per metre of wave amplitude [N, N m]")
    for w in FREQS:
        for beta in DIRS:
            f = froude_krylov(w, beta)
            out.append("frequency and direction")
            out.append("%12.6f %12.6f" % (w, beta))
            # The file holds -i times the force.
            out.append(" ".join("(%15.7E,%15.7E)" % (v.imag, -v.real) for v in f[:3]))
            out.append(" ".join("(%15.7E,%15.7E)" % (v.imag, -v.real) for v in f[3:]))
    out.append("MEAN DRIFT forces per square metre of wave amplitude [N/m2, N m/m2]")
    for w in FREQS:
        for beta in DIRS:
            out.append("frequency and direction")
            out.append("%12.6f %12.6f" % (w, beta))
            out.append(" ".join("%15.7E" % v for v in drift(w, beta)))
    mm = [[0.0] * 6 for _ in range(6)]
    for d in range(3):
        mm[d][d] = MASS
    mm[0][4] = mm[4][0] = MASS * ZG
    mm[1][3] = mm[3][1] = -MASS * ZG
    mm[3][3], mm[4][4], mm[5][5] = IXX, IYY, IZZ
    out.append("MASS MATRIX about the body origin [kg, kg m, kg m2]")
    out.extend(matrix_lines(mm))
    v = L * B * T
    c = [[0.0] * 6 for _ in range(6)]
    c[2][2] = RHO * G * L * B
    c[3][3] = RHO * G * v * (T / 2 + B**3 * L / (12 * v) - 3.0)
    c[4][4] = RHO * G * v * (T / 2 + L**3 * B / (12 * v) - 3.0)
    out.append("STIFFNESS MATRIX about the floating position [N/m, N, N m]")
    out.extend(matrix_lines(c))
    with open("terpax_to_vork.dat", "w") as f:
        f.write("\n".join(out) + "\n")
    write_wamit(mm, c)
    write_sif(mm, c)


def polar(z):
    """Modulus and phase [deg] of a complex number."""
    return abs(z), math.degrees(math.atan2(z.imag, z.real)) if abs(z) > 0.0 else 0.0


def write_wamit(mm, c):
    """The WAMIT files of the barge: every value nondimensional with RHO, G and the length
    scale 1 (mass and damping per RHO, forces per RHO G, drift per RHO G)."""
    periods = [2.0 * math.pi / w for w in FREQS]
    heads = [math.degrees(b) for b in DIRS]
    rho_g = RHO * G
    v = L * B * T
    out = [" WAMIT  Version 6.4S",
           " Water density:   1025.0000",
           " Length scale:     1.000000",
           " XBODY =     0.0000 YBODY =     0.0000 ZBODY =     0.0000 PHIBODY =   0.0",
           " Volumes (VOLX,VOLY,VOLZ):   %12.4f %12.4f %12.4f" % (v, v, v),
           " Center of Gravity  (Xg,Yg,Zg):   0.000000  0.000000  %9.6f" % ZG,
           " Hydrostatic and gravitational restoring coefficients:",
           " C(3,3),C(3,4),C(3,5):   %13.6E %13.6E %13.6E" % (c[2][2] / rho_g, 0.0, 0.0),
           " C(4,4),C(4,5),C(4,6):   %13.6E %13.6E %13.6E" % (c[3][3] / rho_g, 0.0, 0.0),
           "        C(5,5),C(5,6):   %13.6E %13.6E" % (c[4][4] / rho_g, 0.0)]
    radii = [math.sqrt(mm[3 + d][3 + d] / MASS) for d in range(3)]
    out += [" Radii of gyration:   %10.6f %10.6f %10.6f" % (radii[0], 0.0, 0.0),
            "                      %10.6f %10.6f %10.6f" % (0.0, radii[1], 0.0),
            "                      %10.6f %10.6f %10.6f" % (0.0, 0.0, radii[2]),
            " Output from  WAMIT",
            " " + "-" * 75,
            # The body's text: columns 41-80 of this line and 17-76 of the input-file line.
            " %-39s%-40s" % ("Moored barge of the examples", "Box barge 100 x 30 m at 4 m draught,"),
            " " + "-" * 75,
            " Input file:    deep water, closed forms of README.md",
            "", "", "", ""]
    # The two limit blocks WAMIT writes before the finite periods, added mass only: infinite
    # frequency ("Wave period = zero") the A-inf of the README; zero frequency ("Wave period =
    # infinite") A-inf + (2/pi) int B(v) / v^2 dv over the frequencies of the table (the damping
    # taken as zero outside them, where the Gaussian model has no physical meaning at v -> 0).
    def zero_frequency_mass(d):
        if d not in DAMPING:
            return A_INF[d]
        n = 20000
        lo, hi = FREQS[0], FREQS[-1]
        dv = (hi - lo) / n
        total = sum(gauss(d, lo + (k + 0.5) * dv) / (lo + (k + 0.5) * dv) ** 2 for k in range(n))
        return A_INF[d] + 2.0 / math.pi * total * dv
    for label, wave, mass in (("infinite", "zero", zero_frequency_mass),
                              ("zero", "infinite", lambda d: A_INF[d])):
        out += [" " + "*" * 72, "", " Wave period = %-40sWavenumber = %s" % (label, wave),
                " " + "-" * 72, "", "", "    ADDED-MASS COEFFICIENTS", "     I     J         A(I,J)", ""]
        for d in range(6):
            out.append(" %5d %5d   %13.6E" % (d + 1, d + 1, mass(d) / RHO))
        out += ["", ""]
    for w, t in zip(FREQS, periods):
        out += [" Wave period (sec) =  %13.6E" % t, " " + "-" * 75, "",
                "    ADDED-MASS AND DAMPING COEFFICIENTS",
                "     I     J        A(I,J)         B(I,J)", ""]
        for d in range(6):
            b = gauss(d, w) if d in DAMPING else 0.0
            out.append(" %5d %5d   %13.6E   %13.6E" % (d + 1, d + 1, added_mass(d, w) / RHO,
                                                     b / (RHO * w)))
        out += ["", "", "    DIFFRACTION EXCITING FORCES AND MOMENTS", ""]
        for beta, h in zip(DIRS, heads):
            out += ["  Wave Heading (deg) :   %11.6f" % h, "",
                    "     I     Mod[Xh(I)]     Pha[Xh(I)]", ""]
            for d, f in enumerate(froude_krylov(w, beta)):
                mod, pha = polar(f)
                out.append(" %5d   %13.6E   %11.4f" % (d + 1, mod / rho_g, pha))
            out += ["", ""]
        out += ["    SURGE, SWAY & YAW DRIFT FORCES (Momentum Conservation)", ""]
        for beta, h in zip(DIRS, heads):
            out += ["  Wave Heading (deg) :   %11.6f   %11.6f" % (h, h), "",
                    "     I     Mod[F(I)]     Pha[F(I)]", ""]
            dr = drift(w, beta)
            for d in (0, 1, 5):
                out.append(" %5d   %13.6E   %11.4f" % (d + 1, abs(dr[d]) / rho_g,
                                                       180.0 if dr[d] < 0.0 else 0.0))
            out.append("")
    with open("barge.out", "w") as f:
        f.write("\n".join(out) + "\n")

    def record(t1, t2, h, d, z):
        mod, pha = polar(z)
        return "%14.6E %14.6E %10.4f %10.4f %3d %14.6E %10.4f %14.6E %14.6E" % (
            t1, t2, h, h, d + 1, mod, pha, z.real, z.imag)

    mean = []
    for w, t in zip(FREQS, periods):
        for beta, h in zip(DIRS, heads):
            dr = drift(w, beta)
            for d in range(6):
                mod, pha = polar(complex(dr[d] / rho_g))
                mean.append("%14.6E %10.4f %10.4f %3d %14.6E %10.4f %14.6E %14.6E" % (
                    t, h, h, d + 1, mod, pha, dr[d] / rho_g, 0.0))
    with open("barge.9", "w") as f:
        f.write("\n".join(mean) + "\n")
    qtf = []
    for i, (wi, ti) in enumerate(zip(FREQS, periods)):
        for wj, tj in list(zip(FREQS, periods))[i:]:
            for beta, h in zip(DIRS, heads):
                di, dj = drift(wi, beta), drift(wj, beta)
                for d in (0, 1, 5):
                    x = di[d] * dj[d]
                    value = math.copysign(math.sqrt(abs(x)), di[d] + dj[d]) if x > 0.0 else 0.0
                    qtf.append(record(ti, tj, h, d, complex(value / rho_g)))
    with open("barge.12d", "w") as f:
        f.write("\n".join(qtf) + "\n")



def write_sif(mm, c):
    """The barge as a SESAM Interface File: named records, the name in columns 1 to 8, NVAL and
    values 2 to 4 on the first line, 5 to 8 on the second, the rest four to a line."""
    out = []

    def rec(name, values, lines=()):
        text = "%-8s %d" % (name, len(values) + 1)
        for k, v in enumerate(values):
            value = k + 2
            if value == 5 or (value > 5 and (value - 5) % 4 == 0):
                out.append(text)
                text = "        "
            text += " %.9g" % v
        out.append(text)
        out.extend(lines)

    def columns(m):
        return [m[i][j] for j in range(6) for i in range(6)]

    dirs = [math.radians(45.0 * k) for k in range(9)]
    nf, nd = len(FREQS), len(dirs)
    rec("TEXT", [1, 2, 0], ["Box barge 100 x 30 m at 4 m draught, deep water, SI units",
                            "closed forms of README.md"])
    rec("WGLOBDEF", [G, RHO, 0, 0.0])
    rec("WBODYCON", [1, 7])
    rec("TDBODNAM", [7, 1], ["BARGE"])
    body = [0.0] * 30
    body[0], body[2] = 1, MASS
    body[8] = ZG
    body[15], body[16] = 1.0, 0.0
    rec("WBODY", body)
    for f, w in enumerate(FREQS, 1):
        rec("WDRESREF", [f, 1, 1, 2, f, w, 0, 0, 0])
    for f, w in enumerate(FREQS, 1):
        for m, beta in enumerate(dirs, 1):
            rec("WDRESREF", [nf + (f - 1) * nd + m, 1, 2, 1, m, beta, 2, f, w])
    run = [0]

    def matrix(r, kind, m):
        run[0] += 1
        rec("W1MATRIX", [run[0], 1, 1, r, kind] + columns(m))

    matrix(0, 11, mm)
    matrix(0, 31, c)
    for f, w in enumerate(FREQS, 1):
        a = [[0.0] * 6 for _ in range(6)]
        b = [[0.0] * 6 for _ in range(6)]
        for d in range(6):
            a[d][d] = added_mass(d, w)
            b[d][d] = gauss(d, w) if d in DAMPING else 0.0
        matrix(f, 12, a)
        matrix(f, 21, b)
    for f, w in enumerate(FREQS, 1):
        for m, beta in enumerate(dirs, 1):
            values = [1, nf + (f - 1) * nd + m, 1]
            for z in froude_krylov(w, beta):
                values += [z.real, z.imag]
            rec("W1EXFORC", values)
    for f, w in enumerate(FREQS, 1):
        for m, beta in enumerate(dirs, 1):
            dr = drift(w, beta)
            rec("W2HDRIFT", [1, nf + (f - 1) * nd + m, dr[0], dr[1], dr[5]])
    with open("barge.SIF", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
