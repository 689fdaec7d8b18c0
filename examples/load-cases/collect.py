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
import json
import math
import multiprocessing
import operator
import os
import pathlib
import re
import sys

try:
    import numpy
except ImportError:  # the standard library's road, some 30 times slower
    numpy = None
if os.environ.get("VORK_COLLECT_PLAIN"):
    numpy = None

SERIES = re.compile(r"^\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(-?\d+)\s+(.*?)\s+\(([^()]*)\)\s*$")
STATISTICS = re.compile(r"^\s*(\d+)(\s+[-+]?\d\.\d+E[-+]\d+){4}\s+\S")
POINTS = re.compile(r"Statistics of series\. Point\s+(\d+) to\s+(\d+)")
EXPORT_KEY = re.compile(r"(?m)^\*\* (Series number at file|Body number|Response number|"
                        r"Channel number)\s*:\s*(\d+)")
EARLY = re.compile(r"RESULTS ARE STORED UP TO STEP\s+(\d+) OF\s+(\d+)")
STATS = ("mean", "std", "min", "max", "expected largest")


def read_print_file(path):
    """wuxter's print file: {series number: (body, response, channel, name, unit)},
    {series number: (min, max, mean, std)} and the last point of the statistics."""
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
            stats[int(f[0])] = tuple(float(x) for x in f[1:5])
        elif not in_stats:
            m = SERIES.match(line)
            if m:
                body, resp, chan = (int(m.group(k)) for k in (2, 3, 4))
                series[int(m.group(1))] = (body, resp, chan, " ".join(m.group(6).split()),
                                           m.group(7))
    return series, stats, points


def read_export(folder):
    """wuxter's direct-access export: {(body, response, channel): row index} and the up-crossing
    statistics of the rows by index: from the sums file (read_sums), else from the samples
    (series_moments)."""
    info = folder / "s_DEMO_001.txt"
    data = folder / "s_DEMO_001.tda"
    rows, key = {}, {}
    number = None
    for m in EXPORT_KEY.finditer(info.read_text(errors="replace")):
        if m.group(1) == "Series number at file":
            number = int(m.group(2))
            key = {}
        else:
            key[m.group(1)] = int(m.group(2))
            if len(key) == 3:
                rows[(key["Body number"], key["Response number"], key["Channel number"])] = number
    with open(data, "rb") as f:
        first = array.array("f", f.read(4))
        size = os.fstat(f.fileno()).st_size
    if sys.byteorder != "little":
        first.byteswap()
    n = int(first[0]) if len(first) and math.isfinite(first[0]) else 0
    if n <= 0 or size % (4 * n):
        raise ValueError(f"{data}: {size // 4} values are not whole rows of {n}")
    count = size // (4 * n)
    if any(r < 1 or r > count for r in rows.values()):
        raise ValueError(f"{data}: {count} rows, fewer than its information file names")
    sums = read_sums(folder / "s_DEMO_001.sta", data.name, set(rows.values()), n)
    if sums is not None:
        return {k: r - 1 for k, r in rows.items()}, {r - 1: v for r, v in sums.items()}
    return {k: r - 1 for k, r in rows.items()}, series_moments(data.read_bytes(), n)


def read_sums(path, data_name, records, n):
    """wuxter's sums file: {record: (mean, variance with divisor n - 1, up-crossings of the
    mean)} of every record in `records`, each of n samples; None where the file is missing, is
    not the sums of `data_name`, misses one of them or is cut (its last line unended)."""
    try:
        text = path.read_text()
    except (OSError, UnicodeDecodeError):
        return None
    lines = text.split("\n")
    if lines[0] != f"** Sums of the series of {data_name} written by VORK-WUXTER" or \
            len(lines) < 3 or lines[-1]:
        return None
    sums = {}
    try:
        for line in lines[2:-1]:
            record, samples, mean, variance, crossings = line.split()
            if int(samples) != n:
                return None
            sums[int(record)] = (float(mean), float(variance), int(crossings))
    except ValueError:
        return None
    return sums if records <= sums.keys() else None


def series_moments(raw, n):
    """Per row of n 4-byte little-endian reals: (mean, variance with divisor n - 1, up-crossings
    of the mean: a sample below it followed by one at or above it), in double precision and
    without a Python loop over the samples."""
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


def case_row(folder):
    row = {"case": folder.name}
    try:
        asked = int((folder / "steps-asked").read_text())
    except (OSError, ValueError):
        asked = None
    row["steps asked"] = asked if asked is not None else ""
    try:
        status = json.loads((folder / "case-status.json").read_text())
    except (OSError, ValueError):
        status = None
    computed = None
    try:
        m = EARLY.search((folder / "prd-DEMO-A1.lis").read_text(errors="replace"))
        if m:
            computed = int(m.group(1))
    except OSError:
        pass
    channels = {}
    if status and status["ok"]:
        try:
            series, stats, points = read_print_file(folder / "prx-DEMO-A1.lis")
            export, moments = read_export(folder)
            computed = points if computed is None else min(computed, points)
            for number, (body, resp, chan, name, unit) in series.items():
                if number not in stats:
                    continue
                low, high, mean, std = stats[number]
                label = f"b{body} r{resp} c{chan} {name}"
                index = export.get((body, resp, chan))
                largest = expected_largest(*moments[index]) if index is not None else ""
                channels[label] = (unit, (mean, std, low, high, largest))
        except (OSError, ValueError) as e:
            status = dict(status, ok=False, reason=f"results unreadable: {e}")
    row["steps computed"] = computed if computed is not None else 0
    if status is None:
        row["status"], row["reason"] = "failed", "no status file: the case was killed or not run"
    elif not status["ok"]:
        failed = [p for p, r in status["programs"].items() if r["status"] != 0]
        row["status"] = "failed"
        row["reason"] = status.get("reason") or (
            f"{failed[-1]}: {status['programs'][failed[-1]].get('first_error', '')}")
    elif asked is None or row["steps computed"] != asked:
        row["status"] = "failed"
        row["reason"] = f"ruvota stored {row['steps computed']} of {asked} steps"
    else:
        row["status"], row["reason"] = "complete", ""
    if status:
        for program, r in status["programs"].items():
            row[f"{program} cpu [s]"] = r["cpu_s"]
            row[f"{program} peak memory [MB]"] = r["peak_memory_mb"]
        row["disk [MB]"] = status.get("disk_mb", "")
    return row, channels


def write_table(target, columns, rows, failed):
    """results.csv and failed.txt, each under its name only when whole; where either cannot be
    written, neither old one is left to be taken for this set's."""
    names = [target / "results.csv", target / "failed.txt"]
    parts = [target / "results.csv.part", target / "failed.txt.part"]
    try:
        with open(parts[0], "w", newline="") as f:
            writer = csv.DictWriter(f, fieldnames=columns, restval="")
            writer.writeheader()
            writer.writerows(rows)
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
    folders = sorted(p for p in (target / "cases").iterdir() if p.is_dir())
    # With wuxter's sums files a case is read in a millisecond or two, about what a worker takes
    # to start: a worker for every 25 cases (a set of fewer than 50 is read here). From the
    # samples a case takes a tenth of a second, and the cores share them.
    sums = bool(folders) and (folders[0] / "s_DEMO_001.sta").is_file()
    workers = min(len(os.sched_getaffinity(0)), max(1, len(folders) // (25 if sums else 4)))
    if workers > 1:
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            collected = pool.map(case_row, folders, chunksize=max(1, len(folders) // (4 * workers)))
    else:
        collected = [case_row(f) for f in folders]
    rows, labels = [], {}
    for row, channels in collected:
        for label, (unit, values) in channels.items():
            labels.setdefault(label, unit)
            if row["status"] == "complete":
                for stat, v in zip(STATS, values):
                    row[f"{label} {stat} [{unit}]"] = f"{v:.6g}" if isinstance(v, float) else v
        rows.append(row)
    fixed = ["case", "status", "reason", "steps computed", "steps asked"]
    costs = [f"{p} {c}" for p in ("keplan", "ruvota", "wuxter")
             for c in ("cpu [s]", "peak memory [MB]")] + ["disk [MB]"]
    columns = fixed + [f"{label} {stat} [{unit}]" for label, unit in labels.items()
                       for stat in STATS] + costs
    failed = [r["case"] for r in rows if r["status"] != "complete"]
    refused = write_table(target, columns, rows, failed)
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
