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
  its owner on the X server (a message box, the settings window), the
  settings window's face showing on the screen while it is open;
- every card but the newest is judged, with exactly one verdict, a read-only
  box and, after a wrong answer, the correct result; a judged card keeps
  what was typed into it; the newest card, if not judged, is the only one
  that takes text;
- when a run has ended, the counts equal the verdicts shown and the mark
  follows the thresholds; the counts show only then;
- the clock never goes back within a run, and stands still once it ended.
At the end, the exit cross ends the program with status 0. The program's
AddressSanitizer and UndefinedBehaviorSanitizer reports (of a sanitized
build) go to files, and any report fails the seed.
"""

import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time

import harness as h
import scenarios as s
from harness import check

FIXED_SEEDS = (3, 6, 11)
STEPS = 60

KEYS = (["comma", "period", "minus", "Return", "KP_Enter", "Tab", "shift+Tab", "space",
         "Escape", "BackSpace", "Left", "Right", "Up", "Down", "ctrl+a", "ctrl+c", "ctrl+v"]
        + [str(digit) for digit in range(10)] + ["a", "e", "x", "z"])
CHARACTERS = "0123456789,.-" * 3 + "abcxyzE" + "абвжюяЁ"
FIELD_VALUES = {
    "Верхняя граница": ["5", "9", "20", "0,5", "abc", "", "-3", "1E5"],
    "Знаков после запятой": ["0", "1", "2", "3", "x", ""],
    "Заданий": ["1", "2", "3", "4", "10", "0", "-1", "z", ""],
}
PLAIN_NUMBER = re.compile(r"^-?\d+([.,]\d+)?$")
VERDICT_WORDS = tuple(s.VERDICTS.values())


class Monkey:
    def __init__(self, session, seed, steps):
        self.session = session
        self.rng = random.Random(seed)
        self.steps = steps
        self.window = None
        self.x11 = None
        # What the run showed at the last check: the clock, whether it had
        # ended, and the judged cards' (caption, typed text) by index.
        self.clock = None
        self.ended = False
        self.judged = {}
        self.restart_clicked = False  # whether this step pressed a button that restarts
        self.checks = 0
        self.runs_ended = 0

    # -- what is on the screen ---------------------------------------------

    def frames(self):
        """The program's shown top-level windows: (role, name, node)."""
        return [(h.role_name(f), f.name, f) for f in h.frames(self.session.app)
                if h.is_showing(f)]

    def alert(self):
        found = [node for role, _, node in self.frames() if role == "alert"]
        return found[0] if found else None

    def settings(self):
        found = [node for role, name, node in self.frames()
                 if role != "alert" and name == s.SETTINGS_TITLE]
        return found[0] if found else None

    def snapshot(self):
        """What the pupil's next action may change, without the clock: the
        windows, the cards, the counts, the settings and the focus."""
        windows = tuple((role, name) for role, name, _ in self.frames())
        cards = tuple((c.caption, c.typed, c.read_only, c.focused, tuple(c.extra))
                      for c in self.window.cards())
        settings = self.settings()
        fields = s.read_settings(settings) if settings is not None else None
        fields = fields and (tuple(fields[0].items()), tuple(fields[1].items()))
        return windows, cards, tuple(self.window.counts()), fields

    def settle(self, what):
        """Waits until the program has handled the step: two readings of the
        state, 0.15 s apart, agree."""
        previous = [None]
        process = self.session.app_process

        def steady():
            if process.poll() is not None:
                return True
            now = self.snapshot()
            same = now == previous[0]
            previous[0] = now
            return same

        h.wait_for(steady, 30, f"the program to settle after {what}", interval=0.15)
        check(process.poll() is None, f"the program ended with {process.returncode} after {what}")

    # -- actions -----------------------------------------------------------

    def exit_area(self):
        x, y, width, height = h.extents(self.window.button("Выйти"))
        return x - 6, y - 6, width + 12, height + 12

    def targets(self):
        """What can be clicked now, by description: the controls of a message
        box, of the settings window and of the main window, but not the exit
        cross of the main window."""
        alert = self.alert()
        if alert is not None:
            return [("message box " + h.describe(n), n)
                    for n in h.find_all(alert, "push button")]
        found = []
        settings = self.settings()
        if settings is not None:
            for role in ("text", "check box", "push button"):
                found += [(f"settings {h.describe(n)}", n) for n in h.find_all(settings, role)]
        for name in ("Настройка", "Новая задача"):
            found.append((f"button {name}", self.window.button(name)))
        for index, box in enumerate(self.window.answer_boxes(), start=1):
            found.append((f"answer box {index}", box))
            found.append((f"card {index}", box.parent))
        return found

    def step(self, number):
        kind = self.rng.choices(
            ["control", "point", "key", "text", "answer", "setting"],
            weights=[4, 2, 4, 3, 8, 3])[0]
        if kind == "control":
            what, node = self.rng.choice(self.targets())
            x, y, width, height = h.extents(node)
            point = (x + self.rng.randrange(max(width, 1)), y + self.rng.randrange(max(height, 1)))
            h.log(f"step {number}: control")
            self.click(point, what)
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
        buttons = [self.window.button("Новая задача")]
        settings = self.settings()
        if settings is not None:
            buttons.append(h.find_one(settings, "push button", "Сохранить"))
        for button in buttons:
            left, top, width, height = h.extents(button)
            if left <= point[0] < left + width and top <= point[1] < top + height:
                return True
        return False

    def click_node(self, node, what):
        x, y, width, height = h.extents(node)
        self.click((x + width // 2, y + height // 2), what)

    def answer(self, number, style):
        """The newest card answered as a pupil does: a click into its box,
        the old text selected, the answer typed and Enter. A pupil who cannot
        answer first closes the message box or the settings window (saved or
        by its cross), or starts a new test when the newest card is judged."""
        alert, settings = self.alert(), self.settings()
        if alert is not None:
            h.log(f"step {number}: close the message box to answer")
            self.click_node(h.find_one(alert, "push button"), "the message box's button")
            return
        if settings is not None:
            button = self.rng.choice([h.find_one(settings, "push button", "Сохранить"),
                                      s.close_button(settings)])
            h.log(f"step {number}: {h.describe(button)} of the settings to answer")
            self.click_node(button, h.describe(button))
            return
        boxes = self.window.answer_boxes()
        if not boxes or self.window.read_card(boxes[-1]).read_only:
            h.log(f"step {number}: no card to answer: a new test")
            self.click_node(self.window.button("Новая задача"), "the new-test button")
            return
        box = boxes[-1]
        card = self.window.read_card(box)
        task = s.parse_task(card.expression)
        text = {"right": s.shown(task.result), "wrong": s.shown(task.result + 1),
                "empty": ""}[style]
        h.log(f"step {number}: answer {card.caption} {card.expression!r} with {text!r}")
        self.click_node(box, "its answer box")
        h.wait_for(lambda: h.is_focused(box), 10, "the focus in the newest answer box")
        self.session.key("ctrl+a", "BackSpace")
        if text:
            self.session.type_text(text)
        h.wait_for(lambda: h.text_of(box) == text, 10, f"{text!r} in the answer box",
                   seen=lambda: h.text_of(box))
        self.session.key("Return")
        h.wait_for(lambda: self.window.read_card(box).caption in VERDICT_WORDS, 10,
                   "the verdict", seen=lambda: self.window.read_card(box))

    def setting(self, number):
        """A field of the settings window set to a chosen text, valid or not,
        or the window saved or closed by its cross; the settings window is
        opened first when it is closed."""
        settings = self.settings()
        if settings is None:
            if self.alert() is not None:
                h.log(f"step {number}: a message box keeps the settings closed")
                return
            h.log(f"step {number}: open the settings")
            self.click_node(self.window.button("Настройка"), "the settings button")
            settings = h.wait_for(self.settings, 10, "the settings window")
        choice = self.rng.random()
        if choice < 0.3:
            button = (h.find_one(settings, "push button", "Сохранить") if choice < 0.2
                      else s.close_button(settings))
            h.log(f"step {number}: settings {h.describe(button)}")
            self.click_node(button, h.describe(button))
            return
        name = self.rng.choice(sorted(FIELD_VALUES))
        text = self.rng.choice(FIELD_VALUES[name])
        h.log(f"step {number}: settings field {name} := {text!r}")
        field = s.settings_fields(settings)[name]
        self.click_node(field, name)
        h.wait_for(lambda: h.is_focused(field), 10, f"the focus in {name}")
        self.session.key("ctrl+a", "BackSpace")
        if text:
            self.session.type_text(text)
        h.wait_for(lambda: h.text_of(field) == text, 10, f"{text!r} in {name}",
                   seen=lambda: h.text_of(field))

    # -- invariants --------------------------------------------------------

    def check_windows(self):
        """The main window is shown; every window of the program that has an
        owner lies above it, and the settings window shows its face."""
        check(self.session.app_process.poll() is None,
              f"the program ended with {self.session.app_process.returncode}")
        check(any(role != "alert" and name == h.MAIN_TITLE for role, name, _ in self.frames()),
              "the main window is not shown")
        from Xlib import X

        x = self.x11
        order = [w.id for w in x.root.query_tree().children
                 if w.get_attributes().map_state == X.IsViewable
                 and (x.property(w.id, "_NET_WM_PID") or [None])[0] == self.session.app_pid]
        owned = 0
        for window in order:
            owner = (x.property(window, "WM_TRANSIENT_FOR") or [None])[0]
            if owner in order:
                owned += 1
                check(order.index(window) > order.index(owner),
                      f"{x.title(window)!r} lies below its owner {x.title(owner)!r}: "
                      f"{[x.title(w) for w in order]}")
        modal = [name for role, name, _ in self.frames()
                 if role == "alert" or name == s.SETTINGS_TITLE]
        check(owned == len(modal), f"windows with an owner on the screen: {owned}, open modal "
              f"windows: {modal}")
        if self.settings() is not None and self.alert() is None:
            h.wait_for(lambda: (self.face() or (0, 0, 0, 0))[2:] == h.SETTINGS_SIZE, 10,
                       "the settings window's face on the screen", seen=self.face)

    def face(self):
        """The box of the settings window's face on the screen, or None."""
        return h.find_window(self.session.grab(), h.SETTINGS_COLOUR, 100)

    def check_cards(self, restarted):
        cards = self.window.cards()
        counts = self.window.counts()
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
                check(card.answer_label is None and not any(
                    t in VERDICT_WORDS for t in card.extra), f"{where} shows {card.extra}")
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
            return cards, False
        wrong = sum(c.caption == s.VERDICTS[False] for c in cards)
        right = sum(c.caption == s.VERDICTS[True] for c in cards)
        check(wrong + right == len(cards) and cards,
              f"the run ended with {len(cards)} cards, {right} right and {wrong} wrong: {counts}")
        expected = [f"Неправильно: {wrong}", f"Правильно: {right}",
                    f"Оценка: {s.mark_for(right, len(cards))}"]
        check(counts == expected, f"the run ended showing {counts}, while its cards show "
              f"{right} right and {wrong} wrong: expected {expected}")
        return cards, True

    def check_all(self, restarted):
        self.check_windows()
        clock = self.window.clock()
        cards, ended = self.check_cards(restarted)
        if not restarted and self.clock is not None:
            check(clock >= self.clock, f"the clock went back from {self.clock} to {clock}")
            if self.ended:
                check(ended and clock == self.clock,
                      f"after the end of a run the clock went from {self.clock} to {clock}, "
                      f"the counts show {self.window.counts()}")
        if ended and not self.ended:
            self.runs_ended += 1
            h.log(f"  a run ended: {self.window.counts()} after {len(cards)} cards at {clock}")
        self.clock, self.ended = clock, ended
        self.checks += 1

    # -- the whole -----------------------------------------------------------

    def run(self):
        # The sanitized program on a busy machine: a generous wait for it.
        h.wait_for(lambda: self.session.app, 90, "the program on AT-SPI")
        self.window = s.MainWindow(self.session)
        self.window.wait_open_card(1, timeout=30)
        self.x11 = h.X11(self.session.display)
        try:
            self.check_all(restarted=True)
            for number in range(1, self.steps + 1):
                self.restart_clicked = False
                self.step(number)
                self.check_all(restarted=self.restart_clicked)
            self.close_modal_windows()
            h.log(f"{self.checks} checks, {self.runs_ended} runs ended; the exit cross")
            self.session.click(self.window.button("Выйти"))
            code = self.session.wait_exit(30)
            check(code == 0, f"the program ended with exit code {code}")
        finally:
            self.x11.close()

    def close_modal_windows(self):
        """Closes a message box and the settings window, so that the exit
        cross takes the click."""
        for _ in range(3):
            alert = self.alert()
            if alert is not None:
                self.session.click(h.find_one(alert, "push button"))
                h.wait_for(lambda: self.alert() is None, 10, "the message box to close")
                continue
            settings = self.settings()
            if settings is not None:
                self.session.click(s.close_button(settings))
                h.wait_for(lambda: self.settings() is None, 10, "the settings window to close")
                continue
            return
        check(False, "the modal windows do not close")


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


def run_seed(program, artifacts, seed, steps):
    name = f"monkey-{seed}"
    started = time.monotonic()
    replay = (f"/usr/bin/python3 {os.path.abspath(__file__)} monkey {program} {artifacts} "
              f"--seed {seed} --steps {steps}")
    print(f"monkey: seed {seed}, {steps} steps; replay: {replay}", flush=True)
    os.makedirs(artifacts, exist_ok=True)
    stderr_path = os.path.join(artifacts, f"{name}-stderr.log")
    try:
        with open(stderr_path, "w+b") as stderr, \
                h.Session(name, program, artifacts) as session:
            session.launch(*command_line(seed), extra_env=sanitizer_env(), stderr=stderr)
            try:
                Monkey(session, seed, steps).run()
            except h.CheckFailed as failure:
                code = session.app_process.poll()
                if code is None:
                    raise
                raise h.CheckFailed(f"the program ended with exit code {code}: {failure}") \
                    from None
            stderr.seek(0)
            said = stderr.read().decode(errors="replace")
            check(not SANITIZER_REPORT.search(said), "a sanitizer reported")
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("name")
    parser.add_argument("program")
    parser.add_argument("artifacts")
    parser.add_argument("--seed", type=int, action="append")
    parser.add_argument("--steps", type=int, default=STEPS)
    options = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    if options.seed and len(options.seed) == 1:
        return 0 if run_seed(options.program, options.artifacts, options.seed[0],
                             options.steps) else 1
    seeds = options.seed
    if not seeds:
        fresh = os.environ.get("CIFROZOR_MONKEY_SEED") or str(random.SystemRandom().randrange(
            1, 2**32))
        seeds = [*FIXED_SEEDS, int(fresh)]
        print(f"monkey: the fixed seeds {list(FIXED_SEEDS)} and the fresh seed {fresh}",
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
        child = subprocess.Popen([sys.executable, os.path.abspath(__file__), options.name,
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
    sys.exit(main())
