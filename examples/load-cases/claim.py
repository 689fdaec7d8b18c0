#!/usr/bin/env python3
"""The shared queue of a Slurm submission's cases: every task of the submission, whenever it is
free, claims the next case nobody has claimed and runs it, so that the cases are handed out one
by one as the workers of `run` take them on one machine, and a task that starts late or runs slow
cases takes fewer of them.

    claim.py <tasks folder> <task name> <command> ... {} ...
    claim.py <tasks folder> <task name> --cases <set> <build>

runs the command once for every case the task claims, `{}` standing for the case's name, until
no case is left; status 0 when every command it ran ended with status 0, else 1. With `--cases`
it runs each case it claims as `run_case.py <set>/cases/<case> <build>` does, in this process,
which saves a start of Python a case (a tenth to a quarter of a second on a loaded machine, where
a case of the barge takes half a second to a second).

<tasks folder>/queue.txt lists the cases, one a line, in the order they are handed out. A case is
claimed by making the folder <tasks folder>/claims/<case>: mkdir either makes a folder or fails
because it is there, in one step on the server of a shared file system too (NFS makes it in one
call, and its server answers a call it has seen again from its cache of answers), with no lock
server; a lock (flock, fcntl) over NFS depends on the lock daemon and on the mount (with `nolock`
it is a local lock only), and a lock that holds on one node only would let two tasks run the same
case into the same folder. Should a claim's answer still be lost on the way, its case is run by
nobody and counts as failed (no status file), never twice. The claim folder then takes the file
`task` with the name of the task that claimed it, and, once the command has ended, `ended` with
its status: the set's status files and table stay case by case, and a case whose task was killed
has no `ended`.

The claims are made in the queue's order, so that the claimed cases are always the first ones of
the queue: a task looks for the first unclaimed case by halving from where it last claimed (a
look at a claim folder that is not there may be out of date on a shared file system, never one
that is), and then claims from there one by one, so that a task looks at a few folders a case
rather than at every claimed one.
"""
import os
import pathlib
import signal
import subprocess
import sys

STOP_SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)


class Stopped(Exception):
    """A stop signal came: the program of the case ended with it, and no further case is
    claimed. `args[0]` the signal."""


def queue(tasks):
    return pathlib.Path(tasks, "queue.txt").read_text().split()


def _claimed(claims, case):
    return os.path.isdir(os.path.join(claims, case))


def first_unclaimed(claims, cases, start):
    """An index at or before the first unclaimed case of the queue, at or after `start` (all the
    cases before `start` are claimed): the first index seen unclaimed by doubling the step, then
    halving back towards the last one seen claimed."""
    low, step = start, 1  # every case before `low` is claimed
    while low < len(cases) and _claimed(claims, cases[low]):
        high = min(low + step, len(cases))
        if high < len(cases) and _claimed(claims, cases[high]):
            low, step = high + 1, step * 2
            continue
        # cases[low] is claimed and cases[high] is seen unclaimed (or the end): halve between
        lo, hi = low, high
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if _claimed(claims, cases[mid]):
                lo = mid
            else:
                hi = mid
        return hi
    return low


def claim(tasks, cases, start, task):
    """Claims the first unclaimed case at or after `start` for `task`: its index, None when every
    case is claimed."""
    claims = os.path.join(tasks, "claims")
    i = first_unclaimed(claims, cases, start)
    while i < len(cases):
        folder = os.path.join(claims, cases[i])
        try:
            os.mkdir(folder)
        except FileExistsError:
            i += 1
            continue
        with open(os.path.join(folder, "task"), "w") as f:
            f.write(task + "\n")
        return i
    return None


def run(tasks, task, runner):
    """Claims cases and runs each by `runner(case)` until none is left: 0 when every case ended
    with status 0."""
    cases, status, at = queue(tasks), 0, 0
    while True:
        i = claim(tasks, cases, at, task)
        if i is None:
            return status
        at = i + 1
        ended = runner(cases[i])
        status = status or (0 if ended == 0 else 1)
        with open(os.path.join(tasks, "claims", cases[i], "ended"), "w") as f:
            f.write(f"{ended}\n")


def command_runner(command):
    return lambda case: subprocess.run([w.replace("{}", case) for w in command]).returncode


def _run_case():
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
    import run_case
    return run_case


def stop_on_signals():
    """SIGTERM, SIGHUP and SIGINT stop this process's cases: the program running ends by the
    signal, no other starts, and the case runner raises Stopped once it has ended."""
    run_case = _run_case()
    for s in STOP_SIGNALS:
        signal.signal(s, lambda signum, frame: run_case.stop(signum))


def case_runner(set_dir, build):
    run_case = _run_case()

    def run_one(case):
        try:
            ended = run_case.main(["run_case.py", os.path.join(set_dir, "cases", case), build])
        except Exception as e:  # the case is failed (it has no status file); the task goes on
            print(f"claim.py: {case}: {e!r}", file=sys.stderr, flush=True)
            ended = 1
        if run_case.stopped() is not None:
            raise Stopped(run_case.stopped())
        return ended
    return run_one


def main(argv):
    if len(argv) < 4 or (argv[3] == "--cases" and len(argv) != 6):
        print("usage: claim.py <tasks folder> <task name> <command> ... {} ...\n"
              "       claim.py <tasks folder> <task name> --cases <set> <build>", file=sys.stderr)
        return 2
    if argv[3] == "--cases":
        stop_on_signals()
    runner = case_runner(argv[4], argv[5]) if argv[3] == "--cases" else command_runner(argv[3:])
    try:
        return run(argv[1], argv[2], runner)
    except Stopped as e:
        print(f"claim.py: stopped by {signal.Signals(e.args[0]).name}", file=sys.stderr)
        return 128 + e.args[0]
    except OSError as e:
        print(f"claim.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
