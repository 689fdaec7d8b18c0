#!/usr/bin/env python3
"""The figures of the section "The same sea on dynamic mooring lines" of README.md, held against
the demo's two runs of that sea (examples/run: moored-barge-lines and moored-barge-dynamic).

Every figure is read from the README itself (and the range that docs/ruvota.md quotes from it),
so that a new measurement is entered in the README alone:

  - the table: per line and model the mean, standard deviation and largest fairlead tension and
    the variance in seven bands, against tsf_channel_stats on each run's time series file;
  - the dynamic run's start: line 1's and line 3's static fairlead and anchor tension and grounded
    length, and the sub-steps per time step with their length, against its print file;
  - the text: the means' largest difference, the wave-frequency standard deviations (0.08 to
    0.2 Hz) of both models, the ratio of the largest tensions and line 3's pair, computed from
    the runs' statistics; docs/ruvota.md quotes the same ratio range as the README.

  dynamic_figures.py README.md ruvota.md <lines run folder> <dynamic run folder> <stats tool>
      prints each figure, measured and quoted, FAILED beside one beyond its tolerance; exit 1
      when a figure failed or could not be found.
  dynamic_figures.py --quoted README.md ruvota.md
      prints the figures the two pages quote, exit 1 when one cannot be read from them or
      docs/ruvota.md's range is not the README's.
  dynamic_figures.py --update README.md ruvota.md <lines run folder> <dynamic run folder> <tool>
      writes the two pages' figures anew from the runs (after a change of the model that moves
      them), then checks them as above.
"""
import os
import re
import subprocess
import sys

BANDS = 7
# Tolerances: relative for tensions and standard deviations (a change of the model or of the
# build's floating point moves them a little), relative with a floor for the band variances
# (the small bands of the quasi-static lines), absolute for ratios quoted to one decimal.
TENSION_TOL = 0.01
BAND_TOL, BAND_FLOOR = 0.05, 0.5
RATIO_TOL = 0.05


def section(readme):
    text = open(readme, encoding="utf-8").read()
    start = text.find("### The same sea on dynamic mooring lines")
    if start < 0:
        raise ValueError("README: no section 'The same sea on dynamic mooring lines'")
    end = text.find("\n## ", start)
    return text[start:end if end > 0 else len(text)]


def number(pattern, text, what, count=1):
    m = re.search(pattern, text, re.S)
    if not m:
        raise ValueError("cannot read %s (pattern %r)" % (what, pattern))
    values = [float(g.replace(",", "")) for g in m.groups()]
    return values if count > 1 else values[0]


def quoted(readme, ruvota_page):
    """The figures of the README's section and the range docs/ruvota.md quotes."""
    s = section(readme)
    q = {"table": {}}
    for m in re.finditer(r"^\| (\d) \| (quasi-static|dynamic) \|((?: [-0-9.]+ \|){%d})\s*$" % (3 + BANDS),
                         s, re.M):
        q["table"][(int(m.group(1)), m.group(2))] = [float(v) for v in m.group(3).split("|")[:-1]]
    if len(q["table"]) != 8:
        raise ValueError("README: the table has %d rows of the 8 (4 lines, 2 models)" % len(q["table"]))
    q["line1_start"] = number(r"line 1: ([0-9.]+) kN at the fairlead, ([0-9.]+) kN at the anchor, "
                              r"([0-9.]+) m on the\s+seabed", s, "line 1's start", 3)
    q["line3_start"] = number(r"line 3: ([0-9.]+) kN, ([0-9.]+) kN and ([0-9.]+) m\)", s,
                              "line 3's start", 3)
    q["substeps"] = number(r"advances in ([0-9]+) sub-steps of ([0-9.]+) s", s, "the sub-steps", 2)
    q["means_within"] = number(r"The means agree within ([0-9.]+) %", s, "the means' agreement")
    q["wf_std"] = number(r"wave-frequency\s+standard deviation of ([0-9.]+) to ([0-9.]+) kN "
                         r"instead of ([0-9.]+) to ([0-9.]+) kN", s, "the wave-frequency std", 4)
    q["ratio"] = number(r"largest tensions ([0-9.]+) to ([0-9.]+) times\s+the quasi-static ones", s,
                        "the ratio of the largest tensions", 2)
    q["line3_pair"] = number(r"\(([0-9.]+) against ([0-9.]+) kN on line 3\)", s, "line 3's pair", 2)
    page = open(ruvota_page, encoding="utf-8").read()
    q["ruvota_ratio"] = number(r"largest fairlead tension of the dynamic chain is\s+([0-9.]+) to "
                               r"([0-9.]+) times the quasi-static one", page,
                               "docs/ruvota.md's ratio", 2)
    return q


def measured_table(folder, tool):
    out = subprocess.run([tool, "pre-DEMO-A1.qob"], cwd=folder, capture_output=True, text=True,
                         check=True).stdout
    rows = {}
    for m in re.finditer(r"^element\s+(\d+) \(body 1\): mean\s+(\S+) std\s+(\S+) largest\s+(\S+);"
                         r"((?:\s+\S+){%d})" % BANDS, out, re.M):
        rows[int(m.group(1))] = [float(m.group(k)) for k in (2, 3, 4)] + \
                                [float(v) for v in m.group(5).split()]
    return rows


def measured_start(folder):
    text = open(os.path.join(folder, "prd-DEMO-A1.lis"), encoding="utf-8", errors="replace").read()
    lines, per_step, substep = {}, 0, 0.0
    for m in re.finditer(r"DYNAMIC MOORING LINE: ELEMENT\s+(\d+) OF BODY\s+1,\s+\d+ ELEMENTS, "
                         r"SUB-STEP\s+(\S+) S \(\s*(\d+) PER TIME STEP\)\s*\n\s+STATIC FAIRLEAD "
                         r"TENSION\s+(\S+), ANCHOR TENSION\s+(\S+), GROUNDED LENGTH\s+(\S+)", text):
        lines[int(m.group(1))] = [float(m.group(k)) for k in (4, 5, 6)]
        if int(m.group(3)) > per_step:
            per_step, substep = int(m.group(3)), float(m.group(2))
    return lines, per_step, substep


class Figures:
    def __init__(self):
        self.failed = False

    def hold(self, what, value, quoted_value, tol):
        ok = value is not None and abs(value - quoted_value) <= tol
        print("  %-58s %10s  quoted %9s +- %.3g%s" % (what, "none" if value is None else "%.4g" % value,
                                                     "%g" % quoted_value, tol, "" if ok else "  FAILED"))
        self.failed |= not ok

    def rel(self, what, value, quoted_value, tol, floor=0.0):
        self.hold(what, value, quoted_value, max(tol * abs(quoted_value), floor))


def shown(v):
    """A figure as the README's table gives it: a tenth below 1000, whole numbers above."""
    return "%.1f" % v if abs(v) < 1000 else "%.0f" % v


def update(readme, page, lines_dir, dynamic_dir, tool):
    runs = {"quasi-static": measured_table(lines_dir, tool), "dynamic": measured_table(dynamic_dir, tool)}
    qs, dyn = runs["quasi-static"], runs["dynamic"]
    text = open(readme, encoding="utf-8").read()
    for model, rows in runs.items():
        for line, row in rows.items():
            text = re.sub(r"^\| %d \| %s \|(?: [-0-9.]+ \|){%d}[ \t]*$" % (line, model, 3 + BANDS),
                          "| %d | %s | %s |" % (line, model, " | ".join(shown(v) for v in row)), text,
                          flags=re.M)
    start, per_step, substep = measured_start(dynamic_dir)
    l1, l3 = start[1], start[3]
    text = re.sub(r"line 1: [0-9.]+ kN at the fairlead, [0-9.]+ kN at the anchor, [0-9.]+ m on the(\s+)seabed",
                  lambda m: "line 1: %.1f kN at the fairlead, %.1f kN at the anchor, %.0f m on the%sseabed" %
                  (l1[0], l1[1], l1[2], m.group(1)), text)
    text = re.sub(r"line 3: [0-9.]+ kN, [0-9.]+ kN and [0-9.]+ m\)",
                  "line 3: %.1f kN, %.1f kN and %.0f m)" % (l3[0], l3[1], l3[2]), text)
    text = re.sub(r"advances in [0-9]+ sub-steps of [0-9.]+ s",
                  "advances in %d sub-steps of %.4f s" % (per_step, substep), text)
    spread = max(abs(dyn[l][0] - qs[l][0]) / qs[l][0] for l in range(1, 5)) * 100.0
    text = re.sub(r"The means agree within [0-9.]+ %", "The means agree within %.1f %%" % spread, text)
    wf = lambda r: sum(r[6:9]) ** 0.5
    d = [wf(dyn[l]) for l in range(1, 5)]
    q = [wf(qs[l]) for l in range(1, 5)]
    text = re.sub(r"wave-frequency(\s+)standard deviation of [0-9.]+ to [0-9.]+ kN instead of [0-9.]+ to [0-9.]+ kN",
                  lambda m: "wave-frequency%sstandard deviation of %.0f to %.0f kN instead of %.1f to %.1f kN" %
                  (m.group(1), min(d), max(d), min(q), max(q)), text)
    ratios = [dyn[l][2] / qs[l][2] for l in range(1, 5)]
    lo, hi = "%.1f" % min(ratios), "%.1f" % max(ratios)
    text = re.sub(r"largest tensions [0-9.]+ to [0-9.]+ times(\s+)the quasi-static ones",
                  lambda m: "largest tensions %s to %s times%sthe quasi-static ones" % (lo, hi, m.group(1)), text)
    text = re.sub(r"\([0-9.]+ against [0-9.]+ kN on line 3\)",
                  "(%.0f against %.0f kN on line 3)" % (dyn[3][2], qs[3][2]), text)
    open(readme, "w", encoding="utf-8").write(text)
    other = open(page, encoding="utf-8").read()
    other = re.sub(r"(largest fairlead tension of the dynamic chain is\s+)[0-9.]+ to [0-9.]+(\s+times the quasi-static one)",
                   lambda m: m.group(1) + "%s to %s" % (lo, hi) + m.group(2), other)
    open(page, "w", encoding="utf-8").write(other)


def main(argv):
    if len(argv) >= 2 and argv[1] == "--update":
        update(*argv[2:7])
        argv = [argv[0]] + argv[2:7]
    if len(argv) >= 2 and argv[1] == "--quoted":
        q = quoted(argv[2], argv[3])
        for k, v in q.items():
            print(k, v)
        if q["ruvota_ratio"] != q["ratio"]:
            print("docs/ruvota.md quotes %s to %s times, the README %s to %s" %
                  tuple(q["ruvota_ratio"] + q["ratio"]))
            return 1
        return 0
    readme, page, lines_dir, dynamic_dir, tool = argv[1:6]
    q = quoted(readme, page)
    f = Figures()
    runs = {"quasi-static": measured_table(lines_dir, tool), "dynamic": measured_table(dynamic_dir, tool)}
    names = ("mean", "std", "largest") + tuple("band %d" % (b + 1) for b in range(BANDS))
    for (line, model), row in sorted(q["table"].items()):
        got = runs[model].get(line)
        for k, name in enumerate(names):
            value = got[k] if got else None
            what = "line %d %s: %s" % (line, model, name)
            if k < 3:
                f.rel(what + " [kN]", value, row[k], TENSION_TOL)
            else:
                f.rel(what + " [kN2]", value, row[k], BAND_TOL, BAND_FLOOR)
    start, per_step, substep = measured_start(dynamic_dir)
    for line, key in ((1, "line1_start"), (3, "line3_start")):
        got = start.get(line)
        for k, name in enumerate(("static fairlead tension [kN]", "anchor tension [kN]",
                                  "grounded length [m]")):
            f.rel("dynamic line %d: %s" % (line, name), got[k] if got else None, q[key][k],
                  TENSION_TOL)
    f.hold("dynamic lines: sub-steps per time step", per_step, q["substeps"][0], 0.5)
    f.hold("dynamic lines: sub-step [s]", substep, q["substeps"][1], 0.00005)
    qs, dyn = runs["quasi-static"], runs["dynamic"]
    if all(l in qs and l in dyn for l in range(1, 5)):
        spread = max(abs(dyn[l][0] - qs[l][0]) / qs[l][0] for l in range(1, 5)) * 100.0
        f.hold("the means' largest difference [%]", spread, q["means_within"], 0.3)
        wf = lambda r: sum(r[6:9]) ** 0.5
        for model, lo, hi, rows in (("dynamic", 0, 1, dyn), ("quasi-static", 2, 3, qs)):
            stds = [wf(rows[l]) for l in range(1, 5)]
            f.rel("%s: least wave-frequency std [kN]" % model, min(stds), q["wf_std"][lo], 0.05)
            f.rel("%s: largest wave-frequency std [kN]" % model, max(stds), q["wf_std"][hi], 0.05)
        ratios = [dyn[l][2] / qs[l][2] for l in range(1, 5)]
        f.hold("largest tension, dynamic over quasi-static: least", min(ratios), q["ratio"][0], RATIO_TOL)
        f.hold("largest tension, dynamic over quasi-static: most", max(ratios), q["ratio"][1], RATIO_TOL)
        f.rel("line 3's largest tension, dynamic [kN]", dyn[3][2], q["line3_pair"][0], TENSION_TOL)
        f.rel("line 3's largest tension, quasi-static [kN]", qs[3][2], q["line3_pair"][1], TENSION_TOL)
    else:
        print("  the runs' statistics lack a line  FAILED")
        f.failed = True
    for k in range(2):
        f.hold("docs/ruvota.md's ratio range, %s" % ("least", "most")[k], q["ruvota_ratio"][k],
               q["ratio"][k], 1e-9)
    return 1 if f.failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (ValueError, OSError, subprocess.CalledProcessError) as e:
        print("dynamic_figures.py: %s" % e)
        sys.exit(1)
