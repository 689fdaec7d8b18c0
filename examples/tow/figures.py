#!/usr/bin/env python3
"""The figures of examples/tow/README.md against a run's: every row of the README's figure
table, `key` | what | quoted | tolerance, is held against the figure of that key in the run's
summary (summary.py's output). A number passes within its tolerance, a word (UNSTAB) when it is
the same word. A figure beyond its tolerance, missing from the run, or a key of the run that
the table lacks fails.

Usage: figures.py <README.md> <summary.txt>            check; exit 1 when a figure fails
       figures.py <README.md> <summary.txt> --update   write the run's figures into the table,
                                                        each to a decimal more than its tolerance
"""
import re
import sys

ROW = re.compile(r"^\| `(\w+)` \| (.*?) \| *(\S+) *\| *(\S+) *\|$")


def numeric(text):
    return re.match(r"^-?[0-9.]", text) is not None


def formatted(got, tolerance):
    """The run's figure as the README quotes it: a word as it is; a number to one decimal more
    than its tolerance has (an exact count, tolerance 0, as an integer), in exponent form where
    the tolerance is, without the sign of a zero."""
    if not numeric(got):
        return got
    if "E" in tolerance.upper():
        return "%.1E" % float(got)
    if float(tolerance) == 0.0:
        return "%d" % round(float(got))
    text = "%.*f" % ((len(tolerance.split(".")[1]) if "." in tolerance else 0) + 1, float(got))
    return text[1:] if text.startswith("-") and float(text) == 0.0 else text


def main():
    readme, summary = sys.argv[1], sys.argv[2]
    update = len(sys.argv) > 3 and sys.argv[3] == "--update"
    run = {}
    with open(summary) as f:
        for line in f:
            if line.split():
                key, value = line.split()
                run[key] = value
    with open(readme) as f:
        lines = f.read().split("\n")
    failed, seen = False, set()
    for i, line in enumerate(lines):
        m = ROW.match(line)
        if not m:
            continue
        key, what, quoted, tolerance = m.groups()
        seen.add(key)
        got = run.get(key)
        if update and got is not None:
            # A period that keplan now finds where it found none (or the other way) takes the
            # tolerance of a period, 1 s (or none).
            if numeric(got) != numeric(tolerance):
                tolerance = "1.0" if numeric(got) else "-"
            lines[i] = "| `%s` | %s | %s | %s |" % (key, what, formatted(got, tolerance), tolerance)
            continue
        if got is None:
            ok = False
        elif numeric(quoted) and numeric(got) and numeric(tolerance):
            ok = abs(float(got) - float(quoted)) <= float(tolerance)
        else:
            ok = got == quoted
        print("  %-46s %12s  quoted %10s +- %s%s" % (what[:46], got or "none", quoted, tolerance,
                                                     "" if ok else "  FAILED"))
        failed = failed or not ok
    for key in sorted(set(run) - seen):
        print("  the run's figure %s is not in the README's table  FAILED" % key)
        failed = True
    if update:
        with open(readme, "w") as f:
            f.write("\n".join(lines))
        print("figures.py: the figures of %s written from %s" % (readme, summary))
        return 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
