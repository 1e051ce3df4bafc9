# SPDX-License-Identifier: GPL-3.0-or-later
"""cmake/wine-run, which every Windows test runs under: a program that starts
just as its prefix's wineserver ends is started once more under a new server,
and only that one: a program that fails while its server lives is not started
again.

Run: wine_run.py WINE-RUN PREFIX (a prefix of its own, made on first use)
"""

import os
import signal
import subprocess
import sys
import time


def check(condition, message):
    if not condition:
        print(f"FAILED: {message}", file=sys.stderr)
        sys.exit(1)


def server_of(prefix):
    """The pid of the prefix's wineserver: the process working in the
    directory wine names for the prefix's device and inode."""
    info = os.stat(prefix)
    name = f"server-{info.st_dev:x}-{info.st_ino:x}"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == name:
                return int(pid)
        except OSError:
            pass
    return None


def wait_for_wine(process):
    """Waits until wine-run has started wine, in its own process or a child."""
    for _ in range(200):
        children = subprocess.run(["pgrep", "-P", str(process.pid)], capture_output=True,
                                  text=True).stdout.split()
        for pid in [process.pid, *children]:
            try:
                if "wine" in os.path.basename(os.readlink(f"/proc/{pid}/exe")):
                    return
            except OSError:
                pass
        time.sleep(0.05)
    check(False, "wine-run started no program")


def main():
    wine_run, prefix = sys.argv[1:3]
    run = [wine_run, f"--prefix={prefix}"]
    subprocess.run(run + ["--prepare"], check=True, timeout=300)

    # The server stopped, as one is while it ends its stay: the program's
    # connection waits; the server then ends and the connection with it.
    server = server_of(prefix)
    check(server is not None, "the prepared prefix has no wineserver")
    os.kill(server, signal.SIGSTOP)
    program = subprocess.Popen(run + ["cmd", "/c", "echo", "once"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    wait_for_wine(program)
    time.sleep(2)
    os.kill(server, signal.SIGKILL)
    os.kill(server, signal.SIGCONT)
    out, err = program.communicate(timeout=120)
    check(program.returncode == 0, f"the program started again ended with {program.returncode}")
    check(out.split() == ["once"], f"the program ran once to its end: {out!r}")
    check("starting it once more" in err, f"wine-run said why it ran the program again: {err!r}")

    # A failure under a living server is the program's own.
    done = subprocess.run(run + ["cmd", "/c", "exit", "3"], capture_output=True, text=True,
                          timeout=120)
    check(done.returncode == 3, f"cmd /c exit 3 ended with {done.returncode}")
    check("once more" not in done.stderr, "a program's own failure was run again")

    subprocess.run(run + ["--stop"], check=True, timeout=60)
    print("wine-run: passed")


if __name__ == "__main__":
    main()
