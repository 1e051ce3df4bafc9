# SPDX-License-Identifier: GPL-3.0-or-later
"""The commands the README gives a user to type, and where each one is tried.

Every command of the README's indented blocks has one entry in TRIED, which
says where it runs in the form the README shows:
  Ci(...)      .ci/run runs it, or the README command given, a line of its own;
  Script(...)  a script that CI runs has it as a command of its own, as the
               README writes it;
  Test(...)    a ctest test of a tree runs it;
  Here(...)    this program runs it (--run, the last step of CI, once the
               trees are built and their tests passed).
A command written with an optional part ("[--faces]") stands for both forms.

  readme_commands.py ROOT --check   the README and the table agree, and each
                                    entry's claim holds as far as it can be
                                    seen without running anything
  readme_commands.py ROOT --run     that, then every command tried here, from
                                    the top of the tree; the two that install
                                    the package into this system run only as
                                    root or under CI (CI=true)
"""

import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

MAIN_TITLE = "Цифрозор - Десятичные дроби"


@dataclass(frozen=True)
class Ci:
    line: str = ""  # the README command .ci/run runs instead, if not this one


@dataclass(frozen=True)
class Script:
    path: str


@dataclass(frozen=True)
class Test:
    tree: str
    name: str


@dataclass(frozen=True)
class Here:
    how: str  # the name of the function below that runs and judges it


TRIED = {
    # Command line
    "cifrozor 20 1 5 1 0 0 1": Test("build", "e2e.command_line"),
    # Quick start
    "scripts/run 20 1 5 1 0 0 1": Test("build", "e2e.run_script"),
    "scripts/test": Ci(),
    # Windows
    "scripts/windows": Ci(),
    "cmake -S . -B build-windows32 --toolchain cmake/mingw-w64-i686.cmake "
    "-DCMAKE_BUILD_TYPE=Release": Script("scripts/windows"),
    'cmake --build build-windows32 -j"$(nproc)"': Script("scripts/windows"),
    "cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake "
    "-DCMAKE_BUILD_TYPE=Release -DCIFROZOR_PROGRAM_X86=build-windows32/cifrozor.exe":
        Script("scripts/windows"),
    'cmake --build build-windows -j"$(nproc)"': Script("scripts/windows"),
    'ctest --test-dir build-windows --output-on-failure -j"$(nproc)"': Script("scripts/windows"),
    'ctest --test-dir build-windows32 --output-on-failure -j"$(nproc)"':
        Script("scripts/windows"),
    "cmake/wine-run --prefix=build-windows/wine-prefix build-windows/cifrozor.exe [arguments]":
        Here("windows_program"),
    # Installing
    "cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCIFROZOR_TESTS=OFF":
        Script("scripts/package-check"),
    'cmake --build build-package -j"$(nproc)"': Script("scripts/package-check"),
    "(cd build-package && cpack -G DEB)": Script("scripts/package-check"),
    "sudo apt-get install ./build-package/cifrozor_*.deb": Here("package_installed"),
    "sudo cmake --install build-package": Here("tree_installed"),
    "cmake -S . -B build-package-qt5 -DCMAKE_BUILD_TYPE=Release -DCIFROZOR_TESTS=OFF "
    "-DCIFROZOR_QT=5": Script("scripts/package-check"),
    'cmake --build build-package-qt5 -j"$(nproc)"': Script("scripts/package-check"),
    "(cd build-package-qt5 && cpack -G DEB)": Script("scripts/package-check"),
    "sudo apt-get install ./build-package-qt5/cifrozor-qt5_*.deb": Here("package_installed"),
    "cmake -S . -B build-qt5 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIFROZOR_QT=5":
        Here("succeeds"),
    "cifrozor-setup.exe /S": Test("build-windows", "windows_e2e.setup_round_trip"),
    '"C:\\Program Files\\Cifrozor\\uninstall.exe" /S':
        Test("build-windows", "windows_e2e.setup_round_trip"),
    "msiexec /i cifrozor-x64.msi /qn": Test("build-windows", "windows_e2e.msi_round_trip"),
    "msiexec /x cifrozor-x64.msi /qn": Test("build-windows", "windows_e2e.msi_round_trip"),
    # Benchmarks
    "scripts/bench": Ci("scripts/bench --check"),
    "scripts/bench --check": Ci(),
    "scripts/bench --check --qt 5": Ci(),
    'cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench -j"$(nproc)"':
        Here("succeeds"),
    "build-bench/bench/answer_cycle": Here("answer_cycle"),
    "build-bench/bench/startup --parts": Here("startup_parts"),
    "valgrind --tool=callgrind build-bench/bench/answer_cycle "
    "--benchmark_filter=AnswerCycle/1000/": Here("callgrind_out"),
    "callgrind_annotate --inclusive=yes callgrind.out.* | grep -E '::(First|Last)Answer'":
        Here("first_and_last_answers"),
    "valgrind --tool=callgrind build-bench/bench/startup_parts": Here("callgrind_out"),
    "timeout -s INT 15 valgrind --tool=callgrind build-bench/bench/bare_window [--faces]":
        Here("callgrind_interrupted"),
    "scripts/windows --bench": Ci(),
}


# -- the README --------------------------------------------------------------


def readme_commands(root):
    """The commands of the README's indented blocks, in order, without their
    comments."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as file:
        lines = file.read().splitlines()
    commands = []
    in_block = False
    previous = ""
    for line in lines:
        if line.startswith("    ") and line.strip() and (in_block or not previous.strip()):
            in_block = True
            # A comment follows a command after at least two spaces.
            commands.append(re.sub(r"\s{2,}#\s.*$", "", line.strip()))
        elif line.strip():
            in_block = False
        previous = line
    return commands


def forms(command):
    """The forms a command stands for: with and without each optional part."""
    found = re.search(r"\s\[([^\]]+)\]", command)
    if not found:
        return [command]
    without = command[:found.start()] + command[found.end():]
    with_part = command[:found.start()] + " " + found.group(1) + command[found.end():]
    return forms(without) + forms(with_part)


def run_script_arguments(root):
    """The arguments of the README's scripts/run command."""
    for command in readme_commands(root):
        if command.startswith("scripts/run "):
            return shlex.split(command)[1:]
    raise SystemExit("the README gives no scripts/run command")


# -- the claims that can be read -------------------------------------------


def stands_in_script(command, text):
    """Whether the script's text runs the command as a command of its own:
    at the start of a line or after an assignment, and ended by the line, a
    redirection, a pipe, a list operator or the script's own arguments."""
    pattern = (r'(?:^|^\s*(?:[A-Z_]+="[^"]*"\s+)*)' + re.escape(command)
               + r'(?=\s*(?:$|[>|;&]|2>|"\$@"))')
    return re.search(pattern, text, re.MULTILINE) is not None


def ctest_names(tree):
    listed = subprocess.run(["ctest", "--test-dir", tree, "-N"], capture_output=True, text=True,
                            check=True).stdout
    return set(re.findall(r"^\s*Test\s+#\d+: (\S+)$", listed, re.MULTILINE))


def claim_problems(root, need_trees):
    """What is wrong with the table against the README, .ci/run, the scripts
    and the trees; a tree not built is skipped unless need_trees."""
    problems = []
    commands = readme_commands(root)
    for command in commands:
        if command not in TRIED:
            problems.append(f"the README's {command!r} is tried nowhere: give it an entry")
    for command in TRIED:
        if command not in commands:
            problems.append(f"{command!r} is no longer in the README: drop its entry")
    with open(os.path.join(root, ".ci", "run"), encoding="utf-8") as file:
        ci_lines = {re.sub(r"^(exec\s+)?\./", "", line.strip()) for line in file}
    names = {}
    for command, tried in TRIED.items():
        if isinstance(tried, Ci):
            line = tried.line or command
            if tried.line and tried.line not in commands:
                problems.append(f"{command!r}: {line!r}, which CI runs, is not in the README")
            if line not in ci_lines:
                problems.append(f"{command!r}: .ci/run has no line {line!r}")
        elif isinstance(tried, Script):
            with open(os.path.join(root, tried.path), encoding="utf-8") as file:
                if not stands_in_script(command, file.read()):
                    problems.append(f"{command!r} is not a command of {tried.path}")
            if tried.path not in ci_lines:
                problems.append(f"{command!r}: .ci/run does not run {tried.path}")
        elif isinstance(tried, Test):
            tree = os.path.join(root, tried.tree)
            if not os.path.exists(os.path.join(tree, "CTestTestfile.cmake")):
                if need_trees:
                    problems.append(f"{command!r}: there is no tree {tried.tree}")
                continue
            if tried.tree not in names:
                names[tried.tree] = ctest_names(tree)
            if tried.name not in names[tried.tree]:
                problems.append(f"{command!r}: {tried.tree} has no test {tried.name}")
        elif not callable(globals().get(tried.how)):
            problems.append(f"{command!r}: no way to try it called {tried.how}")
    return problems


# -- the commands tried here -------------------------------------------------


class Place:
    """Where the commands run: the top of the tree, a scratch folder for what
    valgrind writes into the working folder, and a private X display with a
    window manager for those that need one."""

    def __init__(self, root):
        self.root = root
        self.scratch = tempfile.mkdtemp(prefix="cifrozor-readme-")
        self._processes = []
        self._display = None

    def display(self):
        if self._display is None:
            read_fd, write_fd = os.pipe()
            self._start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                         "-nolisten", "tcp"], pass_fds=(write_fd,))
            os.close(write_fd)
            with os.fdopen(read_fd) as answer:
                self._display = ":" + answer.readline().strip()
            self._start(["openbox", "--sm-disable"], env=self.env())
            wait(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        env=self.env(), capture_output=True,
                                        text=True).stdout.count("window id"),
                 15, "openbox")
        return self._display

    def env(self):
        env = dict(os.environ)
        if self._display is not None:
            env["DISPLAY"] = self._display
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def _start(self, argv, **kwargs):
        process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True, **kwargs)
        self._processes.append(process)
        return process

    def close(self):
        for process in reversed(self._processes):
            end(process)
        shutil.rmtree(self.scratch, ignore_errors=True)


def wait(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.2)


def end(process):
    if process.poll() is None:
        try:
            os.killpg(process.pid, 15)
            process.wait(5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(process.pid, 9)
            process.wait(5)


class CheckFailed(Exception):
    pass


def shell(place, command, cwd=None, display=False, timeout=1800, stdin=None):
    """Runs the command as a user types it into bash; its status and output."""
    if display:
        place.display()
    done = subprocess.run(["bash", "-c", command], cwd=cwd or place.root, env=place.env(),
                          input=stdin, capture_output=True, text=True, timeout=timeout)
    return done.returncode, done.stdout + done.stderr


def tail(output, lines=15):
    return "\n    ".join(output.splitlines()[-lines:])


def succeeds(place, command):
    status, output = shell(place, command)
    if status != 0:
        raise CheckFailed(f"exit status {status}:\n    {tail(output)}")


def answer_cycle(place, command):
    status, output = shell(place, command)
    if status != 0 or "AnswerCycle/1000" not in output or "last_ms=" not in output:
        raise CheckFailed(f"exit status {status}, no figures at 1,000 tasks:\n    {tail(output)}")


def startup_parts(place, command):
    status, output = shell(place, command)
    if status != 0 or "paint ratio" not in output or "start-up steps" not in output:
        raise CheckFailed(f"exit status {status}, no ratio or steps:\n    {tail(output)}")


def _callgrind_files(place):
    return set(glob.glob(os.path.join(place.scratch, "callgrind.out.*")))


def callgrind_out(place, command, allowed_status=(0,)):
    """valgrind runs in the scratch folder, which sees the bench tree at its
    name, and leaves the program's count there (and one of each process the
    program forked, such as a helper Qt starts)."""
    link = os.path.join(place.scratch, "build-bench")
    if not os.path.exists(link):
        os.symlink(os.path.join(place.root, "build-bench"), link)
    before = _callgrind_files(place)
    status, output = shell(place, command, cwd=place.scratch, display=True)
    made = _callgrind_files(place) - before
    if status not in allowed_status or not any(os.path.getsize(name) for name in made):
        raise CheckFailed(f"exit status {status}, count files made {len(made)}:\n"
                          f"    {tail(output)}")


def callgrind_interrupted(place, command):
    # timeout answers 124 when it interrupted the program, as it is meant to.
    callgrind_out(place, command, allowed_status=(124,))


def first_and_last_answers(place, command):
    """Reads the count that the answers' valgrind run, the README's command
    before this one, left as the only one in the scratch folder."""
    counts = _callgrind_files(place)
    if len(counts) != 1:
        raise CheckFailed(f"{len(counts)} count files to read instead of the answers' one")
    status, output = shell(place, command, cwd=place.scratch)
    if status != 0 or "::FirstAnswer" not in output or "::LastAnswer" not in output:
        raise CheckFailed(f"exit status {status}, no first and last answers:\n    {tail(output)}")


def windows_program(place, command):
    """The program under wine shows its main window, which is then closed."""
    argv = shlex.split(command)
    place.display()
    process = subprocess.Popen(argv, cwd=place.root, env=place.env(), stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    try:
        def shown():
            if process.poll() is not None:
                raise CheckFailed(f"it ended with {process.returncode}: "
                                  f"{process.stdout.read().decode(errors='replace')}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    f"^{MAIN_TITLE}$"], env=place.env(),
                                   capture_output=True, text=True)
            return found.returncode == 0
        wait(shown, 120, "the main window under wine")
    finally:
        end(process)
        subprocess.run([os.path.join(place.root, "cmake", "wine-run"),
                        "--prefix=" + os.path.join(place.root, "build-windows", "wine-prefix"),
                        "--stop"], env=place.env(), capture_output=True)


def may_change_system():
    return os.geteuid() == 0 or os.environ.get("CI") == "true"


def have_sudo():
    """The two commands that install are typed with sudo, which a system
    used as root may lack: apt installs it there."""
    if shutil.which("sudo") is None:
        subprocess.run(["apt-get", "install", "-y", "-qq", "sudo"], check=True,
                       capture_output=True)


def package_installed(place, command):
    """apt installs the package with what it needs; the program and its
    manual page are then in place, and the package is removed again."""
    have_sudo()
    status, output = shell(place, command, stdin="y\n")
    try:
        if status != 0:
            raise CheckFailed(f"exit status {status}:\n    {tail(output)}")
        for path in ("/usr/bin/cifrozor", "/usr/share/man/man1/cifrozor.1.gz"):
            if not os.path.exists(path):
                raise CheckFailed(f"{path} is not installed")
    finally:
        # The package the command names: cifrozor_*.deb is cifrozor.
        package = os.path.basename(command.split()[-1]).split("_")[0]
        subprocess.run(["sudo", "apt-get", "purge", "-y", "-qq", package],
                       capture_output=True)


def tree_installed(place, command):
    """The tree installs its files, each as the install manifest lists it;
    they are removed again."""
    have_sudo()
    status, output = shell(place, command)
    manifest = os.path.join(place.root, "build-package", "install_manifest.txt")
    installed = []
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as file:
            installed = [line.strip() for line in file if line.strip()]
    try:
        if status != 0:
            raise CheckFailed(f"exit status {status}:\n    {tail(output)}")
        programs = [path for path in installed if path.endswith("/bin/cifrozor")]
        missing = [path for path in installed if not os.path.exists(path)]
        if not programs or missing:
            raise CheckFailed(f"installed {installed}, of them missing {missing}")
    finally:
        for path in installed:
            if os.path.isfile(path):
                os.remove(path)


def run_here(root):
    """Tries every command marked Here, in the README's order; the failures."""
    place = Place(root)
    failures = []
    try:
        for command in readme_commands(root):
            tried = TRIED.get(command)
            if not isinstance(tried, Here):
                continue
            for form in forms(command):
                if form.endswith(" arguments"):
                    form = form[:-len("arguments")] + "9 2 3"
                if tried.how in ("package_installed", "tree_installed") \
                        and not may_change_system():
                    print(f"skipped, installs into this system (CI runs it): {form}", flush=True)
                    continue
                started = time.monotonic()
                print(f"trying: {form}", flush=True)
                try:
                    globals()[tried.how](place, form)
                    print(f"  done in {time.monotonic() - started:.0f} s", flush=True)
                except (CheckFailed, subprocess.TimeoutExpired) as failure:
                    print(f"  FAILED: {failure}", flush=True)
                    failures.append(form)
    finally:
        place.close()
    return failures


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("--check", "--run"):
        print("usage: readme_commands.py ROOT --check|--run", file=sys.stderr)
        return 2
    root, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    problems = claim_problems(root, need_trees=mode == "--run")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"each of the README's {len(readme_commands(root))} commands is tried")
    if mode == "--check":
        return 0
    failures = run_here(root)
    if failures:
        print("README commands that failed:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
