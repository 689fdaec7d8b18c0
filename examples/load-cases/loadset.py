"""The set folder that `run` and `slurm-submit` share: what makes a folder a set, who may use it,
and how a new set takes the place of an old one.

A set made by these scripts holds the marker file `.vork-load-case-set`; a folder without it is
used only when it is empty, so that `--set` never wipes a folder of something else. The marker
is also the set's lock: the run or submission that uses the set holds it (flock) from the start
to its end, and a second one into the same set is refused. A set whose Slurm jobs (the file
`slurm-jobs`) are still queued or running is refused as well.

A new set is made in `<set>/.staging/` and takes the place of the old one only by `commit`,
which the local road calls once the case folders are made and the cluster road once the
scheduler has accepted every job: until then no case folder of the old set is touched.
"""
import fcntl
import os
import pathlib
import shutil
import subprocess
import sys

MARKER = ".vork-load-case-set"
STAGING = ".staging"
JOBS = "slurm-jobs"


class Refused(Exception):
    pass


DEFAULTS = "VORK_DEF.DAT"


class Model:
    """The names a folder's `VORK_DEF.DAT` gives the files of its run: the system identifier
    (line 2), the initial-condition identifier (line 3), keplan's command file (line 4) and
    ruvota's run-parameter file (line 5), and from them the default names the programs use
    (docs/running.md, "Default file names")."""

    def __init__(self, folder):
        path = pathlib.Path(folder) / DEFAULTS
        try:
            raw = path.read_bytes()
        except OSError as e:
            raise Refused(f"{path} cannot be read: {e.strerror or e}")
        lines = (raw.decode("latin-1").split("\n") + [""] * 5)[:5]
        lines = [l.rstrip("\r").strip() for l in lines]
        self.path = path
        self.system, self.initial = lines[1], lines[2]
        self.commands, self.runpar = lines[3], lines[4]
        if not self.system:
            raise Refused(f"{path}: line 2, the system identifier, is blank")

    def code(self, *parts):
        # an identifier that is blank drops out with its "-"
        return "-".join(p for p in parts if p)

    @property
    def system_file(self):
        return f"sys-{self.system}.dat"

    def print_file(self, program):
        return {"keplan": f"prs-{self.code(self.system)}.lis",
                "ruvota": f"prd-{self.code(self.system, self.initial)}.lis",
                "wuxter": f"prx-{self.code(self.system, self.initial)}.lis"}[program]

    def export(self, ext):
        """wuxter's first direct-access export under its default name (its answer left
        empty): s_<system>_001 with `ext`."""
        return f"s_{self.system.replace(' ', '')}_001{ext}"


def open_set(set_dir, fresh):
    """Takes the set for this run: the open marker file, locked (keep it open to the end).
    `fresh`: a new set may be made there; else it must be a set already."""
    set_dir = pathlib.Path(set_dir)
    marker = set_dir / MARKER
    if set_dir.exists() and not set_dir.is_dir():
        raise Refused(f"{set_dir} is not a folder")
    if not marker.is_file():
        if not fresh:
            raise Refused(f"{set_dir} is not a load-case set (it has no {MARKER})")
        if set_dir.exists() and any(set_dir.iterdir()):
            raise Refused(f"{set_dir} is not a load-case set (it has no {MARKER}) and is not "
                          "empty: name a new or an empty folder with --set, or an earlier set")
        set_dir.mkdir(parents=True, exist_ok=True)
        marker.write_text("A load-case set of examples/load-cases: `run` and `slurm-submit` "
                          "replace what this folder holds.\n")
    lock = locked_marker(set_dir)
    queued = queued_jobs(set_dir)
    if queued:
        lock.close()
        raise Refused(f"the Slurm jobs {', '.join(queued)} of {set_dir} are still queued or "
                      "running; wait for them (slurm-submit --wait-for) or scancel them")
    return lock


def locked_marker(set_dir):
    """The set's marker file, open and locked (flock); refused while another holds it."""
    marker = pathlib.Path(set_dir) / MARKER
    lock = open(marker, "r")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        lock.close()
        raise Refused(f"{set_dir} is in use by another run or submission (it holds the lock "
                      f"{marker}); wait for it to end")
    return lock


def collect(set_dir, lock, **options):
    """collect.py on the set, under the set's lock `lock` (open_set's), which it shares."""
    return subprocess.run([sys.executable, pathlib.Path(__file__).resolve().parent / "collect.py",
                           set_dir], pass_fds=[lock.fileno()],
                          env=dict(os.environ, VORK_SET_LOCK=str(lock.fileno())), **options)


def recorded_jobs(set_dir):
    """The job ids of the set's last submission, the collecting job last."""
    try:
        return (pathlib.Path(set_dir) / JOBS).read_text().split()
    except OSError:
        return []


FINAL_STATES = {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "NODE_FAIL", "OUT_OF_MEMORY",
                "PREEMPTED", "BOOT_FAIL", "DEADLINE", "SPECIAL_EXIT", "REVOKED"}


def job_states(ids):
    """{job id: [states of its tasks]} of the jobs the scheduler still knows; None when squeue
    does not answer."""
    if not ids or shutil.which("squeue") is None:
        return {}
    out = subprocess.run(["squeue", "-h", "-t", "all", "-o", "%F %T", "-j", ",".join(ids)],
                         capture_output=True, text=True)
    if out.returncode != 0:
        # a job the scheduler has forgotten is "Invalid job id": it has ended
        return {} if "Invalid job id" in out.stderr else None
    states = {}
    for line in out.stdout.splitlines():
        f = line.split()
        if len(f) == 2:
            states.setdefault(f[0], []).append(f[1].split()[0].rstrip("+"))
    return states


def unfinished(states):
    """The jobs of `states` (as job_states gives them) with a task not yet in a final state."""
    return [j for j, s in states.items() if any(x not in FINAL_STATES for x in s)]


def queued_jobs(set_dir):
    states = job_states(recorded_jobs(set_dir))
    if states is None:
        return []
    return unfinished(states)


def staging(set_dir):
    """A new, empty staging folder in the set (a leftover of a refused run is removed)."""
    stage = pathlib.Path(set_dir) / STAGING
    shutil.rmtree(stage, ignore_errors=True)
    stage.mkdir()
    return stage


def discard(set_dir):
    """The staged set of a refused run or submission goes; the old set stays as it was."""
    shutil.rmtree(pathlib.Path(set_dir) / STAGING, ignore_errors=True)


def commit(set_dir, whole=True, keep=lambda name: False):
    """The staged set takes the place of the old one. `whole`: everything but the marker, the
    staging folder and the names `keep` answers yes to goes first; else only what the staging
    folder holds replaces its namesake (the task lists and job ids of a submission of failed
    cases). The job list comes last: the tasks of a submission wait for it to name their job."""
    set_dir = pathlib.Path(set_dir)
    stage = set_dir / STAGING
    names = None if whole else {e.name for e in stage.iterdir()}
    for entry in set_dir.iterdir():
        if entry.name in (MARKER, STAGING) or keep(entry.name) or \
                (names is not None and entry.name not in names):
            continue
        if entry.is_dir() and not entry.is_symlink():
            shutil.rmtree(entry)
        else:
            entry.unlink()
    for entry in sorted(stage.iterdir(), key=lambda e: e.name == JOBS):
        entry.rename(set_dir / entry.name)
    stage.rmdir()


def failed_cases(set_dir):
    """The cases of the set's failed.txt, each checked to be a case folder of the set."""
    set_dir = pathlib.Path(set_dir)
    names = (set_dir / "failed.txt").read_text().split()
    unknown = [n for n in names if not (set_dir / "cases" / n).is_dir()]
    if unknown:
        raise Refused(f"{set_dir / 'failed.txt'} names {unknown[0]}, which is not a case of "
                      "the set")
    return names


def case_names(cases_dir):
    """The case folders in the order the table lists them (collect.py's order too)."""
    return sorted(p.name for p in pathlib.Path(cases_dir).iterdir() if p.is_dir())


def steps_of(case_dir):
    try:
        return int((pathlib.Path(case_dir) / "steps-asked").read_text())
    except (OSError, ValueError):
        return 2 ** 14


def case_seconds(steps):
    """A case's wall time on one core, estimated from its steps: the three program starts and
    the files (about half a second) and ruvota's steps (examples/load-cases/bench measures both)."""
    return 0.6 + 3.0e-5 * steps


def os_cpus():
    return len(os.sched_getaffinity(0))
