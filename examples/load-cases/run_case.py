#!/usr/bin/env python3
"""Runs one load case in its folder: keplan, ruvota and wuxter, each on the case's own batch
inputs, and writes case-status.json: per program its exit status, CPU seconds and peak memory,
and the first error line of a program that failed. Exits 0 only when all three succeeded.

    run_case.py <case folder> [<build folder>]

The build folder holds programs/<program>/<program> (default: build-release beside examples/,
as scripts/demo builds it; or $VORK_BUILD). A program that fails ends the case; the folder keeps
every file for inspection. The print files are those of the system and initial-condition
identifiers of the case's VORK_DEF.DAT. The status file is written last, under its final name only when
whole, so that a case killed on the way has none and counts as failed. SIGTERM, SIGHUP or SIGINT
ends the program running with that signal and the chain with it: the case has no status file.
"""
import json
import os
import pathlib
import signal
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import loadset  # noqa: E402


def first_error(folder, program):
    """The first line of the program's print file (else its terminal output) that says ERROR,
    with the system's reason behind it where the program gives one ("No space left on
    device" after a failed write)."""
    try:
        names = [loadset.Model(folder).print_file(program)]
    except loadset.Refused:
        names = []
    for name in names + [f"{program}.out"]:
        try:
            lines = (folder / name).read_text(errors="replace").splitlines()
        except OSError:
            continue
        for i, line in enumerate(lines):
            if "ERROR" in line or "NOT been found" in line or "ENDED EARLY" in line:
                error = " ".join(line.split())
                reason = next((l.split("SYSTEM REASON:", 1)[1].strip() for l in lines[i:]
                               if "SYSTEM REASON:" in l), "")
                return f"{error}: {reason}" if reason and reason not in error else error
    return ""


_running = None  # the process id of the program the chain runs now
_stop = None  # the signal that stops the chain, once one has come


def stop(signum):
    """Stops the chain (from a signal handler): the program it runs now ends by `signum`, and
    no further program starts. The program is ended, not left running without its chain."""
    global _stop
    _stop = signum
    if _running is not None:
        try:
            os.kill(_running, signum)
        except OSError:
            pass


def stopped():
    """The signal that stopped the chain, or None."""
    return _stop


def run(folder, build, program, answers):
    global _running
    exe = build / "programs" / program / program
    started = time.monotonic()
    with open(folder / answers if answers else os.devnull) as stdin, \
            open(folder / f"{program}.out", "w") as out:
        child = subprocess.Popen([str(exe)], cwd=folder, stdin=stdin, stdout=out,
                                 stderr=subprocess.STDOUT)
        _running = child.pid
        if _stop is not None:  # the stop came while the program started
            stop(_stop)
        try:
            _, status, usage = os.wait4(child.pid, 0)
        finally:
            _running = None
    record = {
        "status": os.waitstatus_to_exitcode(status),
        "cpu_s": round(usage.ru_utime + usage.ru_stime, 3),
        "peak_memory_mb": round(usage.ru_maxrss / 1024, 1),
        "wall_s": round(time.monotonic() - started, 3),
    }
    if record["status"] != 0:
        record["first_error"] = first_error(folder, program) or (
            f"killed by signal {-record['status']}" if record["status"] < 0
            else f"exit status {record['status']}")
    return record


def alone(argv):
    """main() as a process of its own: a stop signal ends the program it runs too."""
    for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(s, lambda signum, frame: stop(signum))
    code = main(argv)
    if _stop is not None:
        print(f"run_case: stopped by {signal.Signals(_stop).name}; {argv[1]} did not end",
              file=sys.stderr)
        return 128 + _stop
    return code


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: run_case.py <case folder> [<build folder>]", file=sys.stderr)
        return 2
    folder = pathlib.Path(argv[1]).resolve()
    build = pathlib.Path(argv[2] if len(argv) == 3 else
                         os.environ.get("VORK_BUILD", HERE.parent.parent / "build-release"))
    build = build.resolve()
    status_file = folder / "case-status.json"
    status_file.unlink(missing_ok=True)
    programs = {}
    ok = True
    try:
        loadset.Model(folder)
    except loadset.Refused as e:
        # no program runs without the identifiers: the case has no status file and is failed
        print(f"run_case: {e}", file=sys.stderr)
        return 1
    for program, answers in (("keplan", None), ("ruvota", None), ("wuxter", "wuxter.answers")):
        if _stop is not None:
            break
        programs[program] = run(folder, build, program, answers)
        if programs[program]["status"] != 0:
            ok = False
            break
    if _stop is not None:
        # a chain stopped on the way has no status file, as a case killed: it is failed
        return 1
    record = {"case": folder.name, "ok": ok, "programs": programs,
              "disk_mb": round(sum(f.stat().st_size for f in folder.iterdir()
                                   if f.is_file()) / 2**20, 2)}
    part = folder / "case-status.json.part"
    try:
        part.write_text(json.dumps(record, indent=1) + "\n")
        part.replace(status_file)
    except OSError as e:
        part.unlink(missing_ok=True)
        print(f"run_case: {status_file} cannot be written: {e.strerror or e}", file=sys.stderr)
        return 1
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(alone(sys.argv))
