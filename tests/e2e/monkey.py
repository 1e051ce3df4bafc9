# SPDX-License-Identifier: GPL-3.0-or-later
"""A random pupil: the real program under random clicks, keys and texts.

Run: monkey.py monkey PROGRAM ARTIFACT_DIR [--seed N]... [--steps N]

Without --seed it runs the fixed seeds, then one fresh seed (the value of
CIFROZOR_MONKEY_SEED when set, else a random one), each printed with the
command that replays it. A seed fixes the whole sequence of actions, each of
which is chosen from what the screen shows once the program has settled; the
tasks themselves come from the program's own random source.

Every step clicks anywhere but the main window's exit cross (the cards, the
answer boxes, the two big buttons, every control of the settings window, the
buttons of a message box, or a random point of the screen), presses a key or
types a text. After it the program must hold:
- it runs, its main window is shown, and every window it owns lies above
  its owner (a message box, the settings window), one owned window for each
  open modal window;
- every card but the newest is judged, with exactly one verdict, a read-only
  box and, after a wrong answer, the correct result; a judged card keeps
  what was typed into it; the newest card, if not judged, is the only one
  that takes text;
- when a run has ended, the counts equal the verdicts shown and the mark
  follows the thresholds; the counts show only then;
- the clock never goes back within a run, and stands still once it ended.
At the end, the exit cross ends the program with status 0.

The pupil and the checks work on what a reader observes of the screen (the
Screen below); a reader of each platform fills it in. This file's reader is
the Linux one: the program's accessibility tree over AT-SPI and the X
server's stacking, with the settings window's face on a screenshot. The
program's AddressSanitizer and UndefinedBehaviorSanitizer reports (of a
sanitized build) go to a file, and any report fails the seed. windows_monkey.py
runs the same pupil on the Windows program under wine.
"""

import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field

import harness as h
import scenarios as s
from harness import check

FIXED_SEEDS = (3, 6, 11)
STEPS = 60

KEYS = (["comma", "period", "minus", "Return", "KP_Enter", "Tab", "shift+Tab", "space",
         "Escape", "BackSpace", "Left", "Right", "Up", "Down", "ctrl+a", "ctrl+c", "ctrl+v"]
        + [str(digit) for digit in range(10)] + ["a", "e", "x", "z"])
CHARACTERS = "0123456789,.-" * 3 + "abcxyzE" + "абвжюяЁ"
# The settings window's fields by their names, with the texts typed into them.
BOUND, DIGITS, TASKS = "Верхняя граница", "Знаков после запятой", "Заданий"
FIELD_VALUES = {
    BOUND: ["5", "9", "20", "0,5", "abc", "", "-3", "1E5"],
    DIGITS: ["0", "1", "2", "3", "x", ""],
    TASKS: ["1", "2", "3", "4", "10", "0", "-1", "z", ""],
}
SETTINGS_BUTTON, NEW_TEST_BUTTON, EXIT_BUTTON = "Настройка", "Новая задача", "Выйти"
PLAIN_NUMBER = re.compile(r"^-?\d+([.,]\d+)?$")
VERDICT_WORDS = tuple(s.VERDICTS.values())


# -- what a reader observes ---------------------------------------------------


class Control:
    """Something to click: how the log names it and its box on the screen
    (x, y, width, height), read when first asked for where reading it costs;
    an edit box's text and focus."""

    def __init__(self, what, box, text="", focused=False):
        self.what = what
        self._box = box
        self.text = text
        self.focused = focused

    @property
    def box(self):
        if callable(self._box):
            self._box = self._box()
        return self._box

    def named(self, what):
        return Control(what, self._box, self.text, self.focused)

    def contains(self, point):
        left, top, width, height = self.box
        return left <= point[0] < left + width and top <= point[1] < top + height


@dataclass
class Card:
    caption: str
    expression: str
    extra: list  # the labels after the expression: the dot of a product, "Ответ: ..."
    typed: str
    read_only: bool
    focused: bool
    panel: Control  # the card
    answer: Control  # its answer box

    def state(self):
        return self.caption, self.typed, self.read_only, self.focused, tuple(self.extra)


class Settings:
    """The open settings window: its fields by name and the state of its
    fields and boxes; every control, the save button and the cross, given
    as they are or as a function that reads them when first asked for."""

    def __init__(self, fields, state, buttons):
        self.fields = fields
        self.state = state
        self._buttons = buttons

    def _read(self):
        if callable(self._buttons):
            self._buttons = self._buttons()
        return self._buttons

    @property
    def controls(self):
        return self._read()[0]

    @property
    def save(self):
        return self._read()[1]

    @property
    def cross(self):
        return self._read()[2]


@dataclass
class Screen:
    """One reading of the program's windows."""
    windows: tuple  # the program's shown top-level windows as (kind, title)
    main_shown: bool
    modal: list  # the titles of the open modal windows: message boxes, the settings window
    alert: list  # the buttons of an open message box, or None
    settings: Settings  # or None
    buttons: dict  # the main window's buttons by name
    cards: list = field(default_factory=list)
    counts: list = field(default_factory=list)
    clock: str = ""
    listing: object = None  # what the reader read, for its own checks

    def state(self):
        """What the pupil's next action may change, without the clock."""
        return (self.windows, tuple(c.state() for c in self.cards), tuple(self.counts),
                self.settings and self.settings.state)


# -- the pupil and the checks ----------------------------------------------------


class Monkey:
    """Drives a session through a reader, which tells what the program
    shows: read() gives a Screen, stacking(screen) the program's shown
    top-level windows from back to front as (id, title, owner id or None),
    check_more(screen) whatever more the platform can check, close() ends
    the reading."""

    def __init__(self, session, reader, seed, steps):
        self.session = session
        self.reader = reader
        self.rng = random.Random(seed)
        self.steps = steps
        self.screen = None  # the last settled reading
        # What the run showed at the last check: the clock, whether it had
        # ended, and the judged cards' (caption, typed text) by index.
        self.clock = None
        self.ended = False
        self.judged = {}
        self.restart_clicked = False  # whether this step pressed a button that restarts
        self.checks = 0
        self.runs_ended = 0

    def read(self):
        return self.reader.read()

    def settle(self, what):
        """Waits until the program has handled the step: two readings of the
        state, 0.15 s apart, agree."""
        previous = [None]
        process = self.session.app_process

        def steady():
            if process.poll() is not None:
                return True
            now = self.read()
            same = previous[0] is not None and now.state() == previous[0].state()
            previous[0] = now
            return same

        h.wait_for(steady, 30, f"the program to settle after {what}", interval=0.15,
                   seen=lambda: previous[0] and previous[0].state())
        check(process.poll() is None, f"the program ended with {process.returncode} after {what}")
        self.screen = previous[0]

    # -- actions -----------------------------------------------------------

    def exit_area(self):
        x, y, width, height = self.screen.buttons[EXIT_BUTTON].box
        return x - 6, y - 6, width + 12, height + 12

    def targets(self):
        """What can be clicked now: the controls of a message box, of the
        settings window and of the main window, but not the exit cross of
        the main window."""
        screen = self.screen
        if screen.alert is not None:
            return [b.named("message box " + b.what) for b in screen.alert]
        found = []
        if screen.settings is not None:
            found += [c.named("settings " + c.what) for c in screen.settings.controls]
        found += [screen.buttons[name].named("button " + name)
                  for name in (SETTINGS_BUTTON, NEW_TEST_BUTTON)]
        for index, card in enumerate(screen.cards, start=1):
            found.append(card.answer.named(f"answer box {index}"))
            found.append(card.panel.named(f"card {index}"))
        return found

    def step(self, number):
        kind = self.rng.choices(
            ["control", "point", "key", "text", "answer", "setting"],
            weights=[4, 2, 4, 3, 8, 3])[0]
        if kind == "control":
            target = self.rng.choice(self.targets())
            x, y, width, height = target.box
            point = (x + self.rng.randrange(max(width, 1)), y + self.rng.randrange(max(height, 1)))
            h.log(f"step {number}: control")
            self.click(point, target.what)
        elif kind == "point":
            point = (self.rng.randrange(self.session.width),
                     self.rng.randrange(self.session.height))
            h.log(f"step {number}: point")
            self.click(point, "a random point")
        elif kind == "key":
            key = self.rng.choice(KEYS)
            h.log(f"step {number}: key {key}")
            self.session.key(key)
        elif kind == "text":
            text = "".join(self.rng.choice(CHARACTERS) for _ in range(self.rng.randint(1, 6)))
            h.log(f"step {number}: type {text!r}")
            self.session.type_text(text)
        elif kind == "answer":
            self.answer(number, self.rng.choice(["right", "right", "wrong", "empty"]))
        else:
            self.setting(number)
        self.settle(f"step {number}")

    def click(self, point, what):
        left, top, width, height = self.exit_area()
        if left <= point[0] < left + width and top <= point[1] < top + height:
            h.log(f"  (a click at {point} would hit the exit cross: none)")
            return
        h.log(f"  click {what} at {point}")
        self.restart_clicked |= self.starts_a_run(point)
        self.session.click_at(*point)

    def starts_a_run(self, point):
        """Whether a click at the point presses what starts a new run: the
        new-test button, or the save button of the open settings window."""
        buttons = [self.screen.buttons[NEW_TEST_BUTTON]]
        if self.screen.settings is not None:
            buttons.append(self.screen.settings.save)
        return any(button.contains(point) for button in buttons)

    def click_control(self, control, what=None):
        x, y, width, height = control.box
        self.click((x + width // 2, y + height // 2), what or control.what)

    def wait_read(self, condition, what, seen):
        """Waits for a reading of which condition holds; that reading."""
        return h.wait_for(lambda: (lambda screen: condition(screen) and screen)(self.read()), 10,
                          what, seen=lambda: seen(self.read()))

    def answer(self, number, style):
        """The newest card answered as a pupil does: a click into its box,
        the old text selected, the answer typed and Enter. A pupil who cannot
        answer first closes the message box or the settings window (saved or
        by its cross), or starts a new test when the newest card is judged."""
        screen = self.screen
        if screen.alert is not None:
            h.log(f"step {number}: close the message box to answer")
            self.click_control(screen.alert[0], "the message box's button")
            return
        if screen.settings is not None:
            button = self.rng.choice([screen.settings.save, screen.settings.cross])
            h.log(f"step {number}: {button.what} of the settings to answer")
            self.click_control(button)
            return
        if not screen.cards or screen.cards[-1].read_only:
            h.log(f"step {number}: no card to answer: a new test")
            self.click_control(screen.buttons[NEW_TEST_BUTTON], "the new-test button")
            return
        index = len(screen.cards) - 1
        card = screen.cards[index]
        task = s.parse_task(card.expression)
        text = {"right": s.shown(task.result), "wrong": s.shown(task.result + 1),
                "empty": ""}[style]
        h.log(f"step {number}: answer {card.caption} {card.expression!r} with {text!r}")
        self.click_control(card.answer, "its answer box")

        def newest(screen):
            return screen.cards[index] if len(screen.cards) > index else None

        self.wait_read(lambda screen: newest(screen) and newest(screen).focused,
                       "the focus in the newest answer box", newest)
        self.session.key("ctrl+a", "BackSpace")
        if text:
            self.session.type_text(text)
        self.wait_read(lambda screen: newest(screen) and newest(screen).typed == text,
                       f"{text!r} in the answer box", newest)
        self.session.key("Return")
        self.wait_read(lambda screen: newest(screen) and newest(screen).caption in VERDICT_WORDS,
                       "the verdict", newest)

    def setting(self, number):
        """A field of the settings window set to a chosen text, valid or not,
        or the window saved or closed by its cross; the settings window is
        opened first when it is closed."""
        settings = self.screen.settings
        if settings is None:
            if self.screen.alert is not None:
                h.log(f"step {number}: a message box keeps the settings closed")
                return
            h.log(f"step {number}: open the settings")
            self.click_control(self.screen.buttons[SETTINGS_BUTTON], "the settings button")
            # The reading with the settings window is what a click in it
            # is told apart by (whether it saves and so starts a new run).
            self.screen = self.wait_read(lambda screen: screen.settings, "the settings window",
                                         lambda screen: screen.windows)
            settings = self.screen.settings
        choice = self.rng.random()
        if choice < 0.3:
            button = settings.save if choice < 0.2 else settings.cross
            h.log(f"step {number}: settings {button.what}")
            self.click_control(button)
            return
        name = self.rng.choice(sorted(FIELD_VALUES))
        text = self.rng.choice(FIELD_VALUES[name])
        h.log(f"step {number}: settings field {name} := {text!r}")
        self.click_control(settings.fields[name], name)

        def field_(screen):
            return screen.settings and screen.settings.fields[name]

        self.wait_read(lambda screen: field_(screen) and field_(screen).focused,
                       f"the focus in {name}", lambda screen: field_(screen) and vars(
                           field_(screen)))
        self.session.key("ctrl+a", "BackSpace")
        if text:
            self.session.type_text(text)
        self.wait_read(lambda screen: field_(screen) and field_(screen).text == text,
                       f"{text!r} in {name}",
                       lambda screen: field_(screen) and field_(screen).text)

    # -- invariants --------------------------------------------------------

    def check_windows(self, screen):
        """The main window is shown; every window of the program that has an
        owner lies above it, one such window for each open modal window."""
        check(self.session.app_process.poll() is None,
              f"the program ended with {self.session.app_process.returncode}")
        check(screen.main_shown, f"the main window is not shown: {screen.windows}")
        order = self.reader.stacking(screen)
        ids = [window for window, _, _ in order]
        titles = [title for _, title, _ in order]
        owned = 0
        for index, (window, title, owner) in enumerate(order):
            if owner in ids:
                owned += 1
                check(index > ids.index(owner),
                      f"{title!r} lies below its owner {titles[ids.index(owner)]!r}, from "
                      f"back to front: {titles}")
        check(owned == len(screen.modal), f"windows with an owner on the screen: {owned}, open "
              f"modal windows: {screen.modal}; from back to front: {titles}")

    def check_cards(self, screen, restarted):
        cards, counts = screen.cards, screen.counts
        if restarted:
            self.judged = {}
        for index, card in enumerate(cards):
            judged = card.caption in VERDICT_WORDS
            newest = index == len(cards) - 1
            where = f"card {index + 1} ({card.caption!r}, {card.expression!r}, typed {card.typed!r})"
            if not judged:
                check(newest, f"{where} is not judged, but a later card exists")
                check(card.caption == f"Задание {index + 1}", f"{where}: wrong caption")
                check(not card.read_only, f"{where}: the newest card's box is read-only")
                check(not any(t in VERDICT_WORDS or t.startswith("Ответ: ") for t in card.extra),
                      f"{where} shows {card.extra}")
                continue
            check(card.read_only, f"{where}: judged, but its box takes text")
            verdicts = [t for t in [card.caption, *card.extra] if t in VERDICT_WORDS]
            check(len(verdicts) == 1, f"{where} shows the verdicts {verdicts}")
            answers = [t for t in card.extra if t.startswith("Ответ: ")]
            right = card.caption == s.VERDICTS[True]
            check(len(answers) == (0 if right else 1),
                  f"{where}: {card.caption} with {answers}")
            task = s.parse_task(card.expression)
            if max(s.decimals(task.a), s.decimals(task.b)) <= 2:
                if not right:
                    check(answers[0] == "Ответ: " + s.shown(task.result),
                          f"{where}: {answers[0]!r}, the result is {s.shown(task.result)}")
                if PLAIN_NUMBER.match(card.typed):
                    equal = s.number(card.typed) == task.result
                    check(right == equal, f"{where} judged {card.caption}")
            before = self.judged.setdefault(index, (card.caption, card.typed))
            check(before == (card.caption, card.typed),
                  f"{where} showed {before} when judged, now {(card.caption, card.typed)}")
        if counts == ["", "", ""]:
            return False
        wrong = sum(c.caption == s.VERDICTS[False] for c in cards)
        right = sum(c.caption == s.VERDICTS[True] for c in cards)
        check(wrong + right == len(cards) and cards,
              f"the run ended with {len(cards)} cards, {right} right and {wrong} wrong: {counts}")
        expected = [f"Неправильно: {wrong}", f"Правильно: {right}",
                    f"Оценка: {s.mark_for(right, len(cards))}"]
        check(counts == expected, f"the run ended showing {counts}, while its cards show "
              f"{right} right and {wrong} wrong: expected {expected}")
        return True

    def check_all(self, restarted):
        screen = self.screen
        self.check_windows(screen)
        self.reader.check_more(screen)
        clock = screen.clock
        ended = self.check_cards(screen, restarted)
        if not restarted and self.clock is not None:
            check(clock >= self.clock, f"the clock went back from {self.clock} to {clock}")
            if self.ended:
                check(ended and clock == self.clock,
                      f"after the end of a run the clock went from {self.clock} to {clock}, "
                      f"the counts show {screen.counts}")
        if ended and not self.ended:
            self.runs_ended += 1
            h.log(f"  a run ended: {screen.counts} after {len(screen.cards)} cards at {clock}")
        self.clock, self.ended = clock, ended
        self.checks += 1

    # -- the whole -----------------------------------------------------------

    def run(self):
        try:
            self.settle("the start")
            self.check_all(restarted=True)
            for number in range(1, self.steps + 1):
                self.restart_clicked = False
                self.step(number)
                self.check_all(restarted=self.restart_clicked)
            self.close_modal_windows()
            h.log(f"{self.checks} checks, {self.runs_ended} runs ended; the exit cross")
            self.session.click_at(*centre(self.read().buttons[EXIT_BUTTON].box))
            code = self.session.wait_exit(30)
            check(code == 0, f"the program ended with exit code {code}")
        finally:
            self.reader.close()

    def close_modal_windows(self):
        """Closes a message box and the settings window, so that the exit
        cross takes the click."""
        for _ in range(3):
            screen = self.read()
            if screen.alert is not None:
                self.session.click_at(*centre(screen.alert[0].box))
                self.wait_read(lambda screen: screen.alert is None, "the message box to close",
                               lambda screen: screen.windows)
                continue
            if screen.settings is not None:
                self.session.click_at(*centre(screen.settings.cross.box))
                self.wait_read(lambda screen: screen.settings is None,
                               "the settings window to close", lambda screen: screen.windows)
                continue
            return
        check(False, "the modal windows do not close")


def centre(box):
    x, y, width, height = box
    return x + width // 2, y + height // 2


# -- the Linux program, read over AT-SPI ----------------------------------------


class AtspiReader:
    """The program's windows as its accessibility tree shows them, and
    their stacking as the X server has it."""

    def __init__(self, session):
        self.session = session
        # The sanitized program on a busy machine: a generous wait for it.
        h.wait_for(lambda: session.app, 90, "the program on AT-SPI")
        self.window = s.MainWindow(session)
        self.window.wait_open_card(1, timeout=30)
        self.x11 = h.X11(session.display)

    def close(self):
        self.x11.close()

    def frames(self):
        """The program's shown top-level windows: (role, name, node)."""
        return [(h.role_name(f), f.name, f) for f in h.frames(self.session.app)
                if h.is_showing(f)]

    def read(self):
        frames = self.frames()
        alerts = [node for role, _, node in frames if role == "alert"]
        settings = [node for role, name, node in frames
                    if role != "alert" and name == s.SETTINGS_TITLE]
        window = self.window
        buttons = {name: Control(name, lambda name=name: h.extents(window.button(name)))
                   for name in (SETTINGS_BUTTON, NEW_TEST_BUTTON, EXIT_BUTTON)}
        cards = []
        for box in window.answer_boxes():
            card = window.read_card(box)
            cards.append(Card(card.caption, card.expression, card.extra, card.typed,
                              card.read_only, card.focused, self.control("", box.parent),
                              self.control("", box)))
        return Screen(
            windows=tuple((role, name) for role, name, _ in frames),
            main_shown=any(role != "alert" and name == h.MAIN_TITLE for role, name, _ in frames),
            modal=[name for role, name, _ in frames
                   if role == "alert" or name == s.SETTINGS_TITLE],
            alert=([self.control(h.describe(n), n) for n in h.find_all(alerts[0], "push button")]
                   if alerts else None),
            settings=self.settings(settings[0]) if settings else None,
            buttons=buttons, cards=cards, counts=window.counts(), clock=window.clock())

    @staticmethod
    def control(what, node, **more):
        return Control(what, lambda: h.extents(node), **more)

    def settings(self, dialog):
        fields = {name: self.control(name, node, text=h.text_of(node),
                                     focused=h.is_focused(node))
                  for name, node in s.settings_fields(dialog).items()}
        texts, flags = s.read_settings(dialog)

        def buttons():
            return ([self.control(h.describe(n), n) for role in ("text", "check box", "push button")
                     for n in h.find_all(dialog, role)],
                    self.control("Сохранить", h.find_one(dialog, "push button", "Сохранить")),
                    self.control("its cross", s.close_button(dialog)))

        return Settings(fields, (tuple(texts.items()), tuple(flags.items())), buttons)

    def stacking(self, screen):
        """The program's viewable X windows from back to front, each with the
        window it is transient for."""
        from Xlib import X

        x = self.x11
        order = [w.id for w in x.root.query_tree().children
                 if w.get_attributes().map_state == X.IsViewable
                 and (x.property(w.id, "_NET_WM_PID") or [None])[0] == self.session.app_pid]
        return [(w, x.title(w), (x.property(w, "WM_TRANSIENT_FOR") or [None])[0]) for w in order]

    def check_more(self, screen):
        """The open settings window shows its face on the screen."""
        if screen.settings is not None and screen.alert is None:
            h.wait_for(lambda: (self.face() or (0, 0, 0, 0))[2:] == h.SETTINGS_SIZE, 10,
                       "the settings window's face on the screen", seen=self.face)

    def face(self):
        """The box of the settings window's face on the screen, or None."""
        return h.find_window(self.session.grab(), h.SETTINGS_COLOUR, 100)


# What AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer write
# to standard error when they find something. (UndefinedBehaviorSanitizer
# beside AddressSanitizer ignores log_path: standard error is where both
# report.)
SANITIZER_REPORT = re.compile(r"runtime error:|ERROR: \w+Sanitizer|SUMMARY: \w+Sanitizer")


def sanitizer_env():
    """The sanitizers' options for the program: leaks checked at its end,
    the program stopped at the first report."""
    supp = os.path.join(os.path.dirname(__file__), "..", "lsan.supp")
    return {
        "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        "LSAN_OPTIONS": f"suppressions={os.path.abspath(supp)}:print_suppressions=0",
    }


class Linux:
    """The Linux program on a bare Xvfb, read over AT-SPI."""
    script = os.path.abspath(__file__)
    fixed_seeds = FIXED_SEEDS
    steps = STEPS

    @staticmethod
    def session(name, program, artifacts):
        return h.Session(name, program, artifacts)

    @staticmethod
    def launch(session, arguments, stderr):
        session.launch(*arguments, extra_env=sanitizer_env(), stderr=stderr)

    reader = AtspiReader

    @staticmethod
    def check_output(said):
        check(not SANITIZER_REPORT.search(said), "a sanitizer reported")


# -- seeds -------------------------------------------------------------------


def command_line(seed):
    """The program's arguments for a seed: most seeds start a short test
    (one to five tasks, so that runs end often) with operations, negatives
    and digits of their own; the others start with the defaults."""
    rng = random.Random(f"command line {seed}")
    if rng.random() < 0.25:
        return []
    operations = [rng.choice("01") for _ in range(3)]
    if "1" not in operations:
        operations[0] = "1"
    return [rng.choice(["5", "9", "20"]), rng.choice(["0", "1", "2"]), str(rng.randint(1, 5)),
            rng.choice("01"), *operations]


def run_seed(platform, program, artifacts, seed, steps):
    name = f"monkey-{seed}"
    started = time.monotonic()
    replay = (f"/usr/bin/python3 {platform.script} monkey {os.path.abspath(program)} "
              f"{os.path.abspath(artifacts)} --seed {seed} --steps {steps}")
    print(f"monkey: seed {seed}, {steps} steps; replay: {replay}", flush=True)
    os.makedirs(artifacts, exist_ok=True)
    stderr_path = os.path.join(artifacts, f"{name}-stderr.log")
    try:
        with open(stderr_path, "w+b") as stderr, \
                platform.session(name, program, artifacts) as session:
            platform.launch(session, command_line(seed), stderr)
            try:
                Monkey(session, platform.reader(session), seed, steps).run()
            except h.CheckFailed as failure:
                code = session.app_process.poll()
                if code is None:
                    raise
                raise h.CheckFailed(f"the program ended with exit code {code}: {failure}") \
                    from None
            stderr.seek(0)
            platform.check_output(stderr.read().decode(errors="replace"))
    except h.CheckFailed as failure:
        with open(stderr_path, encoding="utf-8", errors="replace") as file:
            said = file.read()
        if said:
            print(f"--- the program's standard error ({stderr_path}):\n{said[-20000:]}",
                  flush=True)
        print(f"FAILED monkey seed {seed}: {failure}\nreplay: {replay}", flush=True)
        return False
    print(f"passed monkey seed {seed} in {time.monotonic() - started:.1f} s", flush=True)
    return True


def main(platform):
    parser = argparse.ArgumentParser()
    parser.add_argument("name")
    parser.add_argument("program")
    parser.add_argument("artifacts")
    parser.add_argument("--seed", type=int, action="append")
    parser.add_argument("--steps", type=int, default=platform.steps)
    options = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    if options.seed and len(options.seed) == 1:
        return 0 if run_seed(platform, options.program, options.artifacts, options.seed[0],
                             options.steps) else 1
    seeds = options.seed
    if not seeds:
        fresh = os.environ.get("CIFROZOR_MONKEY_SEED") or str(random.SystemRandom().randrange(
            1, 2**32))
        seeds = [*platform.fixed_seeds, int(fresh)]
        print(f"monkey: the fixed seeds {list(platform.fixed_seeds)} and the fresh seed {fresh}",
              flush=True)
    # One process a seed: the accessibility client library stays bound to
    # the bus of the first desktop a process reads. A timeout's SIGTERM goes
    # on to the seed's process, which then ends its desktop.
    failed = []
    child = None
    stopped = []

    def stop(number, frame):
        stopped.append(number)
        if child is not None:
            child.terminate()

    signal.signal(signal.SIGTERM, stop)
    for seed in seeds:
        child = subprocess.Popen([sys.executable, platform.script, options.name,
                                  options.program, options.artifacts, "--seed", str(seed),
                                  "--steps", str(options.steps)])
        if child.wait() != 0:
            failed.append(seed)
        if stopped:
            return 128 + stopped[0]
    if failed:
        print(f"monkey: failed seeds {failed}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(Linux))
