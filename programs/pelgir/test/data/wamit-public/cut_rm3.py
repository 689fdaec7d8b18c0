#!/usr/bin/env python3
"""Writes the cut-down copy of the two-body WAMIT run kept here: the heading and the two limit
blocks ("Wave period = infinite" and "= zero") whole, then every 13th finite period block, with
the lines of the .1 and .3 files of the periods kept, and the lines of the run log at the head
("Period  Time ...") of the periods kept. The blocks are copied unchanged, so the copy has the
structure of the original; the period count it announces is the blocks it holds.

    cut_rm3.py SOURCE_FOLDER   (the folder holding rm3.out, rm3.1 and rm3.3)
"""
import sys
from pathlib import Path

KEEP_EVERY = 13

src = Path(sys.argv[1])
lines = (src / "rm3.out").read_text().splitlines(keepends=True)
starts = [k for k, l in enumerate(lines) if "Wave period" in l]
# A block starts at the rule of asterisks two lines above its "Wave period" line.
starts = [k - 2 for k in starts]
out = lines[: starts[0]]
periods = set()
finite = 0
for n, first in enumerate(starts):
    last = starts[n + 1] if n + 1 < len(starts) else len(lines)
    block = lines[first:last]
    period_line = block[2]
    if "(sec)" in period_line:
        keep = finite % KEEP_EVERY == 0
        finite += 1
        if not keep:
            continue
        periods.add(float(period_line.split("=")[1].split()[0]))
    out += block
# The run log lists the periods solved: only those kept stay, as the log of a run of these.
head = next(k for k, l in enumerate(out) if l.split()[:2] == ["Period", "Time"])
k = head + 1
while k < len(out) and out[k].strip():
    t = float(out[k].split()[0])
    if t > 0.0 and not any(abs(t - p) <= 1e-4 * p for p in periods):
        del out[k]
    else:
        k += 1
Path("rm3.out").write_text("".join(out))
for ext in ("1", "3"):
    rows = (src / f"rm3.{ext}").read_text().splitlines(keepends=True)
    kept = [r for r in rows[1:] if float(r.split()[0]) in periods or float(r.split()[0]) <= 0.0]
    Path(f"rm3.{ext}").write_text(rows[0] + "".join(kept))
