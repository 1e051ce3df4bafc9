# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/run as a new user meets it: in a clean copy of the tree, with no
build folder, it builds the program for real and starts it with the
arguments of the README's Quick start; the main window then shows card 1 of
a test with those settings, its answer box focused.

The copy holds the checkout's files (what git tracks and the new files it
does not ignore), or, outside a git checkout, the tree without its build
folders.

Run: run_script.py SOURCE_ROOT ARTIFACT_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from decimal import Decimal

import harness as h
import readme_commands
import scenarios as s
from harness import check

# Installing nothing, scripts/run builds the program alone in two to four
# minutes on two cores; other tests may run beside it.
BUILD_TIMEOUT = 900


def export_tree(source, tree):
    """Copies the checkout's files, not its build folders, into tree."""
    listed = subprocess.run(
        ["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        capture_output=True)
    if listed.returncode == 0:
        for name in sorted(set(listed.stdout.decode().split("\0")) - {""}):
            path = os.path.join(source, name)
            if os.path.lexists(path):  # a tracked file deleted here is left out
                os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                shutil.copy2(path, os.path.join(tree, name), follow_symlinks=False)
    else:
        shutil.copytree(source, tree, symlinks=True,
                        ignore=lambda folder, names: [
                            n for n in names if folder == source
                            and (n.startswith("build") or n == ".git")])
    check(not any(n.startswith("build") for n in os.listdir(tree)),
          f"the copy holds build folders: {sorted(os.listdir(tree))}")


def wait_for_program(session, tree, errors):
    """Waits until scripts/run has become a program built in the copy; its
    path. The script ending first fails the check with what it said."""
    deadline = time.monotonic() + BUILD_TIMEOUT
    process = session.app_process
    while time.monotonic() < deadline:
        if process.poll() is not None:
            with open(errors, encoding="utf-8", errors="replace") as said:
                check(False, f"scripts/run ended with status {process.returncode}: "
                             f"{said.read().strip()!r}")
        try:
            program = os.readlink(f"/proc/{process.pid}/exe")
        except OSError:
            program = ""
        if os.path.basename(program) == "cifrozor" and program.startswith(tree + os.sep):
            return program
        time.sleep(1)
    check(False, f"scripts/run built and started nothing within {BUILD_TIMEOUT} s")


def check_first_card(window, arguments):
    """Card 1 is drawn from the arguments' bound, digits, negatives and
    operations (addition and subtraction are on unless the settings window
    turns them off)."""
    bound, digits = Decimal(arguments[0].replace(",", ".")), int(arguments[1])
    negatives, multiplication = arguments[3] == "1", arguments[6] == "1"
    header = s.DECIMALS_HEADER if digits > 0 else s.WHOLE_HEADER
    check(window.header() == header, f"header {window.header()!r}")
    box, task = window.wait_open_card(1, timeout=10)
    check(len(window.answer_boxes()) == 1, "more than one card at the start")
    step = Decimal(1).scaleb(-digits)
    lowest = -(bound + step) if negatives else step
    for operand in (task.a, task.b):
        check(s.decimals(operand) <= digits and lowest <= s.number(operand) <= bound,
              f"operand {operand} outside {lowest} .. {bound} with {digits} digits")
    check(task.op in ("+-*" if multiplication else "+-"), f"operation of {task}")
    check(h.is_focused(box), "card 1's answer box has no focus")


def main():
    source, artifacts = os.path.abspath(sys.argv[1]), sys.argv[2]
    arguments = readme_commands.run_script_arguments(source)
    place = tempfile.mkdtemp(prefix="cifrozor-run-script-")
    tree = os.path.join(place, "tree")
    errors = os.path.join(place, "run.stderr")

    def scenario(session):
        export_tree(source, tree)
        with open(errors, "wb") as said:
            session.launch(*arguments, stderr=said)
        program = wait_for_program(session, tree, errors)
        h.log(f"scripts/run started {os.path.relpath(program, tree)}")
        check_first_card(s.MainWindow(session), arguments)
        session.screenshot("first-card")

    try:
        return h.run_check("run_script", os.path.join(tree, "scripts", "run"), artifacts,
                           scenario)
    finally:
        shutil.rmtree(place, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
