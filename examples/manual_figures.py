#!/usr/bin/env python3
"""The figures the manual quotes, each read from its page and held against the run that makes it.

Every figure below is read from the page itself (a pattern around it, the page's line breaks and
indentation taken as single blanks), so that a new measurement is entered on the page alone. Its
tolerance is the figure's own printed digits: a figure of 9.972 holds a run's value within 0.0005
(half a unit of its last digit), unless the figure's entry gives a wider one with its reason; a
figure the page gives as a bound ("within 0.1 kN") holds a run's value up to it; a figure the
page gives in words ("overshoots by a tenth") is read through its entry's table of words and
held within the tolerance its entry gives. The runs are made by this script in a folder of its
own (keplan, ruvota and wuxter on copies of the bundled examples, as each page's recipe says) or
taken from the demo's run folders (<build>/examples-run/...), which scripts/demo makes before it
calls this script; a figure the page works by hand is held to its closed form (or to the
bundled files it is worked from), and one a page quotes from another page to that page's
figure. CPU times and memory are one machine's measurements and are not held.

  manual_figures.py --quoted
      prints every figure as its page quotes it; exit 1 naming the page and the figure when one
      cannot be read from its page.
  manual_figures.py <build>
      runs what makes each figure, prints the figure, the run's value and FAILED beside one that
      differs beyond its digits (or whose run failed); exit 1 when any did.
  manual_figures.py --update <build>
      as the above, and writes each figure that differs into its page as the run gives it, to
      the figure's own digits (a figure stated as a bound or in words, or written with a digit
      group or in an exponent form other than the print files' 0.3019E+03, is left to be mended
      by hand); then the pages are read and checked again.
  Before either: --root <folder> reads the pages under that folder in place of the sources'
  (a copy of docs/ and examples/), --figures <regex> takes only the figures whose description
  matches, --work <folder> makes the runs there (default <build>/manual-figures).
"""
import math
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
BARGE = os.path.join(HERE, "moored-barge")


# --- reading the pages --------------------------------------------------------------------------

_pages = {}
PAGE_ROOT = [TOP]


def page_text(page):
    if page not in _pages:
        with open(os.path.join(PAGE_ROOT[0], page), encoding="utf-8") as f:
            _pages[page] = re.sub(r"\s+", " ", f.read())
    return _pages[page]


def quoted(fig):
    """The figure's text on its page: (value, tolerance from its digits)."""
    m = re.search(fig["pattern"], page_text(fig["page"]))
    if not m:
        raise LookupError("%s: cannot read the figure '%s' (pattern %r)" %
                          (fig["page"], fig["what"], fig["pattern"]))
    if "words" in fig:  # a figure in words ("a tenth"), its value and tolerance in its entry
        said = m.group(fig.get("group", 1))
        if said not in fig["words"]:
            raise LookupError("%s: the figure '%s' reads '%s', none of %s" %
                              (fig["page"], fig["what"], said, sorted(fig["words"])))
        return fig["words"][said] * fig.get("scale", 1.0), fig.get("tol", 0.0)
    text = m.group(fig.get("group", 1)).replace(",", "").replace(" ", "")
    value = float(text)
    mantissa = text.lower().split("e")[0]
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    exponent = int(text.lower().split("e")[1]) if "e" in text.lower() else 0
    tol = 0.5 * 10.0 ** (exponent - decimals) * (1 + 1e-9)
    return value * fig.get("scale", 1.0), max(tol * abs(fig.get("scale", 1.0)), fig.get("tol", 0.0))


# --- running the programs -----------------------------------------------------------------------

class RunFailed(Exception):
    pass


class Runs:
    """Each run once, in a folder of its own under <build>/manual-figures."""

    def __init__(self, build, work=None):
        self.build = os.path.abspath(build)
        self.work = os.path.abspath(work or os.path.join(self.build, "manual-figures"))
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.done = {}

    def program(self, name):
        return os.path.join(self.build, "programs", name, name)

    def folder(self, name):
        d = os.path.join(self.work, name)
        os.makedirs(d, exist_ok=True)
        return d

    def get(self, name):
        if name not in self.done:
            try:
                self.done[name] = RUNS[name](self)
            except (RunFailed, OSError, ValueError, IndexError, subprocess.SubprocessError) as e:
                self.done[name] = e
        if isinstance(self.done[name], Exception):
            raise RunFailed("run %s: %s" % (name, self.done[name]))
        return self.done[name]

    def keplan(self, name, system, commands, edit=None, sysid="DEMO", status=0):
        """keplan in batch on a copy of a system file, `edit` changing its text first; its exit
        status must be `status`."""
        d = self.folder(name)
        with open(system, encoding="utf-8") as f:
            text = f.read()
        if edit:
            text = edit(text)
        with open(os.path.join(d, "sys-%s.dat" % sysid), "w", encoding="utf-8") as f:
            f.write(text)
        with open(os.path.join(d, "static.cmd"), "w") as f:
            f.write("\n".join(commands) + "\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\n%s\nA1\nstatic.cmd\n" % sysid)
        self.run(d, "keplan", status=status)
        return d

    def run(self, d, program, stdin=None, status=0):
        with open(stdin or os.devnull) as inp, open(os.path.join(d, program + ".out"), "w") as out:
            ended = subprocess.run([self.program(program)], cwd=d, stdin=inp, stdout=out,
                                   stderr=subprocess.STDOUT).returncode
        if ended != status:
            raise RunFailed("%s ended with status %d in %s" % (program, ended, d))


def read(d, name):
    with open(os.path.join(d, name), encoding="utf-8", errors="replace") as f:
        return f.read()


def demo_file(r, folder, name):
    """A file the demo wrote in <build>/examples-run/<folder>/."""
    path = os.path.join(r.build, "examples-run", folder, name)
    if not os.path.exists(path):
        raise RunFailed("%s is missing: run scripts/demo %s first (or the example's run that "
                        "makes examples-run/%s)" % (path, r.build, folder))
    return read(os.path.dirname(path), name)


def psc_position(d, body="BARGE", sysid="DEMO"):
    """The equilibrium of a body from the static result file: x y z [L], phi theta psi [deg]."""
    lines = read(d, "psc-%s-A1.lis" % sysid).splitlines()
    for i, line in enumerate(lines):
        if line.strip() == "'CHBDY" and lines[i + 1].strip() == body:
            return [float(v) for v in lines[i + 3].split()]
    raise ValueError("no body %s in psc-%s-A1.lis" % (body, sysid))


def psc_element_forces(d, sysid="DEMO"):
    """The rows after 'Element forces: FTOT FX FY FZ MX MY MZ per element."""
    lines = read(d, "psc-%s-A1.lis" % sysid).splitlines()
    i = next(k for k, l in enumerate(lines) if l.strip() == "'Element forces")
    rows = []
    for line in lines[i + 1:]:
        if not line.strip():
            break
        rows.append([float(v) for v in line.split()])
    return rows


def static_force(d, slot, sysid="DEMO"):
    """A line of the print file's "Static forces and moments ... in GLOBAL coordinate system"."""
    text = read(d, "prs-%s.lis" % sysid)
    block = text[text.rfind("in GLOBAL coordinate system"):]
    m = re.search(r"^\s+%s\s+((?:\S+\s+){5}\S+)" % re.escape(slot), block, re.M)
    if not m:
        raise ValueError("no line %r in the static forces table" % slot)
    return [float(v) for v in m.group(1).split()]


# --- the runs -----------------------------------------------------------------------------------

SYS_DEMO = os.path.join(BARGE, "sys-DEMO.dat")
CALM = ["READ_SYS", "MODIFY_ENV NONE NONE NONE", "CALC_EQ   150.0  0.01  0.01  1.0  20000  1",
        "PRINT_RES 1", "WRITE_INI", "STA_EXIT"]
IN_SEA = ["READ_SYS", "CALC_EQ   150.0  0.01  0.01  1.0  20000  1", "PRINT_RES 1", "WRITE_INI",
          "STA_EXIT"]


def spec_force(text, method_cards, magnitude, turned=False):
    """The barge with one specified force of docs/tasks.md (before its environment)."""
    group = "SPEC FORC\nfigure check\nof the manual\n1 0\n%s\n1 0.0 100000.0 %s\n" % (
        method_cards, magnitude)
    text = text.replace("ENVI DATA SPEC", group + "ENVI DATA SPEC", 1)
    if turned:
        text = re.sub(r"(BODY LOCA DATA\n(?:'.*\n)*)0\.0 0\.0 0\.0 0\.0 0\.0 0\.0",
                      r"\g<1>0.0 0.0 0.0 0.0 0.0 90.0", text, count=1)
    return text


def without_line_4(text):
    """The barge's file with its line 4 left out, as docs/tasks.md's damaged statics says."""
    start = text.index("LINE DATA\n4 1 1 0 0")
    end = text.index("LINE CHAR DATA", start)
    return text[:start] + text[end:]


def with_failure_card(text, card):
    start = text.index("LINE DATA\n4 1 1 0 0")
    end = text.index("LINE CHAR DATA", start)
    sub = text[start:end].replace("0 0.0 0.0", card, 1)
    return text[:start] + sub + text[end:]


def run_calm(r):
    return r.keplan("calm", SYS_DEMO, CALM)


def run_push(method, turned):
    def go(r):
        cards = {"3": "3 0\n0.0 0.0 0.0 1.0 0.0 0.0", "2": "2 0\n0.0 0.0 0.0 1.0 0.0 0.0",
                 "1": "1 1"}[method]
        return r.keplan("push-m%s%s" % (method, "-turned" if turned else ""), SYS_DEMO, CALM,
                        lambda t: spec_force(t, cards, "500.0", turned))
    return go


def run_calm_turned(r):
    return r.keplan("calm-turned", SYS_DEMO, CALM,
                    lambda t: re.sub(r"(BODY LOCA DATA\n(?:'.*\n)*)0\.0 0\.0 0\.0 0\.0 0\.0 0\.0",
                                     r"\g<1>0.0 0.0 0.0 0.0 0.0 90.0", t, count=1))


def run_moment(r):
    return r.keplan("moment", SYS_DEMO, CALM,
                    lambda t: spec_force(t, "3 1\n0.0 0.0 0.0 0.0 0.0 1.0", "5000.0"))


def run_offset(eliminate_pitch, metres=10.0):
    def go(r):
        cmds = ["READ_SYS", "MODIFY_ENV NONE NONE NONE", "MODIFY_DOF  BARGE 1 1"]
        if eliminate_pitch:
            cmds.append("MODIFY_DOF  BARGE 5 1")
        cmds += ["MOD_INI_POS BARGE 1 %.1f" % metres] + CALM[2:]
        return r.keplan("offset%s-%g" % ("-pitch" if eliminate_pitch else "", metres), SYS_DEMO,
                        cmds)
    return go


def run_restoring(r):
    d = r.folder("restoring")
    shutil.copy(SYS_DEMO, d)
    shutil.copy(os.path.join(BARGE, "keplan.VORK_DEF.DAT"), os.path.join(d, "VORK_DEF.DAT"))
    r.run(d, "keplan", os.path.join(BARGE, "keplan-restoring.answers"))
    return d


def restoring_inline(d, offset):
    text = read(d, "prs-DEMO.lis")
    for line in text[text.find("Due to Horizontal Translation"):].splitlines():
        parts = line.split()
        if len(parts) >= 7:
            try:
                if abs(float(parts[0]) - offset) < 1e-6:
                    return float(parts[1])
            except ValueError:
                continue
    raise ValueError("no row at offset %g in the restoring table" % offset)


def run_sea(r):
    return r.keplan("sea", SYS_DEMO, IN_SEA)


def run_damaged(r):
    return r.keplan("damaged", SYS_DEMO, IN_SEA, without_line_4)


def run_break(r):
    """keplan and ruvota of ruvota-lines.runpar with line 4's failure card of docs/tasks.md."""
    d = r.keplan("break", SYS_DEMO, IN_SEA, lambda t: with_failure_card(t, "1 50.0 0.0"))
    shutil.copy(os.path.join(BARGE, "ruvota-lines.runpar"), d)
    with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
        f.write("\nDEMO\nA1\n\nruvota-lines.runpar\n")
    r.run(d, "ruvota")
    return d


def break_tension(d):
    m = re.search(r"POSITIONING ELEMENT\s+4 OF BODY\s+1 BROKE AT TIME\s+(\S+) s: TENSION\s+(\S+)",
                  read(d, "prd-DEMO-A1.lis"))
    if not m:
        raise ValueError("no FAILURE line of element 4 in prd-DEMO-A1.lis")
    return float(m.group(2))




def break_series(r):
    """The break run's response 20 as wuxter exports it: {channel name: (channel number, series)}."""
    d = r.get("break")
    if not os.path.exists(os.path.join(d, "brk.m")):
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nbrk\n1 20 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
    out = {}
    for m in re.finditer(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+\S+\s+% Channel name\s+:\s+(\S+)",
                         read(d, "brk.m")):
        out[m.group(2)] = (int(m.group(1)), [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()])
    if "TotalforceElement4" not in out:
        raise ValueError("wuxter exported no TotalforceElement4 in %s" % d)
    return out

def break_time(d):
    m = re.search(r"POSITIONING ELEMENT\s+4 OF BODY\s+1 BROKE AT TIME\s+(\S+) s:",
                  read(d, "prd-DEMO-A1.lis"))
    if not m:
        raise ValueError("no FAILURE line of element 4 in prd-DEMO-A1.lis")
    return float(m.group(1))


# docs/tasks.md's failure cards whose FTIME is at or before 0: the run of `run_break` cut to four
# steps of the lines' sea.
EARLY_FAILURE_CARDS = ("1 0.0 0.0", "1 -50.0 0.0", "1")


def run_early_break(card):
    def go(r):
        d = r.keplan("break-at-%s" % card.replace(" ", "_"), SYS_DEMO, IN_SEA,
                     lambda t: with_failure_card(t, card))
        text = re.sub(r"(?m)^power_of_2_fft = .*$", "power_of_2_fft = 11",
                      read(BARGE, "ruvota-lines.runpar"))
        with open(os.path.join(d, "early.runpar"), "w") as f:
            f.write(text + "number_simulation_steps = 4\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\nearly.runpar\n")
        r.run(d, "ruvota")
        return break_time(d)
    return go


def run_glbarge(r):
    return r.keplan("glbarge", os.path.join(BARGE, "sys-GLBARGE.dat"), IN_SEA, sysid="GLBARGE")


RUNS = {
    "calm": run_calm, "calm-turned": run_calm_turned,
    "push-m3": run_push("3", False), "push-m3-turned": run_push("3", True),
    "push-m2-turned": run_push("2", True), "push-m1-turned": run_push("1", True),
    "moment": run_moment, "offset-10": run_offset(False), "offset-pitch-10": run_offset(True),
    "restoring": run_restoring, "sea": run_sea, "damaged": run_damaged, "break": run_break,
    "glbarge": run_glbarge,
}
for card in EARLY_FAILURE_CARDS:
    RUNS["break-at-%s" % card] = run_early_break(card)


def moved(run, base, k):
    return lambda r: psc_position(r.get(run))[k] - psc_position(r.get(base))[k]


def position(run, k, body="BARGE", sysid="DEMO"):
    return lambda r: psc_position(r.get(run), body, sysid)[k]


# The catenary of docs/tasks.md's towline: 500 m of wire, 0.147 kN/m in water, EA 1.93E5 kN.
TOW_W, TOW_L, TOW_EA = 0.147, 500.0, 1.93e5


def tow_span(h):
    return 2.0 * (h / TOW_W) * math.asinh(TOW_W * TOW_L / (2.0 * h)) + h * TOW_L / TOW_EA


def tow_sag(h):
    """Sag at the middle of the symmetric catenary of horizontal tension h."""
    a = h / TOW_W
    half = tow_span(h) / 2.0 - h * TOW_L / TOW_EA / 2.0
    return a * (math.cosh(half / a) - 1.0)


def tow_stiffness(h):
    dh = 1e-3 * h
    return 2.0 * dh / (tow_span(h + dh) - tow_span(h - dh))


TASKS = "docs/tasks.md"
KEPLAN = "docs/keplan.md"
RUVOTA = "docs/ruvota.md"
DP = "docs/dp.md"
DYNAMIC_LINES = "docs/dynamic-lines.md"
SYSTEM_FILE = "docs/system-file.md"
ZOBANE = "docs/zobane.md"
CAPABILITIES = "docs/capabilities.md"
BARGE_README = "examples/moored-barge/README.md"
TURBINE_README = "examples/reference-turbine/README.md"
SNAP_README = "examples/line-snap/README.md"

FIGURES = [
    # A constant force fixed in global axes, and turned with the body.
    dict(page=TASKS, what="500 kN push: the barge settles further along x [m]",
         pattern=r"In calm water the barge settles ([0-9.]+) m further along x",
         value=moved("push-m3", "calm", 0)),
    dict(page=TASKS, what="the barge turned 90 deg: method 2 pushes it along y [m]",
         pattern=r"With the barge turned 90 degrees both push it ([0-9.]+) m along global y",
         value=moved("push-m2-turned", "calm-turned", 1)),
    dict(page=TASKS, what="the barge turned 90 deg: method 1 pushes it along y [m]",
         pattern=r"With the barge turned 90 degrees both push it ([0-9.]+) m along global y",
         value=moved("push-m1-turned", "calm-turned", 1)),
    dict(page=TASKS, what="the barge turned 90 deg: method 3 pushes it along x [m]",
         pattern=r"With the barge turned 90 degrees both push it ([0-9.]+) m along global y",
         value=moved("push-m3-turned", "calm-turned", 0)),
    dict(page=TASKS, what="5000 kNm: the barge turns in yaw [deg]",
         pattern=r"In calm water the barge turns ([0-9.]+) degrees in yaw",
         value=moved("moment", "calm", 5)),
    # An offset.
    dict(page=TASKS, what="held 10 m along x: the mooring's FX [kN]",
         pattern=r"holds the mooring force: FX (-?[0-9.]+) kN for the barge held 10 m along x",
         value=lambda r: static_force(r.get("offset-10"), "Pos. elem.")[0]),
    dict(page=TASKS, what="held 10 m along x: the origin's x [m]",
         pattern=r'\("Initial position for all bodies", XGLOB\): ([0-9.]+) m',
         value=position("offset-10", 0)),
    dict(page=TASKS, what="held 10 m along x: the barge's trim [deg]",
         pattern=r"the barge trims (-?[0-9.]+) deg under its mooring",
         value=position("offset-10", 4)),
    dict(page=TASKS, what="held 10 m along x: the holding force's part across x [%]",
         pattern=r"\(([0-9.]+) % at the barge's trim\)",
         value=lambda r: 100.0 * abs(math.tan(math.radians(psc_position(r.get("offset-10"))[4])))),
    dict(page=TASKS, what="held 10 m, pitch eliminated too: the mooring's FX moves [kN]",
         pattern=r"gives the same force within ([0-9.]+) kN", bound=True,
         value=lambda r: abs(static_force(r.get("offset-pitch-10"), "Pos. elem.")[0] -
                             static_force(r.get("offset-10"), "Pos. elem.")[0])),
    # The load-excursion curve.
    dict(page=TASKS, what="load-excursion: inline force at -10 m [kN]",
         pattern=r"the inline force is ([0-9.]+) kN at -10 m",
         value=lambda r: abs(restoring_inline(r.get("restoring"), -10.0))),
    dict(page=TASKS, what="load-excursion: inline force at -20 m [kN]",
         pattern=r"kN at -10 m and ([0-9.]+) kN at -20 m",
         value=lambda r: abs(restoring_inline(r.get("restoring"), -20.0))),
    dict(page=TASKS, what="load-excursion: the 500 kN push ends out [m]",
         pattern=r"the 500 kN push of the first recipe ends ([0-9.]+) m out",
         value=moved("push-m3", "calm", 0)),
    # A line failure in the statics, in the barge's sea.
    dict(page=TASKS, what="intact equilibrium in the sea: x [m]",
         pattern=r"equilibrium in the barge's sea from \((-?[0-9.]+), -?[0-9.]+\) m",
         value=position("sea", 0)),
    dict(page=TASKS, what="intact equilibrium in the sea: y [m]",
         pattern=r"equilibrium in the barge's sea from \(-?[0-9.]+, (-?[0-9.]+)\) m",
         value=position("sea", 1)),
    dict(page=TASKS, what="line 4 left out: x [m]",
         pattern=r"sea from \(-?[0-9.]+, -?[0-9.]+\) m to \((-?[0-9.]+), -?[0-9.]+\) m",
         value=position("damaged", 0)),
    dict(page=TASKS, what="line 4 left out: y [m]",
         pattern=r"sea from \(-?[0-9.]+, -?[0-9.]+\) m to \(-?[0-9.]+, (-?[0-9.]+)\) m",
         value=position("damaged", 1)),
    dict(page=TASKS, what="intact yaw in the sea [deg]",
         pattern=r"and its yaw from (-?[0-9.]+) to -?[0-9.]+ degrees",
         value=position("sea", 5)),
    dict(page=TASKS, what="line 4 left out: yaw [deg]",
         pattern=r"and its yaw from -?[0-9.]+ to (-?[0-9.]+) degrees",
         value=position("damaged", 5)),
    dict(page=TASKS, what="line 4 left out: largest fairlead tension [kN]",
         pattern=r"the largest fairlead tension is then ([0-9.]+) kN on line 3",
         value=lambda r: max(row[0] for row in psc_element_forces(r.get("damaged")))),
    # A line failure in the time domain.
    dict(page=TASKS, what="the break message's tension [kN]",
         pattern=r"BROKE AT TIME 50\.00 s: TENSION ([0-9.]+) \(kN\)",
         value=lambda r: break_tension(r.get("break"))),
    dict(page=TASKS, what="the broken line's stored tension from its break on [kN]",
         pattern=r"gives it no force, so the stored tension is ([0-9]+) from that step on",
         value=lambda r: max(abs(v) for v in break_series(r)["TotalforceElement4"][1][int(50.0 / 0.5) + 1:])),
    dict(page=TASKS, what="the broken line's tension: its channel of response 20",
         pattern=r"\(channel ([0-9]+) of the barge with four quasi-static lines\)",
         value=lambda r: break_series(r)["TotalforceElement4"][0]),
    # A failure card of FTIME at or before 0.
] + [
    dict(page=TASKS, what="the failure card %s: the break's time [s]" % card,
         pattern=r"breaks the line or the coupling at the run's first evaluation, reported as any "
         r"other break at ([0-9.]+) s", value=(lambda card: lambda r: r.get("break-at-%s" % card))(card))
    for card in EARLY_FAILURE_CARDS
] + [
    # A tow: the towline's catenary at the tow's pull, from its closed form.
    dict(page=TASKS, what="the towline's pull the catenary figures take [kN]",
         pattern=r"at the tow's horizontal tension of ([0-9.]+) kN sags",
         value=lambda r: tow_pull()),
    dict(page=TASKS, what="the towline's sag at its middle [m]",
         pattern=r"horizontal tension of [0-9.]+ kN sags ([0-9.]+) m at its middle",
         value=lambda r: tow_sag(tow_pull())),
    dict(page=TASKS, what="the towline's stiffness [kN/m]",
         pattern=r"sags [0-9.]+ m at its middle and has a stiffness of ([0-9.]+) kN/m",
         value=lambda r: tow_stiffness(tow_pull())),
    dict(page=TASKS, what="the straight wire's stiffness EA / L [kN/m]",
         pattern=r"from the first taut step \(500 m of 64 mm wire of EA 1\.93E5 kN: ([0-9.]+) kN/m\)",
         value=lambda r: TOW_EA / TOW_L),
    dict(page=TASKS, what="the two-mode root: period of the swing [s]",
         pattern=r"a swing of some ([0-9]+) s that grows", tol=5.0,
         value=lambda r: 2.0 * math.pi / abs(tow_root().imag)),
    dict(page=TASKS, what="the two-mode root: e-folding time [s]",
         pattern=r"grows with an e-folding time of some ([0-9]+) s", tol=2.0,
         value=lambda r: 1.0 / tow_root().real),
    # The moored barge's README.
    dict(page=BARGE_README, what="sys-GLBARGE.dat in the sea: y [m]",
         pattern=r"its equilibrium lies ([0-9.]+) m to port",
         value=position("glbarge", 1, "BARGE", "GLBARGE")),
    dict(page=BARGE_README, what="sys-GLBARGE.dat in the sea: yaw [deg]",
         pattern=r"m to port and turned by ([0-9.]+) degrees",
         value=position("glbarge", 5, "BARGE", "GLBARGE")),
    dict(page=BARGE_README, what="sys-GLBARGE.dat in the sea: the general line's force [kN]",
         pattern=r"The line, some ([0-9]+) kN at the fairlead, pulls", tol=5.0,  # "some": to 10 kN
         value=lambda r: math.sqrt(sum(v * v for v in static_force(
             r.get("glbarge"), "Gen. line", "GLBARGE")[:3]))),
    dict(page=BARGE_README, what="sys-DEMO.dat in the sea: y [m]",
         pattern=r"against ([0-9.]+) m and [0-9.]+ degrees without the line",
         value=position("sea", 1)),
    dict(page=BARGE_README, what="sys-DEMO.dat in the sea: yaw [deg]",
         pattern=r"against [0-9.]+ m and ([0-9.]+) degrees without the line",
         value=position("sea", 5)),
]

# The crane lift: its README's and docs/tasks.md's figures against the summary its run script
# writes (<build>/examples-run/crane-lift/summary.txt, made by the demo before this script).
# docs/tasks.md's other figures: the "Specified" line of the pushed barge's static forces; the
# run's last force evaluation; the error of the motion file's five-row polynomial;
# the crane lift's winch, wire and slack criterion by hand; the tow's closed forms (the relative
# wind, the encounter period, the two-mode stiffness and mass of sway and yaw), the barge's
# head-sea surge force table, and the tow example's statics (examples-run/tow, and its bare
# barge in examples-run/tow/baretow).
TOW_SPEED = 5.0 * 1852.0 / 3600.0  # 5 kn [m/s]


def surge_force_table(direction, frequency):
    """|F| of a row of the barge's SURG FORC TRAN (per metre of wave amplitude) [kN]."""
    text = read(BARGE, "sys-DEMO.dat")
    block = text[text.index("SURG FORC TRAN\n") + len("SURG FORC TRAN\n"):]
    for line in block.splitlines():
        parts = line.split()
        if len(parts) != 4:
            break
        if int(parts[0]) == direction and int(parts[1]) == frequency:
            return math.hypot(float(parts[2]), float(parts[3]))
    raise ValueError("no row %d %d in the barge's SURG FORC TRAN" % (direction, frequency))


# The gangway example's barge as programs/test/tow_statics_test.cpp takes it from its files: its
# QUAD CURR COEF rows C1 at 180 deg and C2 at 150 deg [kN s2/m2], its added masses in surge and
# sway [t], its mass and yaw inertia with their added parts; the skeg's table rows at 150 and 180
# deg (0.5 rho A of 15 x 2 m times CD and CL), 48 m behind the origin; the tow point 50 m ahead.
TOW_BARGE = dict(c1_180=-36.9, c2_150=51.25, a11=615.0, a22=2576.0, mass=12300.0 + 2576.0,
                 inertia=8.3148e6 + 2.15e6)
SKEG_Q, SKEG_X, TOW_POINT = 0.5 * 1.025 * 30.0, -48.0, 50.0


def skeg_side_force():
    """dFy/dpsi of the skeg [kN/rad], its table's slope between 150 and 180 deg."""
    c1_180 = SKEG_Q * 0.05 * math.cos(math.pi)
    a = math.radians(150.0)
    c2_150 = SKEG_Q * (0.25 * math.sin(a) + -0.9 * math.cos(a))
    return TOW_SPEED ** 2 * (c2_150 / (math.pi / 6.0) + c1_180)


def hull_side_force():
    b = TOW_BARGE
    return TOW_SPEED ** 2 * (b["c2_150"] / (math.pi / 6.0) + b["c1_180"])


def munk_stiffness():
    return TOW_SPEED ** 2 * (TOW_BARGE["a22"] - TOW_BARGE["a11"])


def tow_statics(r, skeg):
    """The tow's pull [kN] and the wire's length between its ends [m], from keplan's run."""
    folder, sysid = ("tow", "TOW") if skeg else ("tow/baretow", "BARETOW")
    demo_file(r, folder, "psc-%s-A1.lis" % sysid)
    d = os.path.join(r.build, "examples-run", folder)
    barge, vessel = psc_position(d, "BARGE", sysid), psc_position(d, "VESSEL", sysid)
    return (abs(static_force(d, "Couplings", sysid)[0]),
            (vessel[0] - 25.0) - (barge[0] + TOW_POINT))


def tow_roots(r, skeg):
    """The roots lambda of det(K - lambda M) of sway and yaw [1/s2]."""
    t, length = tow_statics(r, skeg)
    dfy, dmz = hull_side_force(), munk_stiffness()
    if skeg:
        dfy, dmz = dfy + skeg_side_force(), dmz + SKEG_X * skeg_side_force()
    a, m, i = TOW_POINT, TOW_BARGE["mass"], TOW_BARGE["inertia"]
    k11, k12, k21, k22 = t / length, t * a / length - dfy, a * t / length, \
        a * t * (1.0 + a / length) - dmz
    p, q = k11 * i + k22 * m, k11 * k22 - k12 * k21
    root = (p * p - 4.0 * m * i * q + 0j) ** 0.5
    return [(p + root) / (2.0 * m * i), (p - root) / (2.0 * m * i)]


FIGURES += [
    dict(page=TASKS, what="500 kN push: the Specified line's FX [kN]",
         pattern=r"coordinate system\": ([0-9.]+) in the FX column",
         value=lambda r: static_force(r.get("push-m3"), "Specified")[0]),
    dict(page=TASKS, what="5000 kNm: the Specified line's MZ [kNm]",
         pattern=r"the moment appears as ([0-9.]+) in the MZ column",
         value=lambda r: static_force(r.get("moment"), "Specified")[5]),
    dict(page=TASKS, what="the last force evaluation of 512 steps of 0.5 s [s]",
         pattern=r"\(([0-9.]+) s for 512 steps of 0\.5 s, stored up to", value=lambda r: 512 * 0.5),
    dict(page=TASKS, what="the last stored time of 512 steps of 0.5 s [s]",
         pattern=r"for 512 steps of 0\.5 s, stored up to ([0-9.]+) s\)", value=lambda r: 511 * 0.5),
    dict(page=TASKS, what="the five-row polynomial at T = 8 s, DT = 0.5 s: its velocity's error [%]",
         pattern=r"\(at T = 8 s and DT = 0\.5 s within ([0-9.]+) %",
         value=lambda r: 100.0 * (2 * math.pi * 0.5 / 8.0) ** 4 / 30.0),
    dict(page=TASKS, what="the five-row polynomial at T = 8 s, DT = 0.5 s: its acceleration's error [%]",
         pattern=r"\(at T = 8 s and DT = 0\.5 s within [0-9.]+ % and ([0-9.]+) %\)",
         value=lambda r: 100.0 * (2 * math.pi * 0.5 / 8.0) ** 4 / 90.0),
    dict(page=TASKS, what="crane lift: the winch's pay-out [m]",
         pattern=r"a positive speed paying out; ([0-9.]+) m, the acceleration",
         value=lambda r: 0.5 * (212.0 - 20.0)),
    dict(page=TASKS, what="crane lift: the wire's unstretched length [m]",
         pattern=r"the unstretched length at the start, ([0-9.]+) m: the 22 m",
         value=lambda r: 22.0 / (1.0 + 1471.5 / 2.0e5)),
    dict(page=TASKS, what="crane lift: the wire's stretch in the air [m]",
         pattern=r"1471\.5 kN x 21\.84 m / EA = ([0-9.]+) m",
         value=lambda r: 1471.5 * 21.84 / 2.0e5),
    dict(page=TASKS, what="crane lift: the wire's period with the module in the air [s]",
         pattern=r"With the wire ([0-9.]+) s to [0-9.]+ s in period",
         value=lambda r: 2 * math.pi * math.sqrt(150.0 / (2.0e5 / (22.0 / (1.0 + 1471.5 / 2.0e5))))),
    dict(page=TASKS, what="crane lift: the wire's period held at depth [s]",
         pattern=r"With the wire [0-9.]+ s to ([0-9.]+) s in period",
         value=lambda r: summary(r, "crane-lift", "period_hand")),
    dict(page=TASKS, what="crane lift: the slack acceleration in g",
         pattern=r"\(1275\.42 kN / 300 t, ([0-9.]+) g\)",
         value=lambda r: summary(r, "crane-lift", "slack_acc") / 9.81),
    dict(page=TASKS, what="a tow: 5 kn [m/s]", pattern=r"5 kn is ([0-9.]+) m/s\)",
         value=lambda r: TOW_SPEED),
    dict(page=TASKS, what="a tow: a 10 m/s head wind met [m/s]",
         pattern=r"a 10 m/s head wind on a tow at 5 kn is ([0-9.]+) m/s from",
         value=lambda r: 10.0 + TOW_SPEED),
    dict(page=TASKS, what="a tow: a 10 m/s beam wind met [m/s]",
         pattern=r"a 10 m/s beam wind is ([0-9.]+) m/s from",
         value=lambda r: math.hypot(10.0, TOW_SPEED)),
    dict(page=TASKS, what="a tow: a 10 m/s beam wind met, forward of the beam [deg]",
         pattern=r"m/s from ([0-9.]+) deg forward of the beam",
         value=lambda r: math.degrees(math.atan2(TOW_SPEED, 10.0))),
    dict(page=TASKS, what="a tow: a sea of 8 s met head on at 5 kn [s]",
         pattern=r"A sea of 8 s met head on at 5 kn is met at ([0-9.]+) s",
         value=lambda r: 2 * math.pi / (2 * math.pi / 8.0 + (2 * math.pi / 8.0) ** 2 * TOW_SPEED / 9.81)),
    dict(page=TASKS, what="the barge's head-sea surge force at 7.66 s [kN/m]",
         pattern=r"\(its table: ([0-9]+) kN at 7\.66 s", value=lambda r: surge_force_table(5, 5)),
    dict(page=TASKS, what="the barge's head-sea surge force at 6.41 s [kN/m]",
         pattern=r"kN at 7\.66 s, ([0-9]+) kN at 6\.41 s\)", value=lambda r: surge_force_table(5, 6)),
    dict(page=TASKS, what="the barge's table's period at its frequency 0.82 rad/s [s]",
         pattern=r"\(its table: [0-9]+ kN at ([0-9.]+) s", value=lambda r: 2 * math.pi / 0.82),
    dict(page=TASKS, what="the barge's table's period at its frequency 0.98 rad/s [s]",
         pattern=r"kN at 7\.66 s, [0-9]+ kN at ([0-9.]+) s\)", value=lambda r: 2 * math.pi / 0.98),
    dict(page=TASKS, what="the towline's catenary stiffness over the straight wire's",
         pattern=r"kN/m, ([a-z ]+) of the straight wire's", words={"a fifth": 0.2}, tol=0.02,
         value=lambda r: tow_stiffness(tow_pull()) / (TOW_EA / TOW_L)),
    dict(page=TASKS, what="the towed barge: the Munk moment's dMz/dpsi [MN m/rad]",
         pattern=r"dMz/dpsi = \(A22 - A11\) U² = ([0-9.]+) MN m/rad",
         value=lambda r: munk_stiffness() / 1000.0),
    dict(page=TASKS, what="the towed barge: its side force of a yaw [MN/rad]",
         pattern=r"pushes it aside \(([0-9.]+) MN/rad\)", value=lambda r: hull_side_force() / 1000.0),
    dict(page=TASKS, what="the towed bare barge: the wire's moment a T (1 + a / L) [MN m/rad]",
         pattern=r"a T \(1 \+ a / L\) = ([0-9.]+) MN m/rad",
         value=lambda r: (lambda t, l: TOW_POINT * t * (1.0 + TOW_POINT / l) / 1000.0)(
             *tow_statics(r, False))),
    dict(page=TASKS, what="the towed bare barge: the pull [kN]",
         pattern=r"the origin, the pull T = ([0-9]+) kN and L", value=lambda r: tow_statics(r, False)[0]),
    dict(page=TASKS, what="the towed bare barge: the roots' real part [1/s2]",
         pattern=r"come out complex \(([0-9.E+-]+) ± [0-9.E+-]+ i 1/s²\)",
         value=lambda r: tow_roots(r, False)[0].real),
    dict(page=TASKS, what="the towed bare barge: the roots' imaginary part [1/s2]",
         pattern=r"come out complex \([0-9.E+-]+ ± ([0-9.E+-]+) i 1/s²\)",
         value=lambda r: abs(tow_roots(r, False)[0].imag)),
    dict(page=TASKS, what="the skeg: its side force [kN/rad]",
         pattern=r"gives ([0-9]+) kN/rad of side force", value=lambda r: skeg_side_force()),
    dict(page=TASKS, what="the skeg: its moment against the yaw [MN m/rad]",
         pattern=r"at its 48 m behind the origin, ([0-9.]+) MN m/rad against the yaw",
         value=lambda r: -SKEG_X * skeg_side_force() / 1000.0),
    dict(page=TASKS, what="the skeg: its drag added to the pull [kN]",
         pattern=r"its drag adds ([0-9.]+) kN to the pull",
         value=lambda r: abs(summary(r, "tow", "static_skeg_drag"))),
    dict(page=TASKS, what="the skeg: the tow's pull [kN]",
         pattern=r"its drag adds [0-9.]+ kN to the pull \(([0-9.]+) kN\)",
         value=lambda r: summary(r, "tow", "static_tension")),
    dict(page=TASKS, what="the skeg: keplan's sway period [s]",
         pattern=r"`keplan` then gives the sway and yaw periods ([0-9.]+) s and",
         value=lambda r: summary(r, "tow", "period_sway_skeg")),
    dict(page=TASKS, what="the skeg: keplan's yaw period [s]",
         pattern=r"the sway and yaw periods [0-9.]+ s and ([0-9.]+) s",
         value=lambda r: summary(r, "tow", "period_yaw_skeg")),
    dict(page=TASKS, what="the skeg: the two-mode closed form's sway period [s]",
         pattern=r"\(the closed form of the two-mode K and M above: ([0-9]+) s and",
         value=lambda r: 2 * math.pi / math.sqrt(tow_roots(r, True)[1].real)),
    dict(page=TASKS, what="the skeg: the two-mode closed form's yaw period [s]",
         pattern=r"two-mode K and M above: [0-9]+ s and ([0-9]+) s\)",
         value=lambda r: 2 * math.pi / math.sqrt(tow_roots(r, True)[0].real)),
]



CRANE_README = "examples/crane-lift/README.md"
CRANE = [
    (CRANE_README, "hook load in the air, keplan [kN]", r"hook load in the air, static \(`keplan`\) \[kN\] \| ([0-9.]+) \|", "hook_air"),
    (CRANE_README, "hook load held at -90 m, keplan [kN]", r"hook load held at -90 m, static \(`keplan`\) \[kN\] \| ([0-9.]+) \|", "hook_water"),
    (CRANE_README, "hook load in water by hand [kN]", r"\(150 - 1\.025 x 19\.5\) x 9\.81 = ([0-9.]+) \|", "hook_water_hand"),
    (CRANE_README, "module's z held, keplan [m]", r"module's z held at depth, static \[m\] \| (-[0-9.]+) \|", "z_held_static"),
    (CRANE_README, "mean tension while held [kN]", r"mean tension while held \(215 to 409\.6 s\) \[kN\] \| ([0-9.]+) \|", "tension_mean_held"),
    (CRANE_README, "largest tension above -10 m [kN]", r"module above -10 m \[kN\] \| ([0-9.]+) \(at", "tension_max_upper"),
    (CRANE_README, "its amplification on the weight in air", r"on the weight in air \| ([0-9.]+) \|", "daf_upper"),
    (CRANE_README, "largest tension below -10 m [kN]", r"module below -10 m \[kN\] \| ([0-9.]+) \(at", "tension_max_lower"),
    (CRANE_README, "its time [s]", r"module below -10 m \[kN\] \| [0-9.]+ \(at ([0-9.]+) s\)", "time_tension_max"),
    (CRANE_README, "its amplification on the hook load in water", r"on the hook load in water \| ([0-9.]+) \|", "daf_lower"),
    (CRANE_README, "least tension [kN]", r"least tension \[kN\] \| ([0-9.]+) \(at", "tension_min"),
    (CRANE_README, "its time [s]", r"least tension \[kN\] \| [0-9.]+ \(at ([0-9.]+) s\)", "time_tension_min"),
    (CRANE_README, "steps with a slack wire", r"slack wire \(tension ≤ 0\) \| ([0-9]+) \|", "slack_steps"),
    (CRANE_README, "module's largest downward acceleration [m/s2]", r"largest downward acceleration \[m/s²\] \| ([0-9.]+) \|", "down_acc_max"),
    (CRANE_README, "slack wire's downward acceleration [m/s2]", r"1275\.42 / 300 = ([0-9.]+) \|", "slack_acc"),
    (CRANE_README, "equation of motion's residual at depth [kN]", r"residual rms \[kN\] \| ([0-9.]+) \|", "eom_residual_rms"),
    (CRANE_README, "the wire's period, spectral peak [s]", r"the wire's period held at depth \[s\] \| ([0-9.]+) \(", "period_run"),
    (CRANE_README, "the wire's period, 2 pi sqrt(mu / k) [s]", r"2 pi sqrt\(mu / k\) = ([0-9.]+) \|", "period_hand"),
    (CRANE_README, "slack acceleration moving down [m/s2]", r"when it moves downward: ([0-9.]+) m/s²", "slack_acc_moving_down"),
    (CRANE_README, "the tension's std held [kN]", r"where the tension varies by ([0-9.]+) kN", "tension_std_held"),
    (CRANE_README, "wire stiffness [kN/m]", r"2\.0E5 / 117\.84 = ([0-9.]+) kN/m", "wire_stiffness"),
    (CRANE_README, "tip mass [t]", r"25² / 1\.708E6 t m²\) = ([0-9.]+) t", "tip_mass"),
    (CRANE_README, "reduced mass [t]", r"mu = m m_t / \(m \+ m_t\) = ([0-9.]+) t", "reduced_mass"),
    (CRANE_README, "period under a fixed tip [s]", r"against ([0-9.]+) s for the module under a fixed tip", "period_module_alone"),
    (CRANE_README, "tip's hydrostatic stiffness [kN/m]", r"y² / C_44\) = ([0-9.]+) kN/m", "tip_stiffness"),
    (CRANE_README, "period with the tip's restoring [s]", r"= k², gives ([0-9.]+) s", "period_tip_restored"),
    (CRANE_README, "text: largest tension below -10 m [kN]", r"Below, the largest, ([0-9.]+) kN", "tension_max_lower"),
    (CRANE_README, "text: its amplification", r"\(([0-9.]+) of the hook load in water\)", "daf_lower"),
    (CRANE_README, "text: least tension [kN]", r"the least tension, ([0-9.]+) kN, comes", "tension_min"),
    (CRANE_README, "text: largest downward acceleration [m/s2]", r"stored z\) is ([0-9.]+) m/s²", "down_acc_max"),
    (CRANE_README, "text: equation's residual [kN]", r"holds at depth to ([0-9.]+) kN rms \(the stored", "eom_residual_rms"),
    (TASKS, "crane lift: hook load in the air [kN]", r"five: ([0-9.]+) kN in the air, the weight M g", "hook_air"),
    (TASKS, "crane lift: hook load at -90 m [kN]", r"and ([0-9.]+) kN with the module held at -90 m", "hook_water"),
    (TASKS, "crane lift: hook load by hand [kN]", r"x 9\.81 = ([0-9.]+) kN\. The time domain", "hook_water_hand"),
    (TASKS, "crane lift: wire stiffness [kN/m]", r"k = 2\.0E5 / 117\.84 = ([0-9.]+) kN/m", "wire_stiffness"),
    (TASKS, "crane lift: tip mass [t]", r"m_t = ([0-9.]+) t, mu", "tip_mass"),
    (TASKS, "crane lift: reduced mass [t]", r"mu = ([0-9.]+) t: T =", "reduced_mass"),
    (TASKS, "crane lift: the wire's period by hand [s]", r"t: T = ([0-9.]+) s \(", "period_hand"),
    (TASKS, "crane lift: period under a fixed tip [s]", r"s \(([0-9.]+) s with the tip fixed\)", "period_module_alone"),
    (TASKS, "crane lift: the tension's spectral peak [s]", r"tension has its spectral peak at ([0-9.]+) s, the vessel", "period_run"),
    (TASKS, "crane lift: period with the tip's restoring [s]", r"difference \(([0-9.]+) s with it\)", "period_tip_restored"),
    (TASKS, "crane lift: largest tension after the stop [kN]", r"raises it to ([0-9.]+) kN,", "tension_max_lower"),
    (TASKS, "crane lift: its amplification", r"kN, ([0-9.]+) times the static hook load in water", "daf_lower"),
    (TASKS, "crane lift: slack acceleration [m/s2]", r"the example's module at ([0-9.]+) m/s²", "slack_acc"),
    (TASKS, "crane lift: slack acceleration moving down [m/s2]", r"0\.43 g\), ([0-9.]+) m/s² at its fastest", "slack_acc_moving_down"),
    (TASKS, "crane lift: largest downward acceleration [m/s2]", r"largest downward acceleration is ([0-9.]+) m/s², the least", "down_acc_max"),
    (TASKS, "crane lift: least tension [kN]", r"the least tension ([0-9.]+) kN, and the wire", "tension_min"),
    (TASKS, "crane lift: equation of motion's residual [kN]", r"it holds at depth to ([0-9.]+) kN rms", "eom_residual_rms"),
    (TASKS, "crane lift: the tension's std held [kN]", r"where the tension's standard deviation is ([0-9.]+) kN", "tension_std_held"),
]


def summary(r, example, key):
    """A figure of the summary.txt that an example's run wrote in examples-run/<example>/."""
    for line in demo_file(r, example, "summary.txt").splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == key:
            return float(parts[1])
    raise ValueError("no figure %s in examples-run/%s/summary.txt" % (key, example))


FIGURES += [dict(page=page, what=what, pattern=pattern,
                 value=(lambda key: lambda r: summary(r, "crane-lift", key))(key))
            for page, what, pattern, key in CRANE]
FIGURES.append(dict(page=CRANE_README, what="text: the largest comes after the winch's stop [s]",
                    pattern=r"comes ([0-9.]+) s after the winch's run ends at 212 s",
                    value=lambda r: summary(r, "crane-lift", "time_tension_max") - 212.0))


def added_mass_diagonal(path):
    """The diagonal of the infinite-frequency added mass of a system file (keyword or pelgir's
    written form)."""
    lines = read(os.path.dirname(path), os.path.basename(path)).splitlines()
    i = next(k for k, l in enumerate(lines)
             if l.strip() in ("ADDE MASS INFI", "ADDED MASS INFINITE"))
    rows = [l for l in lines[i + 1:] if l.strip() and not l.lstrip().startswith("'")][:6]
    return [float(row.split()[k]) for k, row in enumerate(rows)]


def pelgir_added_mass(r):
    """The barge's infinite-frequency added mass as the demo's pelgir wrote it, and the
    estimates of the bundled file it replaced."""
    demo_file(r, "moored-barge", "sys-DEMO.dat")
    written = os.path.join(r.build, "examples-run", "moored-barge", "sys-DEMO.dat")
    return added_mass_diagonal(written), added_mass_diagonal(SYS_DEMO)


FIGURES += [
    dict(page=BARGE_README, what="pelgir's infinite-frequency added mass: largest difference [%]",
         pattern=r"comes out within ([0-9.]+) % of the values below",
         value=lambda r: max(abs(a - b) / b for a, b in zip(*pelgir_added_mass(r)) if b) * 100.0),
    dict(page=BARGE_README, what="pelgir's infinite-frequency added mass: surge [t]",
         pattern=r"of the values below: surge ([0-9.]+) t against",
         value=lambda r: pelgir_added_mass(r)[0][0]),
    dict(page=BARGE_README, what="the bundled estimate: surge [t]",
         pattern=r"surge [0-9.]+ t against ([0-9.]+) t,",
         value=lambda r: pelgir_added_mass(r)[1][0]),
    dict(page=BARGE_README, what="pelgir's infinite-frequency added mass: heave [t]",
         pattern=r"heave ([0-9 ]+) t against [0-9 ]+ t\)",
         value=lambda r: pelgir_added_mass(r)[0][2]),
    dict(page=BARGE_README, what="the bundled estimate: heave [t]",
         pattern=r"heave [0-9 ]+ t against ([0-9 ]+) t\)",
         value=lambda r: pelgir_added_mass(r)[1][2]),
]


def munk_difference():
    """A22 - A11 of the bundled barge's infinite-frequency added mass [t]."""
    a = added_mass_diagonal(SYS_DEMO)
    return a[1] - a[0]


FIGURES += [
    dict(page=BARGE_README, what="the Munk moment's A22 - A11 [t]",
         pattern=r"with the A22 - A11 = ([0-9]+) t of the barge's infinite-frequency added masses",
         value=lambda r: munk_difference()),
    dict(page=BARGE_README, what="the Munk moment per (m/s)^2 at 30 and 60 deg [kNm]",
         pattern=r"broadside; (-[0-9.]+) kNm per \(m/s\)² at 30 and 60 deg",
         value=lambda r: -munk_difference() * math.sin(math.radians(30)) * math.cos(math.radians(30))),
]


WIND_README = "examples/wind-turbine/README.md"


def regulator_settings(line):
    """The numbers of a settings line of the wind turbine's regulator.dat (1 the first)."""
    rows = [l.split() for l in read(os.path.join(HERE, "wind-turbine"), "regulator.dat").splitlines()
            if l.strip() and not l.startswith("'")]
    return [float(v) for v in rows[line - 1] if re.fullmatch(r"-?[0-9.]+(?:[eE][-+]?[0-9]+)?", v)]


WIND_CUT_IN = regulator_settings(2)[0]  # the generator speed of the regulator's cut-in [rad/s]


def run_wind_turbine(r):
    """keplan on initial.cmd and ruvota on ruvota.runpar, as the example's run does; the rows of
    WindTurbineResults.txt (time, rotor speed, generator speed [rpm], pitch, generator torque,
    generator and rotor power, the hub wind, the hub loads Fx..Mz, the deflections)."""
    src = os.path.join(HERE, "wind-turbine")
    d = r.folder("wind-turbine")
    for name in ("sys-WIND.dat", "regulator.dat", "airfoils.dat", "initial.cmd", "ruvota.runpar"):
        shutil.copy(os.path.join(src, name), d)
    shutil.copy(os.path.join(src, "ruvota.VORK_DEF.DAT"), os.path.join(d, "VORK_DEF.DAT"))
    r.run(d, "keplan")
    r.run(d, "ruvota")
    rows = []
    for line in read(d, "WindTurbineResults.txt").splitlines()[2:]:
        try:
            rows.append([float(v) for v in line.split()])
        except ValueError:
            continue
    return rows


RUNS["wind-turbine"] = run_wind_turbine


def wind_cut_in(rows):
    return next(row[0] for row in rows if row[2] * 2.0 * math.pi / 60.0 >= WIND_CUT_IN)


def wind_spin_up(rows):
    cut = wind_cut_in(rows)
    return [row for row in rows if 0.0 < row[0] < cut]


FIGURES += [
    dict(page=WIND_README, what="wind turbine: least torque of the spin-up [kNm]",
         pattern=r"aerodynamic torque of about ([0-9.]+) to [0-9.]+ kNm",
         value=lambda r: min(row[15] for row in wind_spin_up(r.get("wind-turbine")))),
    dict(page=WIND_README, what="wind turbine: largest torque of the spin-up [kNm]",
         pattern=r"aerodynamic torque of about [0-9.]+ to ([0-9.]+) kNm",
         value=lambda r: max(row[15] for row in wind_spin_up(r.get("wind-turbine")))),
    dict(page=WIND_README, what="wind turbine: mean thrust of the spin-up [kN]",
         pattern=r"\(thrust about ([0-9.]+) kN\)",
         value=lambda r: sum(row[12] for row in wind_spin_up(r.get("wind-turbine"))) /
         len(wind_spin_up(r.get("wind-turbine")))),
    dict(page=WIND_README, what="wind turbine: time of the cut-in [s]",
         pattern=r"until at about ([0-9.]+) s its speed reaches the generator's cut-in",
         value=lambda r: wind_cut_in(r.get("wind-turbine"))),
    dict(page=WIND_README, what="wind turbine: the cut-in at the rotor [rad/s]",
         pattern=r"rad/s generator speed or ([0-9.]+) rad/s at the rotor through the gear ratio 97",
         value=lambda r: WIND_CUT_IN / 97.0),
    dict(page=WIND_README, what="wind turbine: largest generator power [kW]",
         pattern=r"in pulses of up to about ([0-9.]+) kW",
         value=lambda r: max(row[5] for row in r.get("wind-turbine"))),
    dict(page=WIND_README, what="wind turbine: mean rotor power after the cut-in [kW]",
         pattern=r"while the rotor power is about ([0-9.]+) kW",
         value=lambda r: (lambda rows: sum(row[6] for row in rows) / len(rows))(
             [row for row in r.get("wind-turbine") if row[0] > wind_cut_in(r.get("wind-turbine"))])),
    dict(page=WIND_README, what="wind turbine: the regulator's cut-in generator speed [rad/s]",
         pattern=r"speed reaches the generator's cut-in, ([0-9.]+) rad/s generator speed",
         value=lambda r: WIND_CUT_IN),
    dict(page=WIND_README, what="wind turbine: the gear ratio the cut-in is taken through",
         pattern=r"at the rotor through the gear ratio ([0-9]+)\.", value=lambda r: regulator_settings(1)[0]),
    dict(page=WIND_README, what="wind turbine: the run's length [s]",
         pattern=r"2\^11 steps of 0\.25 s \(([0-9]+) s\)", value=lambda r: 2 ** 11 * 0.25),
    dict(page=WIND_README, what="wind turbine: the rows after the heading",
         pattern=r"([0-9]+) rows after the heading", value=lambda r: len(r.get("wind-turbine"))),
    dict(page=WIND_README, what="wind turbine: the pitch's largest [deg]",
         pattern=r"The pitch stays at ([0-9.]+) deg", value=lambda r: max(abs(row[3]) for row in r.get("wind-turbine"))),
]


def tow_root():
    """The growing root s of exp(s t) of the two modes, from the eigenvalue docs/tasks.md quotes
    for det(K - lambda M) (lambda = -s^2); its figures are rounded, hence the tolerances."""
    m = re.search(r"come out complex \(([0-9.E+-]+) ± ([0-9.E+-]+) i 1/s²\)", page_text(TASKS))
    if not m:
        raise LookupError("%s: cannot read the two-mode eigenvalue" % TASKS)
    lam = complex(float(m.group(1)), float(m.group(2)))
    s = (-lam) ** 0.5
    return s if s.real > 0 else -s


def tow_pull():
    """The tow's pull, as docs/tasks.md quotes it in its skeg paragraph."""
    value, _ = quoted(dict(page=TASKS, what="the tow's pull",
                           pattern=r"its drag adds [0-9.]+ kN to the pull \(([0-9.]+) kN\)"))
    return value


# --- the figures of docs/ and of the other examples' READMEs ---------------------------------

# The reference turbine's steady curve (examples/reference-turbine/run writes steady-curve.txt):
# its README's table cell by cell, and the figures of its text and of docs/capabilities.md.
CURVE_WINDS = ["4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0", "11.0", "11.4", "12.0", "13.0",
               "14.0", "15.0", "16.0", "17.0", "18.0", "19.0", "20.0", "21.0", "22.0", "23.0",
               "24.0", "25.0"]
CURVE_COLUMNS = ["rotor speed [rpm]", "tip-speed ratio", "pitch [deg]", "electrical power [kW]",
                 "rotor power [kW]", "Cp", "thrust [kN]", "Ct"]


def curve(wind, column):
    """A settled value of the steady curve: the wind's row, the column of CURVE_COLUMNS."""
    def value(r):
        for line in demo_file(r, "reference-turbine", "steady-curve.txt").splitlines():
            parts = line.split()
            if parts and parts[0] == wind:
                return float(parts[1 + CURVE_COLUMNS.index(column)])
        raise ValueError("no wind of %s m/s in steady-curve.txt" % wind)
    return value


def settled_generator_speed(r, run):
    """The generator speed [rpm] of a turbine run, its mean over the last 10 s as run takes it."""
    rows = []
    for line in demo_file(r, os.path.join("reference-turbine", run),
                          "WindTurbineResults.txt").splitlines()[2:]:
        try:
            rows.append([float(v) for v in line.split()])
        except ValueError:
            continue
    last = [row[2] for row in rows if row[0] >= rows[-1][0] - 10.0]
    return sum(last) / len(last)


FIGURES += [dict(page=TURBINE_README, what="steady curve at %s m/s: %s" % (wind, column),
                 pattern=r"\| %s \| (?:[-0-9.]+ \| ){%d}([-0-9.]+) \|" % (
                     re.escape(wind), CURVE_COLUMNS.index(column)),
                 value=curve(wind, column))
            for wind in CURVE_WINDS for column in CURVE_COLUMNS]
FIGURES += [
    dict(page=TURBINE_README, what="the run's check: 8 m/s rotor speed [rpm]",
         pattern=r"\(8 m/s: ([0-9.]+) rpm,", value=curve("8.0", "rotor speed [rpm]")),
    dict(page=TURBINE_README, what="the run's check: 8 m/s electrical power [kW]",
         pattern=r"\(8 m/s: [0-9.]+ rpm, ([0-9.]+) kW, Cp",
         value=curve("8.0", "electrical power [kW]")),
    dict(page=TURBINE_README, what="the run's check: 8 m/s Cp",
         pattern=r"kW, Cp ([0-9.]+), [0-9.]+ kN; 15 m/s", value=curve("8.0", "Cp")),
    dict(page=TURBINE_README, what="the run's check: 8 m/s thrust [kN]",
         pattern=r"kW, Cp [0-9.]+, ([0-9.]+) kN; 15 m/s", value=curve("8.0", "thrust [kN]")),
    dict(page=TURBINE_README, what="the run's check: 15 m/s rotor speed [rpm]",
         pattern=r"15 m/s: ([0-9.]+) rpm, [0-9.]+ kW", value=curve("15.0", "rotor speed [rpm]")),
    dict(page=TURBINE_README, what="the run's check: 15 m/s electrical power [kW]",
         pattern=r"15 m/s: [0-9.]+ rpm, ([0-9.]+) kW", value=curve("15.0", "electrical power [kW]")),
    dict(page=TURBINE_README, what="the run's check: 15 m/s pitch [deg]",
         pattern=r"15 m/s: [0-9.]+ rpm, [0-9.]+ kW, ([0-9.]+) deg; 25 m/s",
         value=curve("15.0", "pitch [deg]")),
    dict(page=TURBINE_README, what="rated rotor speed held from 11.4 m/s on [rpm]",
         pattern=r"holds the rated rotor speed of ([0-9.]+) rpm",
         value=curve("25.0", "rotor speed [rpm]")),
    dict(page=TURBINE_README, what="rated electrical power held from 11.4 m/s on [kW]",
         pattern=r"and the rated electrical power of ([0-9.]+) MW", scale=1000.0,
         value=curve("25.0", "electrical power [kW]")),
    dict(page=TURBINE_README, what="the pitch at the cut-out wind of 25 m/s [deg]",
         pattern=r"wind of 25 m/s it settles at a pitch of ([0-9.]+) deg",
         value=curve("25.0", "pitch [deg]")),
    dict(page=TURBINE_README, what="the power coefficient of region 2",
         pattern=r"In region 2 its power coefficient is ([0-9.]+),", value=curve("8.0", "Cp")),
    dict(page=TURBINE_README, what="the tip-speed ratio the torque law balances at",
         pattern=r"balances at a tip-speed ratio of ([0-9.]+) instead",
         value=curve("8.0", "tip-speed ratio")),
    dict(page=CAPABILITIES, what="reference turbine at 8 m/s: rotor speed [rpm]",
         pattern=r"\(at 8 m/s about ([0-9.]+) rpm,", value=curve("8.0", "rotor speed [rpm]")),
    dict(page=CAPABILITIES, what="reference turbine at 8 m/s: electrical power [MW]",
         pattern=r"\(at 8 m/s about [0-9.]+ rpm, ([0-9.]+) MW", scale=1000.0,
         value=curve("8.0", "electrical power [kW]")),
    dict(page=CAPABILITIES, what="reference turbine at 8 m/s: Cp",
         pattern=r"MW, Cp ([0-9.]+) and [0-9.]+ kN;", value=curve("8.0", "Cp")),
    dict(page=CAPABILITIES, what="reference turbine at 8 m/s: thrust [kN]",
         pattern=r"MW, Cp [0-9.]+ and ([0-9.]+) kN;", value=curve("8.0", "thrust [kN]")),
    dict(page=CAPABILITIES, what="reference turbine at 15 m/s: rotor speed [rpm]",
         pattern=r"at 15 m/s the rotor at ([0-9.]+) rpm", value=curve("15.0", "rotor speed [rpm]")),
    dict(page=CAPABILITIES, what="reference turbine at 15 m/s: generator speed [rpm]",
         pattern=r"the generator at ([0-9.]+) rpm",
         value=lambda r: settled_generator_speed(r, "R15")),
    dict(page=CAPABILITIES, what="reference turbine at 15 m/s: electrical power [MW]",
         pattern=r"the generator at [0-9.]+ rpm, ([0-9.]+) MW", scale=1000.0,
         value=curve("15.0", "electrical power [kW]")),
    dict(page=CAPABILITIES, what="reference turbine at 15 m/s: pitch [deg]",
         pattern=r"MW and ([0-9.]+) deg of pitch\)", value=curve("15.0", "pitch [deg]")),
    dict(page=CAPABILITIES, what="reference turbine at 25 m/s: pitch [deg]",
         pattern=r"\(at 25 m/s ([0-9.]+) deg of pitch\)", value=curve("25.0", "pitch [deg]")),
]


# The start of the barge's dynamic mooring lines as the demo's run on dynamic lines prints it
# (examples-run/moored-barge-dynamic/prd-DEMO-A1.lis), which docs/ruvota.md quotes for line 1.


def dynamic_line_start(r, element=1):
    """The figures of a dynamic line's start: sub-step [s], sub-steps a step, fairlead and anchor
    tension [kN], grounded length [m], nodes in the waves, depth levels, steps, grid [MB]; and
    the sum of the grids: their number and [MB]."""
    text = demo_file(r, "moored-barge-dynamic", "prd-DEMO-A1.lis")
    head = re.search(r"DYNAMIC MOORING LINE: ELEMENT\s+%d OF BODY\s+1,\s+(\d+) ELEMENTS, SUB-STEP"
                     r"\s+(\S+) S \(\s*(\d+) PER TIME STEP\)" % element, text)
    if not head:
        raise ValueError("no start of dynamic line %d in prd-DEMO-A1.lis" % element)
    rest = text[head.end():]
    start = re.search(r"STATIC FAIRLEAD TENSION\s+(\S+), ANCHOR TENSION\s+(\S+), GROUNDED LENGTH"
                      r"\s+(\S+)", rest)
    grid = re.search(r"WAVES BY FFT AT ITS NODES:\s+(\d+) NODES IN THE WAVES,\s+(\d+) DEPTH LEVELS"
                     r" OF\s+(\d+) STEPS,\s+(\S+) MB", rest)
    total = re.search(r"WAVES BY FFT AT THE DYNAMIC LINES' NODES:\s+(\d+) GRIDS,\s+(\S+) MB IN ALL",
                      text)
    if not (start and grid and total):
        raise ValueError("the start of dynamic line %d in prd-DEMO-A1.lis lacks a line" % element)
    values = [head.group(1), head.group(2), head.group(3)] + list(start.groups()) + \
        list(grid.groups()) + list(total.groups())
    return dict(zip(["elements", "substep", "per_step", "fairlead", "anchor", "grounded", "nodes",
                     "levels", "steps", "mb", "grids", "mb_all"], [float(v) for v in values]))


DYNAMIC_START = [
    ("elements", r"ELEMENT 1 OF BODY 1, (\d+) ELEMENTS, SUB-STEP"),
    ("substep", r"ELEMENTS, SUB-STEP (\S+) S \( \d+ PER TIME STEP\)"),
    ("per_step", r"SUB-STEP \S+ S \( (\d+) PER TIME STEP\)"),
    ("fairlead", r"STATIC FAIRLEAD TENSION (\S+), ANCHOR"),
    ("anchor", r"ANCHOR TENSION (\S+), GROUNDED"),
    ("grounded", r"GROUNDED LENGTH ([0-9.]+)"),
    ("nodes", r"AT ITS NODES: (\d+) NODES IN THE WAVES"),
    ("levels", r"NODES IN THE WAVES, (\d+) DEPTH LEVELS"),
    ("steps", r"DEPTH LEVELS OF (\d+) STEPS"),
    ("mb", r"DEPTH LEVELS OF \d+ STEPS, ([0-9.]+) MB"),
    ("grids", r"LINES' NODES: (\d+) GRIDS,"),
    ("mb_all", r"GRIDS, ([0-9.]+) MB IN ALL"),
]
def dynamic_grid_levels(r):
    """The depth levels of the wave grids of the demo's dynamic lines, line by line."""
    text = demo_file(r, "moored-barge-dynamic", "prd-DEMO-A1.lis")
    levels = [int(v) for v in re.findall(r"NODES IN THE WAVES,\s+(\d+) DEPTH LEVELS", text)]
    if not levels:
        raise ValueError("no wave grid of a dynamic line in prd-DEMO-A1.lis")
    return levels


FIGURES += [
    dict(page=RUVOTA, what="the demo's dynamic lines: their four grids [MB]",
         pattern=r"and some ([0-9]+) MB for the four grids", tol=5.0,  # "some": to tens of MB
         value=lambda r: dynamic_line_start(r)["mb_all"]),
    dict(page=RUVOTA, what="the demo's dynamic lines: least depth levels of a grid",
         pattern=r"MB for the four grids \(([0-9]+) to [0-9]+ levels of",
         value=lambda r: min(dynamic_grid_levels(r))),
    dict(page=RUVOTA, what="the demo's dynamic lines: most depth levels of a grid",
         pattern=r"MB for the four grids \([0-9]+ to ([0-9]+) levels of",
         value=lambda r: max(dynamic_grid_levels(r))),
]
FIGURES += [dict(page=RUVOTA, what="the demo's dynamic line 1 at its start: %s" % key,
                 pattern=pattern, value=(lambda key: lambda r: dynamic_line_start(r)[key])(key))
            for key, pattern in DYNAMIC_START]


def method3_elevation(r, where, folder="moored-barge-method3"):
    """Four standard deviations of the wave elevation the demo's cosine-series run (or another
    of its runs) stored at the barge ("body 1") or at the origin ("origin 0"), as
    tsf_channel_stats gives them."""
    demo_file(r, folder, "pre-DEMO-A1.qob")
    out = subprocess.run([os.path.join(r.build, "programs", "ruvota", "tsf_channel_stats"),
                          "pre-DEMO-A1.qob"], cwd=os.path.join(r.build, "examples-run", folder),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    m = re.search(r"wave elevation channel\s+\d+ \(%s\):.*4 std\s+(\S+)" % re.escape(where),
                  out.stdout)
    if out.returncode != 0 or not m:
        raise RunFailed("tsf_channel_stats on %s gave no elevation at %s: %s" %
                        (folder, where, out.stdout[-300:]))
    return float(m.group(1))


FIGURES += [dict(page=BARGE_README, what="the cosine-series run's 4 std of the elevation at the %s [m]"
                 % name, pattern=r"wave height \(about ([0-9.]+) m for this seed\)",
                 tol=0.1,  # "about": the two channels, at the barge and at the origin
                 value=(lambda where: lambda r: method3_elevation(r, where))(where))
            for name, where in (("barge", "body 1"), ("origin", "origin 0"))]


FIGURES += [
    dict(page=DYNAMIC_LINES, what="the barge's chain: the axial wave's time over an element [s]",
         pattern=r"\(21 m elements, the wave crossing one in ([0-9.]+) s\)",
         value=lambda r: (850.0 / 40) / math.sqrt(CHAIN_EA / (1.13 / 9.81))),
    dict(page=DYNAMIC_LINES, what="the barge's chain: its sub-step [s]",
         pattern=r"the wave crossing one in 0\.010 s\) it is ([0-9.]+) s, [0-9]+ sub-steps",
         value=lambda r: dynamic_line_start(r)["substep"]),
    dict(page=DYNAMIC_LINES, what="the barge's chain: its sub-steps a 0.5-s step",
         pattern=r"it is [0-9.]+ s, ([0-9]+) sub-steps per 0\.5-s",
         value=lambda r: dynamic_line_start(r)["per_step"]),
]



# The barge's README: its steps, its run's length and sea, and the closed forms of its tables
# from the hull's box (100 x 30 x 4 m below the waterline, 2 m of freeboard, KG 3 m) and the
# chain (76 mm, 1.13 kN/m in air, 0.87 of it in water, E 2.1E8 kN/m2, f 0.52).
BOX_L, BOX_B, BOX_T, BOX_RHO, BOX_G = 100.0, 30.0, 4.0, 1.025, 9.81
BOX_M = BOX_L * BOX_B * BOX_T * BOX_RHO
BOX_I = [BOX_M * (10.5 ** 2 + 1.0), BOX_M * (25.0 ** 2 + 1.0), BOX_M * 26.0 ** 2]
BOX_A = dict(surge=0.05 * BOX_M, sway=math.pi / 2 * BOX_RHO * BOX_T ** 2 * BOX_L,
             heave=0.8 * math.pi / 8 * BOX_RHO * BOX_B ** 2 * BOX_L,
             roll=0.25 * BOX_M * (10.5 ** 2 + 1.0))
BOX_A.update(pitch=BOX_A["heave"] * BOX_L ** 2 / 12, yaw=BOX_A["sway"] * BOX_L ** 2 / 12)
BOX_V = BOX_L * BOX_B * BOX_T
BOX_GM = dict(roll=2.0 + BOX_B ** 3 * BOX_L / (12 * BOX_V) - 3.0,
              pitch=2.0 + BOX_L ** 3 * BOX_B / (12 * BOX_V) - 3.0)
BOX_C = dict(heave=BOX_RHO * BOX_G * BOX_L * BOX_B, roll=BOX_RHO * BOX_G * BOX_V * BOX_GM["roll"],
             pitch=BOX_RHO * BOX_G * BOX_V * BOX_GM["pitch"])
BOX_INERTIA = dict(surge=BOX_M, sway=BOX_M, heave=BOX_M, roll=BOX_I[0], pitch=BOX_I[1], yaw=BOX_I[2])


# The added masses as the page gives them (and the file holds them), rounded: the damping and
# the natural frequencies are worked from these.
BOX_A_QUOTED = dict(
    surge=r"surge 0\.05 of the mass, ([0-9]+) t", sway=r"sway pi/2 rho T² L = ([0-9 ]+) t",
    heave=r"heave 0\.8 of pi/8 rho B² L, ([0-9 ]+) t", roll=r"roll ([0-9.]+E5) t m2, a quarter",
    pitch=r"times L²/12, ([0-9.]+E7) and", yaw=r"times L²/12, [0-9.]+E7 and ([0-9.]+E6) t m2")


def box_wn(mode):
    return math.sqrt(BOX_C[mode] / (BOX_INERTIA[mode] + page_figure(BARGE_README, BOX_A_QUOTED[mode])(None)))


def box_damping(mode):
    """2 zeta (M + A) wn: 2 % at the natural frequency in heave, roll and pitch, 5 % at 0.05 rad/s."""
    zeta, wn = (0.02, box_wn(mode)) if mode in BOX_C else (0.05, 0.05)
    return 2.0 * zeta * (BOX_INERTIA[mode] + page_figure(BARGE_README, BOX_A_QUOTED[mode])(None)) * wn


def barge_retardation_k0(dof=3):
    """K(0) of the barge's retardation function of `dof`, twice its first stored value."""
    text = read(BARGE, "sys-DEMO.dat")
    m = re.search(r"RETA ELEM DATA\n61 %d %d\n(\S+)" % (dof, dof), text)
    if not m:
        raise ValueError("no retardation function %d %d in sys-DEMO.dat" % (dof, dof))
    return 2.0 * float(m.group(1))


CHAIN_EA = 0.25 * math.pi * 0.076 ** 2 * 2.1e8 * 0.52
BARGE_TABLE = r"\| %d \| %s \| (?:[0-9.]+ \| ){%d}([0-9.]+) \|"


def barge_table(line, model, column):
    return page_figure(BARGE_README, BARGE_TABLE % (line, model, column))


def slow_band_ratios(r):
    return [barge_table(k, "dynamic", 3)(r) / barge_table(k, "quasi-static", 3)(r) for k in range(1, 5)]


STEP_FIGURES = [r"roll in beam seas ([0-9.]+) % low", r"sway ([0-9.]+) % high and",
                r"heave ([0-9.]+) % and pitch", r"pitch in head seas ([0-9.]+) % high"]


FIGURES += [
    dict(page=BARGE_README, what="the step of 0.5 s: steps per peak period of 9 s",
         pattern=r"is ([0-9]+) steps per peak period of the sea \(9 s\)", value=lambda r: 9.0 / 0.5),
    dict(page=BARGE_README, what="the step of 0.5 s: steps per period of 6 s",
         pattern=r"per peak period of the sea \(9 s\) and ([0-9]+) at 6 s", value=lambda r: 6.0 / 0.5),
    dict(page=BARGE_README, what="the step of 0.5 s: its least error at 6 s [%]",
         pattern=r"motions at that step are ([0-9]+) to [0-9]+ % off a run at 0\.0625 s",
         value=lambda r: min(page_figure(BARGE_README, p)(r) for p in STEP_FIGURES)),
    dict(page=BARGE_README, what="the step of 0.5 s: its largest error at 6 s [%]",
         pattern=r"motions at that step are [0-9]+ to ([0-9]+) % off a run at 0\.0625 s",
         value=lambda r: max(page_figure(BARGE_README, p)(r) for p in STEP_FIGURES)),
    dict(page=BARGE_README, what="the step for wave-frequency motions within 1 % at 6 s [s]",
         pattern=r"for wave-frequency motions within 1 % take ([0-9.]+) s or less \(50 steps",
         value=lambda r: 6.0 / 50),
    dict(page=BARGE_README, what="the cosine-series run's length [s]",
         pattern=r"over the ([0-9]+) s its four standard deviations", value=lambda r: 512 * 0.5),
    dict(page=BARGE_README, what="the dynamic run's chains: elements' length [m]",
         pattern=r"Each chain becomes 40 lumped masses of ([0-9]+) m",
         value=lambda r: 850.0 / dynamic_line_start(r)["elements"]),
    dict(page=BARGE_README, what="the dynamic run's length [s]",
         pattern=r"The full ([0-9]+) s of sea take", value=lambda r: 16384 * 0.5),
    dict(page=BARGE_README, what="the dynamic run: the slow band's least ratio, dynamic to quasi-static",
         pattern=r"of the same order, ([a-z]+) to [a-z]+ tenths as large",
         words={"four": 0.4, "five": 0.5, "six": 0.6}, tol=0.05,
         value=lambda r: min(slow_band_ratios(r))),
    dict(page=BARGE_README, what="the dynamic run: the slow band's largest ratio, dynamic to quasi-static",
         pattern=r"of the same order, [a-z]+ to ([a-z]+) tenths as large",
         words={"six": 0.6, "seven": 0.7, "eight": 0.8}, tol=0.05,
         value=lambda r: max(slow_band_ratios(r))),
    dict(page=BARGE_README, what="the dynamic run's stored nodes a chain",
         pattern=r"`store_dynamic_line_nodes = 1`, ([0-9]+) nodes a chain",
         value=lambda r: dynamic_line_start(r)["elements"] + 1),
    dict(page=BARGE_README, what="the demo's 4 std of the elevation at the barge [m]",
         pattern=r"four standard deviations of the stored wave elevation at the barge, ([0-9.]+) m "
         r"within 0\.2 m", tol=0.2,  # the bound the page gives with it
         value=lambda r: method3_elevation(r, "body 1", "moored-barge")),
    dict(page=BARGE_README, what="the demo's run length [h]",
         pattern=r"within the sampling error of ([0-9.]+) hours", value=lambda r: 16384 * 0.5 / 3600),
    dict(page=BARGE_README, what="degrees taken as radians: a fraction of the entries",
         pattern=r"would give a ([a-z-]+) of them\)", words={"fifty-seventh": 1 / 57.0}, tol=0.0003,
         value=lambda r: math.pi / 180.0),
    # The hull's box.
    dict(page=BARGE_README, what="the barge's mass [t]", pattern=r"the water density, ([0-9 ]+) t, so",
         value=lambda r: BOX_M),
    dict(page=BARGE_README, what="the barge's radius of gyration in roll [m]",
         pattern=r"\(([0-9.]+) m in roll, 0\.35 of the beam", value=lambda r: 0.35 * BOX_B),
    dict(page=BARGE_README, what="the barge's radius of gyration in pitch [m]",
         pattern=r"0\.35 of the beam; ([0-9]+) m in pitch", value=lambda r: BOX_L / 4),
    dict(page=BARGE_README, what="the barge's Ixx [t m2]", pattern=r"1²\) = ([0-9. ]+E6) t m2, Iyy",
         value=lambda r: BOX_I[0]),
    dict(page=BARGE_README, what="the barge's Iyy [t m2]", pattern=r"Iyy = 12 300 \(25² \+ 1²\) = ([0-9. ]+E6) t m2",
         value=lambda r: BOX_I[1]),
    dict(page=BARGE_README, what="the barge's Izz [t m2]", pattern=r"Izz = 12 300 x 26² = ([0-9. ]+E6) t m2",
         value=lambda r: BOX_I[2]),
    dict(page=BARGE_README, what="the barge's added mass in surge [t]",
         pattern=BOX_A_QUOTED["surge"], value=lambda r: BOX_A["surge"]),
    dict(page=BARGE_README, what="the barge's added mass in sway [t]",
         pattern=BOX_A_QUOTED["sway"], value=lambda r: BOX_A["sway"]),
    dict(page=BARGE_README, what="the barge's added mass in heave [t]",
         pattern=BOX_A_QUOTED["heave"], tol=50.0,  # given to the hundred
         value=lambda r: BOX_A["heave"]),
    dict(page=BARGE_README, what="the barge's added mass in roll [t m2]",
         pattern=BOX_A_QUOTED["roll"], value=lambda r: BOX_A["roll"]),
    dict(page=BARGE_README, what="the barge's added mass in pitch [t m2]",
         pattern=BOX_A_QUOTED["pitch"], value=lambda r: BOX_A["pitch"]),
    dict(page=BARGE_README, what="the barge's added mass in yaw [t m2]",
         pattern=BOX_A_QUOTED["yaw"], value=lambda r: BOX_A["yaw"]),
    dict(page=BARGE_README, what="the barge's retardation function in heave: K(0) [kN/m]",
         pattern=r"K\(0\) = ([0-9]+) in heave", value=lambda r: barge_retardation_k0(3)),
    dict(page=BARGE_README, what="the memory force's added mass above A-inf at 0.5 s: dt^2 K(0) / 12 [t]",
         pattern=r"dt\^2 K\(0\) / 12 \(([0-9]+) t in heave at 0\.5 s",
         value=lambda r: 0.25 * barge_retardation_k0(3) / 12),
    dict(page=BARGE_README, what="the memory force's added mass above A-inf, of the added mass",
         pattern=r"t in heave at 0\.5 s, ([a-z ]+) of a per cent of the added mass\)",
         words={"a sixth": 1 / 6.0}, tol=0.02,
         value=lambda r: 100.0 * 0.25 * barge_retardation_k0(3) / 12 / BOX_A["heave"]),
    dict(page=BARGE_README, what="the barge's heave stiffness [kN/m]",
         pattern=r"heave rho g Awp = 1\.025 x 9\.81 x 3000 = ([0-9 ]+) kN/m", value=lambda r: BOX_C["heave"]),
    dict(page=BARGE_README, what="the barge's GMt [m]", pattern=r"- 3 = ([0-9.]+) m: [0-9.]+E6 kNm/rad",
         value=lambda r: BOX_GM["roll"]),
    dict(page=BARGE_README, what="the barge's roll stiffness [kNm/rad]",
         pattern=r"- 3 = [0-9.]+ m: ([0-9.]+E6) kNm/rad", value=lambda r: BOX_C["roll"]),
    dict(page=BARGE_README, what="the barge's GMl [m]", pattern=r"- 3 = ([0-9.]+) m: [0-9.]+E7 kNm/rad",
         value=lambda r: BOX_GM["pitch"]),
    dict(page=BARGE_README, what="the barge's pitch stiffness [kNm/rad]",
         pattern=r"- 3 = [0-9.]+ m: ([0-9.]+E7) kNm/rad", value=lambda r: BOX_C["pitch"]),
    dict(page=BARGE_README, what="the slow-drift period of 0.05 rad/s [s]",
         pattern=r"\(a slow-drift period of about ([0-9]+) s\)", tol=1.0,  # "about"
         value=lambda r: 2 * math.pi / 0.05),
    dict(page=BARGE_README, what="the first-order table's frequencies apart [rad/s]",
         pattern=r"gives 10 frequencies, ([0-9.]+) rad/s apart", value=lambda r: (1.6 - 0.2) / 9),
    dict(page=BARGE_README, what="the head-sea heave cancellation: a wave as long as the hull [s]",
         pattern=r"where the hull spans one wave length, near ([0-9]+) s",
         value=lambda r: 2 * math.pi / math.sqrt(2 * math.pi * BOX_G / BOX_L)),
    dict(page=BARGE_README, what="the head-sea heave cancellation: a wave as long as the hull [rad/s]",
         pattern=r"spans one wave length, near [0-9]+ s \(([0-9.]+) rad/s\)",
         value=lambda r: math.sqrt(2 * math.pi * BOX_G / BOX_L)),
    dict(page=BARGE_README, what="the wind's area end-on [m2]", pattern=r"\(2 m freeboard: ([0-9]+) m2 end-on",
         value=lambda r: 2.0 * BOX_B),
    dict(page=BARGE_README, what="the wind's area side-on [m2]", pattern=r"m2 end-on, ([0-9]+) m2 side-on\)",
         value=lambda r: 2.0 * BOX_L),
    dict(page=BARGE_README, what="the current's area end-on [m2]", pattern=r"Cd = 0\.6 on the ([0-9]+) m2 end",
         value=lambda r: BOX_T * BOX_B),
    dict(page=BARGE_README, what="the current's area side-on [m2]", pattern=r"Cd = 1\.0 on the ([0-9]+) m2 side",
         value=lambda r: BOX_T * BOX_L),
    dict(page=BARGE_README, what="the chain's mass per metre [kg/m]",
         pattern=r"\| about ([0-9]+) kg/m for a 76 mm chain", tol=0.5, value=lambda r: 0.0199 * 76 ** 2),
    dict(page=BARGE_README, what="the chain's weight in water [kN/m]",
         pattern=r"0\.87 of it, w = ([0-9.]+) kN/m", value=lambda r: 1.13 * 0.87),
    dict(page=BARGE_README, what="the chain's axial stiffness [kN]",
         pattern=r"EA = pi/4 d² E f = ([0-9 ]+) kN", tol=500.0,  # given to the thousand
         value=lambda r: CHAIN_EA),
    dict(page=BARGE_README, what="the GLBARGE chain's axial stiffness [kN]",
         pattern=r"axial stiffness EA = ([0-9 ]+) kN, [0-9.]+ kN/m in water", tol=500.0,
         value=lambda r: CHAIN_EA),
    dict(page=BARGE_README, what="the GLBARGE chain's weight in water [kN/m]",
         pattern=r"axial stiffness EA = [0-9 ]+ kN, ([0-9.]+) kN/m in water", value=lambda r: 1.13 * 0.87),
]
FIGURES += [dict(page=BARGE_README, what="the barge's natural frequency in %s [rad/s]" % mode,
                 pattern=r"wn = sqrt\(C / \(M \+ A\)\) = " + ("", r"[0-9.]+, ", r"[0-9.]+, [0-9.]+ and ")[k] +
                 r"([0-9.]+)", value=(lambda m: lambda r: box_wn(m))(mode))
            for k, mode in enumerate(("heave", "roll", "pitch"))]
FIGURES += [dict(page=BARGE_README, what="the barge's added linear damping in %s [kNs/m, kNms/rad]" % mode,
                 pattern=r"in surge, sway and yaw: " + "".join(r"[0-9.E]+(?: kNs/m)?,? " for _ in range(k)) +
                 (r"and " if k == 5 else "") + r"([0-9.]+(?:E[0-9])?)",
                 value=(lambda m: lambda r: box_damping(m))(mode))
            for k, mode in enumerate(("surge", "sway", "heave", "roll", "pitch", "yaw"))]

# docs/dynamic-lines.md's deeper chain: the barge moved by a motion file of 0.01 s rows, 2 m in
# surge at 5 s, in calm water, on four chains of 700 m in 200 m of water (line 1 dynamic), in
# 20, 40 and 80 elements; the first harmonic of line 1's stored fairlead tension over three
# periods after two, at body steps of 0.01 to 0.5 s.
DEEP_STEPS = ["0.01", "0.1", "0.2", "0.25", "0.5"]


def swap_all(text, old, new):
    if old not in text:
        raise ValueError("the barge's file has no %r" % old)
    return text.replace(old, new)


def barge_on_deep_chains(text, elements):
    for old, new in [
            ("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
            ("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n"),
            ("' body type 1: large volume, total 6 degrees of freedom\n1\n",
             "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n"),
            ("' depth at the global origin [m]\n150.0\n", "' depth at the global origin [m]\n200.0\n")]:
        text = swap_all(text, old, new)
    for line in range(1, 5):
        text = swap_all(text, "%d 1 1 0 0\n" % line, "%d 1 2 0 0\n" % line)
    text = swap_all(text, " 13.0 -4.0\n", " 13.0 -10.0\n")
    for direction in ("45.0", "135.0", "225.0", "315.0"):
        text = swap_all(text, direction + " 373.4 0.0\n", direction + " 600.0 0.0\n")
    for old, new in [("1 1 0.0 -150.0 3000.0 0.0\n", "1 1 0.0 -200.0 5000.0 0.0\n"),
                     ("1 0 40 0 850.0 0.0\n", "1 0 %d 0 700.0 0.0\n" % elements),
                     ("1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n",
                      "1 0.18 2.1E8 0.15906 1.962 0.87 2.4 1.15\n")]:
        text = swap_all(text, old, new)
    return text


def surge_rows(rows=2700, period=5.0):
    return "6\n%d\n0.01\n" % rows + "".join(
        "%.6f 0.0 0.0 0.0 0.0 0.0\n" % (2.0 * math.sin(2 * math.pi * i * 0.01 / period))
        for i in range(rows))


def run_deep_chain(elements, step):
    def go(r):
        statics = r.folder("deep-%d" % elements)
        if not os.path.exists(os.path.join(statics, "ini-DEMO-A1.qob")):
            with open(os.path.join(statics, "motion.txt"), "w") as f:
                f.write(surge_rows())
            r.keplan("deep-%d" % elements, SYS_DEMO, ["READ_SYS", "WRITE_INI", "STA_EXIT"],
                     lambda t: barge_on_deep_chains(t, elements))
        d = r.folder("deep-%d-%s" % (elements, step))
        for name in ("ini-DEMO-A1.qob", "sys-DEMO.dat", "motion.txt"):
            shutil.copy(os.path.join(statics, name), d)
        per = int(round(5.0 / float(step)))
        text = read(BARGE, "ruvota-lines.runpar")
        for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "12"),
                           ("time_step", step)]:
            if not re.search(r"(?m)^%s = " % key, text):
                raise ValueError("ruvota-lines.runpar has no key %s" % key)
            text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
        text += "number_simulation_steps = %d\ndynamic_mooring_lines = 1:1\n" % (5 * per)
        with open(os.path.join(d, "deep.runpar"), "w") as f:
            f.write(text)
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\ndeep.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\ndeep\n1 20 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        m = re.search(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+10\s", read(d, "deep.m"))
        if not m:
            raise ValueError("wuxter exported no fairlead tension of line 1 in %s" % d)
        tension = [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()]
        if len(tension) != 5 * per:
            raise ValueError("%d stored tensions in %s, not %d" % (len(tension), d, 5 * per))
        return tension[2 * per:]
    return go


for elements in (20, 40, 80):
    for step in DEEP_STEPS:
        RUNS["deep-%d-%s" % (elements, step)] = run_deep_chain(elements, step)


def first_harmonic(x, periods=3):
    n = len(x)
    s = sum(v * complex(math.cos(2 * math.pi * periods * i / n), -math.sin(2 * math.pi * periods * i / n))
            for i, v in enumerate(x))
    return abs(2.0 * s / n)


def deep_harmonic(elements, step):
    return lambda r: first_harmonic(r.get("deep-%d-%s" % (elements, step)))


def deep_off(elements, step):
    return lambda r: 100.0 * (deep_harmonic(elements, step)(r) /
                              deep_harmonic(elements, DEEP_STEPS[0])(r) - 1.0)


def deep_off_sampled(elements, step):
    """The first harmonic at a step against the 0.01 s run's sampled at that step [%]."""
    def value(r):
        fine = r.get("deep-%d-%s" % (elements, DEEP_STEPS[0]))
        every = int(round(float(step) / 0.01))
        return 100.0 * (deep_harmonic(elements, step)(r) / first_harmonic(fine[::every]) - 1.0)
    return value


FIGURES += [
    dict(page=DYNAMIC_LINES, what="the deeper chain at 20 steps a period and more: off [%]",
         pattern=r"At 20 steps a period and more the runs agree within ([0-9.]+) %", bound=True,
         value=lambda r: max(abs(deep_off(e, st)(r)) for e in (20, 40, 80) for st in DEEP_STEPS[1:4])),
    dict(page=DYNAMIC_LINES, what="the deeper chain at 20 steps a period: off the fine run sampled [%]",
         pattern=r"and within ([0-9.]+) % with the 0\.01 s run sampled at their own steps", bound=True,
         value=lambda r: max(abs(deep_off_sampled(e, st)(r)) for e in (20, 40, 80)
                             for st in DEEP_STEPS[1:4])),
    dict(page=DYNAMIC_LINES, what="the deeper chain of 40 elements at 0.2 s: off [%]",
         pattern=r"the rest \(the ([0-9.]+) % of 40 elements\)",
         value=lambda r: abs(deep_off(40, "0.2")(r))),
    dict(page=DYNAMIC_LINES, what="the deeper chain at 10 steps a period: least shortfall [%]",
         pattern=r"the tension itself falls short, by ([0-9]+) to [0-9]+ %",
         value=lambda r: min(-deep_off(e, "0.5")(r) for e in (20, 40, 80))),
    dict(page=DYNAMIC_LINES, what="the deeper chain at 10 steps a period: largest shortfall [%]",
         pattern=r"the tension itself falls short, by [0-9]+ to ([0-9]+) %",
         value=lambda r: max(-deep_off(e, "0.5")(r) for e in (20, 40, 80))),
    dict(page=DYNAMIC_LINES, what="the deeper chain at 10 steps a period: below the fine run sampled [%]",
         pattern=r"[0-9]+ %, ([0-9]+) % and more below the fine run sampled at 0\.5 s",
         value=lambda r: min(-deep_off_sampled(e, "0.5")(r) for e in (20, 40, 80))),
]
FIGURES += [dict(page=DYNAMIC_LINES, what="the deeper chain of %d elements at %s s: %s" % (
                     elements, step, "first harmonic [kN]" if k == 0 else "off the 0.01 s run [%]"),
                 pattern=r"\| %d \| " % elements + "".join(r"[^|]+\| " for _ in range(k)) +
                 (r"([0-9.]+) kN \|" if k == 0 else r"([-+0-9.]+) % \|"),
                 value=(deep_harmonic if k == 0 else deep_off)(elements, step))
            for elements in (20, 40, 80) for k, step in enumerate(DEEP_STEPS)]


# docs/dynamic-lines.md's stiff pipe on a floating body: the gangway example's service vessel alone at the
# origin (its set point there) on one steel pipe of 1000 m in 100 elements, in calm water, the
# line dynamic, over 150 s at body steps of 0.5 and 0.1 s, at the default axial damping.
PIPE = ("CATE SYST DATA\nLINE DATA\n1 1 1 0 0\n-30.0 0.0 -5.0\n180.0 373.99 0.0\n0 0.0 0.0\n"
        "LINE CHAR DATA\n1 2 40 9 -6.0 6.0\n1 1 0.0 -150.0 3000.0 0.0\n1 0 100 0 1000.0 0.0\n"
        "1 0.35 2.1E8 0.2966 2.1674 0.5537 1.0 0.02\n")
PIPE_CALM = ("ENVI DATA SPEC\nCalm water\n\n\nIRRE WAVE SPEC\nSEA\n23 0 0 0\nWAVE SPEC WIND\n"
             "0.01 8.0 3.3\nWAVE DIRE PARA\n180.0 2.0 11\nCURR SPEC\nSTILL\n2\n0.0 0.0 0.0\n"
             "0.0 0.0 -150.0\nEND\n")


def vessel_on_pipe(text):
    first, vessel = text.find("BODY DATA SPEC\n"), text.find("BODY DATA SPEC\nVESSEL\n")
    coupling = text.find("COUP DATA\n")
    if min(first, vessel, coupling) < 0:
        raise ValueError("sys-GANGWAY.dat lacks its bodies or its couplings")
    text = text[:first] + text[vessel:coupling]
    for old, new in [("0.0 44.0 0.0 0.0 0.0 0.0\nBODY MASS DATA", "0.0 0.0 0.0 0.0 0.0 0.0\nBODY MASS DATA"),
                     ("0.0 44.0 0.0 0.0 0.0 GLOBAL", "0.0 0.0 0.0 0.0 0.0 GLOBAL"),
                     ("DYNA POSI SYST\n", PIPE + "DYNA POSI SYST\n")]:
        if text.count(old) != 1:
            raise ValueError("the gangway's vessel has not one %r" % old)
        text = text.replace(old, new)
    return text + PIPE_CALM


def run_pipe(step, damping):
    def go(r):
        statics = os.path.join(r.work, "pipe")
        if not os.path.exists(os.path.join(statics, "ini-PIPE-A1.qob")):
            r.keplan("pipe", os.path.join(HERE, "gangway", "sys-GANGWAY.dat"),
                     ["READ_SYS", "CALC_EQ   150.0  0.01  0.01  1.0  20000  1", "WRITE_INI",
                      "STA_EXIT"], vessel_on_pipe, sysid="PIPE")
        d = r.folder("pipe-%s-%s" % (step, damping or "default"))
        for name in ("ini-PIPE-A1.qob", "sys-PIPE.dat"):
            shutil.copy(os.path.join(statics, name), d)
        steps = int(round(150.0 / float(step)))
        text = read(BARGE, "ruvota.runpar")
        for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "12"),
                           ("time_step", step)]:
            if not re.search(r"(?m)^%s = " % key, text):
                raise ValueError("ruvota.runpar has no key %s" % key)
            text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
        text += ("number_simulation_steps = %d\nstore_resultant_positioning_element_forces = 1\n"
                 "dynamic_mooring_lines = all\n" % steps)
        if damping:
            text += "dynamic_line_axial_damping = %s\n" % damping
        with open(os.path.join(d, "pipe.runpar"), "w") as f:
            f.write(text)
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nPIPE\nA1\n\npipe.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\npipe\n1 20 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        m = re.search(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+10\s", read(d, "pipe.m"))
        if not m:
            raise ValueError("wuxter exported no fairlead tension of the pipe in %s" % d)
        tension = [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()]
        if len(tension) != steps:
            raise ValueError("%d stored tensions in %s, not %d" % (len(tension), d, steps))
        return d, tension
    return go


for step in ("0.5", "0.1"):
    RUNS["pipe-%s-default" % step] = run_pipe(step, None)


def pipe_departure(step, damping="default"):
    """The pipe's largest departure from its static (first) tension over the 150 s [kN]."""
    def value(r):
        tension = r.get("pipe-%s-%s" % (step, damping))[1]
        return max(abs(v - tension[0]) for v in tension)
    return value


FIGURES += [
    dict(page=DYNAMIC_LINES, what="the pipe at steps of 0.5 and 0.1 s: off its static tension [kN]",
         pattern=r"stays within ([0-9.]+) kN of its static tension \(what it departs by", bound=True,
         value=lambda r: max(pipe_departure(st)(r) for st in ("0.5", "0.1"))),
]


# The drift above the bundled barge's drift table: keplan's warning in its sea, and ruvota's in
# the run of docs/tasks.md's line failure on the same file.
def drift_above_table(text, where):
    m = re.search(r"([0-9.]+) % OF ITS HORIZONTAL MEAN WAVE DRIFT COMES FROM ABOVE THE TABLE'S "
                  r"LAST FREQUENCY", text)
    if not m:
        raise ValueError("%s says nothing of the drift above the table" % where)
    return float(m.group(1))


FIGURES += [
    dict(page=KEPLAN, what="the barge's drift from above its table, keplan [%]",
         pattern=r"group WAVE FREQ DRIF\): ([0-9.]+) % OF ITS HORIZONTAL MEAN WAVE DRIFT",
         value=lambda r: drift_above_table(read(r.get("sea"), "prs-DEMO.lis"), "prs-DEMO.lis")),
    dict(page=BARGE_README, what="the barge's drift from above its table, keplan [%]",
         pattern=r"\(they warn from 5 %\): keplan's ([0-9.]+) %, ruvota's",
         value=lambda r: drift_above_table(read(r.get("sea"), "prs-DEMO.lis"), "prs-DEMO.lis")),
    dict(page=BARGE_README, what="the barge's drift from above its table, ruvota [%]",
         pattern=r"keplan's [0-9.]+ %, ruvota's, over the frequencies of its run's sea, ([0-9.]+) %",
         value=lambda r: drift_above_table(read(r.get("break"), "prd-DEMO-A1.lis"),
                                           "prd-DEMO-A1.lis")),
]


# The barge's natural periods and equilibrium of the demo's two roads (examples/run: the TERPAX
# road in examples-run/moored-barge, the WAMIT road in examples-run/moored-barge-wamit).
def demo_periods(r, road):
    """The natural periods of the eigenvalue table's top row, and its yaw row."""
    demo_file(r, road, "prs-DEMO.lis")
    d = os.path.join(r.build, "examples-run", road)
    lines = read(d, "prs-DEMO.lis").splitlines()
    i = next(k for k, l in enumerate(lines) if "Natural periods in top row" in l)
    yaw = next(l for l in lines[i:] if len(l.split()) > 2 and l.split()[1] == "YAW").split()
    return natural_periods(d), [math.nan if v == "--" else float(v) for v in yaw[3:]]


def demo_equilibrium(r):
    demo_file(r, "moored-barge", "psc-DEMO-A1.lis")
    return psc_position(os.path.join(r.build, "examples-run", "moored-barge"))


PERIODS = ["slowest", "second", "yaw", "heave", "pitch", "roll"]
FIGURES += [dict(page=BARGE_README, what="the TERPAX road's %s natural period [s]" % PERIODS[k],
                 pattern=r"the natural periods of the TERPAX road \(" +
                 "".join("[0-9.]+" + (", " if j < 4 else " and ") for j in range(k)) + "([0-9.]+)",
                 value=(lambda k: lambda r: demo_periods(r, "moored-barge")[0][k])(k))
            for k in range(6)]
FIGURES += [dict(page=BARGE_README, what="the %s's %s natural period [s]" % (road, PERIODS[k]),
                 pattern=(r"natural periods of both roads \(" +
                          ["([0-9.]+)", "[0-9.]+, ([0-9.]+)", "[0-9.]+, [0-9.]+ and ([0-9.]+) s"][k]
                          if k < 3 else r"within 1 s and 0\.5 s; " +
                          ["([0-9.]+)", "[0-9.]+, ([0-9.]+)", "[0-9.]+, [0-9.]+ and ([0-9.]+) s"][
                              k - 3]),
                 value=(lambda k, road: lambda r: demo_periods(r, road)[0][k])(k, road))
            for road in ("moored-barge", "moored-barge-wamit") for k in range(6)]
FIGURES += [
    dict(page=BARGE_README, what="the slowest mode's yaw entry [deg per unit]",
         pattern=r"of `prs-DEMO\.lis` \(([0-9.]+) and [0-9.]+ deg per unit",
         value=lambda r: demo_periods(r, "moored-barge")[1][0]),
    dict(page=BARGE_README, what="the second mode's yaw entry [deg per unit]",
         pattern=r"of `prs-DEMO\.lis` \([0-9.]+ and ([0-9.]+) deg per unit",
         value=lambda r: demo_periods(r, "moored-barge")[1][1]),
    dict(page=BARGE_README, what="the demo's equilibrium: x [m]",
         pattern=r"barge, ([0-9.]+) m along x, [0-9.]+ m along y",
         value=lambda r: demo_equilibrium(r)[0]),
    dict(page=BARGE_README, what="the demo's equilibrium: y [m]",
         pattern=r"m along x, ([0-9.]+) m along y", value=lambda r: demo_equilibrium(r)[1]),
    dict(page=BARGE_README, what="the demo's equilibrium: yaw [deg]",
         pattern=r"m along y and ([0-9.]+) deg of yaw", value=lambda r: demo_equilibrium(r)[5]),
]


# The barge's README: its DP variant's statics, the drift in the waves alone, the anchors' place,
# and the figures it works by hand or takes from docs/ruvota.md.
def run_dpbarge(r):
    return r.keplan("dpbarge", os.path.join(BARGE, "sys-DPBARGE.dat"), IN_SEA, sysid="DPBARGE")


def run_waves_alone(r):
    return r.keplan("waves-alone", SYS_DEMO, ["READ_SYS", "MODIFY_ENV SEA NONE NONE"] + IN_SEA[1:])


def run_calm_surge(r):
    """The barge's natural surge period in calm water, its other modes left out."""
    return r.keplan("calm-surge", SYS_DEMO, ["READ_SYS", "MODIFY_ENV NONE NONE NONE",
                                             "CALC_EIG  BARGE  1 0 0 0 0 0   1.0 1.0 1.0  0.5 0.5 0.5",
                                             "PRINT_RES 1", "WRITE_INI", "STA_EXIT"])


def natural_periods(d):
    """The top row of the eigenvalue table of a keplan run's print file."""
    lines = read(d, "prs-DEMO.lis").splitlines()
    i = next((k for k, l in enumerate(lines) if "Natural periods in top row" in l), None)
    if i is None:
        raise ValueError("no eigenvalue table in %s/prs-DEMO.lis" % d)
    top = next(l for l in lines[i:] if "Excursion" in l).split()
    return [float(v) for v in top[top.index("Excursion") + 1:]]


RUNS.update({"dpbarge": run_dpbarge, "waves-alone": run_waves_alone,
             "calm-surge": run_calm_surge, "offset-0.5": run_offset(False, 0.5),
             "offset-1": run_offset(False, 1.0)})


def dp_force(slot, k):
    return lambda r: static_force(r.get("dpbarge"), slot, "DPBARGE")[k]


def anchor_distance(r, line=1):
    """The horizontal distance from a line's fairlead to its anchor, from the print file's table of
    the positioning elements (fairlead x y z, anchor x y z)."""
    m = re.search(r"^\s+%d\s+Catenary line((?:\s+\S+){6})" % line, read(r.get("sea"), "prs-DEMO.lis"),
                  re.M)
    if not m:
        raise ValueError("no catenary line %d in the positioning elements of prs-DEMO.lis" % line)
    v = [float(x) for x in m.group(1).split()]
    return math.hypot(v[3] - v[0], v[4] - v[1])


# The hand catenary of the barge's README: 850 m of chain of 0.983 kN/m in water, the fairlead
# 146 m above the bottom, the anchor 800 m off; inextensible, tangent to the bottom.
CHAIN_W, CHAIN_L, CHAIN_H, CHAIN_X, CHAIN_EA = 0.983, 850.0, 146.0, 800.0, 495000.0


def hand_catenary():
    """a, the suspended length s, its span x, H, the top tension T and its angle [deg]."""
    def excess(a):
        return CHAIN_L - math.sqrt(CHAIN_H ** 2 + 2 * a * CHAIN_H) + \
            a * math.acosh(1 + CHAIN_H / a) - CHAIN_X
    lo, hi = 1.0, 1.0e5
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if (excess(lo) > 0) == (excess(mid) > 0):
            lo = mid
        else:
            hi = mid
    a = 0.5 * (lo + hi)
    s = math.sqrt(CHAIN_H ** 2 + 2 * a * CHAIN_H)
    h = CHAIN_W * a
    return dict(a=a, s=s, x=a * math.acosh(1 + CHAIN_H / a), H=h, T=h + CHAIN_W * CHAIN_H,
                angle=math.degrees(math.atan2(s, a)),
                stretch=(h + CHAIN_W * CHAIN_H) * s / CHAIN_EA)


def heave_by_hand():
    """The barge README's heave period from its own m, a33 and c33."""
    m = re.search(r"with m = ([0-9 ]+) t, a33 = ([0-9 ]+) t and c33 = ([0-9 ]+) kN/m",
                  page_text(BARGE_README))
    if not m:
        raise LookupError("%s: cannot read the heave period's m, a33 and c33" % BARGE_README)
    mass, a33, c33 = (float(g.replace(" ", "")) for g in m.groups())
    return 2 * math.pi * math.sqrt((mass + a33) / c33)


def ruvota_step_error(column):
    """docs/ruvota.md's error of Runge-Kutta at 0.5 s (the barge's step): roll, sway, its phase,
    heave, pitch; its table is held to its runs by step_accuracy_test."""
    cells = r"\| Runge-Kutta \| 0\.5 s \(the barge's run-parameter files\) \| 12 \| "
    groups = [r"([-+0-9.]+) %", r"[-+0-9.]+ % \| ([-+0-9.]+) %",
              r"[-+0-9.]+ % \| [-+0-9.]+ %, ([-+0-9.]+) deg",
              r"[-+0-9.]+ % \| [-+0-9.]+ %, [-+0-9.]+ deg \| ([-+0-9.]+) %",
              r"[-+0-9.]+ % \| [-+0-9.]+ %, [-+0-9.]+ deg \| [-+0-9.]+ % \| ([-+0-9.]+) %"]
    value, _ = quoted(dict(page=RUVOTA, what="the integrators' table: Runge-Kutta at 0.5 s",
                           pattern=cells + groups[column]))
    return abs(value)


STEP = r"roll in beam seas ([0-9.]+) % low, sway ([0-9.]+) % high and ([0-9.]+) deg late, " \
       r"heave ([0-9.]+) % and pitch in head seas ([0-9.]+) % high"
FIGURES += [dict(page=BARGE_README, what="the step of 0.5 s: %s, as docs/ruvota.md's table" % what,
                 pattern=STEP, group=k + 1, value=(lambda k: lambda r: ruvota_step_error(k))(k))
            for k, what in enumerate(["roll [%]", "sway [%]", "sway's phase [deg]", "heave [%]",
                                      "pitch [%]"])]
FIGURES += [
    dict(page=BARGE_README, what="DP barge: offset in surge [m]",
         pattern=r"the barge sits ([0-9.]+) m in surge and [0-9.]+ m in sway off",
         value=lambda r: psc_position(r.get("dpbarge"), "BARGE", "DPBARGE")[0]),
    dict(page=BARGE_README, what="DP barge: offset in sway [m]",
         pattern=r"m in surge and ([0-9.]+) m in sway off",
         value=lambda r: psc_position(r.get("dpbarge"), "BARGE", "DPBARGE")[1]),
    dict(page=BARGE_README, what="DP barge: the thrusters' force [kN]",
         pattern=r"the thrusters giving ([0-9.]+) kN \(",
         value=lambda r: math.hypot(dp_force("Thrusters", 0)(r), dp_force("Thrusters", 1)(r))),
    dict(page=BARGE_README, what="DP barge: thrust in surge [kN]",
         pattern=r"the thrusters giving [0-9.]+ kN \(([0-9.]+) kN in surge",
         value=lambda r: -dp_force("Thrusters", 0)(r)),
    dict(page=BARGE_README, what="DP barge: thrust in sway [kN]",
         pattern=r"kN in surge, ([0-9.]+) kN in sway, a yaw moment",
         value=lambda r: -dp_force("Thrusters", 1)(r)),
    dict(page=BARGE_README, what="DP barge: the thrusters' yaw moment [kNm]",
         pattern=r"a yaw moment of ([0-9.]+) kNm\)", value=dp_force("Thrusters", 5)),
    dict(page=BARGE_README, what="DP barge: the mooring's force [kN]",
         pattern=r"kNm\) and the mooring ([0-9.]+) kN against",
         value=lambda r: math.hypot(dp_force("Pos. elem.", 0)(r), dp_force("Pos. elem.", 1)(r))),
    dict(page=BARGE_README, what="keplan's surge drift in the waves alone [kN]",
         pattern=r"gives a surge drift of ([0-9.]+) kN at the barge on this table",
         value=lambda r: static_force(r.get("waves-alone"), "Drift W_wav")[0]),
    dict(page=BARGE_README, what="the anchor's distance from its fairlead [m]",
         pattern=r"gives the pretension back: ([0-9.]+) m from the", value=anchor_distance),
    dict(page=BARGE_README, what="the heave period by hand [s]",
         pattern=r"c33 = [0-9 ]+ kN/m gives ([0-9.]+) s", value=lambda r: heave_by_hand()),
]
FIGURES += [
    dict(page=SYSTEM_FILE, what="the barge's calm-water surge period [s]",
         pattern=r"the barge's calm-water surge period ([0-9.]+) s",
         value=lambda r: natural_periods(r.get("calm-surge"))[0]),
    dict(page=SYSTEM_FILE, what="the barge's restoring force 0.5 m out [kN]",
         pattern=r"its restoring force ([0-9.]+) and [0-9.]+ kN at 0\.5 and 1 m",
         value=lambda r: -static_force(r.get("offset-0.5"), "Pos. elem.")[0]),
    dict(page=SYSTEM_FILE, what="the barge's restoring force 1 m out [kN]",
         pattern=r"its restoring force [0-9.]+ and ([0-9.]+) kN at 0\.5 and 1 m",
         value=lambda r: -static_force(r.get("offset-1"), "Pos. elem.")[0]),
]
FIGURES += [dict(page=BARGE_README, what="the hand catenary: %s" % what, pattern=pattern,
                 value=(lambda key: lambda r: hand_catenary()[key])(key))
            for what, pattern, key in [
                ("a [m]", r"X = 800 m gives a = ([0-9.]+) m", "a"),
                ("suspended length [m]", r"m, s = ([0-9.]+) m and", "s"),
                ("its span [m]", r"m and x = ([0-9.]+) m, so H", "x"),
                ("horizontal tension [kN]", r"so H = ([0-9.]+) kN and", "H"),
                ("top tension [kN]", r"T = H \+ w h = ([0-9.]+) kN", "T"),
                ("its angle below the horizontal [deg]", r"kN, at ([0-9]+) degrees below", "angle"),
                ("the stretch left out [m]", r"about T s / EA = ([0-9.]+) m\)", "stretch")]]


def drift_rows_45_apart(text):
    """The barge's drift table with only its rows of 0, 45, 90, 135 and 180 deg."""
    keep = {1: 1, 4: 2, 7: 3, 10: 4, 13: 5}
    out, table, block = [], False, None
    for line in text.split("\n"):
        if line == "SECO ORDE WAVE":
            table = True
        if table and line == "WIND FORC COEF":
            table = False
        words = line.split()
        if table and line == "13 10 1":
            line = "5 10 1"
        elif table and line in ("WAVE DIRE DRIF", "WAVE FREQ DRIF") or line.endswith("WAVE DRIF"):
            block = line
        elif table and block and block != "WAVE FREQ DRIF" and words and words[0].isdigit():
            if int(words[0]) not in keep:
                continue
            line = " ".join([str(keep[int(words[0])])] + words[1:])
        out.append(line)
    return "\n".join(out)


def run_rows_45_apart(r):
    return r.keplan("drift-45-apart", SYS_DEMO, ["READ_SYS", "MODIFY_ENV SEA NONE NONE"] + IN_SEA[1:],
                    drift_rows_45_apart)


RUNS["drift-45-apart"] = run_rows_45_apart


def spread_sea_drift():
    """The surge drift [kN] of the closed form the barge's drift table was made from (the
    reflection 1/2 rho g (1 - exp(-2 k T)) on the width B |cos b| + L |sin b| the wave meets)
    over the demo's JONSWAP sea and its cos^2 spreading over 11 directions pi / 12 apart, as
    wave_response_test sums it."""
    rho, g, length, beam, draught, hs, tp, gamma = 1.025, 9.81, 100.0, 30.0, 4.0, 4.0, 9.0, 3.3
    wp = 2 * math.pi / tp
    alpha = 5.061 * hs * hs / tp ** 4 * (1 - 0.287 * math.log(gamma))
    dw = 1e-3
    freqs = [(k + 0.5) * dw for k in range(int(6.0 / dw))]
    energy = []
    for w in freqs:
        sigma = 0.07 if w <= wp else 0.09
        s = alpha * g * g / w ** 5 * math.exp(-1.25 * (wp / w) ** 4) * \
            gamma ** math.exp(-(w - wp) ** 2 / (2 * sigma * sigma * wp * wp))
        energy.append(2 * s * dw * 0.5 * rho * g * (1 - math.exp(-2 * w * w / g * draught)))
    reflected = sum(energy)
    total = weights = 0.0
    for i in range(1, 12):
        b = -math.pi / 2 + i * math.pi / 12
        width = beam * abs(math.cos(b)) + length * abs(math.sin(b))
        total += math.cos(b) ** 2 * reflected * width * math.cos(b)
        weights += math.cos(b) ** 2
    return total / weights


FIGURES += [
    dict(page=BARGE_README, what="the spread sea's surge drift by the closed form [kN]",
         pattern=r"against ([0-9.]+) kN by the closed form over the same sea",
         value=lambda r: spread_sea_drift()),
    dict(page=BARGE_README, what="keplan's surge drift on the table's rows 45 deg apart [kN]",
         pattern=r"and ([0-9.]+) kN, [0-9]+ % less, on a table of 5 directions",
         value=lambda r: static_force(r.get("drift-45-apart"), "Drift W_wav")[0]),
    dict(page=BARGE_README, what="the rows 45 deg apart: less than the whole table [%]",
         pattern=r"kN, ([0-9]+) % less, on a table of 5 directions",
         value=lambda r: 100.0 * (1.0 - static_force(r.get("drift-45-apart"), "Drift W_wav")[0] /
                                  static_force(r.get("waves-alone"), "Drift W_wav")[0])),
]


# docs/keplan.md's warning of a line below the seabed: the barge's chain in two segments of 450
# and 400 m (30 elements each) with a buoy of 150 kN at their joint, 100 m above the seabed.
BARGE_CHAIN = ("1 1 0.0 -150.0 3000.0 0.0\n"
               "' segment, type, elements, buoy, length [m], bottom friction, no elongation curve\n"
               "1 0 40 0 850.0 0.0\n"
               "' segment, diameter [m], modulus [kN/m2], modulus factor, weight in air [kN/m],\n"
               "' weight factor in water, normal and tangential drag coefficients\n"
               "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n")


def chain_with_buoy(text):
    if BARGE_CHAIN not in text:
        raise ValueError("the barge's file lacks the cards of its one-segment chain")
    chain = "0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n"
    return text.replace(BARGE_CHAIN, "2 1 0.0 -150.0 3000.0 0.0\n1 0 30 0 450.0 0.0\n"
                        "2 0 30 1 400.0 0.0\n1 " + chain + "2 " + chain +
                        "BUOY DATA\n1 1\n-100.0 150.0\n", 1)


def run_buoy_hump(r):
    """keplan reads the barge with the buoy: the table is made and warned of at the reading."""
    return r.keplan("buoy-hump", SYS_DEMO, ["READ_SYS", "STA_EXIT"], chain_with_buoy)


def run_buoy_hump_equilibrium(r):
    """The equilibrium of that barge in its sea: a result the batch run has not given (status 1)."""
    return r.keplan("buoy-hump-equilibrium", SYS_DEMO,
                    ["READ_SYS", "CALC_EQ 150.0 0.001 0.001 1.0 20000 1", "PRINT_RES", "STA_EXIT"],
                    chain_with_buoy, status=1)


RUNS.update({"buoy-hump": run_buoy_hump, "buoy-hump-equilibrium": run_buoy_hump_equilibrium})



# docs/dynamic-lines.md's slack line: the barge with line 3 lost, put 252 m off towards 45 deg
# in calm water, its three lines placed by their anchors (line 1's 548 m from its fairlead,
# slack), every line dynamic; line 1's static tension in keplan's table and at the dynamic run's
# start, on the bundled chain and on the chain with its top 200 m in 1.25 m elements.
SLACK_OFF = 252.0 / math.sqrt(2.0)
SLACK_ANCHOR = (613.956, 578.956)
REFINED_CHAIN = ("2 1 0.0 -150.0 3000.0 0.0\n1 0 20 0 650.0 0.0\n2 0 160 0 200.0 0.0\n"
                 "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n2 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n")


def barge_with_line_3_lost(text, chain):
    for old, new in [("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
                     ("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n"),
                     ("0.0 0.0 0.0 0.0 0.0 0.0\nBODY GEOM DATA",
                      "%.3f %.3f 0.0 0.0 0.0 0.0\nBODY GEOM DATA" % (SLACK_OFF, SLACK_OFF)),
                     (BARGE_CHAIN, chain)]:
        text = swap_all(text, old, new)
    x, y = SLACK_ANCHOR
    lines = ("LINE DATA\n1 1 3 0 0\n48.0 13.0 -4.0\n%.3f %.3f 0.0\n0 0.0 0.0\n"
             "LINE DATA\n2 1 3 0 0\n-48.0 13.0 -4.0\n%.3f %.3f 0.0\n0 0.0 0.0\n"
             "LINE DATA\n3 1 3 0 0\n48.0 -13.0 -4.0\n%.3f %.3f 0.0\n0 0.0 0.0\n") % (
                 x, y, -x, y, x, -y)
    return text[:text.index("LINE DATA\n")] + lines + text[text.index("LINE CHAR DATA\n"):]


def run_slack_line(chain):
    def go(r):
        name = "slack-line-%s" % ("bundled" if chain == BARGE_CHAIN else "refined")
        d = r.keplan(name, SYS_DEMO, ["READ_SYS", "PRINT_RES 1", "WRITE_INI", "STA_EXIT"],
                     lambda t: barge_with_line_3_lost(t, chain))
        text = re.sub(r"(?m)^(wave_method|wind_method) = .*$", r"\1 = 1", read(BARGE, "ruvota.runpar"))
        text = re.sub(r"(?m)^power_of_2_fft = .*$", "power_of_2_fft = 11", text)
        with open(os.path.join(d, "slack.runpar"), "w") as f:
            f.write(text + "number_simulation_steps = 4\ndynamic_mooring_lines = all\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\nslack.runpar\n")
        r.run(d, "ruvota")
        m = re.search(r"ELEMENT\s+1 OF BODY\s+1,.*?STATIC FAIRLEAD TENSION\s+([0-9.E+-]+),",
                      read(d, "prd-DEMO-A1.lis"), re.S)
        if not m:
            raise ValueError("no start of dynamic line 1 in %s" % d)
        return psc_element_forces(d)[0][0], float(m.group(1))
    return go


RUNS.update({"slack-line-bundled": run_slack_line(BARGE_CHAIN),
             "slack-line-refined": run_slack_line(REFINED_CHAIN)})
FIGURES += [
    dict(page=DYNAMIC_LINES, what="the slack line: its fairlead's distance from its anchor [m]",
         pattern=r"\(40 elements of 21\.25 m\) at ([0-9]+) m from its anchor",
         value=lambda r: math.hypot(SLACK_ANCHOR[0] - SLACK_OFF - 48.0, SLACK_ANCHOR[1] - SLACK_OFF - 13.0)),
    dict(page=DYNAMIC_LINES, what="the slack line: the bundled chain's dynamic start [kN]",
         pattern=r"the line opposite lost, holds ([0-9.]+) kN where",
         value=lambda r: r.get("slack-line-bundled")[1]),
    dict(page=DYNAMIC_LINES, what="the slack line: keplan's table [kN]",
         pattern=r"kN where keplan's table gives ([0-9.]+) kN",
         value=lambda r: r.get("slack-line-bundled")[0]),
    dict(page=DYNAMIC_LINES, what="the slack line: the refined chain's dynamic start [kN]",
         pattern=r"top 200 m in 1\.25 m elements ([0-9.]+) kN",
         value=lambda r: r.get("slack-line-refined")[1]),
]



# docs/dynamic-lines.md's clump weights on the seabed: the barge in calm water, its line 1's
# chain in 100 m of 8 elements from the anchor and 750 m of 60 with a clump of 1E5 to 1E7 kN at
# their joint, dynamic, four steps of 0.5 s: the joint's stored height (node 8's z) against the
# 150 m seabed.
CLUMPS = ("1.0E5", "1.0E6", "1.0E7")


def chain_with_clump(text, clump):
    for old, new in [("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
                     ("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n")]:
        text = swap_all(text, old, new)
    head = "1 2 20 1 0.0 0.0\n"
    at = text.index(head)
    end = text.index(BARGE_CHAIN, at) + len(BARGE_CHAIN)
    chain = "0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n"
    return text[:at] + ("1 2 100 1 0.0 0.0\n2 1 0.0 -150.0 3000.0 0.0\n1 0 8 0 100.0 0.0\n"
                        "2 0 60 1 750.0 0.0\n1 " + chain + "2 " + chain +
                        "BUOY DATA\n1 1\n-100.0 -%s\n" % clump) + text[end:]


def run_clump(clump):
    def go(r):
        d = r.keplan("clump-%s" % clump, SYS_DEMO, ["READ_SYS", "WRITE_INI", "STA_EXIT"],
                     lambda t: chain_with_clump(t, clump))
        text = read(BARGE, "ruvota.runpar")
        for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "11")]:
            text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
        with open(os.path.join(d, "clump.runpar"), "w") as f:
            f.write(text + "number_simulation_steps = 4\ndynamic_mooring_lines = 1:1\n"
                    "store_dynamic_line_nodes = 1\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\nclump.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nclump\n1 20 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        # Node 8 of line 1, its z, by its name (the .m file's identifier field holds five digits).
        m = re.search(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+\S+\s+% Channel name\s+:\s+"
                      r"ZGnode8Element1\s", read(d, "clump.m"))
        if not m:
            raise ValueError("wuxter exported no height of node 8 of line 1 in %s" % d)
        return [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()]
    return go


for clump in CLUMPS:
    RUNS["clump-%s" % clump] = run_clump(clump)
FIGURES += [dict(page=DYNAMIC_LINES, what="a clump of 1E5 to 1E7 kN on the seabed: its joint off the seabed [m]",
                 pattern=r"to 1e7 kN 100 m from the barge's anchor rests within ([a-z ]+) of the seabed",
                 words={"a millimetre": 0.001}, bound=True, tol=0.0005,  # the export's six digits
                 value=lambda r: max(abs(z + 150.0) for clump in CLUMPS for z in r.get("clump-%s" % clump)))]


# docs/dynamic-lines.md's calm water: the barge free in calm water (no wind or current), started
# where its file puts it, 1200 steps of 0.5 s (600 s) on its quasi-static lines and on dynamic
# ones: the four lines' fairlead tensions and the barge's heave.
def run_calm_lines(dynamic):
    def go(r):
        d = r.keplan("calm-lines-%s" % ("dynamic" if dynamic else "quasi-static"), SYS_DEMO,
                     ["READ_SYS", "WRITE_INI", "STA_EXIT"],
                     lambda t: swap_all(swap_all(t, "0.8 30.0 0.0\n0.2 30.0 -150.0\n",
                                                 "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
                                        "15.0 0.025 0.125 20.0 20.0 0.002\n",
                                        "15.0 0.025 0.125 0.0 20.0 0.002\n"))
        text = read(BARGE, "ruvota.runpar")
        for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "11")]:
            text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
        with open(os.path.join(d, "calm.runpar"), "w") as f:
            f.write(text + "number_simulation_steps = 1200\n"
                    "store_resultant_positioning_element_forces = 1\n" +
                    ("dynamic_mooring_lines = all\n" if dynamic else ""))
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\ncalm.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\ncalm\n1 20 ALL\n1 29 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        names = dict((m.group(2), int(m.group(1))) for m in re.finditer(
            r"Response number\s+:\s+20\s+% Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+\S+\s+"
            r"% Channel name\s+:\s+(\S+)", read(d, "calm.m")))
        tensions = [[float(v) for v in read(d, "B01r20c%03d" % names["TotalforceElement%d" % e]).split()]
                    for e in range(1, 5)]
        heave = [float(v) for v in read(d, "B01r29c003").split()]
        if len(heave) != 1200 or any(len(t) != 1200 for t in tensions):
            raise ValueError("not 1200 stored steps in %s" % d)
        return dict(tensions=tensions, heave=heave)
    return go


RUNS.update({"calm-lines-dynamic": run_calm_lines(True), "calm-lines-quasi-static": run_calm_lines(False)})
FIGURES += [
    dict(page=DYNAMIC_LINES, what="the barge's calm-water run on dynamic lines: their tension from 100 s on [%]",
         pattern=r"in the barge's calm-water run its tension stays within ([0-9.]+) % once the barge",
         bound=True,
         value=lambda r: max(100.0 * (max(t[200:]) - min(t[200:])) / t[0]
                             for t in r.get("calm-lines-dynamic")["tensions"])),
    dict(page=DYNAMIC_LINES, what="the barge's calm-water run on quasi-static lines: its settling in heave [cm]",
         pattern=r"once the barge has settled the ([0-9]+) cm in heave",
         value=lambda r: 100.0 * abs(r.get("calm-lines-quasi-static")["heave"][-1] -
                                     r.get("calm-lines-quasi-static")["heave"][0])),
    dict(page=DYNAMIC_LINES, what="the barge's calm-water run on dynamic lines: its settling in heave [cm]",
         pattern=r"once the barge has settled the ([0-9]+) cm in heave",
         value=lambda r: 100.0 * abs(r.get("calm-lines-dynamic")["heave"][-1] -
                                     r.get("calm-lines-dynamic")["heave"][0])),
]

# docs/dynamic-lines.md's chain in a regular wave: the barge in a head-sea wave of 1.5 m and 10 s
# in place of its environment (no wind or current), started where its file puts it, the wave
# computed at every step, 80 steps of 0.5 s from the first (no clutch), its line 1 dynamic: the
# stored fairlead tension's range.
def run_regular_wave_chain(r):
    def regular(text):
        at = text.index("ENVI DATA SPEC")
        return text[:at] + ("ENVI DATA SPEC\nRegular wave\nOne head-sea component of 1.5 m\n\n"
                            "REGU WAVE SPEC\nSWELL\n1\n1.5 10.0 0.0 0.0\nEND\n")
    d = r.keplan("regular-wave-chain", SYS_DEMO, ["READ_SYS", "WRITE_INI", "STA_EXIT"], regular)
    text = read(BARGE, "ruvota.runpar")
    for key, value in [("wave_method", "3"), ("power_of_2_fft", "11")]:
        text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
    with open(os.path.join(d, "wave.runpar"), "w") as f:
        f.write(text + "number_simulation_steps = 80\nnumber_clutch_steps = 0\n"
                "store_resultant_positioning_element_forces = 1\ndynamic_mooring_lines = 1:1\n")
    with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
        f.write("\nDEMO\nA1\n\nwave.runpar\n")
    r.run(d, "ruvota")
    with open(os.path.join(d, "wuxter.answers"), "w") as f:
        f.write("@ WAIT OFF\n7\nwave\n1 20 ALL\n\n99\n")
    r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
    m = re.search(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+10\s", read(d, "wave.m"))
    if not m:
        raise ValueError("wuxter exported no fairlead tension of line 1 in %s" % d)
    tension = [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()]
    if len(tension) != 80:
        raise ValueError("%d stored tensions in %s, not 80" % (len(tension), d))
    return tension


RUNS["regular-wave-chain"] = run_regular_wave_chain
FIGURES += [
    dict(page=DYNAMIC_LINES, what="the barge's chain in a regular wave of 1.5 m, 10 s: its least tension [kN]",
         pattern=r"its tension swinging from ([0-9]+) to [0-9]+ kN with the barge", tol=5.0,  # to the ten
         value=lambda r: min(r.get("regular-wave-chain"))),
    dict(page=DYNAMIC_LINES, what="the barge's chain in a regular wave of 1.5 m, 10 s: its largest tension [kN]",
         pattern=r"its tension swinging from [0-9]+ to ([0-9]+) kN with the barge", tol=5.0,  # to the ten
         value=lambda r: max(r.get("regular-wave-chain"))),
]

def unsound_tension(r, element=2):
    """The distance and the table points of an element the equilibrium names as unsound."""
    text = re.sub(r"\s+", " ", read(r.get("buoy-hump-equilibrium"), "prs-DEMO.lis"))
    m = re.search(r"UNSOUND LINE TENSION: POSITIONING ELEMENT %d OF BODY 1 its horizontal distance "
                  r"(\S+) \(m\) lies between table points (\d+) and (\d+), and the line of point "
                  r"(\d+) passes below the seabed" % element, text)
    if not m:
        raise ValueError("no unsound tension of element %d in prs-DEMO.lis" % element)
    return [float(v) for v in m.groups()]


def below_seabed(r):
    text = re.sub(r"\s+", " ", read(r.get("buoy-hump"), "prs-DEMO.lis"))
    m = re.search(r"LINE BELOW THE SEABED: POSITIONING ELEMENT 1 OF BODY 1 at (\d+) of the (\d+) "
                  r"points of its characteristic table, from point (\d+) to point (\d+), "
                  r"horizontal distances (\S+) to (\S+) \(m\), on levels 1 to 1 of the fairlead "
                  r"heights; deepest (\S+) \(m\) below the seabed at point (\d+), level 1, distance "
                  r"(\S+) \(m\), where the table's top tension is (\S+) \(kN\)", text)
    if not m:
        raise ValueError("no warning of line 1 below the seabed in prs-DEMO.lis")
    return [float(v) for v in m.groups()]


BELOW = r"LINE BELOW THE SEABED: POSITIONING ELEMENT 1 OF BODY 1 at "
FIGURES += [dict(page=KEPLAN, what="line below the seabed: %s" % what, pattern=BELOW + pattern,
                 value=(lambda k: lambda r: below_seabed(r)[k])(k))
            for k, what, pattern in [
                (0, "table points below it", r"(\d+) of the"),
                (1, "table points", r"\d+ of the (\d+) points"),
                (2, "the first of them", r".{0,60}from point (\d+) to point"),
                (3, "the last of them", r".{0,60}from point \d+ to point (\d+),"),
                (4, "the first's distance [m]", r".{0,120}horizontal distances ([0-9.]+) to"),
                (5, "the last's distance [m]", r".{0,120}horizontal distances [0-9.]+ to ([0-9.]+)"),
                (6, "the deepest [m]", r".{0,250}deepest ([0-9.]+) \(m\)"),
                (7, "the deepest's point", r".{0,250}below the seabed at point (\d+),"),
                (8, "the deepest's distance [m]", r".{0,300}level 1, distance ([0-9.]+) \(m\)"),
                (9, "the table's top tension there [kN]", r".{0,400}top tension is (\S+) \(kN\)")]]
UNSOUND = r"UNSOUND LINE TENSION: POSITIONING ELEMENT 2 OF BODY 1 its horizontal distance "
FIGURES += [dict(page=KEPLAN, what="unsound line tension at the equilibrium: %s" % what,
                 pattern=UNSOUND + pattern, value=(lambda k: lambda r: unsound_tension(r)[k])(k))
            for k, what, pattern in [
                (0, "line 2's distance [m]", r"([0-9.]+) \(m\)"),
                (1, "the point below it", r"[0-9.]+ \(m\) lies between table points (\d+) and"),
                (2, "the point above it", r"[0-9.]+ \(m\) lies between table points \d+ and (\d+),"),
                (3, "the point not sound", r".{0,120}and the line of point (\d+) passes")]]
FIGURES += [
    dict(page=DYNAMIC_LINES, what="the 150 kN buoy: the chain's deepest below the seabed [m]",
         pattern=r"the barge's 150 kN buoy lays the chain ([0-9]+) m under the seabed",
         value=lambda r: below_seabed(r)[6]),
    dict(page=DYNAMIC_LINES, what="the 150 kN buoy: the table point of the deepest [m]",
         pattern=r"m under the seabed at the table point of ([0-9]+) m",
         value=lambda r: below_seabed(r)[8]),
    dict(page=DYNAMIC_LINES, what="the 150 kN buoy: the nearest point warned of [m]",
         pattern=r"the table points from ([0-9]+) to [0-9]+ m lie under it",
         value=lambda r: below_seabed(r)[4]),
    dict(page=DYNAMIC_LINES, what="the 150 kN buoy: the farthest point warned of [m]",
         pattern=r"the table points from [0-9]+ to ([0-9]+) m lie under it",
         value=lambda r: below_seabed(r)[5]),
]


# The GLBARGE barge's general line in its sea, quasi-static and dynamic: ruvota on the run
# parameters of ruvota-lines.runpar with an FFT of 2^11 and 2000 steps, the line's resultant
# force at its fairlead (line end 1) stored and exported by wuxter.


def run_glbarge_sea(dynamic):
    def go(r):
        statics = r.get("glbarge")
        d = r.folder("glbarge-sea-%s" % ("dynamic" if dynamic else "quasi-static"))
        for name in ("ini-GLBARGE-A1.qob", "sys-GLBARGE.dat"):
            shutil.copy(os.path.join(statics, name), d)
        text = read(BARGE, "ruvota-lines.runpar")
        if not re.search(r"(?m)^power_of_2_fft = 14$", text):
            raise ValueError("ruvota-lines.runpar has no line 'power_of_2_fft = 14'")
        text = re.sub(r"(?m)^power_of_2_fft = 14$", "power_of_2_fft = 11", text)
        text += "number_simulation_steps = 2000\nstore_resultant_general_line_forces = 1\n"
        if dynamic:
            text += "dynamic_general_lines = all\n"
        with open(os.path.join(d, "glbarge.runpar"), "w") as f:
            f.write(text)
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nGLBARGE\nA1\n\nglbarge.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nglbarge\n1 6 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        if "Identifier            :    10" not in read(d, "glbarge.m"):
            raise ValueError("wuxter's first series of kind 6 is not the line end 1's resultant")
        values = [float(v) for v in read(d, "B01r06c001").split()]
        return d, values
    return go


RUNS.update({"glbarge-sea-quasi-static": run_glbarge_sea(False),
             "glbarge-sea-dynamic": run_glbarge_sea(True)})


def glbarge_tension(kind, what):
    def value(r):
        v = r.get("glbarge-sea-" + kind)[1]
        return {"least": min, "largest": max, "mean": lambda x: sum(x) / len(x)}[what](v)
    return value


def dynamic_general_line_start(r):
    """The elements, sub-step, sub-steps a step, end forces and largest node load of the GLBARGE
    line as its dynamic run prints them."""
    text = read(r.get("glbarge-sea-dynamic")[0], "prd-GLBARGE-A1.lis")
    m = re.search(r"DYNAMIC GENERAL LINE: LINE L1 OF SYSTEM PORT,\s+(\d+) ELEMENTS, SUB-STEP\s+(\S+) S"
                  r" \(\s*(\d+) PER TIME STEP\)\s+STATIC END FORCES\s+(\S+) AND\s+(\S+), LARGEST NODE "
                  r"LOAD\s+(\S+)", text)
    if not m:
        raise ValueError("no start of the dynamic general line in prd-GLBARGE-A1.lis")
    return [float(v) for v in m.groups()]


GENERAL_START = r"DYNAMIC GENERAL LINE: LINE L1 OF SYSTEM PORT, "
FIGURES += [dict(page=RUVOTA, what="the GLBARGE dynamic line's start: %s" % what,
                 pattern=GENERAL_START + pattern,
                 value=(lambda k: lambda r: dynamic_general_line_start(r)[k])(k))
            for k, what, pattern in [
                (0, "elements", r"(\d+) ELEMENTS"),
                (1, "sub-step [s]", r"\d+ ELEMENTS, SUB-STEP (\S+) S"),
                (2, "sub-steps a step", r"\d+ ELEMENTS, SUB-STEP \S+ S \( (\d+) PER"),
                (3, "end 1's force [kN]", r".{0,80}STATIC END FORCES (\S+) AND"),
                (4, "end 2's force [kN]", r".{0,80}STATIC END FORCES \S+ AND (\S+),"),
                (5, "largest node load [kN]", r".{0,120}LARGEST NODE LOAD (\S+)")]]
FIGURES += [
    dict(page=RUVOTA, what="the GLBARGE chain's sub-steps a 0.5-s step",
         pattern=r"the GLBARGE chain's ten elements: ([0-9]+) sub-steps per 0\.5-s step",
         value=lambda r: dynamic_general_line_start(r)[2]),
    dict(page=DYNAMIC_LINES, what="the GLBARGE chain's largest node load [kN]",
         pattern=r"100 m of it on the sea bed\) the largest is ([0-9.]+) kN",
         value=lambda r: dynamic_general_line_start(r)[5]),
] + [
    dict(page=DYNAMIC_LINES, what="GLBARGE in its sea: the %s line's %s tension [kN]" % (line, stat),
         pattern=pattern, value=glbarge_tension(line, stat))
    for line, stat, pattern in [
        ("dynamic", "least", r"the fairlead tension of the dynamic general line runs from ([0-9.]+) to"),
        ("dynamic", "largest", r"dynamic general line runs from [0-9.]+ to ([0-9.]+) kN about"),
        ("dynamic", "mean",
         r"dynamic general line runs from [0-9.]+ to [0-9.]+ kN about a mean of ([0-9.]+) kN"),
        ("quasi-static", "least", r"the quasi-static line's stays within ([0-9.]+) to"),
        ("quasi-static", "largest", r"the quasi-static line's stays within [0-9.]+ to ([0-9.]+) kN"),
        ("quasi-static", "mean", r"stays within [0-9.]+ to [0-9.]+ kN about a mean of ([0-9.]+) kN")]
] + [
    dict(page=DYNAMIC_LINES, what="GLBARGE in its sea: the largest dynamic over quasi-static",
         pattern=r"its largest tension is ([0-9.]+) times the quasi-static one",
         value=lambda r: glbarge_tension("dynamic", "largest")(r) /
         glbarge_tension("quasi-static", "largest")(r)),
]


# docs/dynamic-lines.md's snap loads are those of examples/line-snap/README.md, which its own
# check.py holds to the example's runs.


def page_figure(page, pattern):
    return lambda r: quoted(dict(page=page, what="a figure of %s" % page, pattern=pattern))[0]


FIGURES += [dict(page=DYNAMIC_LINES, what="the snap load of line-snap: %s [kN]" % what,
                 pattern=pattern, value=page_figure(SNAP_README, source))
            for what, pattern, source in [
                ("mean peak at the defaults", r"over 400 periods: ([0-9.]+) \+- [0-9.]+ kN at the defaults",
                 r"\| `defaults` \| [^|]+ \| ([0-9.]+) \+-"),
                ("its error", r"over 400 periods: [0-9.]+ \+- ([0-9.]+) kN at the defaults",
                 r"\| `defaults` \| [^|]+ \| [0-9.]+ \+- ([0-9.]+) \|"),
                ("critical damping's effect", r"critical damping ([0-9.]+) \+- [0-9.]+ kN less",
                 r"\| `heavy` against `defaults` \| -([0-9.]+) \+-"),
                ("its error", r"critical damping [0-9.]+ \+- ([0-9.]+) kN less",
                 r"\| `heavy` against `defaults` \| -[0-9.]+ \+- ([0-9.]+) \|"),
                ("twice the added mass's effect", r"twice the normal added mass ([0-9.]+) \+- [0-9.]+ kN less",
                 r"\| `added-mass` against `defaults` \| -([0-9.]+) \+-"),
                ("its error", r"twice the normal added mass [0-9.]+ \+- ([0-9.]+) kN less",
                 r"\| `added-mass` against `defaults` \| -[0-9.]+ \+- ([0-9.]+) \|")]]


# docs/dp.md's rules of thumb, worked from the gains and masses its worked examples give.
GANGWAY_DP = "Worked example: the gangway's DP vessel"


def dp_table(axis, column, vessel=True):
    """A cell of a worked example's table on docs/dp.md (m + a, Kp, Kv: columns 0 to 2)."""
    text = page_text(DP)
    at = text.find(GANGWAY_DP)
    part = text[at:] if vessel else text[:at]
    m = re.search(r"\| %s \| ([0-9.E]+) t(?: m²)? \| ([0-9.E]+) kNm?/(?:m|rad) \| ([0-9.E]+) kNm?s/"
                  % axis, part)
    if at < 0 or not m:
        raise LookupError("%s: cannot read the %s row of a worked example's table" % (DP, axis))
    return float(m.group(1 + column))


def dp_hull_damping(axis):
    m = re.search(r"Its hull damping B is ([0-9.]+) kNs/m in surge, ([0-9.]+) kNs/m in sway and "
                  r"([0-9.]+) kNms/rad in yaw", page_text(DP)[page_text(DP).find(GANGWAY_DP):])
    if not m:
        raise LookupError("%s: cannot read the gangway vessel's hull damping" % DP)
    return float(m.group(1 + ["surge", "sway", "yaw"].index(axis)))


def dp_velocity_rate(axis):
    """(Kv + B) / (m + a) of the gangway vessel's loop [1/s]."""
    return (dp_table(axis, 2) + dp_hull_damping(axis)) / dp_table(axis, 0)


FIGURES += [
    dict(page=DP, what="the tow example's vessel: its thrust at the equilibrium [kN]",
         pattern=r"and holds ([0-9.]+) kN at the equilibrium\)",
         value=lambda r: summary(r, "tow", "static_thrust")),
    dict(page=DP, what="the gangway vessel's yaw loop: (Kv + B) / (m + a) [rad/s]",
         pattern=r"overdamped\) has ([0-9.]+) rad/s, a period of some",
         value=lambda r: dp_velocity_rate("yaw")),
    dict(page=DP, what="the gangway vessel's yaw loop: its period [s]",
         pattern=r"rad/s, a period of some ([0-9]+) s, its surge loop",
         value=lambda r: 2 * math.pi / dp_velocity_rate("yaw")),
    dict(page=DP, what="the gangway vessel's surge loop: (Kv + B) / (m + a) [rad/s]",
         pattern=r"its surge loop ([0-9.]+) rad/s\.", value=lambda r: dp_velocity_rate("surge")),
    dict(page=DP, what="the barge's wave filter delay 0.265 ETAWF TCWF [s]",
         pattern=r"0\.265 `ETAWF` `TCWF`, ([0-9.]+) s for the barge", value=lambda r: 0.265 * 10.0),
    dict(page=DP, what="the vessel's wave filter delay 0.265 ETAWF TCWF [s]",
         pattern=r"`TCWF` 7 s, a delay of about ([0-9.]+) s\)", value=lambda r: 0.265 * 7.0),
    dict(page=DP, what="2 m of offset: the barge's thrust Kp x 2 m [kN]",
         pattern=r"2 m of offset on the barge asks ([0-9]+) kN",
         value=lambda r: 2.0 * dp_table("surge", 1, vessel=False)),
    dict(page=DP, what="2 m of offset: the vessel's thrust Kp x 2 m [kN]",
         pattern=r"on the vessel ([0-9]+) kN of its main propellers'",
         value=lambda r: 2.0 * dp_table("surge", 1)),
]


# docs/dp.md's worked examples released, as programs/test/dp_tuning_test.cpp releases them: a DP
# vessel of a bundled example alone (its body's cards without its lines, the other bodies, the
# couplings and the environment) in calm water, from an offset off its set point, its thrusters
# made quick, its wave filter at no strength and (the vessel) its integral action out, but for
# the edits a figure keeps as the file has them; keplan writes the start and ruvota runs 200 s.
DP_RELEASES = {
    "barge": dict(path=os.path.join(BARGE, "sys-DPBARGE.dat"), body="BARGE", sysid="DPBARGE",
                  set_point=(0.0, 0.0),
                  edits=[("\n10.0 0.01 1.0 10.0\n", "\n0.5 0.0 0.0 1000.0\n", 4),
                         ("\n10.0 1.0 2.5 2.5 2.5\n", "\n10.0 0.0 2.5 2.5 2.5\n", 1)]),
    "vessel": dict(path=os.path.join(HERE, "gangway", "sys-GANGWAY.dat"), body="VESSEL",
                   sysid="VESSEL", set_point=(0.0, 44.0),
                   edits=[("\n5.0 0.01\n", "\n0.5 0.0\n", 4),
                          ("\n7.0 1.0 2.5 2.5 2.5\n", "\n7.0 0.0 2.5 2.5 2.5\n", 1),
                          ("\n0.4 0.4 200.0\n", "\n0.0 0.0 0.0\n", 1)]),
}
DP_AXES = {"surge": (1, (2.0, 0.0, 0.0)), "sway": (2, (0.0, 2.0, 0.0)), "yaw": (6, (0.0, 0.0, 2.0))}


def dp_released_system(vessel, axis, kept, more):
    v = DP_RELEASES[vessel]
    text = read(os.path.dirname(v["path"]), os.path.basename(v["path"]))
    first, at = text.find("BODY DATA SPEC\n"), text.find("BODY DATA SPEC\n%s\n" % v["body"])
    if first < 0 or at < 0:
        raise ValueError("%s has no body %s" % (v["path"], v["body"]))
    ends = [text.find(n, at) for n in ("\nBODY DATA SPEC\n", "\nCOUP DATA\n", "\nENVI DATA SPEC\n",
                                       "\nEND")]
    body = text[at:min([e + 1 for e in ends if e >= 0] + [len(text)])]
    cate, dp = body.find("CATE SYST DATA\n"), body.find("DYNA POSI SYST\n")
    if dp < 0:
        raise ValueError("body %s has no DP system" % v["body"])
    if cate >= 0:
        body = body[:cate] + body[dp:]
    system = text[:first] + body + "END\n"
    loca = system.find("BODY LOCA DATA\n")
    line = system.find("\n", loca + len("BODY LOCA DATA\n")) + 1  # past its comment
    x, y, yaw = DP_AXES[axis][1]
    system = system[:line] + "%g %g 0.0 0.0 0.0 %g" % (v["set_point"][0] + x, v["set_point"][1] + y,
                                                      yaw) + system[system.find("\n", line):]
    edits = [e for k, e in enumerate(v["edits"]) if k not in kept] + list(more)
    for old, new, count in edits:
        if system.count(old) != count:
            raise ValueError("%s: %d of %r, not %d" % (v["path"], system.count(old), old, count))
        system = system.replace(old, new)
    return system


def dp_release(vessel, axis, kept=(), more=(), step="0.1", power=11):
    """The name of the run of a released DP vessel (registered on first use): its stored position
    along the axis less its set point [m, rad], every `step` s."""
    name = "release-%s-%s-keep%s-%s-%s" % (vessel, axis, "".join(map(str, kept)) or "none",
                                           "-".join("_".join(n.split()) for _, n, _ in more) or "as-is",
                                           step)
    if name in RUNS:
        return name

    def go(r):
        v = DP_RELEASES[vessel]
        d = r.folder(name)
        with open(os.path.join(d, "sys-%s.dat" % v["sysid"]), "w", encoding="utf-8") as f:
            f.write(dp_released_system(vessel, axis, kept, more))
        with open(os.path.join(d, "write.cmd"), "w") as f:
            f.write("READ_SYS\nWRITE_INI\nSTA_EXIT\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\n%s\nA1\nwrite.cmd\nrelease.runpar\n" % v["sysid"])
        r.run(d, "keplan")
        with open(os.path.join(d, "release.runpar"), "w") as f:
            f.write("wave_method = 1\nwind_method = 1\npower_of_2_fft = %d\ntime_step = %s\n"
                    "number_of_subdivisions = 1\nhydrosystemfiltermethod = 3\n"
                    "store_global_total_position = 1\n" % (power, step))
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\n%s\nA1\n\nrelease.runpar\n" % v["sysid"])
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nrelease\n1 29 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        code = DP_AXES[axis][0]
        origin = {1: v["set_point"][0], 2: v["set_point"][1]}.get(code, 0.0)
        return [float(x) - origin for x in read(d, "B01r29c%03d" % code).split()]
    RUNS[name] = go
    return name


def free_decay(t, x0, period, zeta):
    """The decay from x0 at rest of x'' + 2 zeta w x' + w^2 x = 0."""
    w = 2 * math.pi / period
    if abs(zeta - 1.0) < 1e-9:
        return x0 * math.exp(-w * t) * (1 + w * t)
    if zeta < 1.0:
        wd = w * math.sqrt(1 - zeta * zeta)
        return x0 * math.exp(-zeta * w * t) * (math.cos(wd * t) + zeta * w / wd * math.sin(wd * t))
    q = w * math.sqrt(zeta * zeta - 1)
    a, b = -zeta * w + q, -zeta * w - q
    return x0 * (b * math.exp(a * t) - a * math.exp(b * t)) / (b - a)


def fitted_decay(x, step, period):
    """The period [s] and damping ratio of the free decay nearest in least squares (every half
    second over 200 s) a released run's, searched about `period`."""
    every = max(1, int(round(0.5 / step)))
    samples = [(k * step, x[k]) for k in range(0, min(len(x), int(round(200.0 / step)) + 1), every)]

    def misfit(p, z):
        return sum((v - free_decay(t, x[0], p, z)) ** 2 for t, v in samples)
    best = min(((misfit(p, z), p, z) for p in [period * (0.6 + 0.04 * i) for i in range(21)]
                for z in [0.05 + 0.05 * j for j in range(30)]))
    _, p, z = best
    dp, dz = 0.04 * period, 0.05
    for _ in range(12):
        best = min((misfit(p + i * dp, z + j * dz), p + i * dp, z + j * dz)
                   for i in (-1, 0, 1) for j in (-1, 0, 1) if z + j * dz > 0.0)
        _, p, z = best
        dp, dz = dp / 2, dz / 2
    return p, z


def dp_release_value(vessel, axis, what, kept=(), more=(), step="0.1", power=11):
    """A figure of a released run: "period" or "zeta" of its fitted decay, "overshoot" (the
    largest swing past the set point over the first 100 s, a share of the release), "crossing"
    (the time it first passes the set point [s]), "left-10" (the share of the release left at
    10 s)."""
    run = dp_release(vessel, axis, kept, more, step, power)

    def value(r):
        x, dt = r.get(run), float(step)
        if what in ("period", "zeta"):
            period = 2 * math.pi * math.sqrt(dp_table(axis, 0, vessel == "vessel") /
                                             dp_table(axis, 1, vessel == "vessel"))
            return fitted_decay(x, dt, period)[what == "zeta"]
        if what == "overshoot":
            return -min(v / x[0] for v in x[:int(round(100.0 / dt))])
        if what == "crossing":
            return next(k * dt for k, v in enumerate(x) if v / x[0] < 0.0)
        if what == "left-10":
            return x[int(round(10.0 / dt))] / x[0]
        raise ValueError(what)
    return value


def dp_file_diagonal(vessel, group, k):
    """Entry k of the diagonal of a released vessel's 6 x 6 group (ADDE MASS INFI, LINE DAMP) in
    its body's cards, or of MASS COEF (k 0 the mass, 5 its RIZZ)."""
    v = DP_RELEASES[vessel]
    text = read(os.path.dirname(v["path"]), os.path.basename(v["path"]))
    at = text.find("BODY DATA SPEC\n%s\n" % v["body"])
    start = text.find("\n%s\n" % group, at)
    rows = []
    for line in text[start + len(group) + 2:].splitlines():
        try:
            rows.append([float(w) for w in line.split()])
        except ValueError:
            if rows:
                break
    rows = [row for row in rows if row]
    if at < 0 or start < 0 or len(rows) < (1 if group == "MASS COEF" else 6):
        raise ValueError("%s: no %s of body %s" % (v["path"], group, v["body"]))
    if group == "MASS COEF":
        return rows[0][6 if k == 5 else 0]
    return rows[k][k]


def dp_mass_plus_added(vessel, axis):
    k = {"surge": 0, "sway": 1, "yaw": 5}[axis]
    mass = dp_file_diagonal(vessel, "MASS COEF", 5 if axis == "yaw" else 0)
    return mass + dp_file_diagonal(vessel, "ADDE MASS INFI", k)


def dp_decay_departures():
    """Largest departures [% of the release] over 200 s of the DP barge's table decays (period and
    damping with hull damping, from its table) from the same with the period 10 % off or the
    damping ratio 0.1 off, either way."""
    out = []
    for axis in ("surge", "sway", "yaw"):
        period = 2 * math.pi * math.sqrt(dp_table(axis, 0, False) / dp_table(axis, 1, False))
        zeta = (dp_table(axis, 2, False) + dp_file_diagonal("barge", "LINE DAMP", {
            "surge": 0, "sway": 1, "yaw": 5}[axis])) / (
            2 * math.sqrt(dp_table(axis, 1, False) * dp_table(axis, 0, False)))
        for p, z in ((1.1 * period, zeta), (0.9 * period, zeta), (period, zeta + 0.1),
                     (period, zeta - 0.1)):
            out.append(100 * max(abs(free_decay(0.1 * i, 1, period, zeta) - free_decay(
                0.1 * i, 1, p, z)) for i in range(2001)))
    return out


def dp_slower_surge_loop():
    """docs/dp.md's slower surge loop of Tn 100 s and zeta 0.7 from the barge's m + a and hull
    damping as the page rounds them: Kp [kN/m] (rounded as the page does before Kv) and Kv."""
    m = re.search(r"would take Kp = ([0-9]+) \(2 pi / 100\)² = [0-9]+ kN/m and Kv = 2 × 0\.7 × "
                  r"sqrt\([0-9]+ × [0-9]+\) - ([0-9]+) = ", page_text(DP))
    if not m:
        raise LookupError("%s: cannot read the slower surge loop's m + a and B" % DP)
    mass, hull = float(m.group(1)), float(m.group(2))
    kp = round(mass * (2 * math.pi / 100.0) ** 2)
    return kp, 2 * 0.7 * math.sqrt(kp * mass) - hull


BARGE_ETAWF_03 = [("\n10.0 0.0 2.5 2.5 2.5\n", "\n10.0 0.3 2.5 2.5 2.5\n", 1)]
BARGE_OBSERVER_05 = [("\n10.0 0.0 2.5 2.5 2.5\n", "\n10.0 0.0 0.5 0.5 0.5\n", 1)]
VESSEL_AS_FILE = (0, 1, 2)
FIGURES += [dict(page=DP, what="the %s's table: m + a in %s, as its file [t, t m2]" % (
                     {"barge": "DP barge", "vessel": "gangway vessel"}[vessel], axis),
                 pattern=r"%s.{0,1500}?\| %s \| ([0-9.E]+) t" % (
                     {"barge": r"Worked example: the DP barge",
                      "vessel": r"Worked example: the gangway's DP vessel"}[vessel], axis),
                 value=(lambda vessel, axis: lambda r: dp_mass_plus_added(vessel, axis))(vessel, axis))
            for vessel in ("barge", "vessel") for axis in ("surge", "sway", "yaw")]
FIGURES += [dict(page=DP, what="the %s's hull damping in %s, its file's LINE DAMP [kNs/m, kNms/rad]"
                 % (vessel, axis), pattern=pattern,
                 value=(lambda vessel, k: lambda r: dp_file_diagonal(vessel, "LINE DAMP", k))(
                     vessel, k))
            for vessel, axis, k, pattern in [
                ("barge", "surge", 0, r"DP barge.{0,700}?hull damping B is ([0-9.]+) kNs/m in surge"),
                ("barge", "sway", 1, r"DP barge.{0,700}?hull damping B is [0-9.]+ kNs/m in surge, "
                 r"([0-9.]+) kNs/m in sway"),
                ("barge", "yaw", 5, r"DP barge.{0,700}?hull damping B is [0-9.]+ kNs/m in surge, "
                 r"[0-9.]+ kNs/m in sway and ([0-9.E]+) kNms/rad in yaw"),
                ("vessel", "surge", 0, r"gangway's DP vessel.{0,900}?hull damping B is ([0-9.]+) "
                 r"kNs/m in surge"),
                ("vessel", "sway", 1, r"gangway's DP vessel.{0,900}?hull damping B is [0-9.]+ kNs/m "
                 r"in surge, ([0-9.]+) kNs/m in sway"),
                ("vessel", "yaw", 5, r"gangway's DP vessel.{0,900}?hull damping B is [0-9.]+ kNs/m "
                 r"in surge, [0-9.]+ kNs/m in sway and ([0-9.]+) kNms/rad in yaw")]]
FIGURES += [
    dict(page=DP, what="the DP vessel in a beam sea: its mean thrust off keplan's, docs/keplan.md [%]",
         pattern=r"\(its mean thrust within ([0-9.]+) % of keplan's", bound=True,
         value=lambda r: 100 * abs(1 - page_figure(KEPLAN, r"the run's mean ([0-9.]+) kN")(r) /
                                   page_figure(KEPLAN, r"keplan's thrust ([0-9.]+) kN")(r))),
    dict(page=DP, what="the DP barge's slower surge loop: Kp [kN/m]",
         pattern=r"would take Kp = [0-9]+ \(2 pi / 100\)² = ([0-9]+) kN/m",
         value=lambda r: dp_slower_surge_loop()[0]),
    dict(page=DP, what="the DP barge's slower surge loop: its m + a, the table's [t]",
         pattern=r"would take Kp = ([0-9]+) \(2 pi / 100\)²", value=lambda r: dp_table("surge", 0, False)),
    dict(page=DP, what="the DP barge's slower surge loop: its Kp again [kN/m]",
         pattern=r"Kv = 2 × 0\.7 × sqrt\(([0-9]+) × [0-9]+\)", value=lambda r: dp_slower_surge_loop()[0]),
    dict(page=DP, what="the DP barge's slower surge loop: its m + a again [t]",
         pattern=r"Kv = 2 × 0\.7 × sqrt\([0-9]+ × ([0-9]+)\)", value=lambda r: dp_table("surge", 0, False)),
    dict(page=DP, what="the DP barge's slower surge loop: its B, the file's [kNs/m]",
         pattern=r"sqrt\([0-9]+ × [0-9]+\) - ([0-9]+) = ",
         value=lambda r: dp_file_diagonal("barge", "LINE DAMP", 0)),
    dict(page=DP, what="the DP barge's slower surge loop: Kv [kNs/m]", tol=5.0,  # its 3 digits
         pattern=r"sqrt\([0-9]+ × [0-9]+\) - [0-9]+ = ([0-9]+) kNs/m",
         value=lambda r: dp_slower_surge_loop()[1]),
    dict(page=DP, what="the DP barge at full filter strength: its surge loop's period [s]",
         pattern=r"the barge returns in surge as a loop of about ([0-9]+) s",
         value=dp_release_value("barge", "surge", "period", kept=(1,))),
    dict(page=DP, what="the DP barge at ETAWF 0.3: its fitted period [s]",
         pattern=r"against the rule's [0-9.]+ \(its period ([0-9]+) s\)",
         value=dp_release_value("barge", "surge", "period", more=BARGE_ETAWF_03)),
    dict(page=DP, what="the DP barge at ETAWF 1: its fitted period [s]",
         pattern=r"against the rule's [0-9.]+ \(its period ([0-9]+) s, against the gains'",
         value=dp_release_value("barge", "surge", "period", kept=(1,))),
    dict(page=DP, what="the DP barge's surge period of its gains, 2 pi sqrt((m + a) / Kp) [s]",
         pattern=r"\(its period [0-9]+ s, against the gains' ([0-9.]+) s\)",
         value=lambda r: 2 * math.pi * math.sqrt(dp_table("surge", 0, False) / dp_table("surge", 1, False))),
    dict(page=DP, what="the rule's loss at ETAWF 1, Kp 0.265 TCWF / (2 sqrt(Kp (m + a)))",
         pattern=r"the rule takes ([0-9.]+) off;",
         value=lambda r: dp_table("surge", 1, False) * 0.265 * 10.0 / (
             2 * math.sqrt(dp_table("surge", 1, False) * dp_table("surge", 0, False)))),
    dict(page=DP, what="the DP barge at a step of 0.5 s: its damping ratio below the one at 0.1 s",
         pattern=r"at 0\.5 s the surge loop of the example comes out with a damping ratio about "
         r"([0-9.]+) below",
         value=lambda r: dp_release_value("barge", "surge", "zeta")(r) -
         dp_release_value("barge", "surge", "zeta", step="0.5")(r)),
    dict(page=DP, what="the DP barge's damping ratio of its gains, Kv / (2 sqrt(Kp (m + a)))",
         pattern=r"\(a damping ratio near its gains' ([0-9.]+)\)",
         value=lambda r: dp_table("surge", 2, False) / (
             2 * math.sqrt(dp_table("surge", 1, False) * dp_table("surge", 0, False)))),
    dict(page=DP, what="the DP barge, observer at 0.5 s, step 0.25 s: its fitted damping ratio",
         pattern=r"and by [0-9]+ % at 0\.25 s \(a damping ratio of about ([0-9.]+)\)",
         value=dp_release_value("barge", "surge", "zeta", more=BARGE_OBSERVER_05, step="0.25",
                                power=10)),
    dict(page=DP, what="the barge's azimuth's half turn at 10 deg/s [s]",
         pattern=r"the half turn whenever the demand reverses \(([0-9]+) s at the barge's 10 deg/s\)",
         value=lambda r: 180.0 / 10.0),
    dict(page=DP, what="the barge's thrusters give the reversed force after [s]",
         pattern=r"give the reversed force in full after ([0-9]+) s", value=lambda r: 180.0 / 10.0),
    dict(page=DP, what="a decay of a period 10 % off or a damping ratio 0.1 off: least [%]",
         pattern=r"a period 10 % off or a damping ratio 0\.1 off departs by ([0-9]+) to [0-9]+ %",
         value=lambda r: min(dp_decay_departures())),
    dict(page=DP, what="a decay of a period 10 % off or a damping ratio 0.1 off: largest [%]",
         pattern=r"a period 10 % off or a damping ratio 0\.1 off departs by [0-9]+ to ([0-9]+) %",
         value=lambda r: max(dp_decay_departures())),
    dict(page=DP, what="the vessel's yaw loop over its TFILT of 2.5 s",
         pattern=r"the yaw loop of 25 s is only ([a-z]+) times `TFILT`", words={"ten": 10.0},
         tol=0.5, value=lambda r: 2 * math.pi * math.sqrt(dp_table("yaw", 0) / dp_table("yaw", 1)) / 2.5),
    dict(page=DP, what="the vessel at full filter strength: the share left at 10 s", bound=True,
         pattern=r"the surge returns quicker than the table says, under ([a-z ]+) of the offset "
         r"left at 10 s", words={"a third": 1 / 3.0},
         value=dp_release_value("vessel", "surge", "left-10", kept=(1,))),
    dict(page=DP, what="the table's decay of the vessel's surge: the share left at 10 s",
         pattern=r"left at 10 s where the table has ([a-z ]+),", words={"nearly half": 0.45}, tol=0.05,
         value=lambda r: free_decay(10.0, 1.0, 2 * math.pi * math.sqrt(
             dp_table("surge", 0) / dp_table("surge", 1)), (dp_table("surge", 2) + dp_hull_damping(
                 "surge")) / (2 * math.sqrt(dp_table("surge", 0) * dp_table("surge", 1))))),
    dict(page=DP, what="the vessel's Ki as Kp / (3 Tn): its Tn [s]",
         pattern=r"\(Ki 0\.4 kN/\(m s\), Kp / \(3 Tn\) for a Tn of ([0-9]+) s\)",
         value=lambda r: dp_table("surge", 1) / (3 * 0.4)),
    dict(page=DP, what="the vessel with its integral action: it passes the set point after [s]",
         pattern=r"the surge passes the set point after some ([0-9]+) s", tol=1.0,  # "some"
         value=dp_release_value("vessel", "surge", "crossing", kept=(2,))),
    dict(page=DP, what="the vessel with its integral action: its overshoot [share of the offset]",
         pattern=r"after some [0-9]+ s, overshoots by ([a-z ]+) of the offset", words={"a tenth": 0.1},
         tol=0.02, value=dp_release_value("vessel", "surge", "overshoot", kept=(2,))),
    dict(page=DP, what="the vessel's dead band: a main propeller's [kN]",
         pattern=r"0\.01 of their range \(([0-9]+) kN a main propeller", value=lambda r: 0.01 * 500.0),
    dict(page=DP, what="the vessel's dead band: a tunnel thruster's [kN]",
         pattern=r"kN a main propeller, ([0-9]+) kN a tunnel thruster", value=lambda r: 0.01 * 400.0),
    dict(page=DP, what="the vessel's dead band in surge offset: two main propellers over Kp [m]",
         pattern=r"kN a tunnel thruster, that is ([0-9.]+) m of surge offset",
         value=lambda r: 2 * 0.01 * 500.0 / dp_table("surge", 1)),
    dict(page=DP, what="the guidance: its main propellers' dead band lets it wander by [m]",
         pattern=r"dead band lets it wander by some ([0-9.]+) m",
         value=lambda r: 2 * 0.01 * 500.0 / dp_table("surge", 1)),
    dict(page=DP, what="the vessel as its file has it: the least overshoot [share of the offset]",
         pattern=r"each overshooting by ([a-z ]+) to [a-z ]+ of the offset", words={"a tenth": 0.1},
         tol=0.02, value=lambda r: min(dp_release_value("vessel", axis, "overshoot", kept=VESSEL_AS_FILE)(r)
                                       for axis in ("surge", "sway", "yaw"))),
    dict(page=DP, what="the vessel as its file has it: the largest overshoot [share of the offset]",
         pattern=r"each overshooting by [a-z ]+ to ([a-z ]+) of the offset", words={"a fifth": 0.2},
         tol=0.02, value=lambda r: max(dp_release_value("vessel", axis, "overshoot", kept=VESSEL_AS_FILE)(r)
                                       for axis in ("surge", "sway", "yaw"))),
    # The gangway example's two runs (examples-run/gangway/fft and cosine).
    dict(page=DP, what="the gangway example's run: the vessel's x, standard deviation [m]",
         pattern=r"the vessel's DP holds it within ([0-9.]+) m and [0-9.]+ deg", bound=True,
         value=lambda r: max(summary(r, os.path.join("gangway", road), "vessel_x_std")
                             for road in ("fft", "cosine"))),
    dict(page=DP, what="the gangway example's run: the vessel's yaw, standard deviation [deg]",
         pattern=r"the vessel's DP holds it within [0-9.]+ m and ([0-9.]+) deg", bound=True,
         value=lambda r: max(summary(r, os.path.join("gangway", road), "vessel_yaw_std")
                             for road in ("fft", "cosine"))),
    dict(page=DP, what="the DP barge's four azimuths' thrust [kN]",
         pattern=r"2 m of offset on the barge asks [0-9]+ kN of its ([0-9]+) kN", value=lambda r: 4 * 300.0),
    dict(page=DP, what="the vessel's main propellers' thrust ahead [kN]",
         pattern=r"of its main propellers' ([0-9]+) kN \(", value=lambda r: 2 * 300.0),
    dict(page=DP, what="the vessel's main propellers' thrust astern [kN]",
         pattern=r"main propellers' [0-9]+ kN \(([0-9]+) kN astern\)", value=lambda r: 2 * 200.0),
    dict(page=DP, what="a quarter turn at 20 deg/s [s]",
         pattern=r"\(a quarter turn at `ANGH`: ([0-9.]+) s at 20 deg/s\)", value=lambda r: 90.0 / 20.0),
    dict(page=DP, what="the tow example's vessel: its thrust at the search's first step [kN]",
         pattern=r"the tow example's vessel asks ([0-9]+) kN at the first step",
         value=lambda r: static_force(r.get("tow-start"), "Thrusters", "TOW")[0]),
]


# The guidance example of docs/dp.md: from rest at 50 s, 0.01 m/s2 to 0.1 m/s, 12 m.
GUIDE_START, GUIDE_ACC, GUIDE_SPEED, GUIDE_LENGTH = 50.0, 0.01, 0.1, 12.0
FIGURES += [dict(page=DP, what="the guidance example: %s" % what, pattern=pattern,
                 value=(lambda f: lambda r: f())(f))
            for what, pattern, f in [
                ("its speeding up [s]", r"The set point speeds up over ([0-9]+) s",
                 lambda: GUIDE_SPEED / GUIDE_ACC),
                ("the length of it [m]", r"speeds up over [0-9]+ s \(([0-9.]+) m\)",
                 lambda: 0.5 * GUIDE_SPEED ** 2 / GUIDE_ACC),
                ("the run at full speed [m]", r"runs ([0-9]+) m at 0\.1 m/s",
                 lambda: GUIDE_LENGTH - GUIDE_SPEED ** 2 / GUIDE_ACC),
                ("its slowing down [s]", r"slows down over the last ([0-9]+) s",
                 lambda: GUIDE_SPEED / GUIDE_ACC),
                ("its stop [s]", r"and stops 12 m ahead at ([0-9]+) s",
                 lambda: GUIDE_START + GUIDE_LENGTH / GUIDE_SPEED + GUIDE_SPEED / GUIDE_ACC)]]


def run_tow_start(r):
    """The tow's statics at its start positions, before any search: what its first step asks."""
    return r.keplan("tow-start", os.path.join(HERE, "tow", "sys-TOW.dat"),
                    ["READ_SYS", "PRINT_RES 1", "STA_EXIT"], sysid="TOW")


RUNS["tow-start"] = run_tow_start


# docs/ruvota.md's band of pregenerated particle motion, ln(1.1) / k, k of deep water at Tp 8 s.
FIGURES.append(dict(page=RUVOTA, what="the band of pregenerated particle motion at Tp 8 s [m]",
                    pattern=r"changes by 10 % across it; ([0-9.]+) m at Tp 8 s\)",
                    value=lambda r: math.log(1.1) / ((2 * math.pi / 8.0) ** 2 / 9.81)))


def unsound_elements(r):
    """The elements an equilibrium of the buoyed barge names as unsound, line 2 left out."""
    text = read(r.get("buoy-hump-equilibrium"), "prs-DEMO.lis")
    return sorted(int(v) for v in re.findall(r"UNSOUND LINE TENSION: POSITIONING ELEMENT\s+(\d+)", text)
                  if int(v) != 2)


def below_seabed_tolerance(r):
    m = re.search(r"beyond it is laid through the seabed \(more than\s+(\S+) \(m\) below it\)",
                  re.sub(r"\s+", " ", read(r.get("buoy-hump"), "prs-DEMO.lis")))
    if not m:
        raise ValueError("no tolerance in the warning of a line below the seabed")
    return float(m.group(1))


FIGURES += [
    dict(page=KEPLAN, what="line below the seabed: the warning's depth [m]",
         pattern=r"laid through the seabed \(more than ([0-9.]+) \(m\) below it\)",
         value=below_seabed_tolerance),
    dict(page=KEPLAN, what="line below the seabed: its depth, a thousandth of the fairlead's height [m]",
         pattern=r"laid through the seabed \(more than ([0-9.]+) \(m\) below it\)",
         value=lambda r: max(0.1, (150.0 - 4.0) / 1000.0)),
    dict(page=KEPLAN, what="unsound line tension: the first other line named",
         pattern=r"\(the barge of the buoy above in its sea: lines ([0-9]+) and [0-9]+ are named",
         value=lambda r: unsound_elements(r)[0]),
    dict(page=KEPLAN, what="unsound line tension: the last other line named",
         pattern=r"\(the barge of the buoy above in its sea: lines [0-9]+ and ([0-9]+) are named",
         value=lambda r: unsound_elements(r)[-1]),
]


# docs/keplan.md's table of the run's means: keplan's columns, the barge in the demo's sea alone
# towards 0, 45 and 90 deg (the run's columns are mean_force_budget_test's).
def run_sea_towards(deg):
    def go(r):
        def turned(text):
            if "\n0.0 2.0 11\n" not in text:
                raise ValueError("the barge's sea has no direction card '0.0 2.0 11'")
            return text.replace("\n0.0 2.0 11\n", "\n%s 2.0 11\n" % deg, 1)
        return r.keplan("sea-towards-%s" % deg, SYS_DEMO,
                        ["READ_SYS", "MODIFY_ENV SEA NONE NONE"] + IN_SEA[1:], turned)
    return go


MEANS_ROW = {"0.0": r"\| 0 deg \| [^|]+\| [^|]+\| [^|]+\| ",
             "45.0": r"\| 45 deg \| [^|]+\| [^|]+\| [^|]+\| ",
             "90.0": r"\| 90 deg \| [^|]+\| [^|]+\| [^|]+\| "}
for deg in MEANS_ROW:
    RUNS["sea-towards-%s" % deg] = run_sea_towards(deg)
FIGURES += [dict(page=KEPLAN, what="waves alone towards %s deg: keplan's %s" % (deg, what),
                 pattern=MEANS_ROW[deg] + pattern,
                 value=(lambda deg, kind, k: lambda r: (
                     static_force(r.get("sea-towards-%s" % deg), "Drift W_wav")[k] if kind == "drift"
                     else psc_position(r.get("sea-towards-%s" % deg))[k]))(deg, kind, k))
            for deg, what, pattern, kind, k in [
                ("0.0", "drift [kN]", r"([0-9.]+), [0-9.]+ \|", "drift", 0),
                ("0.0", "offset [m]", r"[0-9.]+, ([0-9.]+) \|", "offset", 0),
                ("45.0", "drift along x [kN]", r"([0-9.]+), [0-9.]+; [0-9.]+, [0-9.]+ \|", "drift", 0),
                ("45.0", "drift along y [kN]", r"[0-9.]+, ([0-9.]+); [0-9.]+, [0-9.]+ \|", "drift", 1),
                ("45.0", "offset along x [m]", r"[0-9.]+, [0-9.]+; ([0-9.]+), [0-9.]+ \|", "offset", 0),
                ("45.0", "offset along y [m]", r"[0-9.]+, [0-9.]+; [0-9.]+, ([0-9.]+) \|", "offset", 1),
                ("90.0", "drift [kN]", r"([0-9.]+), [0-9.]+ \|", "drift", 1),
                ("90.0", "offset [m]", r"[0-9.]+, ([0-9.]+) \|", "offset", 1)]]


# The velocity forces' share the same page gives first in round figures, from its DP vessel's
# run below (mean_force_budget_test holds those to the run).
# docs/keplan.md's table of the run's means (its run columns held by
# programs/test/mean_force_budget_test.cpp, which reads them): what its prose says of them.
MEANS_ROWS = ("0 deg", "45 deg", "90 deg")


def means_cell(row, column):
    """A cell of the means table as its figures: (x, y) or along the waves; keplan's column its
    drift only (column 4) or its offset (5)."""
    m = re.search(r"\| %s \| ([^|]+)\| ([^|]+)\| ([^|]+)\| ([^|]+)\|" % row, page_text(KEPLAN))
    if not m:
        raise LookupError("%s: no row %s in the table of the run's means" % (KEPLAN, row))
    cell = m.group(min(column, 4))
    if column >= 4:
        cell = cell.split(";")[0] if ";" in cell else cell
        if column == 5:
            cell = m.group(4).split(";")[1] if ";" in m.group(4) else cell.split(",")[1]
        elif ";" not in m.group(4):
            cell = cell.split(",")[0]
    return [float(v) for v in cell.replace(",", " ").split()]


def means_norm(row, column):
    return math.hypot(*means_cell(row, column)) if len(means_cell(row, column)) == 2 else \
        means_cell(row, column)[0]


FIGURES += [
    dict(page=KEPLAN, what="the run's means: the lines hold the run's drift within [%]",
         pattern=r"The lines hold the run's drift within ([0-9.]+) %", bound=True,
         value=lambda r: max(100.0 * abs(means_norm(row, 2) / means_norm(row, 1) - 1.0)
                             for row in MEANS_ROWS)),
    dict(page=KEPLAN, what="the run's means: the mean offset below keplan's point [m]",
         pattern=r"the mean offset that holds the drift sits below keplan's point, by ([a-z ]+),",
         words={"about a metre": 1.0}, tol=0.4,
         value=lambda r: sum(means_norm(row, 5) - means_norm(row, 3) for row in MEANS_ROWS) / 3),
    dict(page=KEPLAN, what="the run's means: 2**15 steps of 0.5 s [h]",
         pattern=r"periods: ([0-9.]+) hours hold them within 1 %", value=lambda r: 2 ** 15 * 0.5 / 3600),
    dict(page=KEPLAN, what="the run's means: 2**15 steps of 0.5 s, the table's heading [h]",
         pattern=r"2\*\*15 steps of 0\.5 s, ([0-9.]+) hours, the first eighth",
         value=lambda r: 2 ** 15 * 0.5 / 3600),
    dict(page=KEPLAN, what="a stiff coupling: the module's period on its wire [s]",
         pattern=r"a 150 t module on 25 m of wire of 10,400 kN/m swings in heave with a period of "
         r"about ([0-9.]+) s", value=lambda r: 2 * math.pi * math.sqrt(150.0 / 10400.0)),
    dict(page=KEPLAN, what="a stiff coupling: 20000 steps of 0.14 s [s]",
         pattern=r"\(20000 steps of 0\.14 s cover ([0-9]+) s\)", value=lambda r: 20000 * 0.14),
    dict(page=KEPLAN, what="five significant digits of a place 27 km out: its last digit [m]",
         pattern=r"Five digits give a body 27 km from the origin its position to ([a-z ]+),",
         words={"a metre": 1.0}, value=lambda r: 10.0 ** (math.floor(math.log10(27000.0)) + 1 - 5)),
]
FIGURES += [dict(page=KEPLAN, what="the velocity forces in round figures: %s [kN]" % what,
                 pattern=pattern, value=page_figure(KEPLAN, source))
            for what, pattern, source in [
                ("quadratic current drag", r"\(([0-9.]+) and [0-9.]+ kN of [0-9.]+ kN for the gangway's",
                 r"less ([0-9.]+) kN of quadratic current drag"),
                ("drift damping", r"\([0-9.]+ and ([0-9.]+) kN of [0-9.]+ kN for the gangway's",
                 r"and ([0-9.]+) kN of drift damping\)"),
                ("the drift", r"\([0-9.]+ and [0-9.]+ kN of ([0-9.]+) kN for the gangway's",
                 r"\(the run's drift ([0-9.]+) kN less")]]


# docs/system-file.md's worked example of the heave compensator: a tip heaving 1 m at 8 s, a
# module of 150 t with 150 t of added mass on a wire of EA 2.0E5 kN and 47.7 m.
TIP_OMEGA, LIFT_MASS, LIFT_K = 2 * math.pi / 8.0, 300.0, 2.0e5 / 47.7


def uncompensated_amplitude():
    acc = TIP_OMEGA ** 2
    return LIFT_MASS * acc / (1 - acc / (LIFT_K / LIFT_MASS))


FIGURES += [dict(page=SYSTEM_FILE, what="the compensator's example: %s" % what, pattern=pattern,
                 value=(lambda f: lambda r: f())(f))
            for what, pattern, f in [
                ("the tip's velocity amplitude [m/s]", r"\(velocity amplitude ([0-9.]+) m/s\)",
                 lambda: TIP_OMEGA),
                ("the wire's stiffness [kN/m]", r"`RLEN` 47\.7 m \(k = ([0-9]+) kN/m",
                 lambda: LIFT_K),
                ("the wire's period [s]", r"kN/m, the wire's period ([0-9.]+) s\)",
                 lambda: 2 * math.pi * math.sqrt(LIFT_MASS / LIFT_K)),
                ("the target's speed [m/s]", r"against the ([0-9.]+) m/s the target needs",
                 lambda: 2 * TIP_OMEGA),
                ("the tip's acceleration [m/s2]", r"300 t × ([0-9.]+) m/s² × 1 m",
                 lambda: TIP_OMEGA ** 2),
                ("k / (m + a) [1/s2]", r"× 1 m / \(1 − [0-9.]+ / ([0-9.]+)\)",
                 lambda: LIFT_K / LIFT_MASS),
                ("the tension's amplitude [kN]", r"\) = ([0-9]+) kN in amplitude",
                 uncompensated_amplitude),
                ("that amplitude's standard deviation [kN]", r"\(the amplitude of [0-9]+ kN gives ([0-9]+) kN\)",
                 lambda: uncompensated_amplitude() / math.sqrt(2))]]


# docs/zobane.md's figures of its formulas.
FIGURES += [
    dict(page=ZOBANE, what="the band width: eps of a printed 1 - M2^2 / (M0 M4)",
         pattern=r"\(a printed 0\.54 is ε = ([0-9.]+)\)", value=lambda r: math.sqrt(0.54)),
    dict(page=ZOBANE, what="Gumbel: the quantile of its mode [%]",
         pattern=r"the mode, about the ([0-9]+) % quantile", value=lambda r: 100 * math.exp(-1.0)),
    dict(page=ZOBANE, what="Gumbel: -ln(-ln p) at p = 0.9",
         pattern=r"\(p = 0\.9: alpha \+ ([0-9.]+) beta\)",
         value=lambda r: -math.log(-math.log(0.9))),
]


# docs/ruvota.md's drift table cut at 0.98 rad/s: the barge's table to its sixth frequency, in
# its sea made long-crested, in the waves alone.
def drift_table_cut(text, keep):
    out, table, frequencies, coefficients = [], False, False, False
    for line in text.split("\n"):
        if line == "SECO ORDE WAVE":
            table = True
        if table and line == "WIND FORC COEF":
            table = False
        if table and not line.startswith("'") and line.endswith(" 10 1"):
            line = line[:-5] + " %d 1" % keep
        if table and "WAVE" in line:
            frequencies = line == "WAVE FREQ DRIF"
            coefficients = "WAVE DRIF" in line and not frequencies and line != "WAVE DIRE DRIF"
        words = line.split()
        if frequencies and len(words) == 2 and words[0].isdigit() and int(words[0]) > keep:
            continue
        if coefficients and len(words) == 3 and words[1].isdigit() and int(words[1]) > keep:
            continue
        out.append(line)
    return "\n".join(out)


def long_crested(text):
    if "\n23 1 0 0\n" not in text:
        raise ValueError("the barge's sea has no spreading card '23 1 0 0'")
    return text.replace("\n23 1 0 0\n", "\n23 0 0 0\n", 1)


def run_cut_table(r):
    return r.keplan("cut-table", SYS_DEMO, ["READ_SYS", "MODIFY_ENV SEA NONE NONE"] + IN_SEA[1:],
                    lambda t: drift_table_cut(long_crested(t), 6))


RUNS["cut-table"] = run_cut_table


def cut_table_drift(above):
    """The mean surge drift of the barge's long-crested head sea (JONSWAP Hs 4 m, Tp 9 s, gamma
    3.3) on its head-sea drift coefficients to 0.98 rad/s, 2 S(w) dw D(w) summed over the
    frequencies k 2 pi / (4096 0.5 s) of the spectrum's window 0.5 wp to 4.5 wp, as ruvota's
    pregenerated drift takes them (wave_response_test holds the run's mean to this sum); above
    the table D is `above`: "held" its last value, "line" its last interval carried on, "zero"."""
    f = [0.20, 0.36, 0.51, 0.67, 0.82, 0.98]
    d = [4.8406, 15.127, 28.827, 46.236, 63.663, 81.909]

    def table(w):
        if w >= f[-1]:
            return {"held": d[-1], "zero": 0.0,
                    "line": d[-1] + (d[-1] - d[-2]) / (f[-1] - f[-2]) * (w - f[-1])}[above]
        k = 0
        while k < 4 and w > f[k + 1]:
            k += 1
        return d[k] + (d[k + 1] - d[k]) / (f[k + 1] - f[k]) * (w - f[k])
    g, hs, tp, gamma = 9.81, 4.0, 9.0, 3.3
    wp = 2 * math.pi / tp
    alpha = 5.061 * hs * hs / tp ** 4 * (1 - 0.287 * math.log(gamma))
    dw = 2 * math.pi / (4096 * 0.5)
    total, k = 0.0, 1
    while k * dw <= 4.5 * wp:
        w = k * dw
        k += 1
        if w < 0.5 * wp:
            continue
        sigma = 0.07 if w <= wp else 0.09
        s = alpha * g * g / w ** 5 * math.exp(-1.25 * (wp / w) ** 4) * \
            gamma ** math.exp(-(w - wp) ** 2 / (2 * sigma * sigma * wp * wp))
        total += 2 * s * dw * table(w)
    return total


FIGURES += [
    dict(page=RUVOTA, what="table cut at 0.98 rad/s: the Newman series' mean [kN]",
         pattern=r"the Newman series' mean is ([0-9.]+) kN and keplan's",
         value=lambda r: cut_table_drift("held")),
    dict(page=RUVOTA, what="table cut at 0.98 rad/s: keplan's mean drift [kN]",
         pattern=r"the Newman series' mean is [0-9.]+ kN and keplan's ([0-9.]+) kN",
         value=lambda r: static_force(r.get("cut-table"), "Drift W_wav")[0]),
    dict(page=RUVOTA, what="table cut at 0.98 rad/s: keplan's drift from above it [%]",
         pattern=r"kN \(([0-9.]+) % of it from above the table",
         value=lambda r: drift_above_table(read(r.get("cut-table"), "prs-DEMO.lis"),
                                           "prs-DEMO.lis")),
    dict(page=RUVOTA, what="table cut at 0.98 rad/s: its last interval carried on [kN]",
         pattern=r"carried on would give ([0-9.]+) kN,", value=lambda r: cut_table_drift("line")),
    dict(page=RUVOTA, what="table cut at 0.98 rad/s: a table falling to zero [kN]",
         pattern=r"a table falling to zero ([0-9.]+) kN", value=lambda r: cut_table_drift("zero")),
]


# docs/ruvota.md's general line of examples/moored-barge/sys-GLBARGE.dat in runs of its own, as
# the tests of programs/ruvota/test run it: the barge without its environment, or held (body
# type 4, moved as motion.txt says) in the environment given; keplan writes the start where the
# file puts the barge (or at its equilibrium), ruvota runs on the barge's ruvota.runpar with an
# FFT of 2^11 and the line dynamic, and wuxter exports line end 1's resultant force.
GLBARGE_FILE = os.path.join(BARGE, "sys-GLBARGE.dat")
GL_MOVED = ("' body type 1: large volume, total 6 degrees of freedom\n1\n",
            "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n")
GL_BRANCHED = [("ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\n",
                "ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\nMID FREE GLOBAL 0.0 200.0 -145.0\n"),
               ("SEGMENT CHAIN76 340.0 10\n",
                "SEGMENT CHAIN76 340.0 10\nLINE TYPE DEFI\nHALF\nSEGMENT CHAIN76 170.0 5\n"),
               ("L1 CHAIN ANCHOR FAIR\n", "L1 HALF ANCHOR MID\nL2 HALF MID FAIR\n")]
GL_REGULAR_WAVE = ("ENVI DATA SPEC\nRegular wave\nOne component of 1.5 m along +y\n\n"
                   "REGU WAVE SPEC\nSWELL\n1\n1.5 10.24 0.0 90.0\n")


def glbarge_system(edits=(), environment=""):
    """sys-GLBARGE.dat without its environment, `edits` made (each once), `environment` added."""
    text = read(BARGE, "sys-GLBARGE.dat")
    env, end = text.find("ENVI DATA SPEC\n"), text.rfind("END")
    if env < 0 or end < env:
        raise ValueError("sys-GLBARGE.dat has no environment before its END")
    text = text[:env] + environment + text[end:]
    for old, new in edits:
        if text.count(old) != 1:
            raise ValueError("sys-GLBARGE.dat has not one %r" % old)
        text = text.replace(old, new)
    return text


def glbarge_run(name, system, keys, motion=None, equilibrium=False, export=True):
    """keplan and ruvota on the text system() gives (identifier TEST) with the barge's ruvota.runpar changed by
    `keys` (key: value, a key the file has not is added), `motion` the text of motion.txt; the
    folder and, with `export`, the stored force of line end 1 [kN]."""
    def go(r):
        d = r.folder(name)
        if motion:
            with open(os.path.join(d, "motion.txt"), "w") as f:
                f.write(motion)
        cmds = ["READ_SYS"] + (["CALC_EQ 150.0 0.01 0.01 1.0 20000 1"] if equilibrium else []) + \
            ["PRINT_RES 1", "WRITE_INI", "STA_EXIT"]
        with open(os.path.join(d, "sys-TEST.dat"), "w", encoding="utf-8") as f:
            f.write(system())
        with open(os.path.join(d, "static.cmd"), "w") as f:
            f.write("\n".join(cmds) + "\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nTEST\nA1\nstatic.cmd\n")
        r.run(d, "keplan")
        text = read(BARGE, "ruvota.runpar")
        for key, value in keys:
            if re.search(r"(?m)^%s = " % key, text):
                text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
            else:
                text += "%s = %s\n" % (key, value)
        with open(os.path.join(d, "test.runpar"), "w") as f:
            f.write(text + "store_resultant_general_line_forces = 1\n")
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nTEST\nA1\n\ntest.runpar\n")
        r.run(d, "ruvota")
        if not export:
            return d, None
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\ntest\n1 6 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        if not re.search(r"Identifier\s+:\s+10\s", read(d, "test.m")):
            raise ValueError("wuxter's first series of kind 6 in %s is not line end 1's" % d)
        return d, [float(v) for v in read(d, "B01r06c001").split()]
    RUNS[name] = go
    return name


def held_rows(rows, dt):
    return "6\n%d\n%s\n" % (rows, dt) + "0.0 0.0 0.0 0.0 0.0 0.0\n" * rows


GL_WAVE_STEPS = 164  # 8 periods of 10.24 s at 0.5 s
GL_WAVE = {road: glbarge_run(
    "glbarge-held-%s" % road, (lambda env: lambda: glbarge_system([GL_MOVED], env))(env),
    [("wave_method", method), ("power_of_2_fft", "11"), ("time_step", "0.5"),
     ("number_simulation_steps", str(GL_WAVE_STEPS)), ("number_clutch_steps", "0"),
     ("dynamic_general_lines", "PORT")], motion=held_rows(GL_WAVE_STEPS + 10, "0.5"))
    for road, method, env in (("still", "3", ""), ("per-step", "3", GL_REGULAR_WAVE),
                              ("fft", "2", GL_REGULAR_WAVE))}
GL_JUNCTION = glbarge_run("glbarge-junction", lambda: glbarge_system(GL_BRANCHED),
                          [("power_of_2_fft", "11"), ("number_simulation_steps", "2"),
                           ("dynamic_general_lines", "PORT")], equilibrium=True, export=False)


def harmonic(x, w, dt):
    """The complex amplitude of x's harmonic of frequency w over its samples dt apart."""
    s = sum(v * complex(math.cos(w * dt * i), -math.sin(w * dt * i)) for i, v in enumerate(x))
    return 2.0 * s / len(x)


def glbarge_wave_grid(r):
    """The FFT road's grid at the held line's nodes: nodes, depth levels, steps, MB."""
    m = re.search(r"WAVES BY FFT AT ITS NODES:\s+(\d+) NODES IN THE WAVES,\s+(\d+) DEPTH LEVELS OF"
                  r"\s+(\d+) STEPS,\s+(\S+) MB", read(r.get(GL_WAVE["fft"])[0], "prd-TEST-A1.lis"))
    if not m:
        raise ValueError("no wave grid of the general line in the FFT road's print file")
    return [float(v) for v in m.groups()]


def glbarge_junction(r):
    m = re.search(r"DYNAMIC GENERAL LINE JUNCTION: NODE MID OF SYSTEM PORT,\s+(\d+) LINE ENDS, MASS"
                  r"\s+(\S+), SUB-STEP\s+(\S+) S", read(r.get(GL_JUNCTION)[0], "prd-TEST-A1.lis"))
    if not m:
        raise ValueError("no junction of the branched line in its print file")
    return [float(v) for v in m.groups()]


# The same barge moved as given at 5 s, 2 m of sway with 2 deg of roll or 5 deg of roll alone, at
# body steps of 0.01 to 0.5 s: the first harmonic of the line's force over three periods after two.
GL_STEPS = ["0.01", "0.1", "0.25", "0.5"]
GL_MOTIONS = {"sway-roll": (2.0, 2.0), "roll": (0.0, 5.0)}


def moved_rows(sway, roll, dt, rows, period=5.0):
    w = 2 * math.pi / period
    return "6\n%d\n%s\n" % (rows, dt) + "".join(
        "0.0 %.6f 0.0 %.8f 0.0 0.0\n" % (sway * math.sin(w * i * float(dt)),
                                          roll * math.sin(w * i * float(dt))) for i in range(rows))


GL_MOVED_RUNS = {}
for motion, (sway, roll) in GL_MOTIONS.items():
    for step in GL_STEPS:
        per = int(round(5.0 / float(step)))
        GL_MOVED_RUNS[motion, step] = glbarge_run(
            "glbarge-moved-%s-%s" % (motion, step), lambda: glbarge_system([GL_MOVED]),
            [("power_of_2_fft", "11"), ("time_step", step), ("number_simulation_steps", str(5 * per)),
             ("dynamic_general_lines", "PORT")], motion=moved_rows(sway, roll, step, 5 * per + 10))


def glbarge_moved_off(r):
    """The largest departures at 0.1 to 0.5 s from the 0.01 s run's first harmonic: [%], [deg]."""
    worst = [0.0, 0.0]
    for motion in GL_MOTIONS:
        h = {}
        for step in GL_STEPS:
            per = int(round(5.0 / float(step)))
            h[step] = harmonic(r.get(GL_MOVED_RUNS[motion, step])[1][2 * per:], 2 * math.pi / 5.0,
                               float(step))
        for step in GL_STEPS[1:]:
            worst[0] = max(worst[0], 100 * abs(abs(h[step]) / abs(h["0.01"]) - 1))
            phase = math.degrees(math.remainder(math.atan2(h[step].imag, h[step].real) -
                                                math.atan2(h["0.01"].imag, h["0.01"].real),
                                                2 * math.pi))
            worst[1] = max(worst[1], abs(phase))
    return worst


def chain_humped(text):
    """docs/ruvota.md's buoyed chain, as programs/ruvota/test's dynamic-line runs build it: the
    barge without current and wind, its line 1's table of 100 points, its chain in 450 m (36
    elements) from the anchor and 400 m (32) with a buoy of 150 kN at their joint."""
    for old, new in [("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
                     ("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n")]:
        text = swap_all(text, old, new)
    head = "1 2 20 1 0.0 0.0\n"
    at = text.find(head)
    if at < 0 or not text[at:].split("' minimum horizontal tension of the table [kN]\n", 1)[1] \
            .startswith(BARGE_CHAIN):
        raise ValueError("the barge's line 1 is not its one-segment chain")
    end = text.index(BARGE_CHAIN, at) + len(BARGE_CHAIN)
    chain = "0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n"
    return text[:at] + ("1 2 100 1 0.0 0.0\n2 1 0.0 -150.0 3000.0 0.0\n1 0 36 0 450.0 0.0\n"
                        "2 0 32 1 400.0 0.0\n1 " + chain + "2 " + chain +
                        "BUOY DATA\n1 1\n-100.0 150.0\n") + text[end:]


def run_buoy_dynamic(r):
    """ruvota's start of the buoyed chain as line 1 dynamic, keplan's start where the file puts
    the barge, in calm water: its print file's folder."""
    d = r.keplan("buoy-dynamic", SYS_DEMO, ["READ_SYS", "WRITE_INI", "STA_EXIT"], chain_humped)
    text = read(BARGE, "ruvota.runpar")
    for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "11")]:
        text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
    with open(os.path.join(d, "buoy.runpar"), "w") as f:
        f.write(text + "number_simulation_steps = 2\ndynamic_mooring_lines = 1:1\n")
    with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
        f.write("\nDEMO\nA1\n\nbuoy.runpar\n")
    r.run(d, "ruvota")
    return d


RUNS["buoy-dynamic"] = run_buoy_dynamic


def buoy_dynamic_warning(r):
    """The static fairlead tension, the table's and the distance of the buoy's warning."""
    text = re.sub(r"\s+", " ", read(r.get("buoy-dynamic"), "prd-DEMO-A1.lis"))
    m = re.search(r"its static fairlead tension (\S+) leaves its characteristic table's (\S+) at its "
                  r"distance (\S+) by more than 10 %", text)
    if not m:
        raise ValueError("no warning of the buoyed dynamic line in prd-DEMO-A1.lis")
    return [float(v) for v in m.groups()]


def integrator_rows():
    """docs/ruvota.md's table of the integrators' errors: (method, steps per 6 s, [roll, sway,
    heave, pitch] in %), the rows of whole time steps (not those in sub-steps)."""
    rows = []
    for m in re.finditer(r"\| (Runge-Kutta|Newmark|Euler) \| [^|]+ \| ([^|]+) \| ([-+0-9.]+) % \| "
                         r"([-+0-9.]+) %, [-+0-9.]+ deg \| ([-+0-9.]+) % \| ([-+0-9.]+) % \|",
                         page_text(RUVOTA)):
        if m.group(2).strip().isdigit():
            rows.append((m.group(1), int(m.group(2)), [abs(float(v)) for v in m.groups()[2:]]))
    if len(rows) < 8:
        raise LookupError("%s: cannot read the integrators' table" % RUVOTA)
    return rows


def integrator_errors(steps, methods=("Runge-Kutta", "Newmark"), leave_out_newmark_sway=False):
    return [e for method, n, errors in integrator_rows() if n == steps and method in methods
            for k, e in enumerate(errors) if not (leave_out_newmark_sway and method == "Newmark" and
                                                  k == 1)]


FIGURES += [
    dict(page=RUVOTA, what="the integrators' rule: 48 steps a period, the largest error [%]",
         pattern=r"per shortest period of interest for motions within about ([0-9.]+) %\*\*",
         value=lambda r: max(integrator_errors(48))),
    dict(page=RUVOTA, what="the integrators' rule: 24 steps a period, the largest error [%]",
         pattern=r"25 steps leave some ([0-9.]+) %", value=lambda r: max(integrator_errors(24))),
    dict(page=RUVOTA, what="the integrators' rule: 12 steps a period, Runge-Kutta's least error [%]",
         pattern=r"12 steps ([0-9]+) to [0-9]+ % \(",
         value=lambda r: min(integrator_errors(12, ("Runge-Kutta",)))),
    dict(page=RUVOTA, what="the integrators' rule: 12 steps a period, the largest error, Newmark's sway aside [%]",
         pattern=r"12 steps [0-9]+ to ([0-9]+) % \(",
         value=lambda r: max(integrator_errors(12, leave_out_newmark_sway=True))),
    dict(page=RUVOTA, what="the integrators' rule: Newmark's sway at 12 steps [%]",
         pattern=r"\(Newmark's sway ([0-9.]+) %\)",
         value=lambda r: next(e[1] for m, n, e in integrator_rows() if m == "Newmark" and n == 12)),
    dict(page=RUVOTA, what="the dynamic line's step rule: a twentieth of 5 s [s]",
         pattern=r"\(([0-9.]+) s for a sea whose wave-frequency motion starts at 5 s;",
         value=lambda r: 5.0 / 20.0),
    dict(page=RUVOTA, what="the deeper chain at steps of 0.1 to 0.25 s: off the 0.01 s run [%]",
         pattern=r"the same first harmonic of its tension, within ([0-9.]+) %, at steps of 0\.01 to "
         r"0\.25 s", bound=True,
         value=lambda r: max(abs(deep_off(e, st)(r)) for e in (20, 40, 80) for st in DEEP_STEPS[1:4])),
    dict(page=RUVOTA, what="the deeper chain at 0.5 s: least shortfall [%]",
         pattern=r"at steps of 0\.01 to 0\.25 s, and ([0-9]+) to [0-9]+ % less at 0\.5 s",
         value=lambda r: min(-deep_off(e, "0.5")(r) for e in (20, 40, 80))),
    dict(page=RUVOTA, what="the deeper chain at 0.5 s: largest shortfall [%]",
         pattern=r"at steps of 0\.01 to 0\.25 s, and [0-9]+ to ([0-9]+) % less at 0\.5 s",
         value=lambda r: max(-deep_off(e, "0.5")(r) for e in (20, 40, 80))),
    dict(page=RUVOTA, what="the storm bench: 3 hours in steps of 0.5 s",
         pattern=r"through a 3-hour storm of Hs 9 m and Tp 13 s, ([0-9,]+) steps of 0\.5 s",
         value=lambda r: 3 * 3600 / 0.5),
    dict(page=RUVOTA, what="the barge's four dynamic lines' nodes in all",
         pattern=r"the sea's sum at ([0-9]+) nodes costs",
         value=lambda r: 4 * dynamic_line_start(r)["nodes"]),
    dict(page=RUVOTA, what="the barge's dynamic lines' nodes, a line",
         pattern=r"on its four dynamic lines of ([0-9]+) nodes takes",
         value=lambda r: dynamic_line_start(r)["nodes"]),
    dict(page=RUVOTA, what="the GLBARGE chain's nodes in a regular wave",
         pattern=r"the GLBARGE chain's ([0-9]+) nodes in a regular wave",
         value=lambda r: glbarge_wave_grid(r)[0]),
    dict(page=RUVOTA, what="the GLBARGE chain's nodes against the barge's lines': the chain's",
         pattern=r"some ([0-9]+)/[0-9]+ of the", value=lambda r: glbarge_wave_grid(r)[0]),
    dict(page=RUVOTA, what="the GLBARGE chain's nodes against the barge's lines': the lines'",
         pattern=r"some [0-9]+/([0-9]+) of the", value=lambda r: 4 * dynamic_line_start(r)["nodes"]),
    dict(page=RUVOTA, what="the buoyed chain's dynamic start: its static fairlead tension [kN]",
         pattern=r"its static fairlead tension ([0-9.E+]+) leaves its characteristic table's",
         value=lambda r: buoy_dynamic_warning(r)[0]),
    dict(page=RUVOTA, what="the buoyed chain's dynamic start: its table's tension [kN]",
         pattern=r"leaves its characteristic table's ([0-9.E+]+) at its distance",
         value=lambda r: buoy_dynamic_warning(r)[1]),
    dict(page=RUVOTA, what="the buoyed chain's dynamic start: its fairlead's distance [m]",
         pattern=r"table's [0-9.E+]+ at its distance ([0-9.]+) by more than",
         value=lambda r: buoy_dynamic_warning(r)[2]),
    dict(page=RUVOTA, what="the GLBARGE chain moved at 5 s: its first harmonic off at 0.1 to 0.5 s [%]",
         pattern=r"gives the same first harmonic of its force, within ([0-9.]+) % and", bound=True,
         value=lambda r: glbarge_moved_off(r)[0]),
    dict(page=RUVOTA, what="the GLBARGE chain moved at 5 s: its phase off at 0.1 to 0.5 s [deg]",
         pattern=r"first harmonic of its force, within [0-9.]+ % and ([0-9.]+) deg", bound=True,
         value=lambda r: glbarge_moved_off(r)[1]),
    dict(page=RUVOTA, what="the branched line's junction: its line ends",
         pattern=r"JUNCTION: NODE MID OF SYSTEM PORT, (\d+) LINE ENDS", value=lambda r: glbarge_junction(r)[0]),
    dict(page=RUVOTA, what="the branched line's junction: its mass [t]",
         pattern=r"JUNCTION: NODE MID OF SYSTEM PORT, \d+ LINE ENDS, MASS (\S+),",
         value=lambda r: glbarge_junction(r)[1]),
    dict(page=RUVOTA, what="the branched line's junction: its sub-step [s]",
         pattern=r"JUNCTION: NODE MID OF SYSTEM PORT, \d+ LINE ENDS, MASS \S+, SUB-STEP (\S+) S",
         value=lambda r: glbarge_junction(r)[2]),
    dict(page=RUVOTA, what="the GLBARGE chain held in a regular wave: the swing of its force [kN]",
         pattern=r"along the line swings its force by ([0-9.]+) kN",
         value=lambda r: max(abs(a - b) for a, b in zip(r.get(GL_WAVE["per-step"])[1],
                                                        r.get(GL_WAVE["still"])[1]))),
    dict(page=RUVOTA, what="the GLBARGE chain held in a regular wave: its swing by the grid [kN]",
         pattern=r"along the line swings its force by ([0-9.]+) kN",
         value=lambda r: max(abs(a - b) for a, b in zip(r.get(GL_WAVE["fft"])[1],
                                                        r.get(GL_WAVE["still"])[1]))),
]
GL_GRID = r"WAVES BY FFT AT ITS NODES: %s NODES IN THE WAVES, %s DEPTH LEVELS OF %s STEPS, %s MB"
FIGURES += [dict(page=RUVOTA, what="the GLBARGE chain's wave grid: %s" % what,
                 pattern=r"THE WAVES AT ITS NODES " + GL_GRID % tuple(
                     "(%s)" % n if j == k else n for j, n in enumerate(
                         [r"\d+", r"\d+", r"\d+", r"[0-9.]+"])),
                 value=(lambda k: lambda r: glbarge_wave_grid(r)[k])(k))
            for k, what in enumerate(["nodes", "depth levels", "steps", "size [MB]"])]


# docs/system-file.md's figures worked from the bundled barge's files: the retardation table's
# trapezoid end in heave, and the Munk moment's added masses of examples/moored-barge/barge.out.
def barge_retardation_first(i):
    """The first value, K(0) / 2, of sys-DEMO.dat's retardation element (i, i), and its TIMDEL."""
    text = read(BARGE, "sys-DEMO.dat")
    m = re.search(r"' time delay between the values \[s\]\n(\S+)\n", text)
    e = re.search(r"RETA ELEM DATA\n\d+ %d %d\n(\S+)" % (i, i), text)
    if not (m and e):
        raise ValueError("sys-DEMO.dat has no retardation element (%d, %d)" % (i, i))
    return float(e.group(1)), float(m.group(1))


def trapezoid_end_mass(dt=0.5):
    """dt^2 K(0) / 12 of the barge's heave [t]."""
    half, _ = barge_retardation_first(3)
    return dt * dt * 2 * half / 12.0


def barge_out_added_mass(which):
    """A11 and A22 [t] of barge.out at "infinite" or "zero" frequency (its wave period zero or
    infinite), its coefficients times the file's water density."""
    text = read(BARGE, "barge.out")
    rho = float(re.search(r"Water density:\s+(\S+)", text).group(1)) / 1000.0
    period = {"infinite": "zero", "zero": "infinite"}[which]
    at = text.find("Wave period = %s" % period)
    if at < 0:
        raise ValueError("barge.out has no wave period %s" % period)
    rows = re.findall(r"^\s+(\d)\s+(\d)\s+(\S+)$", text[at:text.find("****", at)], re.M)
    a = {(int(i), int(j)): float(v) * rho for i, j, v in rows}
    return a[1, 1], a[2, 2]


def munk(which):
    a11, a22 = barge_out_added_mass(which)
    return a22 - a11


FIGURES += [
    dict(page=SYSTEM_FILE, what="the trapezoid end DT^2 K(0)/12 in the barge's heave at 0.5 s [t]",
         pattern=r"\(([0-9]+) t in the heave of the bundled barge at 0\.5 s",
         value=lambda r: trapezoid_end_mass()),
    dict(page=SYSTEM_FILE, what="the trapezoid end against the barge's added mass in heave",
         pattern=r"t in the heave of the bundled barge at 0\.5 s, (a [a-z]+) of a per cent\)",
         words={"a sixth": 1 / 6.0}, tol=0.02,
         value=lambda r: 100 * trapezoid_end_mass() / added_mass_diagonal(SYS_DEMO)[2]),
    dict(page=SYSTEM_FILE, what="a rotation table in degrees read as radians: times too large",
         pattern=r"rotations ([0-9.]+) times too large", value=lambda r: 180 / math.pi),
    dict(page=SYSTEM_FILE, what="the rotation table's warning: 0.5 rad in degrees",
         pattern=r"exceeds 0\.5 rad \(([0-9.]+) deg\)", value=lambda r: math.degrees(0.5)),
    dict(page=SYSTEM_FILE, what="barge.out: A22 - A11 at infinite frequency [t]",
         pattern=r"A22 - A11 is ([0-9]+) t at infinite frequency", value=lambda r: munk("infinite")),
    dict(page=SYSTEM_FILE, what="barge.out: A22 - A11 at zero frequency [t]",
         pattern=r"t at infinite frequency and ([0-9]+) t at zero frequency",
         value=lambda r: munk("zero")),
    dict(page=SYSTEM_FILE, what="barge.out: zero frequency's A22 - A11 less [%]",
         pattern=r"t at zero frequency, ([0-9]+) % less",
         value=lambda r: 100 * (1 - munk("zero") / munk("infinite"))),
    dict(page=SYSTEM_FILE, what="barge.out: the infinite-frequency moment more [%]",
         pattern=r"\(the infinite-frequency moment ([0-9]+) % more\)",
         value=lambda r: 100 * (munk("infinite") / munk("zero") - 1)),
    dict(page=SYSTEM_FILE, what="barge.out: the current table's Munk term [t]",
         pattern=r"sin b cos b, ([0-9]+) t sin b cos b on the barge",
         value=lambda r: munk("infinite") - munk("zero")),
    dict(page=SYSTEM_FILE, what="barge.out: that term at 30 deg [kNm per (m/s)2]",
         pattern=r"\(([0-9]+) kNm per \(m/s\)² at 30 deg\)",
         value=lambda r: (munk("infinite") - munk("zero")) * math.sin(math.radians(30)) *
         math.cos(math.radians(30))),
    dict(page=SYSTEM_FILE, what="the compensator's example: its target's swing NWIRE x / NWIREC [m]",
         pattern=r"The cylinder's target moves ([0-9.]+) m either side", value=lambda r: 2 * 1.0 / 1),
    dict(page=SYSTEM_FILE, what="the compensator's example: its top speed 2 HCKQ / ACYL [m/s]",
         pattern=r"m³/s its top speed is ([0-9.]+) m/s against", value=lambda r: 2 * 0.5 / 0.5),
    dict(page=SYSTEM_FILE, what="the compensator's example: HCKF [-]",
         pattern=r"`HCKF` = 2 × 0\.5 / \(2 × 1 × 0\.5\) = ([0-9.]+) follows",
         value=lambda r: 2 * 0.5 / (2 * 1 * 0.5)),
    dict(page=SYSTEM_FILE, what="the compensator's example: its closing time ACYL / (2 HCKP HCKQ) [s]",
         pattern=r"`ACYL` / \(2 `HCKP` `HCKQ`\) = ([0-9.]+) s", value=lambda r: 0.5 / (2 * 1.0 * 0.5)),
    dict(page=SYSTEM_FILE, what="the barge's dynamic chain: its sub-step [s]",
         pattern=r"\(([0-9.]+) s for the bundled barge's 21 m elements of chain",
         value=lambda r: dynamic_line_start(r)["substep"]),
    dict(page=SYSTEM_FILE, what="the barge's dynamic chain: its element's length [m]",
         pattern=r"s for the bundled barge's ([0-9]+) m elements of chain",
         value=lambda r: CHAIN_L / dynamic_line_start(r)["elements"]),
    dict(page=SYSTEM_FILE, what="the barge's dynamic chain: the axial wave's time over an element [s]",
         pattern=r"elements of chain, whose wave crosses one in ([0-9.]+) s\)",
         value=lambda r: (CHAIN_L / 40) / math.sqrt(CHAIN_EA / (1.13 / 9.81))),
    dict(page=SYSTEM_FILE, what="the hawser table written as elongations, extrapolated to 100 m [kN]",
         pattern=r"meet the 100 m distance by extrapolation, at ([0-9,]+) kN",
         value=lambda r: 1000.0 * 100.0 / 10.0),
    dict(page=SYSTEM_FILE, what="the towline of docs/tasks.md at the tow's pull: its stiffness [kN/m]",
         pattern=r"\(500 m of 64 mm wire at [0-9]+ kN: ([0-9]+) kN/m against",
         value=lambda r: tow_stiffness(tow_pull())),
    dict(page=SYSTEM_FILE, what="the towline's pull, as docs/tasks.md gives it [kN]",
         pattern=r"\(500 m of 64 mm wire at ([0-9]+) kN:", value=lambda r: tow_pull()),
    dict(page=SYSTEM_FILE, what="the straight wire's stiffness EA / L [kN/m]",
         pattern=r"kN/m against the straight wire's ([0-9]+) kN/m\)", value=lambda r: TOW_EA / TOW_L),
    dict(page=SYSTEM_FILE, what="a wave of 10 s on the FFT's grid of 2^12 points at 0.5 s [s]",
         pattern=r"\(10 s becomes ([0-9.]+) s with 2\^12 points at 0\.5 s\)",
         value=lambda r: 4096 * 0.5 / round(4096 * 0.5 / 10.0)),
]


# docs/system-file.md's computed line table against the elastic catenary it is made from: the
# barge's chain (850 m, 0.983 kN/m in water, the fairlead 146 m above the anchor) as one line
# along x from a fairlead on the centre line, set out at its pretension of 373.4 kN, its table of
# 20 or 40 points; keplan's load-excursion curve (keplan-restoring.answers, 81 offsets from -20
# to 20 m) against the closed form of a heavy elastic line on a flat frictionless seabed, as
# programs/test/line_table_stiffness_test.cpp holds it.
CHAIN_WATER = 1.13 * 0.87
CHAIN_AXIAL = 0.25 * math.pi * 0.076 ** 2 * 2.1e8 * 0.52


def bisect(f, lo, hi):
    flo = f(lo)
    for _ in range(80):
        mid = 0.5 * (lo + hi)
        fm = f(mid)
        if (fm < 0.0) == (flo < 0.0):
            lo, flo = mid, fm
        else:
            hi = mid
    return 0.5 * (lo + hi)


def elastic_catenary(h, height=CHAIN_H):
    """The horizontal distance anchor to fairlead [m] and the top tension [kN] of the barge's chain
    at horizontal force h [kN], the part not suspended lying stretched on the seabed (or, the
    whole chain hanging, its anchor pulled up)."""
    w, ea = CHAIN_WATER, CHAIN_AXIAL
    s = bisect(lambda s: h / w * (math.sqrt(1 + (w * s / h) ** 2) - 1) + w * s * s / (2 * ea) -
               height, 1e-9, 1e5)
    if s > CHAIN_L:  # the whole chain hangs, the anchor pulled up: v its top's vertical force
        def lifted(v):
            va = v - w * CHAIN_L
            return h / w * (math.sqrt(1 + (v / h) ** 2) - math.sqrt(1 + (va / h) ** 2)) + \
                (v * v - va * va) / (2 * w * ea) - height
        v = bisect(lifted, w * CHAIN_L, 1e7)
        va = v - w * CHAIN_L
        return h / w * (math.asinh(v / h) - math.asinh(va / h)) + h * CHAIN_L / ea, math.hypot(h, v)
    return ((CHAIN_L - s) * (1 + h / ea) + h / w * math.asinh(w * s / h) + h * s / ea,
            math.hypot(h, w * s))


def catenary_force_at(x, height=CHAIN_H):
    return bisect(lambda h: elastic_catenary(h, height)[0] - x, 1e-3, 2e4)


# docs/ruvota.md's dynamic chain against its static line, and docs/dynamic-lines.md's table of it:
# the barge moved as given (body type 4, motion.txt) in calm water without current, 2 m of surge
# or heave (5 m of heave for the snap) at 5 to 200 s in steps of 0.1 s, its line 1 dynamic; its
# stored fairlead tension over six periods. docs/ruvota.md holds the first harmonic over four
# periods after two against that of the elastic catenary's top tension at the same fairlead
# places; docs/dynamic-lines.md, over three periods after two, against that of the lumped line's
# own static tension settled at the same places (the start of a run whose barge starts there, at
# 24 phases of one period).
def forced_barge(text):
    for old, new in [
            ("0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"),
            ("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n"),
            ("' body type 1: large volume, total 6 degrees of freedom\n1\n",
             "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n")]:
        text = swap_all(text, old, new)
    return text


def forced_ruvota(r, d, rows, motion_row, steps, dt="0.1"):
    """ruvota in `d` on the barge moved by `rows` rows of dt, motion_row(i) the i-th, at steps of
    dt."""
    with open(os.path.join(d, "motion.txt"), "w") as f:
        f.write("6\n%d\n%s\n" % (rows, dt) + "".join(
            " ".join("%.6f" % v for v in motion_row(i)) + "\n" for i in range(rows)))
    text = read(BARGE, "ruvota-lines.runpar")
    for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "12"),
                       ("time_step", dt)]:
        text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
    with open(os.path.join(d, "forced.runpar"), "w") as f:
        f.write(text + "number_simulation_steps = %d\ndynamic_mooring_lines = 1:1\n" % steps)
    with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
        f.write("\nDEMO\nA1\n\nforced.runpar\n")
    r.run(d, "ruvota")


def run_forced_chain(motion, period, metres=2.0):
    def go(r):
        name = "forced-%s-%g%s" % (motion, period, "" if metres == 2.0 else "-%gm" % metres)
        per = int(round(period / 0.1))
        k = {"surge": 0, "heave": 2}[motion]
        d = r.keplan(name, SYS_DEMO, ["READ_SYS", "PRINT_RES 1", "WRITE_INI", "STA_EXIT"],
                     forced_barge)
        forced_ruvota(r, d, 6 * per + 10, lambda i: [
            metres * math.sin(2 * math.pi * i * 0.1 / period) if j == k else 0.0
            for j in range(6)], 6 * per)
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nforced\n1 20 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        m = re.search(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+10\s", read(d, "forced.m"))
        if not m:
            raise ValueError("wuxter exported no fairlead tension of line 1 in %s" % d)
        tension = [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()]
        row = re.search(r"^\s+1\s+Catenary line((?:\s+\S+){6})", read(d, "prs-DEMO.lis"), re.M)
        if not row or len(tension) != 6 * per:
            raise ValueError("no line 1 or not %d stored tensions in %s" % (6 * per, d))
        return dict(tension=tension, per=per, line=[float(v) for v in row.group(1).split()])
    return go


def forced_over_catenary(motion, period):
    """docs/ruvota.md's ratio: the stored tension's first harmonic over four periods after two,
    over the elastic catenary's at the same fairlead places."""
    def value(r):
        run = r.get("forced-%s-%g" % (motion, period))
        per, (fx, fy, fz, ax, ay, az) = run["per"], run["line"]
        static = []  # over one period: the static line's tension repeats with the motion
        for i in range(per):
            s = 2.0 * math.sin(2 * math.pi * i * 0.1 / period)
            x, z = (fx + s, fz) if motion == "surge" else (fx, fz + s)
            static.append(elastic_catenary(catenary_force_at(math.hypot(ax - x, ay - fy), z - az),
                                           z - az)[1])
        w = 2 * math.pi / period
        return abs(harmonic(run["tension"][2 * per:], w, 0.1)) / abs(harmonic(static, w, 0.1))
    return value


def run_settled_chain(motion, metres):
    """Line 1's own static tension, settled where the barge starts, at 24 phases of a period."""
    def go(r):
        k = {"surge": 0, "heave": 2}[motion]
        offsets = [metres * math.sin(2 * math.pi * i / 24.0) for i in range(24)]
        found = {}
        for s in offsets:
            key = round(s, 6)
            if key in found:
                continue
            d = r.keplan("settled-%s-%+.6f" % (motion, s), SYS_DEMO,
                         ["READ_SYS", "MOD_INI_POS BARGE %d %.6f" % (k + 1, s), "PRINT_RES 1",
                          "WRITE_INI", "STA_EXIT"], forced_barge)
            forced_ruvota(r, d, 12, lambda i: [s if j == k else 0.0 for j in range(6)], 2)
            m = re.search(r"ELEMENT\s+1 OF BODY\s+1,.*?STATIC FAIRLEAD TENSION\s+([0-9.E+-]+)",
                          read(d, "prd-DEMO-A1.lis"), re.S)
            if not m:
                raise ValueError("no static fairlead tension of dynamic line 1 in %s" % d)
            found[key] = float(m.group(1))
        return [found[round(s, 6)] for s in offsets]
    return go


FORCED_PERIODS = (5.0, 10.0, 20.0, 200.0)
for motion in ("surge", "heave"):
    for period in FORCED_PERIODS:
        RUNS["forced-%s-%g" % (motion, period)] = run_forced_chain(motion, period)
    RUNS["settled-%s" % motion] = run_settled_chain(motion, 2.0)
RUNS["forced-heave-5-5m"] = run_forced_chain("heave", 5.0, 5.0)
FIGURES += [dict(page=RUVOTA, what="the dynamic chain in 2 m of %s at %g s: its tension's amplitude "
                 "over the static line's" % (motion, period), pattern=pattern,
                 value=forced_over_catenary(motion, period))
            for motion, period, pattern in [
                ("surge", 10.0, r"\(the bundled chain in 150 m: ([0-9.]+) times the static line's tension "
                 r"amplitude at 10 s"),
                ("surge", 5.0, r"amplitude at 10 s, ([0-9.]+) times at 5 s in surge"),
                ("heave", 5.0, r"times at 5 s in surge, ([0-9.]+) times in heave\)")]]


def forced_periods(r, motion, period, metres=2.0):
    """The stored tension of three periods after two."""
    run = r.get("forced-%s-%g%s" % (motion, period, "" if metres == 2.0 else "-%gm" % metres))
    return run["tension"][2 * run["per"]:5 * run["per"]]


def forced_against_settled(motion, period, what):
    """docs/dynamic-lines.md's table: the first harmonic's amplitude ratio, or its lead [deg]."""
    def value(r):
        w = 2 * math.pi / period
        dyn = harmonic(forced_periods(r, motion, period), w, 0.1)
        rest = harmonic(r.get("settled-%s" % motion), 2 * math.pi / 24.0, 1.0)
        if what == "ratio":
            return abs(dyn) / abs(rest)
        return math.degrees(math.remainder(math.atan2(dyn.imag, dyn.real) -
                                           math.atan2(rest.imag, rest.real), 2 * math.pi))
    return value


def settled_against_table(r, motion="surge"):
    """The largest departure of line 1's settled static tension from keplan's (its
    characteristic's) at the same fairlead places [%]."""
    worst = 0.0
    for s, settled in zip([2.0 * math.sin(2 * math.pi * i / 24.0) for i in range(24)],
                          r.get("settled-%s" % motion)):
        table = psc_element_forces(r.folder("settled-%s-%+.6f" % (motion, s)))[0][0]
        worst = max(worst, 100.0 * abs(settled / table - 1.0))
    return worst


FORCED_ROW = {"surge": r"\| surge 2 m \| ", "heave": r"\| heave 2 m \| "}
FORCED_CELL = r"(?:[0-9.]+, -?[0-9]+ deg \| ){%d}"
FIGURES += [dict(page=DYNAMIC_LINES, what="the bundled chain in 2 m of %s at %g s: its first "
                 "harmonic's %s against its static line's" % (motion, period, what),
                 pattern=FORCED_ROW[motion] + FORCED_CELL % c +
                 (r"([0-9.]+), -?[0-9]+ deg \|" if what == "ratio" else r"[0-9.]+, (-?[0-9]+) deg \|"),
                 value=forced_against_settled(motion, period, what))
            for motion in ("surge", "heave") for c, period in enumerate(FORCED_PERIODS)
            for what in ("ratio", "lead")]
FIGURES += [dict(page=DYNAMIC_LINES, what="the bundled chain settled in 40 elements: off keplan's "
                 "characteristic at the fairlead's places of 2 m of surge [%]",
                 pattern=r"chain in 40 elements its fairlead tension agrees with keplan's characteristic "
                 r"to within ([0-9.]+) %", bound=True, value=settled_against_table)]
FIGURES += [dict(page=DYNAMIC_LINES, what="the bundled chain in %s: %s [kN]" % (case, what),
                 pattern=pattern, value=value)
            for case, what, pattern, value in [
                ("2 m heave at 5 s", "its least tension",
                 r"At 5 s in 2 m heave the tension runs from ([0-9]+) to",
                 lambda r: min(forced_periods(r, "heave", 5.0))),
                ("2 m heave at 5 s", "its largest tension",
                 r"At 5 s in 2 m heave the tension runs from [0-9]+ to ([0-9]+) kN",
                 lambda r: max(forced_periods(r, "heave", 5.0))),
                ("2 m heave", "its static line's least tension",
                 r"where the static line holds ([0-9]+) to [0-9]+ kN",
                 lambda r: min(r.get("settled-heave"))),
                ("2 m heave", "its static line's largest tension",
                 r"where the static line holds [0-9]+ to ([0-9]+) kN",
                 lambda r: max(r.get("settled-heave"))),
                ("5 m heave at 5 s", "its least tension",
                 r"the chain goes slack and snaps, from ([0-9]+) to",
                 lambda r: min(forced_periods(r, "heave", 5.0, 5.0))),
                ("5 m heave at 5 s", "its largest tension",
                 r"the chain goes slack and snaps, from [0-9]+ to ([0-9]+) kN",
                 lambda r: max(forced_periods(r, "heave", 5.0, 5.0)))]]


# docs/dynamic-lines.md's coupling: the same barge moved 2 m in surge at 5 s by a motion file of
# rows at its body step, 0.01, 0.1, 0.25 or 0.5 s; the first harmonic of line 1's stored fairlead
# tension over three periods after two against the 0.01 s run's.
COUPLING_STEPS = ["0.01", "0.1", "0.25", "0.5"]


def run_coupling_step(step):
    def go(r):
        dt = float(step)
        per = int(round(5.0 / dt))
        d = r.keplan("coupling-%s" % step, SYS_DEMO,
                     ["READ_SYS", "PRINT_RES 1", "WRITE_INI", "STA_EXIT"], forced_barge)
        forced_ruvota(r, d, 5 * per + 10, lambda i: [
            2.0 * math.sin(2 * math.pi * i * dt / 5.0) if j == 0 else 0.0 for j in range(6)],
            5 * per, step)
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nforced\n1 20 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        m = re.search(r"Channel number\s+:\s+(\d+)\s+% Identifier\s+:\s+10\s", read(d, "forced.m"))
        if not m:
            raise ValueError("wuxter exported no fairlead tension of line 1 in %s" % d)
        tension = [float(v) for v in read(d, "B01r20c%03d" % int(m.group(1))).split()]
        if len(tension) != 5 * per:
            raise ValueError("%d stored tensions in %s, not %d" % (len(tension), d, 5 * per))
        return harmonic(tension[2 * per:], 2 * math.pi / 5.0, dt)
    return go


for step in COUPLING_STEPS:
    RUNS["coupling-%s" % step] = run_coupling_step(step)


def coupling_off(steps, what):
    """The largest departure of the first harmonic from the 0.01 s run's: [%] or [deg]."""
    def value(r):
        fine = r.get("coupling-0.01")
        worst = 0.0
        for step in steps:
            h = r.get("coupling-%s" % step)
            if what == "amplitude":
                worst = max(worst, 100.0 * abs(abs(h) / abs(fine) - 1.0))
            else:
                worst = max(worst, abs(math.degrees(math.remainder(
                    math.atan2(h.imag, h.real) - math.atan2(fine.imag, fine.real), 2 * math.pi))))
        return worst
    return value


# The sub-step's rule: h omega_max / 2 = 0.85 (sqrt(1 + 2 zeta^2) - sqrt(2) zeta).
def substep_factor(zeta):
    return math.sqrt(1.0 + 2.0 * zeta * zeta) - math.sqrt(2.0) * zeta


TOUCHDOWN = r"\| %s, %d \([0-9.]+ m\) \| " + r"(?:[0-9]+ \| ){%d}([0-9]+) \|"


def touchdown(line, elements, column):
    return page_figure(DYNAMIC_LINES, TOUCHDOWN % (line, elements, column))


FIGURES += [
    dict(page=DYNAMIC_LINES, what="the bundled chain in 2 m of surge at 5 s: its first harmonic "
         "off the 0.01 s step's at 0.1 to 0.5 s [%]",
         pattern=r"gives its first harmonic within ([0-9.]+) % and [0-9]+ deg at body steps",
         bound=True, value=coupling_off(COUPLING_STEPS[1:], "amplitude")),
    dict(page=DYNAMIC_LINES, what="the bundled chain in 2 m of surge at 5 s: its phase off the "
         "0.01 s step's at 0.1 to 0.5 s [deg]",
         pattern=r"gives its first harmonic within [0-9.]+ % and ([0-9]+) deg at body steps",
         bound=True, value=coupling_off(COUPLING_STEPS[1:], "phase")),
    dict(page=DYNAMIC_LINES, what="the bundled chain in 2 m of surge at 5 s: its first harmonic "
         "off the 0.01 s step's at 0.5 s [%]",
         pattern=r"5 s is less sensitive \(within ([0-9.]+) % at 0\.5 s, above\)",
         bound=True, value=coupling_off(["0.5"], "amplitude")),
    dict(page=DYNAMIC_LINES, what="the buoy's hump: its line's table tension [kN]",
         pattern=r"and its table's tension is too high \(the barge's chain with a 150 kN buoy "
         r"450 m from the anchor: ([0-9]+) kN",
         value=lambda r: buoy_dynamic_warning(r)[1]),
    dict(page=DYNAMIC_LINES, what="the buoy's hump: the dynamic line's static tension [kN]",
         pattern=r"gives [0-9]+ kN and the dynamic line ([0-9]+) kN\)",
         value=lambda r: buoy_dynamic_warning(r)[0]),
    dict(page=DYNAMIC_LINES, what="the GLBARGE chain's largest node load over a node's weight",
         pattern=r"the largest is [0-9.]+ kN, ([a-z ]+) of a node's weight", words={"an eighth": 0.125},
         tol=0.009,  # between a ninth and a seventh
         value=lambda r: dynamic_general_line_start(r)[5] / (34.0 * 1.13 * 0.87)),
    # Closed forms of the sub-step's rule and of the fairlead's path.
    dict(page=DYNAMIC_LINES, what="a snap's energy at the stable sub-step, at most, times",
         pattern=r"up to 1 / \(1 - \(h omega / 2\)\^2\) times \(([0-9.]+) at the stable sub-step\)",
         value=lambda r: 1.0 / (1.0 - 0.85 ** 2)),
    dict(page=DYNAMIC_LINES, what="the snaps' least damping: the sub-step it would shorten [%]",
         pattern=r"\(it would shorten the sub-step by ([0-9]+) %\)",
         value=lambda r: 100.0 * (1.0 - substep_factor(0.02))),
    dict(page=DYNAMIC_LINES, what="an explicit critical seabed damper: the sub-step left [%]",
         pattern=r"by sqrt\(2\) - 1, to ([0-9]+) %\)", value=lambda r: 100.0 * (math.sqrt(2.0) - 1.0)),
    dict(page=DYNAMIC_LINES, what="the Hermite path's error at 20 steps a period [A]",
         pattern=r"\(omega dt\)\^4 / 384 A, ([0-9.]+E-[0-9]+) A at 20 steps a period",
         value=lambda r: (2 * math.pi / 20) ** 4 / 384),
    dict(page=DYNAMIC_LINES, what="the Hermite path's error at 10 steps a period [A]",
         pattern=r"A at 20 steps a period \(0\.5 s for a 10 s wave\) and ([0-9.]+E-[0-9]+) A at 10",
         value=lambda r: (2 * math.pi / 10) ** 4 / 384),
    dict(page=DYNAMIC_LINES, what="a straight path's error at 10 steps a period [A]",
         pattern=r"where a straight path's is \(omega dt\)\^2 / 8 A, ([0-9.]+E-[0-9]+) A",
         value=lambda r: (2 * math.pi / 10) ** 2 / 8),
    # The touchdown table's elements against the fairlead's height above the seabed, 190 m, and
    # the table's own figures.
    dict(page=DYNAMIC_LINES, what="the touchdown: 8.75 m elements over the fairlead's height [%]",
         pattern=r"In elements of 8\.75 m \(([0-9.]+) % of the fairlead's height",
         value=lambda r: 100.0 * 700.0 / 80 / 190.0),
    dict(page=DYNAMIC_LINES, what="the touchdown: 4.4 m elements over the fairlead's height [%]",
         pattern=r"in elements of 4\.4 m \(([0-9.]+) %\)", value=lambda r: 100.0 * 700.0 / 160 / 190.0),
    dict(page=DYNAMIC_LINES, what="the touchdown in 80 elements: the two lines apart at 600 m [%]",
         pattern=r"each at its own spans \(([0-9]+) % apart at 600 m\)",
         value=lambda r: 100.0 * (touchdown("catenary", 80, 1)(r) / touchdown("general", 80, 1)(r) - 1.0)),
    dict(page=DYNAMIC_LINES, what="the touchdown in 160 elements: the two lines apart [%]",
         pattern=r"it follows the span smoothly and the two lines agree within ([0-9]+) %", bound=True,
         value=lambda r: max(100.0 * abs(touchdown("catenary", 160, c)(r) / touchdown("general", 160, c)(r) - 1.0)
                             for c in range(3))),
]


def run_one_chain(points):
    def go(r):
        d = r.folder("one-chain-%s" % points)
        text = read(BARGE, "sys-DEMO.dat")
        start, end = text.find("LINE DATA\n"), text.find("LINE CHAR DATA\n")
        text = text[:start] + "LINE DATA\n1 1 1 0 0\n48.0 0.0 -4.0\n0.0 373.4 0.0\n0 0.0 0.0\n" + \
            text[end:]
        text = swap_all(text, "\n1 2 20 1 0.0 0.0\n", "\n1 2 %s 1 0.0 0.0\n" % points)
        with open(os.path.join(d, "sys-DEMO.dat"), "w", encoding="utf-8") as f:
            f.write(text)
        shutil.copy(os.path.join(BARGE, "keplan.VORK_DEF.DAT"), os.path.join(d, "VORK_DEF.DAT"))
        answers = read(BARGE, "keplan-restoring.answers")
        if "\n41\n" not in answers:
            raise ValueError("keplan-restoring.answers asks no 41 points")
        with open(os.path.join(d, "restoring.answers"), "w") as f:
            f.write(answers.replace("\n41\n", "\n81\n", 1))
        r.run(d, "keplan", os.path.join(d, "restoring.answers"))
        return d
    return go


for points in ("20", "40"):
    RUNS["one-chain-%s" % points] = run_one_chain(points)


def one_chain_off(points, offsets, one_side=False):
    """The largest share [%] by which keplan's inline force at the offsets (either way, unless
    `one_side`) is off the closed form's."""
    def value(r):
        d = r.get("one-chain-%s" % points)
        x0 = elastic_catenary(bisect(lambda h: elastic_catenary(h)[1] - 373.4, 1e-3, 373.4))[0]
        return max(100 * abs(restoring_inline(d, s * o) / catenary_force_at(x0 - s * o) - 1)
                   for o in offsets for s in ((1,) if one_side else (1, -1)))
    return value


def barge_closed_form_inline(offset):
    """The inline force [kN] of the barge's four chains (fairleads at (+-48, +-13) m, out at 45 deg
    to its axes, set out at 373.4 kN) offset along x, by the elastic catenary."""
    x0 = elastic_catenary(bisect(lambda h: elastic_catenary(h)[1] - 373.4, 1e-3, 373.4))[0]
    fx = 0.0
    for x, y, deg in ((48, 13, 45), (-48, 13, 135), (-48, -13, 225), (48, -13, 315)):
        dx, dy = x0 * math.cos(math.radians(deg)) - offset, x0 * math.sin(math.radians(deg))
        fx += catenary_force_at(math.hypot(dx, dy)) * dx / math.hypot(dx, dy)
    return fx


def barge_stiffness_off(r):
    """The largest share [%] by which the barge's surge stiffness on its tables is off the
    closed form's: from keplan's calm-water surge period against 2 pi sqrt((m + a11) / k), k the
    closed form's secant over 1 m, and from its restoring force 0.5 and 1 m out."""
    k = -barge_closed_form_inline(1.0)
    period = 2 * math.pi * math.sqrt(dp_mass_plus_added("barge", "surge") / k)
    off = [100 * abs((period / natural_periods(r.get("calm-surge"))[0]) ** 2 - 1)]
    for run, metres in (("offset-0.5", 0.5), ("offset-1", 1.0)):
        off.append(100 * abs(static_force(r.get(run), "Pos. elem.")[0] /
                             barge_closed_form_inline(metres) - 1))
    return max(off)


FIGURES += [
    dict(page=SYSTEM_FILE, what="the barge's tables of 20 points: stiffness off the elastic catenary's [%]",
         pattern=r"20 points give the force at the pretension exactly and the stiffness there within "
         r"([0-9.]+) % of the elastic catenary's", bound=True, value=barge_stiffness_off),
    dict(page=SYSTEM_FILE, what="one chain's table of 20 points: its force 5 m either side off [%]",
         pattern=r"the force 5 m to either side within ([0-9.]+) %;", bound=True,
         value=one_chain_off("20", (5.0,))),
    dict(page=SYSTEM_FILE, what="one chain's table of 20 points: its force 20 m out off, the least [%]",
         pattern=r"20 m out, where the chords are ten metres long, the force is ([0-9]+) to [0-9]+ %",
         value=lambda r: min(one_chain_off("20", (20.0 * s,), one_side=True)(r) for s in (1, -1))),
    dict(page=SYSTEM_FILE, what="one chain's table of 20 points: its force 20 m out off, the most [%]",
         pattern=r"20 m out, where the chords are ten metres long, the force is [0-9]+ to ([0-9]+) %",
         value=lambda r: max(one_chain_off("20", (20.0 * s,), one_side=True)(r) for s in (1, -1))),
    dict(page=SYSTEM_FILE, what="one chain's table of 40 points: its force 20 m out off [%]",
         pattern=r"off, and 40 points bring it within ([0-9.]+) %", bound=True,
         value=one_chain_off("40", (20.0,))),
]


def retardation_damping_off():
    """The largest departure [% of the peak] of the damping the barge's retardation tables give,
    DT (K_0 + K_1 cos(w DT) + ...) with K_0 the table's first value K(0) / 2 (the trapezoid sum
    the run takes), from barge.out's at its frequencies, over surge, heave and pitch."""
    out = read(BARGE, "barge.out")
    rho = float(re.search(r"Water density:\s+(\S+)", out).group(1)) / 1000.0
    damping = {}
    for block in re.split(r"Wave period \(sec\) =\s+", out)[1:]:
        w = 2 * math.pi / float(block.split()[0])
        part = block[block.find("ADDED-MASS AND DAMPING"):block.find("DIFFRACTION")]
        for i, j, _, b in re.findall(r"^\s+(\d)\s+(\d)\s+(\S+)\s+(\S+)$", part, re.M):
            if i == j:
                damping.setdefault(int(i), []).append((w, rho * w * float(b)))
    text = read(BARGE, "sys-DEMO.dat")
    dt = float(re.search(r"' time delay between the values \[s\]\n(\S+)\n", text).group(1))
    worst = []
    for i in (1, 3, 5):
        m = re.search(r"RETA ELEM DATA\n(\d+) %d %d\n" % (i, i), text)
        if not m or not damping.get(i):
            raise ValueError("no retardation table or damping of mode %d" % i)
        k = [float(v) for v in text[m.end():].split()[:int(m.group(1))]]
        peak = max(b for _, b in damping[i])
        worst.append(max(abs(dt * sum(v * math.cos(w * dt * j) for j, v in enumerate(k)) - b)
                         for w, b in damping[i]) / peak * 100)
    return max(worst)


FIGURES.append(dict(page=SYSTEM_FILE, what="the barge's retardation tables: damping off barge.out's [% of its peak]",
                    pattern=r"reproduce the damping of `barge\.out` within ([0-9.]+) % of its peak",
                    bound=True, value=lambda r: retardation_damping_off()))


# docs/ruvota.md's reference of its table of the integrators: the barge in a regular wave of 1 m
# and 6 s, beam and head, in place of its sea and without wind and current, run 2048 s at
# 0.0625 s by each of the three methods, as programs/test/step_accuracy_test.cpp runs it; the
# amplitude of each motion at the wave's frequency (on the FFT's grid) over the last 600 s.
STEP_OMEGA = 2 * math.pi * round(2048.0 / 6.0) / 2048.0


def regular_barge(direction):
    def edit(text):
        at = text.find("IRRE WAVE SPEC")
        if at < 0:
            raise ValueError("the barge's file has no IRRE WAVE SPEC")
        return text[:at] + "REGU WAVE SPEC\nREG6\n1\n1.0 6.0 0.0 %s\n" % direction + \
            text[text.find("\nEND", at) + 1:]
    return edit


def run_reference(method, direction):
    def go(r):
        d = r.keplan("reference-%s-%s" % (method, direction), SYS_DEMO,
                     ["READ_SYS", "WRITE_INI", "STA_EXIT"], regular_barge(direction))
        with open(os.path.join(d, "step.runpar"), "w") as f:
            f.write("wave_method = 2\nrandom_seed_waves = 1\nwind_method = 1\npower_of_2_fft = 15\n"
                    "time_step = 0.0625\nnumber_of_subdivisions = 1\nhydrosystemfiltermethod = 1\n"
                    "integration_method = %d\n" % method)
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\nstep.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nstep\n1 29 ALL\n\n99\n")
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        return {code: step_amplitude([float(v) for v in read(d, "B01r29c%03d" % code).split()], 0.0625)
                for code in ((2, 3, 4) if direction == "90.0" else (5,))}
    return go


def step_amplitude(x, dt):
    """The amplitude at STEP_OMEGA of x over its last 600 s: least squares of a cos + b sin + c."""
    rows = [(math.cos(STEP_OMEGA * i * dt), math.sin(STEP_OMEGA * i * dt), 1.0, v)
            for i, v in enumerate(x) if i * dt >= 2048.0 - dt - 600.0 - 1e-9]
    n = [[sum(a[j] * a[k] for a in rows) for k in range(3)] for j in range(3)]
    b = [sum(a[j] * a[3] for a in rows) for j in range(3)]

    def det(m):
        return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    coef = [det([[b[j] if k == c else n[j][k] for k in range(3)] for j in range(3)]) / det(n)
            for c in range(2)]
    return math.hypot(*coef)


for method in (1, 2, 3):
    for direction in ("90.0", "0.0"):
        RUNS["reference-%d-%s" % (method, direction)] = run_reference(method, direction)


def reference_spread(r, methods=(1, 3)):
    """The largest share [%] by which the amplitudes at 0.0625 s of the methods (1 Euler, 3
    Newmark) are off Runge-Kutta's: roll, sway and heave in the beam wave, pitch in the head wave."""
    off = []
    for direction in ("90.0", "0.0"):
        base = r.get("reference-2-%s" % direction)
        for method in methods:
            other = r.get("reference-%d-%s" % (method, direction))
            off += [100 * abs(other[c] / base[c] - 1) for c in base]
    return max(off)


FIGURES.append(dict(page=RUVOTA, what="the integrators at 0.0625 s: off each other [%]",
                    pattern=r"against the same run with Runge-Kutta at 0\.0625 s \(which the three "
                    r"methods at that step give within ([0-9.]+) %\)", bound=True,
                    value=reference_spread))
FIGURES += [
    dict(page=RUVOTA, what="Euler's steps a period for 1 %: the reference's 6 s / 0.0625 s",
         pattern=r"Euler, first order, needs some ([0-9]+) steps for [0-9.]+ %", tol=5.0,  # "some"
         value=lambda r: 6.0 / 0.0625),
    dict(page=RUVOTA, what="Euler at 96 steps a period: off Runge-Kutta's [%]",
         pattern=r"Euler, first order, needs some [0-9]+ steps for ([0-9.]+) %", bound=True,
         value=lambda r: reference_spread(r, (1,))),
]


# docs/ruvota.md's WAMIT road (the demo's examples-run/moored-barge-wamit/sys-DEMO.dat, pelgir's
# drift table and QTF) in the demo's sea made long-crested from ahead, as
# programs/ruvota/test/wave_response_test.cpp runs it: keplan's mean drift in the waves alone
# against the mean of the run's slow drift (kind 17 from the drift table, 18 from the QTF) over
# 2^12 steps, by FFT from either table and on the cosine series.
def run_wamit_head(r):
    demo_file(r, "moored-barge-wamit", "sys-DEMO.dat")
    return r.keplan("wamit-head", os.path.join(r.build, "examples-run", "moored-barge-wamit",
                                               "sys-DEMO.dat"),
                    ["READ_SYS", "MODIFY_ENV SEA NONE NONE"] + IN_SEA[1:], long_crested)


def run_wamit_slow_drift(road):
    def go(r):
        statics = r.get("wamit-head")
        d = r.folder("wamit-head-%s" % road)
        for name in ("sys-DEMO.dat", "ini-DEMO-A1.qob"):
            shutil.copy(os.path.join(statics, name), d)
        text = re.sub(r"(?m)^power_of_2_fft = .*$", "power_of_2_fft = 12", read(BARGE, "ruvota.runpar"))
        kind = 17
        if road == "qtf":
            text += "slow_drift_source = 2 /\n"
            kind = 18
        elif road == "cosine":
            text = re.sub(r"(?m)^wave_method = .*$", "wave_method = 4", text) + \
                "number_simulation_steps = 4096\n"
        with open(os.path.join(d, "slow.runpar"), "w") as f:
            f.write(text)
        with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
            f.write("\nDEMO\nA1\n\nslow.runpar\n")
        r.run(d, "ruvota")
        with open(os.path.join(d, "wuxter.answers"), "w") as f:
            f.write("@ WAIT OFF\n7\nslow\n1 %d ALL\n\n99\n" % kind)
        r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
        if not re.search(r"Identifier\s+:\s+1\s", read(d, "slow.m")):
            raise ValueError("wuxter's first series of kind %d in %s is not its surge" % (kind, d))
        values = [float(v) for v in read(d, "B01r%02dc001" % kind).split()]
        if len(values) != 4096:
            raise ValueError("%d stored drift forces in %s, not 4096" % (len(values), d))
        return sum(values) / len(values)
    return go


RUNS["wamit-head"] = run_wamit_head
for road in ("table", "qtf", "cosine"):
    RUNS["wamit-head-%s" % road] = run_wamit_slow_drift(road)


def wamit_drift_off(roads):
    def value(r):
        keplan = static_force(r.get("wamit-head"), "Drift W_wav")[0]
        return max(100 * abs(r.get("wamit-head-%s" % road) / keplan - 1) for road in roads)
    return value


FIGURES += [
    dict(page=RUVOTA, what="the WAMIT road from ahead: the FFT run's mean drift off keplan's [%]",
         pattern=r"the mean surge drift of an FFT run is keplan's \"Drift W_wav\" within ([0-9.]+) % "
         r"from either table", bound=True, value=wamit_drift_off(("table", "qtf"))),
    dict(page=RUVOTA, what="the WAMIT road from ahead: the cosine series' mean drift off keplan's [%]",
         pattern=r"from either table, of a run on cosine series within ([0-9.]+) %\)", bound=True,
         value=wamit_drift_off(("cosine",))),
]


# docs/ruvota.md's share of the slow drift's variance at difference frequencies above 0.3 rad/s:
# the barge's surge drift force by Newman's approximation (kind 17) of the demo's run (its
# ruvota.runpar, 2^14 steps of 0.5 s) from keplan's equilibrium in its sea.
def run_sea_drift(r):
    statics = r.get("sea")
    d = r.folder("sea-drift")
    for name in ("sys-DEMO.dat", "ini-DEMO-A1.qob"):
        shutil.copy(os.path.join(statics, name), d)
    shutil.copy(os.path.join(BARGE, "ruvota.runpar"), d)
    with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
        f.write("\nDEMO\nA1\n\nruvota.runpar\n")
    r.run(d, "ruvota")
    with open(os.path.join(d, "wuxter.answers"), "w") as f:
        f.write("@ WAIT OFF\n7\ndrift\n1 17 ALL\n\n99\n")
    r.run(d, "wuxter", os.path.join(d, "wuxter.answers"))
    if not re.search(r"Identifier\s+:\s+1\s", read(d, "drift.m")):
        raise ValueError("wuxter's first series of kind 17 in %s is not its surge" % d)
    return [float(v) for v in read(d, "B01r17c001").split()]


RUNS["sea-drift"] = run_sea_drift


def fft(x):
    """The discrete Fourier transform of a sequence of 2^n values (radix 2)."""
    n = len(x)
    if n == 1:
        return list(x)
    even, odd = fft(x[0::2]), fft(x[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = complex(math.cos(-2 * math.pi * k / n), math.sin(-2 * math.pi * k / n)) * odd[k]
        out[k], out[k + n // 2] = even[k] + t, even[k] - t
    return out


def variance_above(x, dt, w0):
    """The share [%] of x's variance at frequencies above w0 [rad/s]."""
    mean = sum(x) / len(x)
    spectrum = fft([v - mean for v in x])
    n = len(x)
    power = [(2 * math.pi * k / (n * dt), abs(spectrum[k]) ** 2) for k in range(1, n // 2 + 1)]
    return 100 * sum(p for w, p in power if w > w0) / sum(p for _, p in power)


FIGURES.append(dict(page=RUVOTA, what="the barge's surge drift force: its variance above 0.3 rad/s [%]",
                    pattern=r"about ([0-9]+) % of the surge drift force's variance lies above 0\.3 rad/s",
                    tol=5.0,  # "about": to the nearest 10 %
                    value=lambda r: variance_above(r.get("sea-drift"), 0.5, 0.3)))


FIGURES += [
    dict(page=RUVOTA, what="the clutch's default at 0.5 s: round(50 / 0.5) steps",
         pattern=r"\(([0-9]+) steps at 0\.5 s\) \|", value=lambda r: round(50 / 0.5)),
    dict(page=RUVOTA, what="the barge's head sea: its peak 2 pi / Tp [rad/s]",
         pattern=r"\(Hs 4 m, Tp 9 s, peak ([0-9.]+) rad/s\)", value=lambda r: 2 * math.pi / 9.0),
    dict(page=DP, what="the gangway vessel's yaw loop again: Tn [s]",
         pattern=r"the gangway vessel's yaw loop \(Tn ([0-9.]+) s, overdamped\)",
         value=lambda r: 2 * math.pi * math.sqrt(dp_table("yaw", 0) / dp_table("yaw", 1))),
    dict(page=DP, what="the gangway vessel's yaw loop in round figures: Tn [s]",
         pattern=r"the observer: the yaw loop of ([0-9]+) s is only",
         value=lambda r: 2 * math.pi * math.sqrt(dp_table("yaw", 0) / dp_table("yaw", 1))),
]


# docs/ruvota.md's storm of bench/storm_bench: the barge on eight chains, two from each corner
# 7.5 deg either side of its direction at the chain's pretension, each in 20 elements of 42.5 m;
# the lines' sub-steps are the run's start (calm water and two steps serve: they hang on the
# lines alone).
def eight_chains(text):
    start, end = text.find("LINE DATA\n"), text.find("LINE CHAR DATA\n")
    if start < 0 or end < start:
        raise ValueError("the barge's file has no LINE DATA before its LINE CHAR DATA")
    cards, line = "", 0
    for x, y, deg in ((48, 13, 45), (-48, 13, 135), (-48, -13, 225), (48, -13, 315)):
        for spread in (-7.5, 7.5):
            line += 1
            cards += "LINE DATA\n%d 1 1 0 0\n%.1f %.1f -4.0\n%.1f 373.4 0.0\n0 0.0 0.0\n" % (
                line, x, y, deg + spread)
    return swap_all(text[:start] + cards + text[end:], "\n1 0 40 0 850.0 0.0\n",
                    "\n1 0 20 0 850.0 0.0\n")


def run_storm_lines(r):
    d = r.keplan("storm-lines", SYS_DEMO, ["READ_SYS", "WRITE_INI", "STA_EXIT"], eight_chains)
    text = read(BARGE, "ruvota-lines.runpar")
    for key, value in [("wave_method", "1"), ("wind_method", "1"), ("power_of_2_fft", "11")]:
        text = re.sub(r"(?m)^%s = .*$" % key, "%s = %s" % (key, value), text)
    with open(os.path.join(d, "storm.runpar"), "w") as f:
        f.write(text + "number_simulation_steps = 2\ndynamic_mooring_lines = all\n")
    with open(os.path.join(d, "VORK_DEF.DAT"), "w") as f:
        f.write("\nDEMO\nA1\n\nstorm.runpar\n")
    r.run(d, "ruvota")
    per_step = [int(v) for v in re.findall(r"DYNAMIC MOORING LINE: ELEMENT\s+\d+ OF BODY\s+1,\s+20 "
                                           r"ELEMENTS, SUB-STEP\s+\S+ S \(\s*(\d+) PER TIME STEP\)",
                                           read(d, "prd-DEMO-A1.lis"))]
    if len(per_step) != 8:
        raise ValueError("%d dynamic lines of 20 elements in the storm's print file, not 8" %
                         len(per_step))
    return per_step


RUNS["storm-lines"] = run_storm_lines
FIGURES.append(dict(page=RUVOTA, what="the storm bench's eight chains: their sub-steps a 0.5-s step",
                    pattern=r"21,600 steps of 0\.5 s at ([0-9]+) sub-steps each",
                    value=lambda r: max(r.get("storm-lines"))))


def fortran_e(value, digits):
    """A value as the print files write it: 0.3019E+03 for 301.9 at 4 digits."""
    exponent = math.floor(math.log10(abs(value))) + 1 if value else 0
    mantissa = value / 10.0 ** exponent
    if round(abs(mantissa), digits) >= 1.0:
        mantissa, exponent = mantissa / 10.0, exponent + 1
    return "%.*fE%+03d" % (digits, mantissa, exponent)


def write_run_values(runs):
    """Each figure that differs from its run, written into its page as the run gives it."""
    for fig in FIGURES:
        if fig.get("bound") or "words" in fig:
            continue
        try:
            want, tol = quoted(fig)
            got = fig["value"](runs)
        except (RunFailed, LookupError, ValueError, OSError):
            continue
        if abs(got - want) <= tol:
            continue
        path = os.path.join(PAGE_ROOT[0], fig["page"])
        text = open(path, encoding="utf-8").read()
        m = re.search(fig["pattern"].replace(" ", r"\s+"), text, re.S)
        if not m:
            continue
        old = m.group(fig.get("group", 1))
        if re.fullmatch(r"-?0\.[0-9]+E[+-][0-9][0-9]", old):
            new = fortran_e(got / fig.get("scale", 1.0), len(old.split(".")[1].split("E")[0]))
        elif " " in old or "e" in old.lower() or "," in old:
            continue
        else:
            decimals = len(old.split(".")[1]) if "." in old else 0
            new = "%.*f" % (decimals, got / fig.get("scale", 1.0))
        if old[0] in "+-":
            new = ("+" if not new.startswith("-") else "") + new
        elif new.startswith("-"):
            continue
        text = text[:m.start(fig.get("group", 1))] + new + text[m.end(fig.get("group", 1)):]
        open(path, "w", encoding="utf-8").write(text)
        _pages.pop(fig["page"], None)
        print("  %s: %s %s -> %s" % (fig["page"], fig["what"], old, new))


def main(argv):
    failed = False
    global FIGURES
    argv = list(argv)
    work = None
    while len(argv) > 2 and argv[1] in ("--root", "--figures", "--work"):
        if argv[1] == "--root":
            PAGE_ROOT[0] = os.path.abspath(argv[2])
        elif argv[1] == "--work":
            work = argv[2]
        else:
            FIGURES = [f for f in FIGURES if re.search(argv[2], f["what"])]
        del argv[1:3]
    if len(argv) == 2 and argv[1] == "--quoted":
        for fig in FIGURES:
            try:
                value, tol = quoted(fig)
                print("  %-28s %-62s %12g +- %g" % (fig["page"], fig["what"], value, tol))
            except LookupError as e:
                print("  %s  FAILED" % e)
                failed = True
        return 1 if failed else 0
    update = len(argv) == 3 and argv[1] == "--update"
    if update:
        del argv[1]
    if len(argv) != 2:
        print(__doc__)
        return 2
    runs = Runs(argv[1], work)
    if update:
        write_run_values(runs)
    for fig in FIGURES:
        try:
            want, tol = quoted(fig)
        except LookupError as e:
            print("  %s  FAILED" % e)
            failed = True
            continue
        try:
            got = fig["value"](runs)
            ok = got <= want + tol if fig.get("bound") else abs(got - want) <= tol
            shown = "%.6g" % got
        except (RunFailed, LookupError, ValueError, OSError) as e:
            ok, shown = False, "none (%s)" % e
        print("  %-28s %-62s %12s  quoted %g +- %g%s" % (fig["page"], fig["what"], shown, want, tol,
                                                         "" if ok else "  FAILED"))
        failed |= not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
