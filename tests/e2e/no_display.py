# SPDX-License-Identifier: GPL-3.0-or-later
"""Without a display, scripts/run and the program say so in the same one
line on standard error and exit with status 1; scripts/run says it before it
installs or builds anything.

Run: no_display.py PROGRAM RUN_SCRIPT
"""

import os
import subprocess
import sys


def without_display(argv):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=30)
    return done.returncode, done.stdout, done.stderr


def main():
    program, run_script = sys.argv[1:3]
    said = {}
    failures = []
    for name, argv in (("program", [program]), ("scripts/run", ["bash", run_script])):
        status, out, err = without_display(argv)
        said[name] = err
        if status != 1 or out or err.count("\n") != 1 or not err.endswith("\n"):
            failures.append(f"{name}: status {status}, stdout {out!r}, stderr {err!r}")
    if said["program"] != said["scripts/run"]:
        failures.append(f"different words: {said['program']!r} and {said['scripts/run']!r}")
    for failure in failures:
        print(failure)
    print(f"program and scripts/run say: {said['program']!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
