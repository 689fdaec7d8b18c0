#!/usr/bin/env python3
"""A private Slurm of one node on the loopback address, for the tests of the cluster road.

    private_slurm.py start <folder> [--cpus N] [--memory MB] [--config KEY=VALUE ...]
                                                               the daemons, up and answering
    private_slurm.py stop <folder>                             ended by their process ids

Everything lives in <folder> (made if missing): slurm.conf, a munge key and socket, the daemons'
state, spool, logs and PID files. munged, slurmctld and slurmd run in the foreground as the
current user (SlurmUser is that user), bound to 127.0.0.1 on free ports, with no cgroup plugin.
The clients reach it with SLURM_CONF=<folder>/slurm.conf. `start` ends with status 0 once the
node is idle; where a daemon cannot start it ends the ones it started, says why in the daemon's
own words and ends with status 1; status 77 when Slurm's programs are not installed. `stop` ends
every process it started (and the job steps slurmd started) by its id.
"""
import getpass
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import time

DAEMONS = ("munged", "slurmctld", "slurmd")
CLIENTS = ("sbatch", "squeue", "scontrol", "sinfo", "scancel")


def program(name):
    """The program's path, also where /usr/sbin is not on the PATH."""
    return shutil.which(name) or shutil.which(name, path="/usr/sbin:/sbin:/usr/local/sbin")


def free_ports(count):
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket()
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def config_text(root, user, cpus, memory_mb, ports, extra):
    return "".join(f"{line}\n" for line in extra) + f"""\
ClusterName=vorktest
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort={ports[0]}
SlurmdPort={ports[1]}
SlurmUser={user}
SlurmdUser={user}
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket={root}/munge/munge.socket
StateSaveLocation={root}/state
SlurmdSpoolDir={root}/spool
SlurmctldPidFile={root}/slurmctld.pidfile
SlurmdPidFile={root}/slurmd.pidfile
SlurmctldLogFile={root}/log/slurmctld.log
SlurmdLogFile={root}/log/slurmd.log
PlugStackConfig={root}/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=vorknode NodeAddr=127.0.0.1 NodeHostname=localhost CPUs={cpus} RealMemory={memory_mb} State=UNKNOWN
PartitionName=vork Nodes=vorknode Default=YES MaxTime=INFINITE State=UP
"""


def client_env(root):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("SBATCH_", "SLURM_"))}
    env["SLURM_CONF"] = str(root / "slurm.conf")
    return env


def spawn(root, name, argv):
    """The daemon in a session of its own (so that it outlives this script), its id on file."""
    with open(root / "log" / f"{name}.out", "w") as out:
        child = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, env=client_env(root),
                                 start_new_session=True)
    (root / f"{name}.pid").write_text(f"{child.pid}\n")
    return child


def last_words(root, name):
    words = []
    for log in (root / "log" / f"{name}.log", root / "log" / f"{name}.out"):
        try:
            words += [l for l in log.read_text(errors="replace").splitlines() if l.strip()][-6:]
        except OSError:
            pass
    return "\n  ".join(words) or "(no log)"


def answers(root, argv, word):
    try:
        out = subprocess.run(argv, env=client_env(root), capture_output=True, text=True,
                             timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return out.returncode == 0 and word in out.stdout


def wait_until(root, name, child, ready, seconds=40):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if child.poll() is not None:
            raise RuntimeError(f"{name} ended with status {child.returncode}:\n  "
                               + last_words(root, name))
        if ready():
            return
        time.sleep(0.2)
    raise RuntimeError(f"{name} did not answer within {seconds} s:\n  " + last_words(root, name))


def start(root, cpus, memory_mb, extra):
    missing = [p for p in DAEMONS + CLIENTS if program(p) is None]
    if missing:
        print("private_slurm: not installed: " + ", ".join(missing)
              + " (scripts/setup installs slurmctld, slurmd, slurm-client and munge)",
              file=sys.stderr)
        return 77
    root.mkdir(parents=True, exist_ok=True)
    root = root.resolve()
    for sub in ("munge", "state", "spool", "log"):
        (root / sub).mkdir(exist_ok=True)
    os.chmod(root / "munge", 0o700)
    key = root / "munge" / "munge.key"
    key.write_bytes(os.urandom(128))
    os.chmod(key, 0o600)
    (root / "plugstack.conf").write_text("")
    (root / "slurm.conf").write_text(config_text(root, getpass.getuser(), cpus, memory_mb,
                                                 free_ports(2), extra))
    try:
        munged = spawn(root, "munged", [
            program("munged"), "--foreground", "--force", f"--socket={root}/munge/munge.socket",
            f"--key-file={key}", f"--log-file={root}/log/munged.log",
            f"--pid-file={root}/munge/munged.pidfile", f"--seed-file={root}/munge/munged.seed"])
        wait_until(root, "munged", munged, lambda: (root / "munge" / "munge.socket").exists())
        ctld = spawn(root, "slurmctld", [program("slurmctld"), "-D", "-i"])
        wait_until(root, "slurmctld", ctld, lambda: answers(root, ["scontrol", "ping"], "UP"))
        slurmd = spawn(root, "slurmd", [program("slurmd"), "-D", "-N", "vorknode"])
        wait_until(root, "slurmd", slurmd,
                   lambda: answers(root, ["sinfo", "-h", "-N", "-o", "%t"], "idle"))
    except (RuntimeError, OSError) as e:
        stop(root)
        print(f"private_slurm: the private Slurm in {root} cannot start: {e}", file=sys.stderr)
        return 1
    return 0


def stop(root):
    """Ends the daemons by their ids, then any job step of this Slurm that is left."""
    root = root.resolve()
    ids = []
    for name in reversed(DAEMONS):
        try:
            ids.append(int((root / f"{name}.pid").read_text()))
        except (OSError, ValueError):
            continue
    # slurmstepd and the job scripts under it run outside the daemons' sessions: each carries
    # this Slurm's configuration in its environment.
    mark = f"SLURM_CONF={root}/slurm.conf".encode()
    steps = []
    for proc in pathlib.Path("/proc").iterdir():
        if proc.name.isdigit() and int(proc.name) != os.getpid():
            try:
                if mark in (proc / "environ").read_bytes().split(b"\0"):
                    steps.append(int(proc.name))
            except OSError:
                pass
    for pid in ids + steps:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    until = time.monotonic() + 15
    for pid in ids + steps:
        while time.monotonic() < until:
            try:
                os.kill(pid, 0)
            except OSError:
                break
            # a child of this process would linger as a zombie
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
            time.sleep(0.1)
        else:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
    for name in DAEMONS:
        (root / f"{name}.pid").unlink(missing_ok=True)
    return 0


def main(argv):
    if len(argv) < 3 or argv[1] not in ("start", "stop"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[2])
    if argv[1] == "stop":
        return stop(root)
    cpus, memory, extra = 2, 2048, []
    rest = argv[3:]
    while rest:
        if rest[0] == "--cpus" and len(rest) > 1:
            cpus = int(rest[1])
        elif rest[0] == "--memory" and len(rest) > 1:
            memory = int(rest[1])
        elif rest[0] == "--config" and len(rest) > 1 and "=" in rest[1]:
            extra.append(rest[1])
        else:
            print(f"private_slurm: unknown option {rest[0]}", file=sys.stderr)
            return 2
        rest = rest[2:]
    return start(root, cpus, memory, extra)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
