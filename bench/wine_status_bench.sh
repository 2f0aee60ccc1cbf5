#!/usr/bin/env bash
# What `tarnwick-cli status` of the sample package costs under Wine: the sample is installed on a
# machine of the CLI tests' Wine prefix (tests/cli/wine_machine.py), then status of it is timed,
# wall clock, RUNS times (default 5), and the median printed. The Wine session is kept running
# (wineserver -p) before the first timed run, so wineserver's start-up is not counted; each run
# still starts its own Wine process, as a deployment tool's status check would.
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
exec python3 -B - "$runs" <<'PYTHON'
import os, statistics, subprocess, sys, time
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "cli"))
from machine import EXAMPLES  # noqa: E402
from wine_machine import WineMachine  # noqa: E402

runs = int(sys.argv[1])
machine = WineMachine()
try:
    package = machine.add_package("sample", None, source=os.path.join(EXAMPLES, "sample-package"))
    answers = ["--set", "AcceptLicense=yes"]
    installed = machine.run("install", "--package", package, *answers)
    if installed.status != 0:
        sys.exit("wine_status_bench: the install failed:\n" + installed.describe())
    machine._use()  # this machine's registry in place before the clock starts
    env = machine._environment()
    subprocess.run(["wineserver", "-p"], env=env, check=True)
    command = machine._command(["status", "--package", package] + answers)
    times = []
    for _ in range(runs):
        start = time.monotonic()
        done = subprocess.run(command, env=env, cwd=machine.scratch, stdin=subprocess.DEVNULL,
                              capture_output=True)
        times.append(time.monotonic() - start)
        if done.returncode != 0:
            sys.exit("wine_status_bench: status says %d:\n%s" % (done.returncode, done.stderr.decode()))
    print("=== status of the sample package under Wine (%s), %d runs, wineserver kept running"
          % (os.environ["TARNWICK_CLI"], runs))
    print("runs (s): " + " ".join("%.3f" % t for t in times))
    print("median: %.3f s, min %.3f s, max %.3f s" % (statistics.median(times), min(times), max(times)))
finally:
    machine.close()
    subprocess.run(["wineserver", "-p30"], env=machine.prefix.env)  # as the prefix left it
PYTHON
