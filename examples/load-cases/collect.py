#!/usr/bin/env python3
"""Collects the results of a load-case set into one table, and lists the failed cases.

    collect.py <set folder>

Writes <set folder>/results.csv, one row per case folder of <set folder>/cases, and
<set folder>/failed.txt, the names of the cases that are not complete (empty when none).

A case is "complete" only when its files say so: run_case.py wrote its status file with every
program's exit status 0, and the time series file holds every step asked (the steps wuxter
read, which it takes from the end of the run's pregenerated data file, against the 2**n steps
of the case's run parameters). Otherwise the case is "failed", with the first error line of the
program that failed, or the reason the files give (no status file: the case was killed or
never ran; fewer steps than asked: ruvota ended early).

Per stored series the table gives the mean, standard deviation, minimum and maximum of wuxter's
statistics (its print file prx-DEMO-A1.lis, with the unit it names), and the expected largest
value of the series, mean + sigma (sqrt(2 ln N) + 0.5772 / sqrt(2 ln N)) with N the series'
up-crossings of its mean (the largest of N Rayleigh-distributed maxima of a narrow-band Gaussian
process); its mean, sigma (divisor n - 1, as wuxter's) and crossings are in full precision, not
the printed digits: wuxter's sums of the series (s_DEMO_001.sta, beside its direct-access
export), or where that file is missing or does not give every series of the export whole (an
older set, a damaged file), computed here from the samples of the export (s_DEMO_001.tda). The
cases are read in parallel on the cores this process may use where they take long (from the
samples, or 50 cases and more).

A table that cannot be written (a full disk) leaves no older table behind: the old results.csv
and failed.txt are removed, and the status is 2.
"""
import array
import csv
import fcntl
import functools
import json
import math
import multiprocessing
import operator
import os
import pathlib
import re
import sys
import time
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from loadset import DEFAULTS, MARKER, Model, Refused, locked_marker  # noqa: E402

_numpy = False  # not yet looked for


def numpy_module():
    """numpy where it is installed and VORK_COLLECT_PLAIN is not set, else None (the standard
    library's road, some 30 times slower): imported when a case is first read from its
    samples, since the import takes a tenth of a second and a set with sums files needs none."""
    global _numpy
    if _numpy is False:
        _numpy = None
        if not os.environ.get("VORK_COLLECT_PLAIN"):
            try:
                import numpy
                _numpy = numpy
            except ImportError:
                pass
    return _numpy


SERIES = re.compile(r"^\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(-?\d+)\s+(.*?)\s+\(([^()]*)\)\s*$")
STATISTICS = re.compile(r"^\s*(\d+)(\s+[-+]?\d\.\d+E[-+]\d+){4}\s+\S")
POINTS = re.compile(r"Statistics of series\. Point\s+(\d+) to\s+(\d+)")
EXPORT_KEY = re.compile(r"(?m)^\*\* (Series number at file|Body number|Response number|"
                        r"Channel number)\s*:\s*(\d+)")
SERIES_COUNT = re.compile(r"(?m)^\*\* Number of series :\s*(\d+)\s*$")
EXPORT_TAG = re.compile(r"(?m)^\*\* Export identifier :\s*([0-9a-f]{12})\s*$")
SUMS_TIE = re.compile(r"\*\* Export identifier : ([0-9a-f]{12})  Records :\s*(\d+)"
                      r"  Samples :\s*(\d+)  Bytes :\s*(\d+)(?:  CRC : ([0-9a-f]{8}))?")
EARLY = re.compile(r"RESULTS ARE STORED UP TO STEP\s+(\d+) OF\s+(\d+)")
STATS = ("mean", "std", "min", "max", "expected largest")


def read_print_file(path):
    """wuxter's print file: {series number: (body, response, channel, name, unit)},
    {series number: (min, max, mean, std) as printed} and the last point of the statistics."""
    series, stats, points = {}, {}, None
    in_stats = False
    for line in path.read_text(errors="replace").splitlines():
        # only the lines that begin with a number are rows (the cheap test first)
        if not line.lstrip()[:1].isdigit():
            m = POINTS.search(line) if "Statistics of series" in line else None
            if m:
                points, in_stats = int(m.group(2)), True
            continue
        if in_stats and STATISTICS.match(line):
            f = line.split()
            stats[int(f[0])] = tuple(f[1:5])
        elif not in_stats:
            m = SERIES.match(line)
            if m:
                body, resp, chan = (int(m.group(k)) for k in (2, 3, 4))
                series[int(m.group(1))] = (body, resp, chan, " ".join(m.group(6).split()),
                                           m.group(7))
    return series, stats, points


class Sums:
    """The sums file's word on a case: `values` {record: (mean, variance, up-crossings)}, or
    None with `why` it is not used."""

    def __init__(self, values=None, why=""):
        self.values, self.why = values, why


def export_tag(words):
    """The export identifier of the direct-access file's record 1 (words 5 and 6, each a whole
    number below 2**24 in a 4-byte real), as the information and sums files print it; "" where
    both are zero (an export of an older wuxter)."""
    if len(words) < 6 or not all(math.isfinite(w) and w == int(w) and 0 <= w < 2 ** 24
                                 for w in words[4:6]):
        return None
    hi, lo = int(words[4]), int(words[5])
    return f"{hi:06x}{lo:06x}" if hi or lo else ""


def read_export(folder, model):
    """wuxter's direct-access export: {(body, response, channel): row index}, the sums file's
    word (read_sums) and the export's sample count; the three files checked to be of one
    export: the information file's series count is the data's row count and the count its
    record 1 names, and the export identifier of the information file is that of the data (an
    export of an older wuxter names none in either)."""
    info = folder / model.export(".txt")
    data = folder / model.export(".tda")
    rows, key = {}, {}
    number = None
    text = info.read_text(errors="replace")
    for m in EXPORT_KEY.finditer(text):
        if m.group(1) == "Series number at file":
            number = int(m.group(2))
            key = {}
        else:
            key[m.group(1)] = int(m.group(2))
            if len(key) == 3:
                rows[(key["Body number"], key["Response number"], key["Channel number"])] = number
    with open(data, "rb") as f:
        head = array.array("f", f.read(24))
        size = os.fstat(f.fileno()).st_size
    if sys.byteorder != "little":
        head.byteswap()
    n = int(head[0]) if len(head) and math.isfinite(head[0]) else 0
    if n <= 0 or size % (4 * n):
        raise ValueError(f"{data}: {size // 4} values are not whole rows of {n}")
    count = size // (4 * n)
    named = SERIES_COUNT.search(text)
    if named and (int(named.group(1)) != count or (len(head) > 1 and head[1] != count)):
        raise ValueError(f"{info.name} names {named.group(1)} series, {data.name} holds {count} "
                         "rows: the files are of different exports")
    if any(r < 1 or r > count for r in rows.values()):
        raise ValueError(f"{data}: {count} rows, fewer than its information file names")
    tag, own = EXPORT_TAG.search(text), export_tag(head)
    if (tag.group(1) if tag else "") != own:
        raise ValueError(f"{info.name} is of export {tag.group(1) if tag else '(none named)'}, "
                         f"{data.name} of export {own or '(none named)'}: the files are of "
                         "different exports")
    sums = read_sums(folder / model.export(".sta"), data.name, set(rows.values()), n, count,
                     size, own)
    return {k: r - 1 for k, r in rows.items()}, sums, n


def read_sums(path, data_name, records, n, count, size, tag):
    """wuxter's sums file: {record: (mean, variance with divisor n - 1, up-crossings of the
    mean)} of every record in `records`, each of n samples, as a Sums; the sums are used only
    where the file is tied to the export beside it: its last line names the export identifier,
    the record count, the samples and the bytes of `data_name`, and the CRC-32 of its record
    lines. Not used, with the reason: a missing or cut file (its last line unended), one of
    another export, one whose records are not those of its CRC, a record of another sample
    count, given twice or missing, a value that is not finite."""
    try:
        text = path.read_text()
    except FileNotFoundError:
        return Sums(why=f"no sums file {path.name}")
    except (OSError, UnicodeDecodeError) as e:
        return Sums(why=f"{path.name} unreadable ({e})")
    lines = text.split("\n")
    if lines[0] != f"** Sums of the series of {data_name} written by VORK-WUXTER" or \
            len(lines) < 4 or lines[-1]:
        return Sums(why=f"{path.name} is not the whole sums file of {data_name}")
    tie = SUMS_TIE.fullmatch(lines[-2])
    if not tie:
        return Sums(why=f"{path.name} names no export (a file of an older wuxter)")
    if (tie.group(1), int(tie.group(2)), int(tie.group(3)), int(tie.group(4))) != \
            (tag, count, n, size):
        return Sums(why=f"{path.name} is of another export ({tie.group(1)}: {tie.group(2)} "
                        f"records of {tie.group(3)} samples, {tie.group(4)} bytes; {data_name}: "
                        f"{tag or '(none named)'}, {count} records of {n} samples, {size} bytes)")
    sums = {}
    try:
        for line in lines[2:-2]:
            record, samples, mean, variance, crossings = line.split()
            if int(samples) != n:
                return Sums(why=f"{path.name}: record {record} has {samples} samples, not {n}")
            values = (float(mean), float(variance), int(crossings))
            if not (math.isfinite(values[0]) and math.isfinite(values[1])):
                return Sums(why=f"{path.name}: record {record} has a value that is not finite")
            if int(record) in sums:
                return Sums(why=f"{path.name}: record {record} is given twice")
            sums[int(record)] = values
    except ValueError:
        return Sums(why=f"{path.name}: a line is not record, samples, mean, variance, "
                        "up-crossings")
    missing = sorted(records - sums.keys())
    if missing:
        return Sums(why=f"{path.name} misses record {missing[0]}")
    if tie.group(5) is None:
        return Sums(why=f"{path.name} gives no CRC of its records (a file of an older wuxter)")
    if f"{zlib.crc32(''.join(l + chr(10) for l in lines[2:-2]).encode('latin-1')):08x}" != \
            tie.group(5):
        return Sums(why=f"{path.name}: its records are not those its CRC {tie.group(5)} was "
                        "made of (a record changed after the export)")
    return Sums(sums)


def printed_agrees(value, printed):
    """Whether `value` is the statistic wuxter printed as `printed` (E11.4: four decimals of
    the mantissa) within its digits: one unit of its last digit, for the rounding of the text
    and of the 4-byte real it was printed from."""
    mantissa, _, exponent = printed.upper().partition("E")
    unit = 10.0 ** (int(exponent or 0) - (len(mantissa.split(".")[-1]) if "." in mantissa else 0))
    return abs(value - float(printed)) <= unit


def series_moments(raw, n):
    """Per row of n 4-byte little-endian reals: (mean, variance with divisor n - 1, up-crossings
    of the mean: a sample below it followed by one at or above it), in double precision and
    without a Python loop over the samples."""
    numpy = numpy_module()
    if numpy is not None:
        d = numpy.frombuffer(raw, dtype="<f4").reshape(-1, n).astype(numpy.float64)
        mean = d.mean(axis=1)
        d -= mean[:, None]  # the sign of x - mean is exact: below, at or above the mean
        variance = numpy.einsum("ij,ij->i", d, d) / (n - 1) if n > 1 else numpy.zeros(len(d))
        crossings = numpy.count_nonzero((d[:, :-1] < 0) & (d[:, 1:] >= 0), axis=1)
        return list(zip(mean.tolist(), variance.tolist(), crossings.tolist()))
    values = array.array("f", raw)
    if sys.byteorder != "little":
        values.byteswap()
    moments = []
    for r in range(len(values) // n):
        row = values[r * n:(r + 1) * n].tolist()  # the row's Python floats, made once
        mean = sum(row) / n
        level = [mean] * n
        # the distance of the row from its mean, sqrt(sum (x - mean)^2), in one call
        variance = math.dist(row, level) ** 2 / (n - 1) if n > 1 else 0.0
        moments.append((mean, variance, bytes(map(operator.le, level, row)).count(b"\0\1")))
    return moments


def expected_largest(mean, variance, crossings):
    """mean + sigma (sqrt(2 ln N) + 0.5772 / sqrt(2 ln N)) as text, N the up-crossings of the
    mean; "" where the series has fewer than two or no spread."""
    if crossings < 2 or not variance > 0:
        return ""
    root = math.sqrt(2 * math.log(crossings))
    return f"{mean + math.sqrt(variance) * (root + 0.5772 / root):.6g}"


def case_row(folder, system=None):
    """The case's row and its {label: (unit, statistics)}; `system` the set's system
    identifier, where the set names one."""
    row = {"case": folder.name}
    try:
        asked = int((folder / "steps-asked").read_text())
    except (OSError, ValueError):
        asked = None
    row["steps asked"] = asked if asked is not None else ""
    try:
        model = Model(folder)
        if system is not None and model.system != system:
            raise Refused(f"its {model.path.name} names the system {model.system}, not the "
                          f"set's {system}")
    except Refused as e:
        row.update({"steps computed": 0, "status": "failed", "reason": f"{e}"})
        return row, {}
    try:
        status = json.loads((folder / "case-status.json").read_text())
    except (OSError, ValueError):
        status = None
    stranger = None
    if status is not None and (not isinstance(status, dict) or status.get("case") != folder.name):
        # a status file of another case (copied with a template or by hand) says nothing of
        # this one
        stranger = status.get("case") if isinstance(status, dict) else None
        status = None
    computed = None
    try:
        m = EARLY.search((folder / model.print_file("ruvota")).read_text(errors="replace"))
        if m:
            computed = int(m.group(1))
    except OSError:
        pass
    channels = {}
    note = ""
    if status and status["ok"]:
        try:
            series, stats, points = read_print_file(folder / model.print_file("wuxter"))
            export, sums, n = read_export(folder, model)
            computed = points if computed is None else min(computed, points)
            if sums.values is not None:
                sums = agreeing(sums, series, stats, export)
            if sums.values is not None:
                moments = {r - 1: v for r, v in sums.values.items()}
            else:
                moments = series_moments((folder / model.export(".tda")).read_bytes(), n)
                note = f"statistics from the samples: {sums.why}"
                # the samples must be those wuxter printed the statistics of: an export of
                # another run (another case's) gives no cell
                own = agreeing(Sums({r + 1: v for r, v in enumerate(moments)}), series, stats,
                               export, whose="the samples'")
                if own.values is None:
                    raise ValueError(f"{model.export('.tda')} is not the export of the "
                                     f"statistics {model.print_file('wuxter')} prints ({own.why})")
            for number, (body, resp, chan, name, unit) in series.items():
                if number not in stats:
                    continue
                low, high, mean, std = (float(x) for x in stats[number])
                label = f"b{body} r{resp} c{chan} {name}"
                index = export.get((body, resp, chan))
                largest = expected_largest(*moments[index]) if index is not None else ""
                channels[label] = (unit, (mean, std, low, high, largest))
        except (OSError, ValueError) as e:
            status = dict(status, ok=False, reason=f"results unreadable: {e}")
    row["steps computed"] = computed if computed is not None else 0
    if status is None:
        row["status"], row["reason"] = "failed", "no status file: the case was killed or not run"
        if stranger is not None or (folder / "case-status.json").exists():
            row["reason"] = ("no status file of its own (case-status.json is of "
                             + (f"the case {stranger}" if stranger else "no case")
                             + "): the case was killed or not run")
    elif not status["ok"]:
        failed = [p for p, r in status["programs"].items() if r["status"] != 0]
        row["status"] = "failed"
        row["reason"] = status.get("reason") or (
            f"{failed[-1]}: {status['programs'][failed[-1]].get('first_error', '')}")
    elif asked is None or row["steps computed"] != asked:
        row["status"] = "failed"
        row["reason"] = f"ruvota stored {row['steps computed']} of {asked} steps"
    else:
        row["status"], row["reason"] = "complete", note
    if status:
        for program, r in status["programs"].items():
            row[f"{program} cpu [s]"] = r["cpu_s"]
            row[f"{program} peak memory [MB]"] = r["peak_memory_mb"]
        row["disk [MB]"] = status.get("disk_mb", "")
    return row, channels


def table_row(folder, system=None):
    """The case's row of the table, its statistics cells written, and the {label: unit} of
    its series (case_row's)."""
    row, channels = case_row(folder, system)
    for label, (unit, values) in channels.items():
        if row["status"] == "complete":
            for stat, v in zip(STATS, values):
                row[f"{label} {stat} [{unit}]"] = f"{v:.6g}" if isinstance(v, float) else v
    return row, {label: unit for label, (unit, _) in channels.items()}


def agreeing(sums, series, stats, export, whose="the sums file's"):
    """The sums where the mean and the standard deviation of every exported series agree with
    the ones wuxter printed within their digits; else no sums, with the first that does not."""
    for number, (body, resp, chan, _, _) in series.items():
        record = export.get((body, resp, chan))
        if number not in stats or record is None or record + 1 not in sums.values:
            continue
        mean, variance, _ = sums.values[record + 1]
        for what, value, printed in (("mean", mean, stats[number][2]),
                                     ("standard deviation", math.sqrt(max(variance, 0.0)),
                                      stats[number][3])):
            if not printed_agrees(value, printed):
                return Sums(why=f"{whose} {what} of record {record + 1}, {value:.6g}, "
                                f"is not the printed {printed}")
    return sums


def hold_set(target):
    """The set's lock, held to the end of the table (the open marker file; None for a folder
    that is not a set made by run or slurm-submit). A run or submission that holds it hands
    its locked marker to this process as the descriptor VORK_SET_LOCK names: the same lock."""
    marker = target / MARKER
    handed = os.environ.get("VORK_SET_LOCK", "")
    if handed.isdigit():
        try:
            lock = os.fdopen(int(handed), "r")
            if os.path.samestat(os.fstat(lock.fileno()), os.stat(marker)):
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return lock
        except OSError:
            pass
    if not marker.is_file():
        if not (target / "cases").is_dir():
            raise Refused(f"{target} is not a load-case set (it has no folder cases)")
        return None
    # A submission holds the set for the moment between its last sbatch and its end, in which a
    # task may already collect: a few seconds' wait before the set counts as held by another.
    for _ in range(50):
        try:
            return locked_marker(target)
        except Refused:
            time.sleep(0.1)
    return locked_marker(target)


def write_table(target, columns, rows, failed):
    """results.csv and failed.txt, each under its name only when whole; where either cannot be
    written, neither old one is left to be taken for this set's."""
    names = [target / "results.csv", target / "failed.txt"]
    parts = [target / "results.csv.part", target / "failed.txt.part"]
    try:
        with open(parts[0], "w", newline="") as f:
            writer = csv.writer(f)
            writer.writerow(columns)
            writer.writerows([row.get(c, "") for c in columns] for row in rows)
        with open(parts[1], "w") as f:
            f.write("".join(c + "\n" for c in failed))
        for part, name in zip(parts, names):
            part.replace(name)
    except OSError as e:
        for p in parts + names:
            try:
                p.unlink(missing_ok=True)
            except OSError:
                pass
        return f"{names[0]} cannot be written: {e.strerror or e}; the old table is removed"
    return None


def main(argv):
    if len(argv) != 2:
        print("usage: collect.py <set folder>", file=sys.stderr)
        return 2
    target = pathlib.Path(argv[1])
    try:
        lock = hold_set(target)
        folders = sorted(p for p in (target / "cases").iterdir() if p.is_dir())
        # the set's system: that of the template the set was made from (older sets name none)
        system = Model(target).system if (target / DEFAULTS).is_file() else None
    except (Refused, OSError) as e:
        print(f"collect: {e}; no table was written", file=sys.stderr)
        return 2
    return table(target, folders, system, lock)


def table(target, folders, system, lock=None, known=None):
    """Writes the table of the case folders `folders` of the set `target` (`system` its system
    identifier, None where the set names none) and says what it holds; `lock` the set's, closed
    once the table is written. `known`: {case name: its table_row} of cases read already (by
    `run`'s workers, each as soon as its case had ended, the folder then final); the others
    are read here. Its exit status: 0 when every case is complete, 1 when one is not, 2 when
    the table cannot be written."""
    known = known or {}
    todo = [f for f in folders if f.name not in known]
    # With wuxter's sums files a case is read in a millisecond or two, about what a worker takes
    # to start: a worker for every 25 cases (a set of fewer than 50 is read here). From the
    # samples a case takes a tenth of a second, and the cores share them.
    try:
        sums = bool(todo) and (todo[0] / Model(todo[0]).export(".sta")).is_file()
    except Refused:
        sums = False
    if todo and not sums:
        numpy_module()  # once, before the workers are forked
    workers = min(len(os.sched_getaffinity(0)), max(1, len(todo) // (25 if sums else 4)))
    read = functools.partial(table_row, system=system)
    if workers > 1:
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            read_here = pool.map(read, todo, chunksize=max(1, len(todo) // (4 * workers)))
    else:
        read_here = [read(f) for f in todo]
    read_here = dict(zip((f.name for f in todo), read_here))
    collected = [known[f.name] if f.name in known else read_here[f.name] for f in folders]
    rows, labels = [], {}
    for row, units in collected:
        for label, unit in units.items():
            labels.setdefault(label, unit)
        rows.append(row)
    fixed = ["case", "status", "reason", "steps computed", "steps asked"]
    costs = [f"{p} {c}" for p in ("keplan", "ruvota", "wuxter")
             for c in ("cpu [s]", "peak memory [MB]")] + ["disk [MB]"]
    columns = fixed + [f"{label} {stat} [{unit}]" for label, unit in labels.items()
                       for stat in STATS] + costs
    failed = [r["case"] for r in rows if r["status"] != "complete"]
    refused = write_table(target, columns, rows, failed)
    if lock:
        lock.close()
    if refused:
        print(f"collect: {refused}", file=sys.stderr)
        return 2
    print(f"collect: {len(rows) - len(failed)} of {len(rows)} cases complete; "
          f"table {target / 'results.csv'}")
    for r in rows:
        if r["status"] != "complete":
            print(f"collect: failed {r['case']}: {r['reason']}")
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
