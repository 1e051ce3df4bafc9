# SPDX-License-Identifier: GPL-3.0-or-later
"""Hardening checks on the real program, on the same private desktop as the
scenarios: command lines that a careless or hostile caller may give, and a
whole session traced by strace, which must change no file and reach nothing
but the display and the accessibility bus.

Run one check: hardening.py NAME PROGRAM ARTIFACT_DIR
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass, field
from decimal import Decimal

import harness as h
import scenarios as s
from harness import check

# -- hostile command lines -------------------------------------------------


def fallback_bound(task):
    """Bound "-9", the fallback of a bound that does not convert, with two
    digits and no negatives: drawn operands -8,99 .. 0; a negative second
    operand turns into its magnitude with the other operation."""
    check(task.op in "+-", f"{task}: only addition and subtraction are on")
    check(Decimal("-8.99") <= s.number(task.a) <= 0, f"{task}: first operand not in -8,99 .. 0")
    check(0 <= s.number(task.b) <= Decimal("8.99"), f"{task}: second operand not in 0 .. 8,99")


def nine_decimals(task):
    # Bound 999999 with nine digits: drawn integers up to 999999 * 10^9, more
    # than 32 bits hold. An operand keeps fewer than seven of its nine
    # decimals once in a thousand draws, so both doing so would be a fault.
    for operand in (task.a, task.b):
        check(0 < s.number(operand) <= 999999 and s.decimals(operand) <= 9,
              f"{task}: operand {operand} not in 0 .. 999999 with nine decimals")
    check(max(s.decimals(task.a), s.decimals(task.b)) >= 7,
          f"{task}: no operand shows more than six decimals")


@dataclass
class Start:
    """A command line and what the program must show after it."""

    label: str
    args: tuple
    # The first card's operands are checked by this; None: no card at all.
    operands: object = None
    # The exact text of the error box that comes instead of the first card.
    error: str = None
    answers: int = 0  # answered right, each followed by the next card


LONG_BOUND = "9" * 100_000  # far beyond the extended range: does not convert

# Two groups, two tests, so that ctest -j2 runs them side by side.
STARTS = {
    "hostile_bound_and_digits": [
        Start("bound of 100,000 digits", (LONG_BOUND,), operands=fallback_bound),
        Start("bound of invalid UTF-8", (b"\xff\xfe\xc0\x80\xed\xa0\x80",),
              operands=fallback_bound),
        Start("bound 1E5000", ("1E5000",), operands=fallback_bound),
        # A finite extended value, but bound * 10^2 is not.
        Start("bound 1E4932", ("1E4932",), error="Invalid floating point operation"),
        # Operands are multiples of 10^400, beyond any double.
        Start("digits -400", ("9", "-400"), error="Floating point overflow"),
        Start("digits 9, bound 999999", ("999999", "9"), operands=nine_decimals, answers=1),
    ],
    "hostile_task_counts": [
        Start("tasks -2147483648", ("9", "2", "-2147483648")),
        Start("tasks $FFFFFFFF", ("9", "2", "$FFFFFFFF")),
        Start("tasks 99", ("9", "2", "99"), operands=s.check_default_operands, answers=2),
        Start("tasks 500", ("9", "2", "500"), operands=s.check_default_operands, answers=2),
    ],
}


def close_error_box(session, message):
    alert = h.wait_for(lambda: h.find_one(session.app, "alert"), 10, "the error box")
    check(alert.name == h.MAIN_TITLE, f"error box titled {alert.name!r}")
    check(message in h.label_texts(alert),
          f"error box says {h.label_texts(alert)}, expected {message!r}")
    session.screenshot("error-box")
    session.click(h.find_one(alert, "push button", "OK"))
    h.wait_for(lambda: not h.find_all(session.app, "alert"), 5, "the error box to close")


def still_running(session, window):
    """The clock moves on, and the program still answers on AT-SPI."""
    check(session.app_process.poll() is None,
          f"the program ended with {session.app_process.returncode}")
    before = h.wait_for(window.clock, 3, "the clock")
    h.wait_for(lambda: window.clock() != before, 3, f"the clock to move on from {before}")
    check(window.counts() == ["", "", ""], f"counts shown: {window.counts()}")


def run_start(session, start):
    session.launch(*start.args)
    if start.error is not None:
        # The first card fails while the window is being shown: the box
        # comes before the window.
        close_error_box(session, start.error)
    window = s.MainWindow(session)
    if start.operands is None:
        # A card would have come with the window: once the clock has moved,
        # there is none and no error box either.
        still_running(session, window)
        check(window.answer_boxes() == [], "a card exists")
        check(not h.find_all(session.app, "alert"), "an error box came")
        session.screenshot("no-card")
        return
    window.point_into_work_area()
    box, task = window.wait_open_card(1)
    start.operands(task)
    for number_ in range(1, start.answers + 1):
        typed = s.shown(task.result)
        s.check_judged(window.answer(box, typed), task, True, typed)
        box, task = window.wait_open_card(number_ + 1)
        start.operands(task)
    session.screenshot("card")
    still_running(session, window)


def hostile_command_lines(session):
    for start in STARTS[session.name]:
        began = time.monotonic()
        try:
            run_start(session, start)
        except h.CheckFailed as failure:
            raise h.CheckFailed(f"{start.label}: {failure}") from None
        session.stop()
        h.log(f"{start.label}: as expected ({time.monotonic() - began:.1f} s)")


# -- nothing written -------------------------------------------------------

# Every call that can change a file, make a socket or reach anything, and the
# calls that name a path (so that a new kind of writing call is noticed); the
# tracer names each descriptor's target (-yy), which tells a pipe, a socket
# or an eventfd from a file.
TRACED = ("%file,write,pwrite64,writev,pwritev,pwritev2,sendfile,copy_file_range,splice,"
          "ftruncate,fallocate,fchmod,fchown,fsetxattr,fremovexattr,mmap,"
          "socket,connect,bind,listen,accept,accept4,sendto,sendmsg,sendmmsg")
STRACE = ["strace", "-ff", "-qq", "-yy", "-s", "32", "-e", f"trace={TRACED}"]

# Path calls that only read.
READING = {
    "open", "openat", "openat2", "stat", "lstat", "newfstatat", "statx", "statfs", "access",
    "faccessat", "faccessat2", "readlink", "readlinkat", "getxattr", "lgetxattr", "listxattr",
    "llistxattr", "inotify_add_watch", "chdir", "execve", "getcwd", "fanotify_mark",
}
# Calls that write to what their first descriptor names.
WRITING_TO_DESCRIPTOR = {
    "write", "pwrite64", "writev", "pwritev", "pwritev2", "sendfile", "ftruncate", "fallocate",
    "fchmod", "fchown", "fsetxattr", "fremovexattr",
}
# Calls that write to what their second descriptor names.
WRITING_TO_SECOND_DESCRIPTOR = {"splice", "copy_file_range"}
OPEN_FOR_WRITING = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|TMPFILE)\b")
# What a descriptor may name and be written: a pipe, a socket, an eventfd
# and the like, a memory file, a device. A path under /dev/shm is a file.
NOT_A_FILE = re.compile(
    r"^(pipe:|socket:|UNIX(-STREAM|-DGRAM)?:|anon_inode:|/memfd:|/dev/(?!shm/|mqueue/))")
LINE = re.compile(r"^(?P<name>\w+)\((?P<args>.*)\) += (?P<result>.*)$")
# A descriptor with what the tracer says it names; a socket's name holds
# "->", so a name ends only where the argument does.
DESCRIPTOR = re.compile(r"(?:^|, )(?P<fd>\d+)(?:<(?P<target>.*?)>)?(?=, |$)")
# The descriptor of a mapping that is not anonymous, after its flags.
MAPPED = re.compile(r"MAP_[\w|]+, (?P<fd>\d+)(?:<(?P<target>.*?)>)?, \w+$")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
UNIX_PATH = re.compile(r'sun_path=(@?)"((?:[^"\\]|\\.)*)"')


@dataclass
class Call:
    pid: int
    name: str
    args: str
    result: str

    def __str__(self):
        return f"[{self.pid}] {self.name}({self.args}) = {self.result}"


def read_trace(prefix):
    """The calls of every thread, from strace -ff's files prefix.TID."""
    calls = []
    for path in sorted(glob.glob(f"{prefix}.*")):
        pid = int(path.rsplit(".", 1)[1])
        with open(path, encoding="utf-8", errors="replace") as file:
            for line in file:
                match = LINE.match(line.rstrip("\n"))
                if match:
                    calls.append(Call(pid, match["name"], match["args"], match["result"]))
                elif not line.startswith(("+++", "---")) and line.strip():
                    calls.append(Call(pid, "?", line.strip(), "?"))
    return calls


@dataclass
class Allowed:
    """What the program may reach and the programs it may be: the sockets of
    the display and the buses, and the one path call that Qt 6.4 makes at
    start-up to check the runtime directory."""

    programs: tuple
    unix_paths: set
    runtime_dir: str
    connected: set = field(default_factory=set)


def bus_path(address):
    match = re.search(r"\bunix:(path|abstract)=([^,;]+)", address)
    check(match is not None, f"a bus address without a unix path: {address}")
    return ("@" if match[1] == "abstract" else "") + match[2]


def written_target(descriptors):
    fd, target = descriptors
    if fd in ("1", "2"):
        return None  # the output that the caller gave
    if target is None:
        return "writes to a descriptor that names nothing known"
    return None if NOT_A_FILE.match(target) else "writes to a file"


def unwanted(call, allowed):
    """Why a call changes a file or reaches out, or None when it does not."""
    name, args = call.name, call.args
    descriptors = [(m["fd"], m["target"]) for m in DESCRIPTOR.finditer(args)]
    if name == "?":
        return "a trace line that cannot be read"
    if name in ("open", "openat", "openat2", "creat"):
        if name != "creat" and not OPEN_FOR_WRITING.search(args):
            return None
        path = QUOTED.search(args)
        return None if path and NOT_A_FILE.match(path[1]) else "opens a file for writing"
    if name in WRITING_TO_DESCRIPTOR and descriptors:
        return written_target(descriptors[0])
    if name in WRITING_TO_SECOND_DESCRIPTOR and len(descriptors) > 1:
        return written_target(descriptors[1])
    if name == "mmap":
        mapped = MAPPED.search(args)
        if "MAP_SHARED" not in args or "PROT_WRITE" not in args or mapped is None:
            return None
        return written_target((mapped["fd"], mapped["target"]))
    if name == "socket":
        return None if args.startswith("AF_UNIX,") else "opens a socket that is not local"
    if name in ("connect", "sendto", "sendmsg", "sendmmsg"):
        if "sa_family=" not in args:
            return None  # on a connected socket, whose connect was checked
        if "sa_family=AF_UNIX" not in args:
            return "reaches a network address"
        paths = [m[1] + m[2] for m in UNIX_PATH.finditer(args)]
        if paths and all(path in allowed.unix_paths for path in paths):
            allowed.connected.update(paths)
            return None
        return "reaches a local socket other than the display and the buses"
    if name in ("bind", "listen", "accept", "accept4"):
        return "offers a socket to others"
    if name == "execve":
        path = QUOTED.search(args)
        return None if path and path[1] in allowed.programs else "starts another program"
    if name in ("mkdir", "mkdirat") and call.result.startswith("-1 EEXIST") and (
            f'"{allowed.runtime_dir}", 0700' in args):
        # Qt 6.4 checks XDG_RUNTIME_DIR by trying to create it, when it looks
        # for a flatpak-info file there to choose the platform theme; with
        # the session's directory in place nothing is created.
        return None
    if name in READING:
        return None
    return "changes the file system"


def unwanted_calls(calls, allowed):
    found = []
    for call in calls:
        why = unwanted(call, allowed)
        if why is not None:
            found.append(f"{why}: {call}")
    return found


def trace(argv, prefix, cwd):
    """Runs argv under the same tracer and returns its calls."""
    done = subprocess.run([*STRACE, "-o", prefix, *argv], cwd=cwd, timeout=30,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    check(done.returncode == 0, f"{argv[0]} under strace ended with {done.returncode}: "
          f"{done.stderr.decode(errors='replace')}")
    return read_trace(prefix)


# A program that does, once each, what the traced session must not do.
MISCHIEF = """
import mmap, os, socket
with open("file", "w") as f:
    f.write("x")
with open("mapped", "w+b") as f:
    f.truncate(4096)
    mmap.mmap(f.fileno(), 4096).close()
os.mkdir("folder")
os.rename("file", "folder/file")
os.chmod("folder/file", 0o600)
os.unlink("folder/file")
os.rmdir("folder")
socket.socket(socket.AF_INET, socket.SOCK_DGRAM).connect(("127.0.0.1", 9))
try:
    socket.socket(socket.AF_UNIX).connect("/nonexistent/socket")
except OSError:
    pass
"""
# What the reading of the trace must say about it, line by line.
MISCHIEF_SEEN = [
    r"^opens a file for writing: .* openat\(.*\"file\"",
    r"^writes to a file: .* write\(\d+<.*/file>",
    r"^writes to a file: .* ftruncate\(\d+<.*/mapped>",
    r"^writes to a file: .* mmap\(.*<.*/mapped>",
    r"^changes the file system: .* mkdir(at)?\(.*\"folder\"",
    r"^changes the file system: .* rename\w*\(",
    r"^changes the file system: .* \w*chmod\w*\(",
    r"^changes the file system: .* unlink(at)?\(.*\"folder/file\"",
    r"^changes the file system: .* (rmdir|unlinkat)\(.*\"folder\"",
    r"^opens a socket that is not local: .* socket\(AF_INET,",
    r"^reaches a network address: .* connect\(.*127\.0\.0\.1",
    r"^reaches a local socket other than .* connect\(.*/nonexistent/socket",
]


def check_tracer_sees_mischief(folder):
    """The tracer and the reading of its output find what they look for."""
    python = "/usr/bin/python3"
    playground = os.path.join(folder, "mischief")
    os.makedirs(playground)
    calls = trace([python, "-I", "-B", "-c", MISCHIEF], os.path.join(folder, "mischief-trace"),
                  playground)
    shutil.rmtree(playground)
    allowed = Allowed(programs=(python,), unix_paths=set(), runtime_dir="/nonexistent")
    found = unwanted_calls(calls, allowed)
    missed = [pattern for pattern in MISCHIEF_SEEN
              if not any(re.search(pattern, line) for line in found)]
    check(not missed, f"the trace reading misses {missed} in:\n  " + "\n  ".join(found))


def nothing_written(session):
    # The traces stay beside the screenshots, to be read when this fails.
    traces = os.path.abspath(os.path.join(session.artifacts, f"{session.name}-strace"))
    shutil.rmtree(traces, ignore_errors=True)
    os.makedirs(traces)
    check_tracer_sees_mischief(traces)
    prefix = os.path.join(traces, "session")
    session.launch(wrapper=[*STRACE, "-o", prefix])
    drive_whole_session(session)
    code = session.wait_exit(10)
    check(code == 0, f"the program ended with exit code {code}")

    display = session.display.lstrip(":").split(".")[0]
    x_socket = f"/tmp/.X11-unix/X{display}"
    allowed = Allowed(
        programs=(session.program, os.path.realpath(session.program)),
        unix_paths={x_socket, "@" + x_socket, bus_path(session.session_bus),
                    bus_path(session.a11y_bus)},
        runtime_dir=session.runtime_dir("app"))
    calls = read_trace(prefix)
    found = unwanted_calls(calls, allowed)
    h.log(f"{len(calls)} calls traced in {len(glob.glob(prefix + '.*'))} threads; "
          f"connected to {sorted(allowed.connected)}")
    check(not found, "the program changes files or reaches out:\n  " + "\n  ".join(found))
    # The trace covered the session: it saw the program reach the display
    # and the accessibility bus.
    for needed in ({x_socket, "@" + x_socket}, {bus_path(session.a11y_bus)}):
        check(allowed.connected & needed, f"no connection to {needed} in the trace")


def drive_whole_session(session):
    """Answers, the settings saved, a new test, and the exit button."""
    window = s.MainWindow(session)
    window.point_into_work_area()
    box, task = window.wait_open_card(1)
    s.check_judged(window.answer(box, s.shown(task.result)), task, True, s.shown(task.result))
    box, task = window.wait_open_card(2)
    wrong = s.shown(task.result + 1)
    s.check_judged(window.answer(box, wrong), task, False, wrong)
    window.wait_open_card(3)

    dialog = s.open_settings(session, window)
    s.type_into(session, s.settings_fields(dialog)["Заданий"], "3")
    session.click(h.find_one(dialog, "push button", "Сохранить"))
    h.wait_for(lambda: s.settings_window(session) is None, 5, "the settings window to close")
    window.point_into_work_area()
    box, task = window.wait_open_card(1)
    s.check_judged(window.answer(box, s.shown(task.result)), task, True, s.shown(task.result))
    window.wait_open_card(2)

    session.click(window.button("Новая задача"))
    h.wait_for(lambda: len(window.answer_boxes()) == 1, 5, "the new test's only card")
    window.point_into_work_area()
    window.wait_open_card(1)
    session.screenshot("before-exit")
    session.click(window.button("Выйти"))


CHECKS = {name: hostile_command_lines for name in STARTS}
CHECKS["nothing_written"] = nothing_written


def main():
    name, program, artifacts = sys.argv[1:4]
    return h.run_check(name, program, artifacts, CHECKS[name])


if __name__ == "__main__":
    sys.exit(main())
