#!/usr/bin/env python3
"""The array road against the local road on the same CPUs, for docs/load-cases.md: a private
Slurm of one node with N CPUs (private_slurm.py), and in turns `run --jobs N` and
`slurm-submit --wait` on the same case table, each timed from its start to its table.

    roads.py <build> [--cpus 4,8] [--rounds 3] [--table FILE] [--config LINE ...]

--config adds a line to the private Slurm's slurm.conf (as private_slurm.py takes it), such as
SchedulerParameters=batch_sched_delay=0 for a scheduler that starts batch jobs without its
default delay of up to 3 s after its last pass.

A job step of Slurm runs in a session of its own, and the kernel shares the CPUs between
sessions, so that on a loaded machine the tasks of an array take a larger share than the jobs of
one `run`: here each worker of the local road runs in a session of its own too (`run` is given
VORK_WORKER_SESSIONS=1, and each worker it forks starts a session of its own). The roads take turns, the
first road of a round changing from round to round, so that a change in the machine's load
weighs on both. Prints one line a run and a line a CPU count.
"""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
LOAD_CASES = HERE.parent

def timed(argv, env, log):
    started = time.monotonic()
    with open(log, "w") as out:
        code = subprocess.run(argv, env=env, stdout=out, stderr=subprocess.STDOUT).returncode
    return time.monotonic() - started, code


def load():
    return os.getloadavg()[0]


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[4], file=sys.stderr)
        return 2
    build = pathlib.Path(argv[1]).resolve()
    cpus, rounds, table, config = [4, 8], 3, LOAD_CASES / "cases.csv", []
    rest = argv[2:]
    while rest:
        if rest[0] == "--cpus" and len(rest) > 1:
            cpus = [int(c) for c in rest[1].split(",")]
        elif rest[0] == "--rounds" and len(rest) > 1:
            rounds = int(rest[1])
        elif rest[0] == "--table" and len(rest) > 1:
            table = pathlib.Path(rest[1]).resolve()
        elif rest[0] == "--config" and len(rest) > 1:
            config += ["--config", rest[1]]
        else:
            print(f"roads.py: unknown option {rest[0]}", file=sys.stderr)
            return 2
        rest = rest[2:]
    work = pathlib.Path(tempfile.mkdtemp(prefix="vork-roads-"))
    local_env = dict(os.environ, VORK_WORKER_SESSIONS="1")
    failed = False
    for n in cpus:
        slurm = work / f"slurm-{n}"
        started = subprocess.run([sys.executable, HERE / "private_slurm.py", "start", slurm,
                                  "--cpus", str(n), "--memory", str(256 * (n + 2))] + config)
        if started.returncode != 0:
            print(f"roads.py: the private Slurm of {n} CPUs cannot start", file=sys.stderr)
            return 1
        slurm_env = {k: v for k, v in os.environ.items() if not k.startswith(("SBATCH_",
                                                                              "SLURM_"))}
        slurm_env["SLURM_CONF"] = str(slurm / "slurm.conf")
        times = {"local": [], "array": []}
        try:
            for r in range(rounds):
                order = ("local", "array") if r % 2 == 0 else ("array", "local")
                for road in order:
                    set_dir = work / f"{road}-{n}-{r}"
                    before = load()
                    if road == "local":
                        t, code = timed([sys.executable, LOAD_CASES / "run", "--build", build,
                                         "--table", table, "--set", set_dir, "--jobs", str(n)],
                                        local_env, work / f"{road}-{n}-{r}.out")
                    else:
                        t, code = timed([sys.executable, LOAD_CASES / "slurm-submit", "--wait",
                                         build, set_dir, table], slurm_env,
                                        work / f"{road}-{n}-{r}.out")
                    failed = failed or code != 0
                    times[road].append(t)
                    print(f"{n} CPUs, round {r + 1}, {road} road: {t:.1f} s (status {code}, "
                          f"load {before:.0f} to {load():.0f})", flush=True)
                    shutil.rmtree(set_dir, ignore_errors=True)
        finally:
            subprocess.run([sys.executable, HERE / "private_slurm.py", "stop", slurm])
        ratios = [a / b for a, b in zip(times["array"], times["local"])]
        print(f"{n} CPUs: local " + ", ".join(f"{t:.1f}" for t in times["local"])
              + " s; array " + ", ".join(f"{t:.1f}" for t in times["array"])
              + " s; array / local " + ", ".join(f"{q:.2f}" for q in ratios)
              + f" (median {statistics.median(ratios):.2f})", flush=True)
    print(f"the runs' output: {work}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
