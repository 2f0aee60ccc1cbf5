#!/usr/bin/env bash
# What `tarnwick-cli status` of the sample package costs under Wine: the sample is installed on a
# machine of the CLI tests' Wine prefix (tests/cli/wine_machine.py), then status of it is timed,
# wall clock, RUNS times (default 5), and the median printed. The prefix's Wine session is already
# running (wineserver -p30, started by the machine) before the first timed run and is checked to be
# the same server after the last, so wineserver's start-up is not counted; each run still starts
# its own Wine process, as a deployment tool's status check would.
# Usage: bench/wine_status_bench.sh [TARNWICK_CLI_EXE] [PREFIX] [RUNS]
#   (default: build/win64/cli/tarnwick-cli.exe, build/win64/tests/cli/wineprefix, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/win64/cli/tarnwick-cli.exe}
prefix=${2:-build/win64/tests/cli/wineprefix}
runs=${3:-5}
if [[ ! -f $exe ]]; then
    echo "wine_status_bench: no $exe; build it first (cmake --preset win64 && cmake --build --preset win64)" >&2
    exit 1
fi
export TARNWICK_CLI=$exe TARNWICK_CLI_WINE=$prefix
# A fresh prefix, as the test suite makes one: a log key made in an earlier Wine session is
# refused in a later one (Wine keeps no key's DACL past its session), and the install needs one.
python3 -B tests/cli/wine_machine.py fresh
exec python3 -B - "$runs" <<'PYTHON'
import os, statistics, subprocess, sys, time
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "cli"))
from machine import EXAMPLES  # noqa: E402
from wine_machine import WineMachine  # noqa: E402



def servers_of(prefix):
    """The ids of the wineserver processes of prefix."""
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if not os.path.basename(f.read().split(b"\0")[0]).startswith(b"wineserver"):
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("WINEPREFIX=" + prefix).encode() in f.read().split(b"\0"):
                    found.add(int(pid))
        except OSError:
            pass
    return found


runs = int(sys.argv[1])
machine = WineMachine()
try:
    package = machine.add_package("sample", None, source=os.path.join(EXAMPLES, "sample-package"))
    answers = ["--set", "AcceptLicense=yes"]
    installed = machine.run("install", "--package", package, *answers)
    # 3010: the sample asks for a server restart, declined by default; it is installed.
    if installed.status not in (machine.exit_status(0), machine.exit_status(3010)):
        sys.exit("wine_status_bench: the install failed:\n" + installed.describe())
    machine._use()  # this machine's registry in place before the clock starts
    env = machine._environment()
    # The prefix's session was started with wineserver -p30 (tests/cli/wine_machine.py) and stays
    # while runs follow each other within 30 s: the same server must be there before and after.
    held = servers_of(machine.prefix.prefix)
    if not held:
        sys.exit("wine_status_bench: no wineserver runs for " + machine.prefix.prefix)
    command = machine._command(["status", "--package", package] + answers)
    times = []
    for _ in range(runs):
        start = time.monotonic()
        done = subprocess.run(command, env=env, cwd=machine.scratch, stdin=subprocess.DEVNULL,
                              capture_output=True)
        times.append(time.monotonic() - start)
        if done.returncode != 0:
            sys.exit("wine_status_bench: status says %d:\n%s" % (done.returncode, done.stderr.decode()))
    if servers_of(machine.prefix.prefix) != held:
        sys.exit("wine_status_bench: the wineserver was started again between runs; timing void")
    print("=== status of the sample package under Wine (%s), %d runs, same wineserver throughout"
          % (os.environ["TARNWICK_CLI"], runs))
    print("runs (s): " + " ".join("%.3f" % t for t in times))
    print("median: %.3f s, min %.3f s, max %.3f s" % (statistics.median(times), min(times), max(times)))
finally:
    machine.close()
PYTHON
