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


if __name__ == "__main__":
    main()
