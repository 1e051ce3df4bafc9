# SPDX-License-Identifier: GPL-3.0-or-later
"""Without a display, scripts/run and the program say so in the same one
line on standard error and exit with status 1; scripts/run says it before it
installs or builds anything.

scripts/run runs from a copy of the scripts folder, outside the source tree,
with stand-ins for the installing and building commands first on the PATH:
should its display check ever fail, it finds nothing to build, and every
stand-in it reaches writes its name down and fails instead of installing or
building.

Run: no_display.py PROGRAM RUN_SCRIPT
"""

import os
import shutil
import subprocess
import sys
import tempfile

STAND_INS = ("apt", "apt-get", "aptitude", "dpkg", "dpkg-query", "sudo", "su", "pkexec",
             "localedef", "cmake", "ctest", "make", "ninja", "cc", "c++", "gcc", "g++",
             "clang", "clang++")


def without_display(argv, path=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if path is not None:
        env["PATH"] = path
    done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=30)
    return done.returncode, done.stdout, done.stderr


def fenced_run(run_script, place):
    """scripts/run's copy and a PATH whose installing and building commands
    are stand-ins that record their call and fail."""
    scripts = os.path.join(place, "tree", "scripts")
    shutil.copytree(os.path.dirname(os.path.abspath(run_script)), scripts)
    stand_ins = os.path.join(place, "stand-ins")
    os.mkdir(stand_ins)
    calls = os.path.join(place, "calls")
    for name in STAND_INS:
        path = os.path.join(stand_ins, name)
        with open(path, "w", encoding="utf-8") as script:
            script.write(f"#!/bin/sh\necho {name} \"$@\" >>'{calls}'\n"
                         f"echo 'stand-in {name} called' >&2\nexit 97\n")
        os.chmod(path, 0o755)
    path = stand_ins + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
    return ["bash", os.path.join(scripts, os.path.basename(run_script))], path, calls


def main():
    program, run_script = sys.argv[1:3]
    said = {}
    failures = []
    place = tempfile.mkdtemp(prefix="no-display-")
    run_argv, run_path, calls = fenced_run(run_script, place)
    for name, argv, path in (("program", [program], None),
                             ("scripts/run", run_argv, run_path)):
        status, out, err = without_display(argv, path)
        said[name] = err
        if status != 1 or out or err.count("\n") != 1 or not err.endswith("\n"):
            failures.append(f"{name}: status {status}, stdout {out!r}, stderr {err!r}")
    if said["program"] != said["scripts/run"]:
        failures.append(f"different words: {said['program']!r} and {said['scripts/run']!r}")
    if os.path.exists(calls):
        with open(calls, encoding="utf-8") as called:
            failures.append(f"scripts/run went on to install or build: {called.read()!r}")
    if os.listdir(os.path.join(place, "tree")) != ["scripts"]:
        failures.append(f"scripts/run left {sorted(os.listdir(os.path.join(place, 'tree')))}")
    shutil.rmtree(place)
    for failure in failures:
        print(failure)
    print(f"program and scripts/run say: {said['program']!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
