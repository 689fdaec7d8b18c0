#!/usr/bin/env python3
"""The figures of the crane-lift example, from the files of its two runs:

- the lift run (keplan, ruvota, wuxter on sys-LIFT.dat): keplan's static condition file
  psc-LIFT-A1.lis (the hook load of the module hanging in the air), and the series wuxter
  exported (wuxter.answers: one ASCII file per series, B<body>r<kind>c<channel>): the lift
  wire's tension (B02r21c001), the module's position (B02r29c001-003) and the wave elevation
  at it (B02r02c001), one value per step of 0.1 s;
- the held run (keplan on sys-LIFT.dat with the module at -90 m on the wire paid out): the hook
  load of the module held at depth, its weight in water.

From them:

- the hook loads of the statics against their hand values: the weight in air M g and the weight
  in water (M - rho V) g;
- the largest tension while the module is in the air and in the splash zone (its origin above
  SPLASH_Z) and its dynamic amplification factor on the weight in air; the largest tension
  below, and its factor on the static hook load in water;
- the least tension and the number of steps at which the wire is slack (tension <= 0);
- the mean tension while the module is held at depth (after the winch has stopped);
- the module's largest downward acceleration (second differences of its stored depth) and the
  acceleration at which the wire would go slack, (weight in water - drag) / (M + added mass);
- the residual of the module's vertical equation of motion at depth,
  T - [(M + A) z'' + Ww + c z' |z'|], its root mean square over the hold;
- the wire's period: by hand, 2 pi sqrt(mu / k), k = EA / L the wire's stiffness at its
  unstretched length L, mu = m m_t / (m + m_t) the reduced mass of the module (m = M + A) and
  the crane tip (m_t, the barge's mass felt vertically at the tip), and from the run, the peak
  of the tension's spectrum while the module is held.

Usage: summary.py <lift folder> <held folder> [<plot.svg>]. One figure a line: name, value. With
a third argument it draws the tension and the module's depth over the run into that SVG file.
"""
import cmath
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_lift as lift  # noqa: E402  the module, wire and winch of sys-LIFT.dat

G, RHO = 9.81, 1.025
DT = 0.1
# The barge of ../moored-barge/sys-DEMO.dat: its mass [t], heave added mass at infinite
# frequency [t], roll inertia about its origin and roll added inertia [t m2].
BARGE_MASS, BARGE_HEAVE_ADDED = 12300.0, 29000.0
BARGE_ROLL_INERTIA, BARGE_ROLL_ADDED = 1.368375e6, 3.4e5
# Its hydrostatic restoring in heave [kN/m] and roll [kN m/rad] (HYDR STIF DATA).
BARGE_HEAVE_STIFFNESS, BARGE_ROLL_STIFFNESS = 3.0166e4, 2.1418e6
# The module counts as in the splash zone or above while its origin is above this level [m].
SPLASH_Z = -10.0
# The winch stops paying out at T_STOP and has braked WVELM / WACCM later.
HOLD_FROM = lift.T_STOP + lift.WVELM / lift.WACCM + 2.0


def series(folder, body, kind, channel):
    with open(os.path.join(folder, "B%02dr%02dc%03d" % (body, kind, channel))) as f:
        return [float(v) for v in f.read().split()]


def static_hook_load(folder):
    """The wire's vertical force on the module in keplan's static condition [kN] and the module's
    static z [m], from the static condition file psc-LIFT-A1.lis (five significant figures; the
    print file's table "Static forces and moments on MODULE" has four): in the module's part,
    the first line after 'Element forces (its one element, the wire: FTOT FX FY FZ ...) and the
    line after the heading of its position (XGLOB YGLOB ZGLOB ...)."""
    with open(os.path.join(folder, "psc-LIFT-A1.lis")) as f:
        lines = [l.strip() for l in f.read().splitlines()]
    at = lines.index("MODULE")
    position = next(i for i in range(at, len(lines)) if lines[i].startswith("'  XGLOB"))
    forces = next(i for i in range(at, len(lines)) if lines[i].startswith("'Element forces"))
    return float(lines[forces + 1].split()[3]), float(lines[position + 1].split()[2])


def mean(v):
    return sum(v) / len(v)


def peak_period(v, shortest, longest, df=0.0005):
    """The period of the largest value of the Hann-windowed spectrum of v between two periods."""
    n = len(v)
    m = mean(v)
    w = [(x - m) * (0.5 - 0.5 * math.cos(2 * math.pi * j / (n - 1))) for j, x in enumerate(v)]
    best, period = -1.0, 0.0
    f = 1.0 / longest
    while f <= 1.0 / shortest:
        step = cmath.exp(complex(0.0, -2 * math.pi * f * DT))
        e, s = 1.0 + 0j, 0j
        for x in w:
            s += x * e
            e *= step
        if abs(s) > best:
            best, period = abs(s), 1.0 / f
        f += df
    return period


def wire_period():
    """The wire's period with the wire paid out and the module wet: 2 pi sqrt(mu / k), that of
    the module alone under a fixed tip, 2 pi sqrt(m / k), and the higher mode of the two masses
    with the barge's hydrostatic restoring felt at the tip, K_t; with the tip's mass m_t and
    the wire's stiffness k."""
    k = lift.EA / (lift.RLEN + lift.RUNVEL * (lift.T_STOP - lift.T_START))
    y = lift.TIP[1]
    tip = 1.0 / (1.0 / (BARGE_MASS + BARGE_HEAVE_ADDED)
                 + y * y / (BARGE_ROLL_INERTIA + BARGE_ROLL_ADDED))
    restoring = 1.0 / (1.0 / BARGE_HEAVE_STIFFNESS + y * y / BARGE_ROLL_STIFFNESS)
    module = lift.MASS + lift.ADDED[2]
    mu = module * tip / (module + tip)
    # (K_t + k - m_t w2)(k - m w2) = k^2, its larger root.
    a, b, c = tip * module, tip * k + module * (restoring + k), restoring * k
    w2 = (b + math.sqrt(b * b - 4 * a * c)) / (2 * a)
    return (2 * math.pi * math.sqrt(mu / k), 2 * math.pi * math.sqrt(module / k),
            2 * math.pi / math.sqrt(w2), tip, restoring, mu, k)


def plot(name, tension, z, eta):
    """Tension and depth over the run, two panels of one SVG page."""
    width, height, left, right = 760, 520, 70, 20
    n = len(tension)
    t_end = n * DT

    def panel(top, h, values, lo, hi, step, label, colour, extra=()):
        out = []
        sx = (width - left - right) / t_end
        sy = h / (hi - lo)

        def pt(j, v):
            return "%.1f,%.1f" % (left + j * DT * sx, top + (hi - v) * sy)

        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#000"/>'
                   % (left, top, width - left - right, h))
        v = lo
        while v <= hi + 1e-9:
            y = top + (hi - v) * sy
            out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>'
                       % (left, y, width - right, y))
            out.append('<text x="%d" y="%.1f" font-size="11" text-anchor="end">%g</text>'
                       % (left - 4, y + 4, v))
            v += step
        for ts in range(0, int(t_end) + 1, 50):
            x = left + ts * sx
            out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>'
                       % (x, top, x, top + h))
            out.append('<text x="%.1f" y="%d" font-size="11" text-anchor="middle">%d</text>'
                       % (x, top + h + 14, ts))
        for vals, col in ((values, colour),) + tuple(extra):
            out.append('<polyline fill="none" stroke="%s" stroke-width="0.8" points="%s"/>'
                       % (col, " ".join(pt(j, x) for j, x in enumerate(vals))))
        out.append('<text x="16" y="%d" font-size="12" transform="rotate(-90 16 %d)" '
                   'text-anchor="middle">%s</text>' % (top + h // 2, top + h // 2, label))
        return out

    body = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'font-family="sans-serif">' % (width, height),
            '<rect width="100%" height="100%" fill="#fff"/>',
            '<text x="%d" y="18" font-size="13">Crane lift: 150 t module on the lift wire, '
            'Hs 2 m, Tp 8 s head sea (wave method 4)</text>' % left]
    body += panel(30, 190, tension, 800.0, 1800.0, 200.0, "wire tension [kN]", "#c00")
    body += panel(270, 200, z, -100.0, 10.0, 10.0, "z of the module, wave elevation [m]",
                  "#00c", ((eta, "#888"),))
    body.append('<text x="%d" y="%d" font-size="12" text-anchor="middle">time [s]</text>'
                % ((width + left) // 2, height - 14))
    body.append("</svg>")
    with open(name, "w") as f:
        f.write("\n".join(body) + "\n")


def main():
    folder, held = sys.argv[1], sys.argv[2]
    tension = series(folder, 2, 21, 1)
    z = series(folder, 2, 29, 3)
    eta = series(folder, 2, 2, 1)
    n = len(tension)
    hook_air, z_air = static_hook_load(folder)
    hook_water, z_water = static_hook_load(held)
    weight_air = lift.MASS * G
    weight_water = (lift.MASS - RHO * lift.VOLUME) * G
    upper = [t for t, h in zip(tension, z) if h > SPLASH_Z]
    lower = [t for t, h in zip(tension, z) if h <= SPLASH_Z]
    hold = [j for j in range(1, n - 1) if j * DT >= HOLD_FROM]
    # The module's vertical velocity and acceleration by central differences.
    vz = {j: (z[j + 1] - z[j - 1]) / (2 * DT) for j in range(1, n - 1)}
    az = {j: (z[j + 1] - 2 * z[j] + z[j - 1]) / (DT * DT) for j in range(1, n - 1)}
    wet_mass = lift.MASS + lift.ADDED[2]
    drag = lift.DRAG[2]
    residual = [tension[j] - (wet_mass * az[j] + weight_water + drag * vz[j] * abs(vz[j]))
                for j in hold]
    down = max(-a for a in az.values())
    fastest_down = max(-vz[j] for j in hold)
    period_hand, period_alone, period_restored, tip_mass, tip_stiffness, mu, k = wire_period()
    figures = [
        ("hook_air", hook_air), ("hook_air_hand", weight_air),
        ("hook_first_step", tension[0]),
        ("hook_water", hook_water), ("hook_water_hand", weight_water),
        ("z_start", z_air), ("z_held_static", z_water),
        ("z_least", min(z)), ("z_held_mean", mean([z[j] for j in hold])),
        ("tension_max_upper", max(upper)), ("daf_upper", max(upper) / weight_air),
        ("tension_max_lower", max(lower)), ("daf_lower", max(lower) / hook_water),
        ("time_tension_max", DT * tension.index(max(tension))),
        ("tension_min", min(tension)), ("time_tension_min", DT * tension.index(min(tension))), ("slack_steps", sum(1 for t in tension if t <= 0.0)),
        ("tension_mean_held", mean([tension[j] for j in hold])),
        ("down_acc_max", down), ("slack_acc", weight_water / wet_mass),
        ("slack_acc_moving_down", (weight_water - drag * fastest_down ** 2) / wet_mass),
        ("eom_residual_rms", math.sqrt(mean([r * r for r in residual]))),
        ("tension_std_held", math.sqrt(mean([(tension[j] - mean([tension[i] for i in hold])) ** 2
                                             for j in hold]))),
        ("wire_stiffness", k), ("tip_mass", tip_mass), ("tip_stiffness", tip_stiffness),
        ("reduced_mass", mu), ("period_hand", period_hand),
        ("period_module_alone", period_alone), ("period_tip_restored", period_restored),
        ("period_run", peak_period([tension[j] for j in hold], 1.5, 5.0)),
    ]
    for name, value in figures:
        print("%-22s %10.4f" % (name, value))
    if len(sys.argv) > 3:
        plot(sys.argv[3], tension, z, eta)


if __name__ == "__main__":
    main()
