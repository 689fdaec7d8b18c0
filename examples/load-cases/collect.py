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
process), computed from wuxter's direct-access export of the series (s_DEMO_001.tda).
"""
import array
import csv
import json
import math
import pathlib
import re
import sys

SERIES = re.compile(r"^\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(-?\d+)\s+(.*?)\s+\(([^()]*)\)\s*$")
STATISTICS = re.compile(r"^\s*(\d+)(\s+[-+]?\d\.\d+E[-+]\d+){4}\s+\S")
POINTS = re.compile(r"Statistics of series\. Point\s+(\d+) to\s+(\d+)")
EARLY = re.compile(r"RESULTS ARE STORED UP TO STEP\s+(\d+) OF\s+(\d+)")
STATS = ("mean", "std", "min", "max", "expected largest")


def read_print_file(path):
    """wuxter's print file: {series number: (body, response, channel, name, unit)},
    {series number: (min, max, mean, std)} and the last point of the statistics."""
    series, stats, points = {}, {}, None
    in_stats = False
    for line in path.read_text(errors="replace").splitlines():
        m = POINTS.search(line)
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
    """wuxter's direct-access export: {(body, response, channel): values}."""
    info = folder / "s_DEMO_001.txt"
    data = folder / "s_DEMO_001.tda"
    rows, key = {}, {}
    number = None
    for line in info.read_text(errors="replace").splitlines():
        m = re.match(r"\*\* (Series number at file|Body number|Response number|Channel number)"
                     r"\s*:\s*(\d+)", line)
        if not m:
            continue
        if m.group(1) == "Series number at file":
            number = int(m.group(2))
            key = {}
        else:
            key[m.group(1)] = int(m.group(2))
            if len(key) == 3:
                rows[(key["Body number"], key["Response number"], key["Channel number"])] = number
    values = array.array("f")
    with open(data, "rb") as f:
        values.frombytes(f.read())
    if sys.byteorder != "little":
        values.byteswap()
    n = int(values[0])
    if n <= 0 or len(values) % n:
        raise ValueError(f"{data}: {len(values)} values are not whole rows of {n}")
    return {k: values[(r - 1) * n:r * n] for k, r in rows.items()}


def expected_largest(values, mean, std):
    crossings = sum(1 for a, b in zip(values, values[1:]) if a < mean <= b)
    if crossings < 2 or std <= 0:
        return ""
    root = math.sqrt(2 * math.log(crossings))
    return f"{mean + std * (root + 0.5772 / root):.6g}"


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
            export = read_export(folder)
            computed = points if computed is None else min(computed, points)
            for number, (body, resp, chan, name, unit) in series.items():
                if number not in stats:
                    continue
                low, high, mean, std = stats[number]
                label = f"b{body} r{resp} c{chan} {name}"
                values = export.get((body, resp, chan))
                largest = expected_largest(values, mean, std) if values is not None else ""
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


def main(argv):
    if len(argv) != 2:
        print("usage: collect.py <set folder>", file=sys.stderr)
        return 2
    target = pathlib.Path(argv[1])
    folders = sorted(p for p in (target / "cases").iterdir() if p.is_dir())
    rows, labels = [], {}
    for folder in folders:
        row, channels = case_row(folder)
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
    part = target / "results.csv.part"
    with open(part, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=columns, restval="")
        writer.writeheader()
        writer.writerows(rows)
    part.replace(target / "results.csv")
    failed = [r["case"] for r in rows if r["status"] != "complete"]
    (target / "failed.txt").write_text("".join(c + "\n" for c in failed))
    print(f"collect: {len(rows) - len(failed)} of {len(rows)} cases complete; "
          f"table {target / 'results.csv'}")
    for r in rows:
        if r["status"] != "complete":
            print(f"collect: failed {r['case']}: {r['reason']}")
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
