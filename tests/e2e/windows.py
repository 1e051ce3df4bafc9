# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end scenarios of the Windows program under wine.

The real cifrozor.exe runs under wine on a private Xvfb with openbox as its
window manager, in a wine prefix of its own beside the build tree. It is
driven with xdotool, as on Linux, and read from outside: wintree.exe lists
its windows (class, text, state, position) and screenshots give the pixels.

Run one scenario: windows.py NAME PROGRAM ARTIFACT_DIR
PROGRAM is the tree's cifrozor.exe; wintree.exe is found in the same tree.
"""

import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

import harness as h
import scenarios as s
from harness import check

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINE_RUN = os.path.join(ROOT, "cmake", "wine-run")
HELP_BOX = "Параметры командной строки"
WINDOW_COLOUR = (160, 192, 160)
MONEY_GREEN = (192, 220, 192)
SKY_BLUE = (166, 202, 240)


# -- the window tree as wintree lists it ----------------------------------


@dataclass
class Window:
    depth: int
    handle: str
    owner: str  # the owning window's handle, "0" for none
    process: int
    kind: str  # the window class
    x: int
    y: int
    width: int
    height: int
    state: set
    text: str
    children: list = field(default_factory=list)

    @property
    def box(self):
        return self.x, self.y, self.width, self.height

    @property
    def visible(self):
        return "visible" in self.state

    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, kind=None, text=None, visible=None):
        found = []
        for window in self.walk():
            if kind is not None and window.kind != kind:
                continue
            if isinstance(text, re.Pattern):
                if not text.search(window.text):
                    continue
            elif text is not None and window.text != text:
                continue
            if visible is not None and window.visible != visible:
                continue
            found.append(window)
        return found

    def __str__(self):
        return f"{self.kind} {self.text!r} at {self.box} [{','.join(sorted(self.state))}]"


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m[1], m[1]), text)


def parse_tree(listing):
    """The top-level windows of a wintree listing, each with its children."""
    tops, path = [], []
    for line in listing.splitlines():
        (depth, handle, owner, process, kind, x, y, width, height, state,
         text) = line.split("\t", 10)
        window = Window(int(depth), handle, owner, int(process), kind, int(x), int(y),
                        int(width), int(height), set() if state == "-" else set(state.split(",")),
                        _unescape(text))
        del path[window.depth:]
        (path[-1].children if path else tops).append(window)
        path.append(window)
    return tops


# -- a desktop with wine ----------------------------------------------------


class WineSession(h.Session):
    """Xvfb with openbox, a wineserver for the session's prefix, and the
    program under wine. The prefix lies beside the program, one a density."""

    def __init__(self, name, program, artifacts, screen, desktop, dpi=96, prefix=None,
                 wine_env=None):
        super().__init__(name, program, artifacts, screen, desktop)
        # What wine is started with beyond the session's environment.
        self.wine_env = wine_env or {}
        self.dpi = dpi
        self.scale = dpi / 96
        self.tree = os.path.dirname(os.path.abspath(program))
        prefix = prefix or "wine-prefix-e2e" + ("" if dpi == 96 else f"-{dpi}")
        self.prefix = os.path.join(self.tree, prefix)
        self.wintree_exe = os.path.join(self.tree, "tests", "windows", "wintree.exe")
        self._server = False

    def _start_desktop(self):
        started = time.monotonic()
        self._start_xvfb()
        self._start_openbox(panel=False)
        # A wineserver of the prefix on this display, up until the session
        # closes; its first start also makes the prefix.
        self._wine_run("--prepare", timeout=180)
        self._server = True
        h.log(f"desktop {self.display} with openbox and wine at {self.dpi} dpi ready in "
              f"{time.monotonic() - started:.2f} s")

    def _base_env(self, label):
        env = super()._base_env(label)
        if label == "wine":
            env.update(self.wine_env)
        return env

    def _wine_args(self, *args):
        return [WINE_RUN, f"--prefix={self.prefix}", f"--dpi={self.dpi}", *args]

    def _wine_run(self, *args, timeout=60):
        status, output = self._run_wine(self._wine_args(*args), timeout)
        check(status == 0, f"{' '.join(args)} under wine ended with {status}: {output}")
        return output

    def _run_wine(self, argv, timeout):
        """Runs argv and waits for it to end: its exit status and output.
        The output goes through a file: a process that wine starts in the
        background may keep a pipe open long after the program ended."""
        with tempfile.TemporaryFile(dir=self._root) as output:
            done = subprocess.run(argv, env=self._base_env("wine"), timeout=timeout,
                                  stdout=output, stderr=self._log, stdin=subprocess.DEVNULL)
            output.seek(0)
            return done.returncode, output.read()

    def close(self):
        if self._server:
            self._server = False
            # Ends every wine process of the prefix: the program, wine's own.
            subprocess.run([WINE_RUN, f"--prefix={self.prefix}", "--stop"],
                           env=self._base_env("wine"), timeout=60, check=False)
        super().close()

    def launch(self, *args, program=None, stderr=None):
        """Starts the program (or another exe) under wine; app_process is its
        wine-run, which ends with the program and with its exit status. Its
        standard error (and wine's) goes to stderr if given."""
        program = program or self.program
        self.app_process = self._spawn("cifrozor", self._wine_args("--", program, *args),
                                       self._base_env("wine"), service=False, stderr=stderr)
        self.app_pid = self.app_process.pid
        h.log(f"started {os.path.basename(program)} {' '.join(args)} under wine")
        return self

    def wine(self, program, *args, timeout=60):
        """Runs another exe in the prefix and waits for it: its exit status
        and output."""
        status, output = self._run_wine(self._wine_args("--", program, *args), timeout)
        return status, output.decode("utf-8", "replace")

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def windows(self, exe="cifrozor.exe"):
        """The top-level windows of the program's processes, front first."""
        listing = self._wine_run("--", self.wintree_exe, exe).decode("utf-8")
        return parse_tree(listing)

    def top(self, text, kind=None):
        """The visible top-level window with this text, or None."""
        found = [w for w in self.windows() if w.visible and w.text == text
                 and (kind is None or w.kind == kind)]
        check(len(found) <= 1, f"{len(found)} windows titled {text!r}")
        return found[0] if found else None

    def click_window(self, window):
        self.click_at(*window.centre())

    def px(self, value):
        """Design pixels at the session's density."""
        return round(value * self.scale)


# -- the main window --------------------------------------------------------


@dataclass
class Card:
    box: tuple
    caption: str
    expression: str
    dot: bool
    answer_label: str
    answer: Window

    @property
    def typed(self):
        return self.answer.text

    @property
    def read_only(self):
        return "readonly" in self.answer.state

    @property
    def focused(self):
        return "focused" in self.answer.state


class MainWindow:
    """The main window as read from outside; read() takes a fresh look."""

    def __init__(self, session, timeout=20):
        self.session = session
        self.window = h.wait_for(lambda: session.top(h.MAIN_TITLE, "CifrozorControl"), timeout,
                                 "the main window")

    @classmethod
    def of(cls, session, window):
        """The main window as one listing shows it, for reading without
        listing the windows again."""
        main = cls.__new__(cls)
        main.session, main.window = session, window
        return main

    def read(self):
        self.window = self.session.top(h.MAIN_TITLE, "CifrozorControl")
        check(self.window is not None, "the main window is gone")
        return self

    def wait_fills_screen(self):
        """Waits for the main window to fill the screen: wine has been seen to
        list a just-shown window at a passing size while the window manager
        took it."""
        screen = (0, 0, self.session.width, self.session.height)
        h.wait_for(lambda: self.read().window.box == screen, 15,
                   f"the main window to fill the {screen[2]}x{screen[3]} screen",
                   seen=lambda: self.read().window.box)

    def strips(self):
        """The title strip, the status strip, the button column and the work
        area, told apart by their places."""
        strips = {}
        for child in self.window.children:
            if child.find("ScrollBar"):
                strips["work"] = child
            elif child.y == self.window.y and child.width == self.window.width:
                strips["title"] = child
            elif child.width == self.window.width:
                strips["status"] = child
            else:
                strips["buttons"] = child
        check(len(strips) == 4, f"the main window's strips: {[str(c) for c in strips.values()]}")
        return strips

    def header(self):
        return self.strips()["title"].find("Static")[0].text

    def exit_button(self):
        title = self.strips()["title"]
        buttons = [c for c in title.children if c.visible and c.kind == "CifrozorControl"]
        check(len(buttons) == 1, f"exit buttons: {[str(b) for b in buttons]}")
        return buttons[0]

    def buttons(self):
        """The settings button and the new-test button."""
        column = sorted(self.strips()["buttons"].children, key=lambda c: c.y)
        check(len(column) == 2, f"the button column holds {[str(c) for c in column]}")
        return column

    def status(self):
        labels = [c for c in self.strips()["status"].children if c.kind == "Static"
                  and c.visible]
        clock = [c for c in labels if s.CLOCK.match(c.text)]
        check(len(clock) == 1, f"the status strip: {[str(c) for c in labels]}")
        counts = sorted((c for c in labels if c is not clock[0]), key=lambda c: c.x)
        check(len(counts) == 3, f"the status strip: {[str(c) for c in labels]}")
        return [c.text for c in counts], clock[0].text

    def counts(self):
        return self.read().status()[0]

    def announcement(self):
        """What was last announced to assistive technology, as the status
        strip keeps it in a hidden label (a notification cannot be heard
        under wine)."""
        hidden = [c.text for c in self.read().strips()["status"].children
                  if c.kind == "Static" and not c.visible]
        check(len(hidden) <= 1, f"announcements: {hidden}")
        return hidden[0] if hidden else ""

    def clock(self):
        return self.read().status()[1]

    def view(self):
        work = self.strips()["work"]
        views = [c for c in work.children if c.kind == "CifrozorControl"]
        check(len(views) == 1, f"the work area holds {[str(c) for c in work.children]}")
        return work, views[0]

    def cards(self):
        """The cards on the view, in the order of their captions' numbers or
        places; hidden leftovers of an earlier run are not cards."""
        _, view = self.view()
        cards = [self.read_card(c) for c in view.children if c.visible]
        return sorted(cards, key=lambda c: (c.box[1], c.box[0]))

    def read_card(self, panel):
        px = self.session.px
        labels = {}
        for label in panel.find("Static"):
            offset = label.y - panel.y
            role = ("caption" if offset < px(10) else "dot" if offset < px(36)
                    else "expression" if offset < px(60) else "answer")
            check(role not in labels, f"two labels for the {role} in a card: {panel}")
            labels[role] = label.text
        edits = panel.find("Edit")
        check(len(edits) == 1, f"a card with {len(edits)} answer boxes")
        return Card(panel.box, labels.get("caption"), labels.get("expression"),
                    "dot" in labels, labels.get("answer"), edits[0])

    def wait_open_card(self, number, timeout=10):
        caption = f"Задание {number}"

        def ready():
            cards = self.read().cards()
            if len(cards) != number or cards[-1].caption != caption:
                return None
            return cards[-1] if cards[-1].focused else None

        card = h.wait_for(ready, timeout, f"card {number} with the focus",
                          seen=lambda: [vars(c) for c in self.read().cards()])
        check(not card.read_only and card.typed == "", f"card {number} opens with {card}")
        task = s.parse_task(card.expression)
        check(card.dot == (task.op == "*"), f"the dot of a product: {card}")
        return card, task

    def answer(self, number, text):
        """Types an answer into the focused box and presses Enter; the judged
        card."""
        if text:
            self.session.type_text(text)
            h.wait_for(lambda: self.read().cards()[number - 1].typed == text, 5,
                       f"the typed {text!r} in the box",
                       seen=lambda: self.read().cards()[number - 1])
        self.session.key("Return")

        def judged():
            card = self.read().cards()[number - 1]
            return card if card.caption in s.VERDICTS.values() else None

        return h.wait_for(judged, 5, "the verdict", seen=lambda: self.read().cards())


def pixel(shot, x, y):
    return tuple(h.read_rgb(shot, (x, y, 1, 1))[2])


def settings_window(session):
    return session.top(s.SETTINGS_TITLE, "CifrozorControl")


def open_settings(session, window):
    session.click_window(window.read().buttons()[0])
    return h.wait_for(lambda: settings_window(session), 10, "the settings window")


def settings_cross(dialog):
    strip = [c for c in dialog.children if c.text == s.SETTINGS_TITLE]
    check(len(strip) == 1,
          f"the settings window's title strip: {[str(c) for c in dialog.children]}")
    crosses = strip[0].find("CifrozorControl")[1:]
    check(len(crosses) == 1, f"the settings window's cross: {[str(c) for c in crosses]}")
    return crosses[0]


def close_settings(session, dialog):
    session.click_window(settings_cross(dialog))
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")


def settings_fields(dialog):
    """The three fields, top to bottom: bound, digits, tasks."""
    return sorted(dialog.find("Edit"), key=lambda e: e.y)


def settings_boxes(dialog):
    return {b.text: b for b in dialog.find("Button")}


def type_into(session, field_, text):
    session.click_window(field_)
    h.wait_for(lambda: "focused" in find_handle(session, field_.handle).state, 5,
               f"the focus in {field_}")
    session.key("ctrl+a")
    session.type_text(text)
    h.wait_for(lambda: find_handle(session, field_.handle).text == text, 5,
               f"{text!r} in {field_}", seen=lambda: find_handle(session, field_.handle))


def find_handle(session, handle):
    for top in session.windows():
        for window in top.walk():
            if window.handle == handle:
                return window
    raise h.CheckFailed(f"window {handle} is gone")


def settings_corners(session, rows):
    return s.settings_corners(session.grab(), rows)


def check_corners_cut(session, dialog):
    """Each corner of the settings window shows the main window's colour
    outside a curve that reaches the side within a few rows."""
    # The outline's ellipses have a radius of 32 design pixels.
    rows = session.px(34)
    corners = h.wait_for(lambda: settings_corners(session, rows), 5,
                         "the settings window's face on the screen")
    top_left = corners["top left"]
    h.log(f"settings window corner insets per row: {top_left}")
    check(top_left[0] >= session.px(20) and top_left[-1] == 0
          and all(a >= b for a, b in zip(top_left, top_left[1:])),
          f"the settings window's top left corner is not cut by a curve: {top_left}")
    for name, insets in corners.items():
        check(insets == top_left, f"the settings window's {name} curve {insets} does not "
              f"mirror the top left one {top_left}")
    shot = session.screenshot("settings")
    x, y, width, height = dialog.box
    for cx, cy in ((x, y), (x + width - 1, y), (x, y + height - 1),
                   (x + width - 1, y + height - 1)):
        check(pixel(shot, cx, cy) == WINDOW_COLOUR,
              f"the settings window's corner pixel {cx},{cy} is {pixel(shot, cx, cy)}, not the "
              f"main window's colour behind it")
    return shot


def ink_box(shot, box, background):
    """The smallest rectangle within box holding pixels darker than the
    background by more than a little, or None."""
    x, y, width, height = box
    w, hgt, data = h.read_rgb(shot, box)
    xs, ys = [], []
    for row in range(hgt):
        for col in range(w):
            r, g, b = data[(row * w + col) * 3:(row * w + col) * 3 + 3]
            if sum(background) - (r + g + b) > 150:
                xs.append(col)
                ys.append(row)
    if not xs:
        return None
    return x + min(xs), y + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


# -- scenarios ----------------------------------------------------------------


def three_cards(session):
    """The program started with 9 2 3: the main window fills the screen; three
    cards answered wrong, right and wrong end the run with counts, mark and a
    stopped clock; the settings window opens above the main window with its
    corners cut and closes with its cross; the exit cross ends the program."""
    session.launch("9", "2", "3")
    window = MainWindow(session)
    window.wait_fills_screen()
    check("active" in window.window.state, f"the main window is not active: {window.window}")
    card, task = window.wait_open_card(1)
    check(s.DEFAULT_EXPRESSION.match(card.expression), f"expression {card.expression!r}")
    s.check_default_operands(task)
    counts, clock = window.read().status()
    check(counts == ["", "", ""], f"counts during a run: {counts}")
    check(window.header() == s.DECIMALS_HEADER, f"header {window.header()!r}")
    session.screenshot("first-card")

    # Wrong with a comma, right with a point, wrong with a point.
    plans = [(False, ","), (True, "."), (False, ".")]
    for number, (right, mark) in enumerate(plans, start=1):
        if number > 1:
            card, task = window.wait_open_card(number)
        value = task.result if right else task.result + 1
        typed = s.shown(value).replace(",", mark)
        judged = window.answer(number, typed)
        s.check_judged(judged, task, right, typed)
        h.log(f"card {number}: {judged.expression!r} typed {typed!r}: {judged.caption} "
              f"{judged.answer_label or ''}")
        told = " ".join(filter(None, (judged.caption, judged.answer_label)))
        h.wait_for(lambda: window.announcement().startswith(told), 5,
                   f"the announcement {told!r}", seen=window.announcement)
        if number < len(plans):
            check(window.counts() == ["", "", ""], f"counts mid-run: {window.counts()}")
    s.check_end(window, 2, 1, 3)
    h.wait_for(lambda: all(count in window.announcement() for count in window.counts()), 5,
               "the counts and the mark announced", seen=window.announcement)
    h.log(f"announced at the end: {window.announcement()!r}")
    cards = window.read().cards()
    check(len(cards) == 3 and all(c.read_only for c in cards), f"after the run: {cards}")
    s.check_clock_stopped(window)
    session.screenshot("three-judged")

    dialog = open_settings(session, window)
    tops = [w for w in session.windows() if w.visible]
    order = [w.text for w in tops]
    check(order.index(s.SETTINGS_TITLE) < order.index(h.MAIN_TITLE),
          f"the settings window is not above the main window: {order}")
    main = window.read().window
    check("enabled" not in main.state, f"the main window takes input under the settings: {main}")
    check("active" in dialog.state, f"the settings window is not active: {dialog}")
    x, y, width, height = dialog.box
    check(abs(x + width / 2 - session.width / 2) <= 1
          and abs(y + height / 2 - session.height / 2) <= 1,
          f"the settings window at {dialog.box} is not centred")
    check_corners_cut(session, dialog)
    close_settings(session, dialog)
    check(window.counts()[2] == "Оценка: 2", "closing the settings with the cross changed the run")

    session.click_window(window.read().exit_button())
    code = session.wait_exit(10)
    check(code == 0, f"the program ended with exit code {code}")


def help_box(session):
    """"/?" shows the help box, its text whole on the screen, over the
    first run; after OK the first card takes the typing."""
    session.launch("/?")
    box = h.wait_for(lambda: session.top(HELP_BOX), 20, "the help box")
    texts = [c.text for c in box.find("Static", visible=True)]
    check(s.HELP_TEXT in texts, f"the help box says {texts}")
    buttons = box.find("Button", visible=True)
    check([b.text for b in buttons] == ["OK"],
          f"the help box's buttons: {[str(b) for b in buttons]}")
    check(box.text == HELP_BOX and box.kind == "#32770", f"the help box: {box}")
    check(session.top(h.MAIN_TITLE) is None, "the main window shows before the help box closes")
    shot = session.screenshot("help-box")
    # The text is drawn whole: its ink keeps clear of its label's edges,
    # which a line cut off, or wrapped without the room for it, runs into.
    label = [c for c in box.find("Static", visible=True) if c.text == s.HELP_TEXT][0]
    background = pixel(shot, box.x + 3, box.y + box.height - 3)
    ink = ink_box(shot, label.box, background)
    check(ink is not None, f"no text to see in the help box's label {label}")
    h.log(f"help text label {label.box}, its ink {ink}")
    check(ink[0] > label.x and ink[0] + ink[2] < label.x + label.width - 1
          and ink[1] + ink[3] < label.y + label.height,
          f"the help text runs into its label's edges: ink {ink} in {label.box}")

    # The first run began before the box: its clock counts while the box is
    # open (in the main window, which is listed while hidden), and after OK
    # its first card is there and takes the typing.
    def hidden_clock():
        mains = [w for w in session.windows() if w.text == h.MAIN_TITLE
                 and w.kind == "CifrozorControl"]
        check(len(mains) == 1, f"main windows: {[str(w) for w in mains]}")
        check(session.top(HELP_BOX) is not None, "the help box closed by itself")
        clocks = [c.text for c in mains[0].find("Static") if s.CLOCK.match(c.text)]
        check(len(clocks) == 1, f"clocks in the main window: {clocks}")
        return clocks[0]

    h.wait_for(lambda: hidden_clock() >= "00:01", 5, "the clock to count under the help box",
               seen=hidden_clock)
    session.click_window(buttons[0])
    window = MainWindow(session)
    clock = window.clock()
    check(clock >= "00:01", f"the first run's clock shows {clock} after the box")
    card, task = window.wait_open_card(1)
    session.screenshot("after-help")
    session.type_text(s.shown(task.result))
    session.key("Return")
    h.wait_for(lambda: window.read().cards()[0].caption == "Верно!", 5,
               "the first card judged after the help box", seen=lambda: window.read().cards())


def error_box(session):
    """A bound that does not convert, typed in the settings window and left
    with the cross, shows the error box when a new test starts; after OK the
    program goes on."""
    session.launch("9", "2", "3")
    window = MainWindow(session)
    window.wait_open_card(1)
    dialog = open_settings(session, window)
    type_into(session, settings_fields(dialog)[0], "abc")
    close_settings(session, dialog)
    session.click_window(window.read().buttons()[1])
    alert = h.wait_for(lambda: session.top(h.MAIN_TITLE, "#32770"), 10, "the error box")
    message = "'abc' is not a valid floating point value"
    texts = [c.text for c in alert.find("Static", visible=True)]
    check(message in texts, f"the error box says {texts}")
    buttons = alert.find("Button", visible=True)
    check([b.text for b in buttons] == ["OK"],
          f"the error box's buttons: {[str(b) for b in buttons]}")
    shot = session.screenshot("error-box")
    # The error icon: a red sign left of the text.
    red = sum(n for (r, g, b), n in colours_in(shot, alert.box).items()
              if r > 180 and g < 90 and b < 90)
    check(red >= 100, f"no error icon in the error box: {red} red pixels")
    session.click_window(buttons[0])
    h.wait_for(lambda: session.top(h.MAIN_TITLE, "#32770") is None, 5, "the error box to close")
    check(session.app_process.poll() is None, "the program ended after the error")
    # The new run got as far as its clock and counts; no card came.
    check(window.read().cards() == [], "a card exists although it could not be drawn")
    moving_from = window.clock()
    h.wait_for(lambda: window.clock() > moving_from, 4, f"the clock past {moving_from}")
    session.screenshot("after-error")


def read_settings(session, dialog):
    dialog = session.top(s.SETTINGS_TITLE, "CifrozorControl")
    texts = [f.text for f in settings_fields(dialog)]
    flags = {name: "checked" in box.state for name, box in settings_boxes(dialog).items()}
    return texts, flags


def toggle(session, name, expected):
    box = settings_boxes(settings_window(session))[name]
    session.click_window(box)
    h.wait_for(lambda: ("checked" in settings_boxes(settings_window(session))[name].state)
               == expected, 5, f"{name} {'on' if expected else 'off'}")


def settings_saved(session):
    """The settings window's fields and boxes changed and saved start a new
    run within them; reopened, it shows them; a bound typed and left with
    the cross changes nothing of the run."""
    session.launch()
    window = MainWindow(session)
    window.wait_open_card(1)
    dialog = open_settings(session, window)
    texts, flags = read_settings(session, dialog)
    check(texts == ["9", "2", "9"], f"initial fields {texts}")
    check(flags == {"есть": False, "сложение": True, "вычитание": True, "умножение": False},
          f"initial boxes {flags}")
    for field_, text in zip(settings_fields(dialog), ("5", "0", "4")):
        type_into(session, field_, text)
    # Multiplication first: the last operation that is on cannot be
    # switched off, so a click on it then changes nothing.
    toggle(session, "умножение", True)
    toggle(session, "сложение", False)
    toggle(session, "вычитание", False)
    # Clicks are handled in order: once the next one has taken effect, so
    # has this one, and the check of all the boxes below sees what it did.
    session.click_window(settings_boxes(settings_window(session))["умножение"])
    toggle(session, "есть", True)
    chosen = (["5", "0", "4"],
              {"есть": True, "сложение": False, "вычитание": False, "умножение": True})
    check(read_settings(session, dialog) == chosen, f"settings {read_settings(session, dialog)}")
    session.screenshot("settings-changed")
    save = [c for c in settings_window(session).children if c.text == "Сохранить"]
    check(len(save) == 1, "no save button")
    session.click_window(save[0])
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")
    h.wait_for(lambda: window.read().header() == s.WHOLE_HEADER, 5, "the whole-numbers header")

    for number in range(1, 5):
        card, task = window.wait_open_card(number)
        check(task.op == "*", f"{task}: only multiplication is on")
        for operand in (task.a, task.b):
            check(s.decimals(operand) == 0 and -6 <= s.number(operand) <= 5,
                  f"operand {operand} is not a whole number in -6 .. 5")
        typed = s.shown(task.result)
        s.check_judged(window.answer(number, typed), task, True, typed)
    s.check_end(window, 0, 4, 4)
    session.screenshot("whole-numbers-run")
    clock = window.clock()

    dialog = open_settings(session, window)
    check(read_settings(session, dialog) == chosen,
          f"reopened settings {read_settings(session, dialog)}")
    type_into(session, settings_fields(dialog)[0], "abc")
    close_settings(session, dialog)
    cards = window.read().cards()
    check(len(cards) == 4 and window.counts()[2] == "Оценка: 5" and window.clock() == clock,
          "closing the settings with the cross changed the run")


def new_test(session):
    """The new-test button starts over during a run and after its end: one
    fresh first card with the focus, the clock at 00:00, no counts, and
    nothing left of the cards of the run before."""
    session.launch("9", "2", "2")
    window = MainWindow(session)
    for restart in ("during the run", "after its end"):
        card, task = window.wait_open_card(1)
        window.answer(1, s.shown(task.result))
        card, task = window.wait_open_card(2)
        # The clock has moved before the button, so that its going back to
        # 00:00 shows; the end of a run stops it where it stands, which is
        # 00:00 still when the two answers took less than two seconds.
        h.wait_for(lambda: window.clock() != "00:00", 3, "the clock to move")
        if restart == "after its end":
            window.answer(2, s.shown(task.result))
            s.check_end(window, 0, 2, 2)
        clicked = time.monotonic()
        session.click_window(window.read().buttons()[1])
        card, _ = window.wait_open_card(1)
        counts, clock = window.read().status()
        # A clock started again counts no more seconds than have passed since
        # the click; one that went on would count at least one more.
        since = int(time.monotonic() - clicked)
        minutes, seconds = (int(part) for part in clock.split(":"))
        check(minutes * 60 + seconds <= since and counts == ["", "", ""],
              f"after the new-test button {restart}: clock {clock} {since} s after the click, "
              f"counts {counts}")
        # The cards of the run before go, if not at once then soon.
        h.wait_for(lambda: len(window.read().view()[1].children) == 1, 3,
                   f"the work area to hold the new card alone after the new-test button "
                   f"{restart}", seen=lambda: [str(c) for c in window.read().view()[1].children])
        session.screenshot("new-test")


def work_area_view(window):
    """The work area's visible rectangle on the screen."""
    work, _ = window.view()
    bars = [b for b in work.children if b.kind == "ScrollBar" and b.visible]
    right = min([b.x for b in bars if b.height > b.width] + [work.x + work.width])
    bottom = min([b.y for b in bars if b.width > b.height] + [work.y + work.height])
    return work.x, work.y, right, bottom


def in_view(window, card):
    left, top, right, bottom = work_area_view(window)
    x, y, width, height = card.box
    return x >= left and y >= top and x + width <= right and y + height <= bottom


def long_test(session):
    """A test of 21 cards fills seven rows of three; the view follows each new
    card; at the end every card can be scrolled into view with the wheel."""
    tasks = 21
    session.launch("9", "2", str(tasks))
    window = MainWindow(session)
    px = session.px
    wrong = 0
    for number in range(1, tasks + 1):
        card, task = window.wait_open_card(number)
        check(in_view(window, card), f"card {number} at {card.box} is out of view "
              f"{work_area_view(window)}")
        judged = window.answer(number, "")
        wrong += judged.caption == s.VERDICTS[False]
    s.check_end(window, wrong, tasks - wrong, tasks)
    cards = window.read().cards()
    # The grid: three to a row, 280 apart across and 120 down.
    first = cards[0].box
    for i, card in enumerate(cards):
        expected = (first[0] + px(280) * (i % 3), first[1] + px(120) * (i // 3), px(260),
                    px(100))
        check(card.box == expected, f"card {i + 1} at {card.box}, expected {expected}")
    session.screenshot("end-of-long-test")

    # Up to the top with the wheel, then down again row by row.
    left, top, right, bottom = work_area_view(window)
    session.move_pointer((left + right) // 2, (top + bottom) // 2)
    for _ in range(30):
        session.xdotool("click", "4")
    h.wait_for(lambda: window.read().cards()[0].box[1] == top + px(40), 5,
               "the first card at the top", seen=lambda: window.read().cards()[0])
    seen = set()
    for _ in range(60):
        cards = window.read().cards()
        seen |= {i for i, card in enumerate(cards) if in_view(window, card)}
        if len(seen) == tasks:
            break
        top_card = cards[0].box[1]
        session.xdotool("click", "5")
        h.wait_for(lambda: window.read().cards()[0].box[1] < top_card, 5,
                   "the wheel to scroll the cards up", seen=lambda: window.read().cards()[0])
    check(len(seen) == tasks, f"cards never in view: {sorted(set(range(tasks)) - seen)}")
    session.screenshot("scrolled")


def colours_in(shot, box):
    """How many pixels of each colour a rectangle of the screenshot holds."""
    width, height, data = h.read_rgb(shot, box)
    counts = {}
    for i in range(0, len(data), 3):
        colour = tuple(data[i:i + 3])
        counts[colour] = counts.get(colour, 0) + 1
    return counts


def check_pixel(shot, x, y, expected, what):
    seen = pixel(shot, x, y)
    check(seen == expected, f"{what}: pixel {x},{y} is {seen}, expected {expected}")


def check_ink(shot, box, colour, what, at_least=10):
    counts = colours_in(shot, box)
    check(counts.get(colour, 0) >= at_least,
          f"{what}: {counts.get(colour, 0)} pixels of {colour} in {box}; colours: "
          f"{sorted(counts.items(), key=lambda item: -item[1])[:5]}")


def layout_pixels(session):
    """What a pupil sees, pixel for pixel: the window's and the cards'
    colours, the grid of three, the card's frame and caption strip, the
    answer box's bevels and margin, the verdict colours."""
    session.launch("9", "2", "4")
    window = MainWindow(session)
    px = session.px
    card, task = window.wait_open_card(1)
    # Card 1 right, card 2 wrong, card 3 right: card 4 opens on a new row.
    for number, right in ((1, True), (2, False), (3, True)):
        if number > 1:
            card, task = window.wait_open_card(number)
        value = task.result if right else task.result + 1
        s.check_judged(window.answer(number, s.shown(value)), task, right, s.shown(value))
    card, task = window.wait_open_card(4)
    session.type_text("8")
    h.wait_for(lambda: window.read().cards()[3].typed == "8", 5, "8 in the box")
    # No pointer over a button: a flat button framed by the hover differs.
    session.move_pointer(session.width // 2, session.height // 2)
    wait_unhovered(session, window)
    shot = session.screenshot("layout")
    cards = window.read().cards()

    # The window's colour in its strips and its work area.
    for x, y in ((px(4), px(4)), (session.width - px(130), session.height - px(5)),
                 (session.width // 2, session.height // 2)):
        check_pixel(shot, x, y, WINDOW_COLOUR, "the window's colour")
    # The grid: three to a row.
    x0, y0 = cards[0].box[:2]
    for i, c in enumerate(cards):
        expected = (x0 + px(280) * (i % 3), y0 + px(120) * (i // 3), px(260), px(100))
        check(c.box == expected, f"card {i + 1} at {c.box}, expected {expected}")
    for i, c in enumerate(cards):
        x, y = c.box[:2]
        what = f"card {i + 1}"
        # The caption strip in the window's colour above the frame.
        check_pixel(shot, x + px(200), y + px(5), WINDOW_COLOUR, f"{what}'s caption strip")
        # The frame: a white outline round a money-green face, its corners
        # rounded off into the window's colour.
        check_pixel(shot, x + px(130), y + px(19), (255, 255, 255), f"{what}'s frame top")
        check_pixel(shot, x + px(130), y + px(99), (255, 255, 255), f"{what}'s frame bottom")
        check_pixel(shot, x, y + px(60), (255, 255, 255), f"{what}'s frame left")
        check_pixel(shot, x + px(259), y + px(60), (255, 255, 255), f"{what}'s frame right")
        check_pixel(shot, x + px(130), y + px(22), MONEY_GREEN, f"{what}'s face")
        check_pixel(shot, x, y + px(19), WINDOW_COLOUR, f"{what}'s rounded corner")
        check_pixel(shot, x + px(259), y + px(99), WINDOW_COLOUR, f"{what}'s rounded corner")

    def caption_box(c):
        x, y = c.box[:2]
        return x + px(8), y, px(120), px(19)

    check_ink(shot, caption_box(cards[0]), (0, 128, 0), "the green of Верно!")
    check_ink(shot, caption_box(cards[2]), (0, 128, 0), "the green of Верно!")
    check_ink(shot, caption_box(cards[1]), (187, 0, 0), "the red of Неверно!")
    x, y = cards[1].box[:2]
    check_ink(shot, (x + px(5), y + px(72), px(200), px(22)), (187, 0, 0),
              "the red of the correct result")
    check_ink(shot, caption_box(cards[3]), (240, 240, 240), "the light caption of an open card")

    # The open card's answer box: sky blue with a soft lowered edge; the
    # judged ones money green with a flat one.
    def bevel(c):
        b = c.answer
        return (pixel(shot, b.x, b.y), pixel(shot, b.x + b.width - 1, b.y + b.height - 1),
                pixel(shot, b.x + 1, b.y + 1), pixel(shot, b.x + px(2), b.y + px(2)))

    shadow, white = (160, 160, 160), (255, 255, 255)
    check(bevel(cards[3]) == (shadow, white, SKY_BLUE, SKY_BLUE),
          f"the focused box's edge and face: {bevel(cards[3])}")
    for c in cards[:3]:
        check(bevel(c) == (shadow, shadow, MONEY_GREEN, MONEY_GREEN),
              f"a judged box's edge and face: {bevel(c)}")
    # The typed text starts 3 px inside the one-pixel edge (and a glyph's
    # own side bearing): the margin of EM_SETMARGINS.
    b = cards[3].answer
    ink = ink_box(shot, (b.x + 1, b.y + 1, b.width - 2, b.height - 2), SKY_BLUE)
    check(ink is not None, "no typed text to see")
    offset = ink[0] - b.x
    h.log(f"the typed 8 starts {offset} px inside the box")
    check(px(4) <= offset <= px(4) + px(2),
          f"the typed text starts {offset} px inside the box, not after the edge and 3 px")


def wait_unhovered(session, window):
    """Waits until none of the flat buttons shows the raised edge (white
    above, grey below) that it draws while the pointer is over it."""
    buttons = [window.read().exit_button(), *window.buttons()]

    def raised():
        screen = session.grab()
        return [str(b) for b in buttons
                if h.pixel(screen, b.x + b.width // 2, b.y) == (255, 255, 255)
                and h.pixel(screen, b.x + b.width // 2, b.y + b.height - 1) == (160, 160, 160)]

    h.wait_for(lambda: not raised(), 5, "the buttons without the pointer's frame", seen=raised)


def close_to(box, design, scale):
    """A box on the screen is the design box scaled, within a pixel of
    rounding."""
    return all(abs(v - d * scale) <= 1 for v, d in zip(box, design))


def high_density(session):
    """At 144 and 192 dots per inch the layout scales; the pictures are the
    @2x ones, at 144 scaled down smoothly; the settings window's corners are
    cut in device pixels."""
    session.launch("9", "2", "3")
    window = MainWindow(session)
    window.wait_fills_screen()
    card, _ = window.wait_open_card(1)
    scale = session.scale
    # The screen's width in design pixels.
    width = round(session.width / scale)
    exit_button = window.exit_button()
    settings, new = window.buttons()
    expected = {
        "exit button": (exit_button, (width - 24, 0, 25, 25)),
        "settings button": (settings, (width - 114, 41 + 8, 114, 100)),
        "new-test button": (new, (width - 114, 41 + 136, 114, 100)),
        "first card": (card, (20, 41 + 40, 260, 100)),
        "answer box": (card.answer, (card.answer.x / scale, card.answer.y / scale, 65, 26)),
    }
    for name, (control, box) in expected.items():
        check(close_to(control.box, box, scale),
              f"the {name} at {control.box}, expected {scale} x {box}")
    session.move_pointer(session.width // 2, session.height // 2)
    wait_unhovered(session, window)
    shot = session.screenshot(f"dpi-{session.dpi}")
    for x, y in ((4, 4), (session.width - session.px(130), session.height - 5),
                 (session.width // 2, session.height // 2)):
        check_pixel(shot, x, y, WINDOW_COLOUR, "the window's colour")
    hourglass = [c for c in window.strips()["status"].children
                 if c.kind == "CifrozorControl" and close_to(c.box[2:], (27, 43), scale)]
    check(len(hourglass) == 1, f"no hourglass of {scale} x 27 x 43 in the status strip")
    s.check_sharp_picture(shot, exit_button.box, "exit_glyph", frames=3, scale=scale)
    s.check_sharp_picture(shot, hourglass[0].box, "time", frames=1, scale=scale)

    dialog = open_settings(session, window)
    check(close_to(dialog.box[2:], (450, 261), scale), f"the settings window is {dialog.box}")
    check_corners_cut(session, dialog)
    close_settings(session, dialog)


def small_screen(session):
    """A pupil on a 1280x800 screen at 144 dots per inch, where the work area
    is narrower than three cards: each card's answer box is wholly in sight
    when it takes the focus, and a judged long negative answer shows its
    sign."""
    session.launch("9", "2", "6")
    window = MainWindow(session)
    window.wait_fills_screen()
    screen = (session.width, session.height)
    for number in range(1, 7):
        card, _ = window.wait_open_card(number)
        shot = session.screenshot(f"card-{number}")
        s.check_box_in_sight(shot, card.answer.box, screen, f"card {number}'s answer box")
        if number == 6:
            judged = window.read().cards()[4]
            s.check_shows_its_sign(shot, judged.answer.box, session.scale,
                                   f"card 5's answer {s.LONG_NEGATIVE}")
        judged = window.answer(number, s.LONG_NEGATIVE if number == 5 else "")
        check(judged.typed == (s.LONG_NEGATIVE if number == 5 else ""),
              f"card {number} holds {judged.typed!r}")


def prefix_state(session):
    """The prefix's files outside wine's own folder (size and time of each)
    and its registry, key by key, without the times wine stamps on keys."""
    files = {}
    root = session.drive_c()
    for path in files_of(root, {"windows"}):
        full = os.path.join(root, path)
        info = os.lstat(full)
        files[path] = None if os.path.isdir(full) else (info.st_size, info.st_mtime_ns)
    registry = {}
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        key = None
        with open(os.path.join(session.prefix, hive), encoding="utf-8", errors="replace") as file:
            for line in file:
                line = line.rstrip("\n")
                if line.startswith("["):
                    key = hive + " " + re.sub(r"\s+\d+$", "", line)
                    registry.setdefault(key, set())
                elif key is not None and line and not line.startswith("#time="):
                    registry[key].add(line)
    return files, registry


# Keys that wine itself rewrites on every start, whatever runs: the devices
# and drives it finds, its fonts (the system fonts of the hardware profile
# follow the code pages wine derives from the locale), the session's dynamic
# data.
WINE_OWN_KEYS = re.compile(
    r"^(system|user)\.reg \[(Hardware\\\\|System\\\\CurrentControlSet\\\\(Enum|Control\\\\(Class|"
    r"DeviceClasses|Video)|Hardware Profiles\\\\Current\\\\Software\\\\Fonts)|"
    r"Software\\\\Wine\\\\(Fonts|Ports|Drives)|Software\\\\Microsoft\\\\"
    r"Windows NT\\\\CurrentVersion\\\\Fonts|Volatile Environment)")


def writes_nothing(session):
    """A whole session — three cards, the settings window opened and closed,
    a new test, the exit cross — changes no file of the prefix outside
    wine's own folder and no registry value but wine's own."""
    session._wine_run("--stop")  # the registry on disk is then whole
    before_files, before_registry = prefix_state(session)
    session.launch("9", "2", "3")
    window = MainWindow(session)
    for number in range(1, 4):
        card, task = window.wait_open_card(number)
        window.answer(number, s.shown(task.result))
    s.check_end(window, 0, 3, 3)
    dialog = open_settings(session, window)
    close_settings(session, dialog)
    session.click_window(window.read().buttons()[1])
    window.wait_open_card(1)
    session.click_window(window.read().exit_button())
    check(session.wait_exit(10) == 0, "the program ended with an error")
    session._wine_run("--stop")
    after_files, after_registry = prefix_state(session)

    changed = sorted(path for path in set(before_files) | set(after_files)
                     if before_files.get(path, "gone") != after_files.get(path, "gone"))
    check(not changed, f"files changed by the session: {changed}")
    keys = set(before_registry) | set(after_registry)
    differing = {key: sorted(before_registry.get(key, set()) ^ after_registry.get(key, set()))
                 for key in keys
                 if before_registry.get(key) != after_registry.get(key)}
    wine_own = sorted(key for key in differing if WINE_OWN_KEYS.match(key))
    h.log(f"registry keys wine itself changed: {wine_own}")
    others = {key: lines for key, lines in differing.items() if key not in wine_own}
    check(not others, f"registry changed by the session: {others}")


PROGRAM_FOLDER = ("Program Files", "Cifrozor")
SHORTCUT = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Цифрозор.lnk")
DESKTOP_SHORTCUT = ("users", "Public", "Desktop", "Цифрозор.lnk")
INSTALLED_PROGRAM = r"C:\Program Files\Cifrozor\cifrozor.exe"
UNINSTALL_ROOT = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = UNINSTALL_ROOT + r"\Cifrozor"


def files_of(root, leave_out):
    """Every file and folder under root, as paths relative to it, but for
    the folders to leave out (relative paths too) and what they hold."""
    found = set()
    for folder, folders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        folders[:] = [f for f in folders
                      if os.path.normpath(os.path.join(relative, f)) not in leave_out]
        found.update(os.path.normpath(os.path.join(relative, name)) for name in folders + files)
    return found


def parse_shortcut(data):
    """What a shell link (.lnk) holds: its target's ID list as bytes, the
    icon index, and its strings (name, working folder, arguments, icon)."""
    check(data[:4] == b"L\0\0\0", "the shortcut is not a shell link")
    flags = int.from_bytes(data[0x14:0x18], "little")
    link = {"icon index": int.from_bytes(data[0x38:0x3C], "little", signed=True),
            "target items": b""}
    at = 0x4C
    if flags & 0x01:  # the target's ID list
        size = int.from_bytes(data[at:at + 2], "little")
        link["target items"] = data[at + 2:at + 2 + size]
        at += 2 + size
    if flags & 0x02:  # where the target lies: its path on a local volume
        info = data[at:at + int.from_bytes(data[at:at + 4], "little")]
        header = int.from_bytes(info[4:8], "little")
        if header >= 0x24:
            start = int.from_bytes(info[0x1C:0x20], "little")
            link["path"] = info[start:].decode("utf-16-le").split("\0")[0]
        else:
            start = int.from_bytes(info[0x10:0x14], "little")
            link["path"] = info[start:].split(b"\0")[0].decode("latin-1")
        at += len(info)
    unicode = flags & 0x80
    for bit, name in ((0x04, "name"), (0x08, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = int.from_bytes(data[at:at + 2], "little")
            size = count * (2 if unicode else 1)
            text = data[at + 2:at + 2 + size].decode("utf-16-le" if unicode else "latin-1")
            link[name] = text.rstrip("\0")
            at += 2 + size
    return link


def registry_keys(session, key):
    """A registry key and the keys below it, each by its name as reg writes
    it ("HKEY_LOCAL_MACHINE\\..."), with its values as text (a number as reg
    shows it: dword:00000001); None when there is no such key. reg's export
    is read, in UTF-16: its console output has the console's code page."""
    path = os.path.join(session._root, "key.reg")
    if os.path.exists(path):
        os.remove(path)
    status, _ = session.wine("reg", "export", key, "Z:" + path.replace("/", "\\"), "/y")
    if status != 0:
        return None
    with open(path, encoding="utf-16") as file:
        lines = file.read().splitlines()
    keys, values = {}, None
    unquote = functools.partial(re.sub, r"\\(.)", r"\1")
    for line in lines:
        section = re.match(r"^\[(.*)\]$", line)
        if section:
            values = keys.setdefault(section[1], {})
            continue
        match = re.match(r'^"((?:[^"\\]|\\.)*)"=(?:"((?:[^"\\]|\\.)*)"|(.*))$', line)
        if match and values is not None:
            values[unquote(match[1])] = unquote(match[2]) if match[2] is not None else match[3]
    return keys


def registry_key(session, key):
    """The values of one registry key, or None when there is no such key."""
    keys = registry_keys(session, key)
    return None if keys is None else next(iter(keys.values()), {})


def start_installed(session, program, shot):
    """Starts an installed program, which shows card 1, and ends it with its
    exit cross: status 0."""
    session.launch(program=program)
    window = MainWindow(session)
    window.wait_open_card(1)
    session.screenshot(shot)
    session.click_window(window.read().exit_button())
    check(session.wait_exit(10) == 0, f"the installed {program} ended with an error")


def setup_round_trip(session):
    """The setup program installs silently for all users into Program Files
    with a Start-menu shortcut and an uninstaller in the list of installed
    programs; the installed program shows its first card; the uninstaller
    removes it silently, and nothing of it is left."""
    setup = os.path.join(session.tree, "cifrozor-setup.exe")
    # Wine's own folders change as it runs: temporary files, its logs.
    wine_own = {"windows", os.path.join("users", "root", "AppData", "Local", "Temp")}
    before = files_of(session.drive_c(), wine_own)
    started = time.monotonic()
    status, _ = session.wine(setup, "/S", timeout=120)
    installed = time.monotonic() - started
    check(status == 0, f"the silent setup ended with {status}")
    program = session.drive_c(*PROGRAM_FOLDER, "cifrozor.exe")
    check(os.path.isfile(program), f"no {program} after the setup")
    with open(program, "rb") as copy, open(session.program, "rb") as built:
        check(copy.read() == built.read(), "the installed program is not the one built")
    check(os.path.isfile(session.drive_c(*PROGRAM_FOLDER, "uninstall.exe")), "no uninstaller")
    shortcut = session.drive_c(*SHORTCUT)
    check(os.path.isfile(shortcut), f"no Start-menu shortcut {shortcut}")
    with open(shortcut, "rb") as file:
        link = parse_shortcut(file.read())
    h.log(f"shortcut: { {k: v for k, v in link.items() if k != 'target items'} }")
    target = "C:\\Program Files\\Cifrozor\\cifrozor.exe"
    check(link.get("path") == target, f"the shortcut does not lead to {target}: {link}")
    check(link.get("name") == h.MAIN_TITLE, f"the shortcut's description: {link}")
    check(link.get("icon") == target and link["icon index"] == 0,
          f"the shortcut does not show the program's icon: {link}")
    values = registry_key(session, UNINSTALL_KEY)
    h.log(f"registered: {values}")
    check(values is not None, f"no {UNINSTALL_KEY} in the registry")
    expected = {
        "DisplayName": h.MAIN_TITLE,
        "DisplayIcon": target + ",0",
        "UninstallString": '"C:\\Program Files\\Cifrozor\\uninstall.exe"',
        "QuietUninstallString": '"C:\\Program Files\\Cifrozor\\uninstall.exe" /S',
        "InstallLocation": "C:\\Program Files\\Cifrozor",
        "NoModify": "dword:00000001",
        "Publisher": "Cifrozor developers",
        "DisplayVersion": "1.0.0",
    }
    for name, value in expected.items():
        check(values.get(name) == value, f"{name} is {values.get(name)!r}, not {value!r}")
    # The size in kB that the list of installed programs shows: the folder's.
    size = int(values.get("EstimatedSize", "dword:0").split(":")[1], 16)
    folder_size = sum(os.path.getsize(session.drive_c(*PROGRAM_FOLDER, name))
                      for name in ("cifrozor.exe", "uninstall.exe")) // 1024
    check(abs(size - folder_size) <= 2, f"registered size {size} kB, the folder {folder_size} kB")

    start_installed(session, target, "installed-program")

    started = time.monotonic()
    status, _ = session.wine("C:\\Program Files\\Cifrozor\\uninstall.exe", "/S", timeout=60)
    check(status == 0, f"the silent uninstaller ended with {status}")
    # The uninstaller runs on from a copy of itself and returns at once.
    folder = session.drive_c(*PROGRAM_FOLDER)
    h.wait_for(lambda: not os.path.exists(folder) and not os.path.exists(shortcut), 30,
               "the program's folder and shortcut to go",
               seen=lambda: (os.path.exists(folder) and os.listdir(folder),
                             os.path.exists(shortcut)))
    h.wait_for(lambda: registry_key(session, UNINSTALL_KEY) is None, 10,
               "the uninstaller's registration to go")
    uninstalled = time.monotonic() - started
    # The uninstaller's copy of itself in the temporary folder goes at the
    # next restart of the system, as NSIS has it; all else is gone at once.
    uninstaller_copy = os.path.join("users", "root", "Temp", "~nsu")
    after = files_of(session.drive_c(), wine_own)
    check(before - after == set(), f"gone after uninstalling: {sorted(before - after)}")
    left = sorted(after - before)
    check(all(path.startswith(uninstaller_copy) for path in left),
          f"left after uninstalling: {left}")
    h.log(f"left until the next restart: {left}")
    h.log(f"setup program {os.path.getsize(setup)} bytes; silent install {installed:.1f} s, "
          f"silent uninstall {uninstalled:.1f} s")


# The systems the program is written for, as wine plays them: its version
# setting and what the system's "ver" then reports.
WINDOWS_VERSIONS = {"win7": "6.1.7601", "win10": "10.0."}


def on_windows(version):
    """three_cards on the given Windows of wine's settings."""
    def scenario(session):
        session.wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", version, "/f")
        _, said = session.wine("cmd", "/c", "ver")
        check(WINDOWS_VERSIONS[version] in said, f"wine plays {said.strip()!r}, not {version}")
        h.log(f"the system: {said.strip()}")
        three_cards(session)
    return scenario


def silent_setup(session, *options):
    """The setup program run silently, with the options given; its status."""
    status, _ = session.wine(os.path.join(session.tree, "cifrozor-setup.exe"), "/S", *options,
                             timeout=120)
    return status


def same_file(path, other):
    with open(path, "rb") as one, open(other, "rb") as two:
        return one.read() == two.read()


def wait_removed(session, folder_left):
    """Waits until the uninstaller, which runs on from a copy of itself, has
    removed the shortcuts and the registration, and the program's folder, or
    only the program's files if folder_left."""
    folder = session.drive_c(*PROGRAM_FOLDER)
    shortcuts = [session.drive_c(*SHORTCUT), session.drive_c(*DESKTOP_SHORTCUT)]

    def removed():
        if folder_left:
            gone = all(not os.path.exists(os.path.join(folder, name))
                       for name in ("cifrozor.exe", "uninstall.exe"))
        else:
            gone = not os.path.exists(folder)
        return gone and not any(os.path.exists(path) for path in shortcuts)

    h.wait_for(removed, 30, "the uninstaller to remove the program",
               seen=lambda: (os.path.exists(folder) and os.listdir(folder),
                             [os.path.exists(path) for path in shortcuts]))
    h.wait_for(lambda: registry_key(session, UNINSTALL_KEY) is None, 10,
               "the uninstaller's registration to go")


def setup_while_running(session):
    """An update and a removal while the pupil's program runs leave it
    running and never fail silently: the update puts the new program in
    place for the next start and moves the running one aside, the removal
    moves the running one aside too, and what was moved aside goes at the
    next restart of the system, with the program's folder."""
    check(silent_setup(session) == 0, "the first silent setup failed")
    program = session.drive_c(*PROGRAM_FOLDER, "cifrozor.exe")
    folder = os.path.dirname(program)
    check(not os.path.exists(session.drive_c(*DESKTOP_SHORTCUT)),
          "a silent setup made a desktop shortcut nobody asked for")
    # The installed program as an older version of it: a byte more at the end
    # of the exe, which the system ignores.
    with open(program, "ab") as file:
        file.write(b"\0")
    session.launch(program=INSTALLED_PROGRAM)
    window = MainWindow(session)
    window.wait_open_card(1)

    status = silent_setup(session, "/DESKTOP")
    check(status == 0, f"the update while the program ran ended with {status}")
    check(same_file(program, session.program), "the update left the old program in place")
    check(session.app_process.poll() is None, "the update ended the running program")
    window.wait_open_card(1)
    check(os.path.isfile(session.drive_c(*DESKTOP_SHORTCUT)), "/DESKTOP made no desktop shortcut")
    moved = sorted(set(os.listdir(folder)) - {"cifrozor.exe", "uninstall.exe"})
    check(len(moved) == 1, f"the folder holds {sorted(os.listdir(folder))}")
    h.log(f"the running program was moved aside as {moved[0]}")
    session.click_window(window.read().exit_button())
    check(session.wait_exit(10) == 0, "the old program ended with an error")

    # The new program starts from its place; the removal comes while it runs.
    session.launch(program=INSTALLED_PROGRAM)
    window = MainWindow(session)
    window.wait_open_card(1)
    status, _ = session.wine(r"C:\Program Files\Cifrozor\uninstall.exe", "/S", timeout=60)
    check(status == 0, f"the removal while the program ran ended with {status}")
    wait_removed(session, folder_left=True)
    check(session.app_process.poll() is None, "the removal ended the running program")
    window.wait_open_card(1)
    session.click_window(window.read().exit_button())
    check(session.wait_exit(10) == 0, "the program ended with an error")

    # The next restart of the system removes what was moved aside.
    check(os.listdir(folder), "nothing was left for the restart to remove")
    session.wine("wineboot", "--restart", timeout=120)
    h.wait_for(lambda: not os.path.exists(folder), 30, "the restart to remove the folder",
               seen=lambda: os.path.exists(folder) and os.listdir(folder))

    # A setup that cannot put the program in place says so with its status,
    # silent as it is: here a file stands where its folder must be.
    with open(folder, "w", encoding="ascii") as file:
        file.write("not a folder")
    status = silent_setup(session)
    check(status == 2, f"a setup that could not install ended with {status}, not 2")
    check(registry_key(session, UNINSTALL_KEY) is None, "a failed setup registered the program")
    os.remove(folder)


def msi_round_trip(session):
    """The tree's Windows Installer package, as group policy installs it:
    `msiexec /i ... /qn` puts the program into the Program Files of its
    kind, with its Start-menu shortcut and icon and an entry in the list of
    installed programs (name, publisher, version); the program starts. The
    next version installed while the program runs leaves it running, with
    the old file moved aside, and puts the new program in place, listed
    alone; `msiexec /x ... /qn` then removes it all, the moved file too."""
    package, newer = os.environ["CIFROZOR_MSI"], os.environ["CIFROZOR_NEXT_MSI"]
    x86 = package.endswith("-x86.msi")
    folder = ("Program Files (x86)" if x86 else "Program Files", "Cifrozor")
    target = "C:\\" + "\\".join(folder) + "\\cifrozor.exe"
    # wine keeps its own files, and a package's cached copy and icon, in its
    # windows folder.
    wine_own = {"windows", os.path.join("users", "root", "AppData", "Local", "Temp"),
                os.path.join("users", "root", "Temp")}
    before = files_of(session.drive_c(), wine_own)

    def msiexec(*args):
        status, _ = session.wine("msiexec", *args, "/qn", timeout=120)
        return status

    def entries():
        # A 32-bit package on 64-bit Windows is listed in the 32-bit view.
        keys = {}
        for root in (UNINSTALL_ROOT, UNINSTALL_ROOT.replace("Software", r"Software\Wow6432Node")):
            keys.update(registry_keys(session, root) or {})
        return [values for values in keys.values() if values.get("DisplayName") == "Цифрозор"]

    check(msiexec("/i", "Z:" + package.replace("/", "\\")) == 0, "the package did not install")
    program = session.drive_c(*folder, "cifrozor.exe")
    check(os.path.isfile(program) and same_file(program, session.program),
          f"{program} is not the program built")
    # wine puts a package's shortcut into the Start menu of the user who
    # installs it; Windows puts a per-machine package's into all users'.
    menus = [session.drive_c(*SHORTCUT),
             session.drive_c("users", "root", "AppData", "Roaming", *SHORTCUT[1:])]
    shortcut = h.wait_for(lambda: next((m for m in menus if os.path.isfile(m)), None), 10,
                          "the Start-menu shortcut")
    with open(shortcut, "rb") as file:
        link = parse_shortcut(file.read())
    h.log(f"shortcut: { {k: v for k, v in link.items() if k != 'target items'} }")
    check(link.get("path") == target, f"the shortcut does not lead to {target}: {link}")
    check(link.get("name") == h.MAIN_TITLE, f"the shortcut's description: {link}")
    icon = link.get("icon", "")
    check(icon.lower().endswith("cifrozor.ico") and os.path.isfile(
        session.drive_c(*icon[3:].split("\\"))), f"the shortcut shows no icon of ours: {link}")
    listed = entries()
    check(len(listed) == 1, f"the list of installed programs holds {listed}")
    check(listed[0].get("Publisher") == "Cifrozor developers"
          and listed[0].get("DisplayVersion") == "1.0.0", f"listed as {listed[0]}")

    # The installed program as an older version of it: a byte more at the end
    # of the exe, which the system ignores.
    with open(program, "ab") as file:
        file.write(b"\0")
    session.launch(program=target)
    window = MainWindow(session)
    window.wait_open_card(1)
    status = msiexec("/i", "Z:" + newer.replace("/", "\\"))
    check(status == 0, f"the next version over a running program ended with {status}")
    check(same_file(program, session.program), "the update left the old program in place")
    check(session.app_process.poll() is None, "the update ended the running program")
    window.wait_open_card(1)
    check(os.path.isfile(session.drive_c(*folder, "cifrozor.old")),
          f"the running program was not moved aside: {os.listdir(session.drive_c(*folder))}")
    versions = [values.get("DisplayVersion") for values in entries()]
    check(versions == ["1.0.1"], f"after the update the list holds {versions}")
    session.click_window(window.read().exit_button())
    check(session.wait_exit(10) == 0, "the program ended with an error")

    check(msiexec("/x", "Z:" + newer.replace("/", "\\")) == 0, "the package did not uninstall")
    check(entries() == [], "the program is still listed after its removal")
    after = files_of(session.drive_c(), wine_own)
    check(after == before, f"left after the removal: {sorted(after - before)}, "
                           f"gone: {sorted(before - after)}")


def window_texts(window):
    """The texts of a window and of all its children."""
    return [window.text] + [text for child in window.children for text in window_texts(child)]


def setup_pages(session):
    """The setup program's pages as an administrator reads them: the name
    declined where the sentence needs it, no toolkit branding, and a last
    page that starts the program and offers a desktop shortcut."""
    session.launch(program=os.path.join(session.tree, "cifrozor-setup.exe"))

    def page(text):
        for window in session.windows("cifrozor-setup.exe"):
            if window.visible and window.text.strip() == "Установка Цифрозора":
                texts = window_texts(window)
                if text in texts:
                    return texts
        return None

    texts = h.wait_for(lambda: page("Выберите папку для установки Цифрозора."), 30,
                       "the folder page", seen=lambda: [window_texts(w) for w in
                                                        session.windows("cifrozor-setup.exe")])
    session.screenshot("setup-folder-page")
    check(not any("Nullsoft" in text for text in texts), f"a toolkit's branding: {texts}")
    check("Папка установки Цифрозора" in texts, f"the folder page says {texts}")
    session.key("Return")
    texts = h.wait_for(lambda: page("Запустить Цифрозор"), 60, "the last page")
    session.screenshot("setup-last-page")
    check("Создать ярлык на рабочем столе" in texts, f"the last page says {texts}")
    check("Установка Цифрозора завершена" in texts, f"the last page says {texts}")
    check(not any("Nullsoft" in text for text in texts), f"a toolkit's branding: {texts}")
    # Finishing with the program ticked starts it.
    session.key("Return")
    window = MainWindow(session, timeout=30)
    window.wait_open_card(1)
    check(not os.path.exists(session.drive_c(*DESKTOP_SHORTCUT)),
          "a desktop shortcut that was not ticked")
    session.click_window(window.read().exit_button())
    h.wait_for(lambda: session.top(h.MAIN_TITLE) is None, 10, "the program to end")


def setup_32bit(session):
    """On 32-bit Windows the one setup program installs the 32-bit program
    into Program Files, which starts there and is removed again."""
    program32 = os.environ["CIFROZOR_PROGRAM_X86"]
    # A 32-bit system runs the 32-bit tree's window lister.
    session.wintree_exe = os.path.join(os.path.dirname(program32), "tests", "windows",
                                       "wintree.exe")
    check(silent_setup(session) == 0, "the silent setup failed on a 32-bit system")
    program = session.drive_c(*PROGRAM_FOLDER, "cifrozor.exe")
    check(os.path.isfile(program), f"no {program} after the setup")
    check(same_file(program, program32), "the setup did not install the 32-bit program")
    values = registry_key(session, UNINSTALL_KEY) or {}
    check(values.get("InstallLocation") == r"C:\Program Files\Cifrozor", f"registered {values}")
    start_installed(session, INSTALLED_PROGRAM, "32-bit-program")
    status, _ = session.wine(r"C:\Program Files\Cifrozor\uninstall.exe", "/S", timeout=60)
    check(status == 0, f"the silent uninstaller ended with {status}")
    wait_removed(session, folder_left=False)


SCENARIOS = {
    "three_cards": (three_cards, "1280x800x24", 96),
    "help_box": (help_box, "1280x800x24", 96),
    "error_box": (error_box, "1280x800x24", 96),
    "three_cards_win7": (on_windows("win7"), "1280x800x24", 96),
    "three_cards_win10": (on_windows("win10"), "1280x800x24", 96),
    "setup_round_trip": (setup_round_trip, "1280x800x24", 96),
    "setup_while_running": (setup_while_running, "1280x800x24", 96),
    "setup_pages": (setup_pages, "1280x800x24", 96),
    "setup_32bit": (setup_32bit, "1280x800x24", 96),
    "msi_round_trip": (msi_round_trip, "1280x800x24", 96),
    "settings_saved": (settings_saved, "1280x800x24", 96),
    "new_test": (new_test, "1280x800x24", 96),
    "long_test": (long_test, "1280x800x24", 96),
    "layout_pixels": (layout_pixels, "1280x800x24", 96),
    "high_density": (high_density, "2560x1600x24", 192),
    "density_144": (high_density, "1920x1200x24", 144),
    "small_screen": (small_screen, "1280x800x24", 144),
    "writes_nothing": (writes_nothing, "1280x800x24", 96),
}


def main():
    name, program, artifacts = sys.argv[1:4]
    scenario, screen, dpi = SCENARIOS[name]
    # The setup program works in a prefix of its own for each scenario, made
    # anew for each run, as on a new computer; a 32-bit system's for a 32-bit
    # Windows.
    prefix = None
    wine_env = {}
    if name.startswith("three_cards_win"):
        # The system's version belongs to the prefix.
        prefix = f"wine-prefix-e2e-{name.rsplit('_', 1)[1]}"
    if name.startswith(("setup_", "msi_")):
        prefix = f"wine-prefix-{name}"
        path = os.path.join(os.path.dirname(os.path.abspath(program)), prefix)
        if os.path.exists(path):
            subprocess.run([WINE_RUN, f"--prefix={path}", "--stop"], check=False)
            shutil.rmtree(path)
        if name == "setup_32bit":
            wine_env = {"WINEARCH": "win32", "WINE": "/usr/lib/wine/wine"}
    status = h.run_check(f"windows-{name}", program, artifacts, scenario, screen,
                         session_type=functools.partial(WineSession, dpi=dpi, prefix=prefix,
                                                       wine_env=wine_env))
    if status == 0 and name.startswith(("setup_", "msi_")):
        # A passed run's computer is of no further use, and each one holds
        # well over a gigabyte of system files; a failed one stays to be read.
        subprocess.run([WINE_RUN, f"--prefix={path}", "--stop"], check=False)
        shutil.rmtree(path, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
