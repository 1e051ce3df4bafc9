# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end scenarios: the real program as a pupil and a screen reader meet it.

Run one scenario: scenarios.py NAME PROGRAM ARTIFACT_DIR
"""

import os
import re
import sys
import time
from dataclasses import dataclass
from decimal import Decimal

import harness as h
from harness import check

SETTINGS_TITLE = "Настройки"
DECIMALS_HEADER = "Действия с десятичными дробями"
WHOLE_HEADER = "Действия с целыми числами"
HELP_TEXT = ("Предел Количество_знаков Количество_задач Отрицательные(1/0) Сложение(1/0) "
             "Вычитание(1/0) Умножение(1/0)")
HELP_CAPTION = "Параметры командной строки"
VERDICTS = {True: "Верно!", False: "Неверно!"}
# The verdict of the card before, as the next card's answer box carries it
# while it takes the focus.
ANNOUNCED_VERDICT = re.compile(r"^(?:Верно!|Неверно! Ответ: -?[\d,]+\.) ")
CLOCK = re.compile(r"^\d\d:\d\d$")
# The default settings: two operands with up to two decimals, added or
# subtracted.
DEFAULT_EXPRESSION = re.compile(r"^\d+(,\d+)?  [+-]  \d+(,\d+)?  =$")
# Any expression: an operation of two spaces, a sign and two spaces; a
# multiplication has a single space for its sign and a bracketed negative
# second operand.
EXPRESSION = re.compile(
    r"^(?P<a>-?\d+(?:,\d+)?)  (?P<op>[+ -])  (?P<b>\(-\d+(?:,\d+)?\)|\d+(?:,\d+)?)  =$")


# -- arithmetic of a task, from the text the pupil sees ------------------


def number(text):
    return Decimal(text.strip("()").replace(",", "."))


def shown(value):
    """A result as the program writes it: decimal comma, no trailing zeros."""
    text = format(value.quantize(Decimal("0.00001")), "f").rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text.replace(".", ",")


def decimals(text):
    digits = text.strip("()")
    return len(digits.split(",")[1]) if "," in digits else 0


@dataclass
class Task:
    a: str
    op: str  # "+", "-" or "*"
    b: str

    @property
    def result(self):
        a, b = number(self.a), number(self.b)
        return {"+": a + b, "-": a - b, "*": a * b}[self.op]

    @property
    def spoken(self):
        """The task as a screen reader should say it."""
        sign = {"+": "+", "-": "-", "*": "×"}[self.op]
        return f"{self.a} {sign} {self.b} ="


def parse_task(expression):
    match = EXPRESSION.match(expression)
    check(match is not None, f"expression {expression!r} is not in the program's form")
    op = {"+": "+", "-": "-", " ": "*"}[match["op"]]
    check(op == "*" or not match["b"].startswith("("),
          f"{expression!r}: only a product brackets its second operand")
    return Task(match["a"], op, match["b"])


# -- the main window as a screen reader reads it -------------------------


@dataclass
class Card:
    caption: str
    expression: str
    extra: list  # labels after the expression: the dot of a product, "Ответ: ..."
    spoken: str  # the answer box's accessible name
    typed: str
    read_only: bool
    focused: bool

    @property
    def answer_label(self):
        found = [text for text in self.extra if text.startswith("Ответ: ")]
        return found[0] if found else None


class MainWindow:
    def __init__(self, session):
        self.session = session
        self._work_area = None  # the parent of the cards, once one was seen
        self._status_strip = None
        self.frame = h.wait_for(lambda: self._showing_frame(), 10, "the main window")

    def _showing_frame(self):
        for frame in h.frames(self.session.app, h.MAIN_TITLE):
            if h.role_name(frame) != "alert" and h.is_showing(frame):
                return frame
        return None

    def button(self, name):
        return h.find_one(self.frame, "push button", name)

    def header(self):
        strip = self.button("Выйти").parent
        return h.find_one(strip, "label").name

    def _status_labels(self):
        if self._status_strip is None:
            self._status_strip = h.find_one(self.frame, "label", CLOCK).parent
        labels = h.find_all(self._status_strip, "label")
        check(len(labels) == 4, f"status strip labels: {[h.describe(n) for n in labels]}")
        return labels

    def clock(self):
        return self._status_labels()[3].name

    def counts(self):
        """The wrong count, the right count and the mark, as read."""
        return [label.name for label in self._status_labels()[:3]]

    def answer_boxes(self):
        """The cards' answer boxes, in the order of the cards."""
        if self._work_area is None:
            boxes = h.find_all(self.frame, "text")
            if not boxes:
                return []
            self._work_area = boxes[0].parent.parent
        boxes = []
        for card in self._work_area:
            found = [node for node in card if h.role_name(node) == "text"]
            check(len(found) == 1, f"a card with {len(found)} answer boxes")
            boxes += found
        return boxes

    def read_card(self, box):
        labels = [node.name for node in box.parent if h.role_name(node) == "label"]
        check(len(labels) >= 2, f"a card shows {labels}")
        return Card(caption=labels[0], expression=labels[1], extra=labels[2:], spoken=box.name,
                    typed=h.text_of(box), read_only=h.is_read_only(box),
                    focused=h.is_focused(box))

    def cards(self):
        return [self.read_card(box) for box in self.answer_boxes()]

    def wait_open_card(self, number, timeout=5):
        """The answer box of card `number`, once it exists and has the focus."""
        caption = f"Задание {number}"

        def ready():
            boxes = self.answer_boxes()
            if len(boxes) != number:
                return None
            card = self.read_card(boxes[-1])
            return boxes[-1] if card.caption == caption and card.focused else None

        box = h.wait_for(ready, timeout, f"card {number} with the focus")
        card = self.read_card(box)
        task = parse_task(card.expression)
        # Where Qt passes announcements on itself (6.8 and later), the box that
        # takes the focus after an answer carries the verdict before its own
        # name while it has the focus.
        name = card.spoken if number == 1 else ANNOUNCED_VERDICT.sub("", card.spoken, count=1)
        check(name == f"{caption}: {task.spoken}",
              f"answer box of card {number} is named {card.spoken!r}, expected "
              f"{caption + ': ' + task.spoken!r}")
        check(not card.read_only and card.typed == "", f"card {number} opens with {card}")
        check(card.extra in ([], ["."]), f"an open card shows {card.extra}")
        check((card.extra == ["."]) == (task.op == "*"),
              f"the dot of a product: {card.extra} for {card.expression!r}")
        return box, task

    def answer(self, box, text):
        """Types an answer into the focused box and presses Enter; returns the
        judged card."""
        if text:
            self.session.type_text(text)
            h.wait_for(lambda: h.text_of(box) == text, 3, f"the typed {text!r} in the box")
        self.session.key("Return")
        return h.wait_for(lambda: self._judged(box), 5, "the verdict",
                          seen=lambda: self.read_card(box))

    def _judged(self, box):
        card = self.read_card(box)
        return card if card.caption in VERDICTS.values() else None

    def wait_clock_past(self, text, timeout=4):
        return h.wait_for(lambda: self.clock() > text and self.clock(), timeout,
                          f"the clock past {text}")

    def point_into_work_area(self):
        # Keys go to the window under the pointer: no window manager here.
        self.session.point_at(self.frame)


def check_judged(card, task, right, typed):
    check(card.caption == VERDICTS[right],
          f"{task}: {typed!r} judged {card.caption!r}, expected {VERDICTS[right]!r}")
    check(card.read_only, f"the judged box of {task} is still editable")
    check(card.typed == typed, f"the judged box shows {card.typed!r}, not the answer {typed!r}")
    expected = None if right else "Ответ: " + shown(task.result)
    check(card.answer_label == expected,
          f"{task}: answer label {card.answer_label!r}, expected {expected!r}")


def mark_for(right, tasks):
    percent = right * 100 // tasks
    return 5 if percent > 90 else 4 if percent > 70 else 3 if percent > 50 else 2


def check_end(window, wrong, right, tasks):
    expected = [f"Неправильно: {wrong}", f"Правильно: {right}",
                f"Оценка: {mark_for(right, tasks)}"]
    h.wait_for(lambda: window.counts() == expected, 5, f"the counts {expected}",
               seen=window.counts)


def check_clock_stopped(window, seconds=2.3):
    """The clock stands still for longer than two of its ticks."""
    stopped = window.clock()
    h.hold(lambda: None if window.clock() == stopped else f"it moved on from {stopped} to "
           f"{window.clock()}", seconds, "the clock after the run")


def answer_all_right(window, tasks, check_operands):
    for number_ in range(1, tasks + 1):
        box, task = window.wait_open_card(number_)
        check_operands(task)
        typed = shown(task.result)
        card = window.answer(box, typed)
        check_judged(card, task, True, typed)
        h.log(f"card {number_}: {card.expression!r} -> {typed!r}: {card.caption}")


# -- scenarios -----------------------------------------------------------


def default_start(session):
    session.launch()
    window = MainWindow(session)
    check(window.header() == DECIMALS_HEADER, f"header {window.header()!r}")
    first_clock = window.clock()
    check(first_clock == "00:00", f"the clock starts at {first_clock!r}")
    # The glyph buttons show their words in pictures only.
    unnamed = [h.describe(b) for b in h.find_all(session.app, "push button") if not b.name]
    check(not unnamed, f"buttons without a name: {unnamed}")
    for name in ("Выйти", "Настройка", "Новая задача"):
        x, y, width, height = h.extents(window.button(name))
        check(width > 0 and height > 0, f"button {name!r} is not on the screen")

    box, task = window.wait_open_card(1)
    card = window.read_card(box)
    check(DEFAULT_EXPRESSION.match(card.expression), f"expression {card.expression!r}")
    check_default_operands(task)
    check(window.counts() == ["", "", ""], f"counts during a run: {window.counts()}")
    check(len(window.answer_boxes()) == 1, "more than one card at the start")
    session.screenshot("first-card")

    seen = [first_clock]
    for expected in ("00:01", "00:02"):
        seen.append(h.wait_for(lambda: window.clock() != seen[-1] and window.clock(), 3,
                               f"the clock after {seen[-1]}"))
        check(seen[-1] == expected, f"the clock went {seen}")
    check(h.is_focused(box), "the answer box lost the focus")
    session.screenshot("clock-moving")


def check_default_operands(task):
    for operand in (task.a, task.b):
        check(Decimal("0.01") <= number(operand) <= 9 and decimals(operand) <= 2,
              f"operand {operand} outside 0,01 .. 9 with two decimals")
    check(task.op in "+-", f"{task}: only addition and subtraction are on")
    check(task.result >= 0, f"{task}: a subtraction without negatives went below zero")


FOCUSED = "object:state-changed:focused"
RENAMED = "object:property-change:accessible-name"


def wait_told(told, event, what):
    """Waits until the program has sent a screen reader this event."""
    h.wait_for(lambda: event in told, 3, f"{what}: {event}")


def whole_default_test(session):
    session.launch()
    # What a screen reader is told: the answer box that takes the focus, and
    # the labels whose text changes.
    told = session.listen(FOCUSED, RENAMED)
    window = MainWindow(session)
    window.point_into_work_area()
    # How each answer is typed: with a comma, a point, wrong by one, empty.
    styles = ["comma", "point", "wrong", "comma", "empty", "point", "wrong", "comma", "point"]
    right_count = 0
    for number_, style in enumerate(styles, start=1):
        box, task = window.wait_open_card(number_)
        check(DEFAULT_EXPRESSION.match(window.read_card(box).expression), f"card {number_}")
        check_default_operands(task)
        result = task.result
        typed = {
            "comma": shown(result),
            "point": shown(result).replace(",", "."),
            "wrong": shown(result + 1),
            "empty": "",
        }[style]
        right = style in ("comma", "point") or (style == "empty" and result == 0)
        right_count += right
        if number_ > 1:
            wait_told(told, (FOCUSED, "text", f"Задание {number_}: {task.spoken}", 1),
                      "the focus moving to the new card")
        card = window.answer(box, typed)
        check_judged(card, task, right, typed)
        wait_told(told, (RENAMED, "label", card.caption, 0), "the verdict")
        if not right:
            wait_told(told, (RENAMED, "label", card.answer_label, 0), "the correct result")
        if number_ < len(styles):
            check(window.counts() == ["", "", ""], f"counts shown mid-run: {window.counts()}")
        h.log(f"card {number_}: {card.expression!r} typed {typed!r}: {card.caption} "
              f"{card.answer_label or ''}")
        if number_ == 3:
            session.screenshot("three-judged")

    check_end(window, len(styles) - right_count, right_count, len(styles))
    for label in window.counts():
        wait_told(told, (RENAMED, "label", label, 0), "the end of the run")
    h.log("told to a screen reader:\n  " + "\n  ".join(repr(event[:3]) for event in told))
    cards = window.cards()
    check(len(cards) == len(styles), f"{len(cards)} cards after a run of {len(styles)}")
    check(all(card.read_only for card in cards), "an answer box stayed editable")
    # Enter in the last, judged card changes nothing.
    session.key("Return")
    check_clock_stopped(window)
    check(len(window.answer_boxes()) == len(styles), "Enter after the end made a card")
    check_end(window, len(styles) - right_count, right_count, len(styles))
    session.screenshot("end")


def settings_window(session):
    frames = [f for f in h.frames(session.app, SETTINGS_TITLE) if h.is_showing(f)]
    return frames[0] if len(frames) == 1 else None


def open_settings(session, window):
    session.click(window.button("Настройка"))
    return h.wait_for(lambda: settings_window(session), 5, "the settings window")


def settings_corners(screen, rows):
    """For each corner of the settings window on the screen, the distance
    from the window's side to its face on the outermost rows, or None while
    the window is not shown."""
    width, height, data = screen
    face = bytes(h.SETTINGS_COLOUR)
    spans = {}
    for y in range(height):
        row = data[y * width * 3:(y + 1) * width * 3]
        first, last = h.aligned_find(row, face), h.aligned_find(row, face, backwards=True)
        if first is not None and last - first > 300:
            spans[y] = (first, last)
    if len(spans) < 2 * rows:
        return None
    left = min(first for first, _ in spans.values())
    right = max(last for _, last in spans.values())
    top, bottom = min(spans), max(spans)
    inset = {"top left": [], "top right": [], "bottom left": [], "bottom right": []}
    for r in range(rows):
        for side, y in (("top", top + r), ("bottom", bottom - r)):
            first, last = spans.get(y, (right, left))
            inset[f"{side} left"].append(first - left)
            inset[f"{side} right"].append(right - last)
    return inset


def settings_fields(dialog):
    return {box.name: box for box in h.find_all(dialog, "text")}


def settings_boxes(dialog):
    return {box.name: box for box in h.find_all(dialog, "check box")}


def read_settings(dialog):
    texts = {name: h.text_of(box) for name, box in settings_fields(dialog).items()}
    flags = {name: h.is_checked(box) for name, box in settings_boxes(dialog).items()}
    return texts, flags


def type_into(session, field, text):
    session.click(field)
    h.wait_for(lambda: h.is_focused(field), 3, f"the focus in {h.describe(field)}")
    session.key("ctrl+a")
    session.type_text(text)
    h.wait_for(lambda: h.text_of(field) == text, 3, f"{text!r} in {h.describe(field)}")


def toggle(session, box, expected):
    session.click(box)
    h.wait_for(lambda: h.is_checked(box) == expected, 3,
               f"{h.describe(box)} {'on' if expected else 'off'}")


def close_button(dialog):
    buttons = [b for b in h.find_all(dialog, "push button") if b.name != "Сохранить"]
    check(len(buttons) == 1 and buttons[0].name, f"close button: {buttons}")
    return buttons[0]


def settings(session):
    session.launch()
    window = MainWindow(session)
    window.wait_open_card(1)
    dialog = open_settings(session, window)
    texts, flags = read_settings(dialog)
    check(texts == {"Верхняя граница": "9", "Знаков после запятой": "2", "Заданий": "9"},
          f"initial fields {texts}")
    check(flags == {"Отрицательные числа: есть": False, "сложение": True, "вычитание": True, "умножение": False},
          f"initial boxes {flags}")
    h.find_one(dialog, "push button", "Сохранить")
    close_button(dialog)

    fields = settings_fields(dialog)
    for name, text in (("Верхняя граница", "5"), ("Знаков после запятой", "0"), ("Заданий", "4")):
        type_into(session, fields[name], text)
    boxes = settings_boxes(dialog)
    # Multiplication first: the last operation that is on cannot be switched
    # off, so a click on it then changes nothing.
    toggle(session, boxes["умножение"], True)
    toggle(session, boxes["сложение"], False)
    toggle(session, boxes["вычитание"], False)
    session.click(boxes["умножение"])
    # The next click is handled after this one: once it has taken effect, so
    # has this one.
    toggle(session, boxes["Отрицательные числа: есть"], True)
    check(h.is_checked(boxes["умножение"]), "the last operation could be switched off")
    chosen = {"Верхняя граница": "5", "Знаков после запятой": "0", "Заданий": "4"}
    chosen_flags = {"Отрицательные числа: есть": True, "сложение": False, "вычитание": False, "умножение": True}
    check(read_settings(dialog) == (chosen, chosen_flags), f"settings {read_settings(dialog)}")
    session.screenshot("settings-changed")

    session.click(h.find_one(dialog, "push button", "Сохранить"))
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")
    h.wait_for(lambda: window.header() == WHOLE_HEADER, 5, "the whole-numbers header")
    window.point_into_work_area()

    def whole_products(task):
        # Bound 5 with negatives: drawn integers -6 .. 5.
        check(task.op == "*", f"{task}: only multiplication is on")
        for operand in (task.a, task.b):
            check(decimals(operand) == 0 and -6 <= number(operand) <= 5,
                  f"operand {operand} is not a whole number in -6 .. 5")

    answer_all_right(window, 4, whole_products)
    check_end(window, 0, 4, 4)
    check(len(window.answer_boxes()) == 4, "the run did not stop at four tasks")
    session.screenshot("whole-numbers-run")

    dialog = open_settings(session, window)
    check(read_settings(dialog) == (chosen, chosen_flags),
          f"reopened settings {read_settings(dialog)}")
    type_into(session, settings_fields(dialog)["Верхняя граница"], "abc")
    session.click(close_button(dialog))
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")
    check(window.counts()[2] == "Оценка: 5", "closing with the cross changed the run")

    session.click(window.button("Новая задача"))
    alert = h.wait_for(lambda: h.find_one(session.app, "alert"), 5, "the error box")
    check(alert.name == h.MAIN_TITLE, f"error box titled {alert.name!r}")
    message = "'abc' is not a valid floating point value"
    check(message in h.label_texts(alert), f"error box says {h.label_texts(alert)}")
    session.screenshot("error-box")
    session.click(h.find_one(alert, "push button", "OK"))
    h.wait_for(lambda: not h.find_all(session.app, "alert"), 5, "the error box to close")

    # The restart got as far as the clock and the counts; no card came.
    check(window.answer_boxes() == [], "a card exists although it could not be drawn")
    check(window.counts() == ["", "", ""], f"counts after the restart: {window.counts()}")
    check(session.app_process.poll() is None, "the program ended after the error")
    moving_from = window.clock()
    window.wait_clock_past(moving_from, timeout=3)
    session.screenshot("after-error")


def command_line(session):
    session.launch("20", "1", "5", "1", "0", "0", "1")
    window = MainWindow(session)
    check(window.header() == DECIMALS_HEADER, f"header {window.header()!r}")
    window.point_into_work_area()

    def in_bounds(task):
        # Bound 20 with one digit and negatives: -20,1 .. 20.
        for operand in (task.a, task.b):
            check(decimals(operand) <= 1 and Decimal("-20.1") <= number(operand) <= 20,
                  f"operand {operand} outside -20,1 .. 20 with one digit")

    answer_all_right(window, 5, in_bounds)
    check_end(window, 0, 5, 5)
    check(len(window.answer_boxes()) == 5, "the run did not stop at five tasks")
    session.screenshot("five-right")

    dialog = open_settings(session, window)
    expected = ({"Верхняя граница": "20", "Знаков после запятой": "1", "Заданий": "5"},
                {"Отрицательные числа: есть": True, "сложение": True, "вычитание": True, "умножение": True})
    check(read_settings(dialog) == expected, f"settings {read_settings(dialog)}")
    session.click(close_button(dialog))
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")


def help_box(session):
    session.launch("/?")
    app = session.app
    alert = h.wait_for(lambda: h.find_one(app, "alert"), 10, "the help box")
    opened = time.monotonic()
    check(alert.name == HELP_CAPTION, f"help box titled {alert.name!r}")
    check(HELP_TEXT in h.label_texts(alert), f"help box says {h.label_texts(alert)}")
    ok = h.find_one(alert, "push button", "OK")
    check(h.is_focused(ok), "the help box's OK button has no focus")
    # The box opens while the main window is being shown: the window is not
    # on the screen yet, neither for the eye nor for a screen reader.
    check(not any(h.is_showing(f) for f in h.frames(app, h.MAIN_TITLE)),
          "the main window shows before the help box is closed")
    shot = session.screenshot("help-box")
    _, _, corner = h.read_rgb(shot, (5, session.height - 6, 1, 1))
    check(tuple(corner) != h.MAIN_COLOUR, "the main window is on the screen behind the box")

    # While the box is open the main window's tree cannot be read: the window
    # is not mapped yet. But the first run has begun before the box: its
    # clock counts while the box is open, so the window appears with the
    # clock past 00:00 and with the first card, still the only one.
    time.sleep(max(0.0, 2.3 - (time.monotonic() - opened)))
    session.point_at(ok)
    session.key("Return")
    window = MainWindow(session)
    clock = window.clock()
    check(clock >= "00:01", f"the first run's clock shows {clock} after the box")
    box, task = window.wait_open_card(1, timeout=2)
    check(len(window.answer_boxes()) == 1, "more than the first card")
    check_default_operands(task)
    check(window.header() == DECIMALS_HEADER, f"header {window.header()!r}")
    session.screenshot("after-help")


def exit_button(session):
    session.launch()
    window = MainWindow(session)
    window.wait_open_card(1)
    window.point_into_work_area()
    session.type_text("1")
    session.screenshot("mid-run")
    session.click(window.button("Выйти"))
    code = session.wait_exit(5)
    check(code == 0, f"the program ended with exit code {code}")


def high_density(session):
    session.launch(extra_env={"QT_SCALE_FACTOR": "2"})
    window = MainWindow(session)
    window.wait_open_card(1)
    # Qt 6.4 gives positions on AT-SPI in its scaled pixels, not the screen's;
    # the window, which must fill the screen, tells the ratio.
    frame = h.extents(window.frame)
    session.scale = session.width / frame[2]
    check(session.on_screen(window.frame) == (0, 0, session.width, session.height),
          f"window at {frame} (x{session.scale}) on a {session.width}x{session.height} screen")

    # The layout in design pixels, doubled: each control keeps its distance
    # from the edges it follows.
    width, height = session.width // 2, session.height // 2
    expected = {
        "Выйти": (width - 24, 0, 25, 25),
        "Настройка": (width - 114, 41 + 8, 114, 100),
        "Новая задача": (width - 114, 41 + 136, 114, 100),
    }
    for name, box in expected.items():
        placed = session.on_screen(window.button(name))
        check(placed == tuple(2 * v for v in box), f"{name} at {placed}, expected 2 x {box}")
    clock = session.on_screen(h.find_one(window.frame, "label", CLOCK))
    check(clock[:2] == (2 * (width - 66), 2 * (height - 66 + 26)), f"clock at {clock}")
    card = session.on_screen(window.answer_boxes()[0].parent)
    check(card == (2 * 20, 2 * (41 + 40), 2 * 260, 2 * 100), f"first card at {card}")

    # No pointer over a button: a flat button framed by the hover differs.
    session.move_pointer(session.width // 2, session.height // 2)
    shot = session.screenshot("scale-2")
    for x, y in ((4, 4), (session.width - 5, session.height - 5), (session.width // 2, 300)):
        _, _, pixel = h.read_rgb(shot, (x, y, 1, 1))
        check(tuple(pixel) == h.MAIN_COLOUR, f"screen pixel {x},{y} is {tuple(pixel)}")
    check_sharp_picture(shot, session.on_screen(window.button("Выйти")), "exit_glyph", frames=3)
    clock_strip = h.find_one(window.frame, "label", CLOCK).parent
    pictures = [session.on_screen(node) for node in h.find_all(clock_strip, "filler")]
    hourglass = [box for box in pictures if box[2:] == (2 * 27, 2 * 43)]
    check(len(hourglass) == 1, f"no hourglass of 2 x 27 x 43 among {pictures}")
    check_sharp_picture(shot, hourglass[0], "time", frames=1)

    # The settings window's corners are cut in device pixels: on each of the
    # outermost rows the curve moves, rather than holding for two rows as a
    # mask cut in design pixels and doubled would, and the corners mirror.
    open_settings(session, window)
    corners = h.wait_for(lambda: settings_corners(session.grab(), 12), 5,
                         "the settings window's face on the screen")
    top_left = corners["top left"]
    check(all(a > b for a, b in zip(top_left, top_left[1:])),
          f"the settings window's top left curve holds for two rows: {top_left}")
    for name, insets in corners.items():
        check(insets == top_left, f"the settings window's {name} curve {insets} does not "
              f"mirror the top left one {top_left}")
    h.log(f"settings window corner insets per device row: {top_left}")


def screen_reader(session):
    """A pupil who cannot see the screen takes a test of three tasks with
    Orca and the keyboard alone, then opens and closes the settings window;
    the error box and the help box are spoken with their texts."""
    session.launch("9", "2", "3")
    window = MainWindow(session)
    box, task = window.wait_open_card(1)
    reader = h.ScreenReader(session)
    said = reader.wait_said(["Screen reader on", h.MAIN_TITLE, f"Задание 1: {task.spoken}"], 30)
    start = said[-1][0] + 1
    window.point_into_work_area()

    answers = [False, True, False]
    delays = []
    for number_, right in enumerate(answers, start=1):
        if number_ > 1:
            box, task = window.wait_open_card(number_)
        typed = shown(task.result if right else task.result + 1)
        start = len(reader.spoken())
        session.type_text(typed)
        h.wait_for(lambda: h.text_of(box) == typed, 3, f"the typed {typed!r} in the box")
        # Orca echoes each typed key ("3", "comma", "7"): the verdict is
        # looked for after the echo of the last digit.
        reader.wait_said([c for c in typed if c.isdigit()], 10, start)
        start = len(reader.spoken())
        pressed = h.wall_clock()
        session.key("Return")
        expected = [VERDICTS[right]] + ([] if right else ["Ответ: " + shown(task.result)])
        if number_ < len(answers):
            _, next_task = window.wait_open_card(number_ + 1)
            expected.append(f"Задание {number_ + 1}: {next_task.spoken}")
        else:
            wrong = answers.count(False)
            expected += [f"Неправильно: {wrong}", f"Правильно: {len(answers) - wrong}",
                         f"Оценка: {mark_for(len(answers) - wrong, len(answers))}"]
        said = reader.wait_said(expected, 10, start)
        check_said_alone(reader, expected, said)
        delays.append(said[0][1] - pressed)
        h.log(f"card {number_}: Orca said {expected} in order, the verdict "
              f"{delays[-1] * 1000:.0f} ms after Enter")
    h.log(f"Enter to the spoken verdict: median {sorted(delays)[1] * 1000:.0f} ms")
    check_end(window, 2, 1, 3)

    # The settings window: its title and the focused field with its label,
    # then each field and box with its label and state as Tab reaches it.
    start = len(reader.spoken())
    dialog = open_settings(session, window)
    said = reader.wait_said([SETTINGS_TITLE, "Верхняя граница"], 10, start)
    session.point_at(dialog)
    stops = ["Знаков после запятой", "Заданий", "Отрицательные числа: есть check box not checked",
             "сложение check box checked", "вычитание check box checked",
             "умножение check box not checked"]
    for stop in stops:
        start = len(reader.spoken())
        session.key("Tab")
        reader.wait_said([stop], 5, start)
    for state in ("checked", "not checked"):
        start = len(reader.spoken())
        session.key("space")
        [(index, _)] = reader.wait_said([state], 5, start)
        spoken = reader.spoken()[index][1]
        check(spoken == state, f"Space on a box: Orca said {spoken!r}, not {state!r}")
    check(not h.is_checked(settings_boxes(dialog)["умножение"]), "умножение stayed on")
    start = len(reader.spoken())
    session.key("Tab")
    reader.wait_said(["Верхняя граница"], 5, start)

    start = len(reader.spoken())
    session.click(close_button(dialog))
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")
    # Back in the main window, the last card's box has the focus again.
    reader.wait_said([h.MAIN_TITLE, "Задание 3: "], 10, start)

    # The help box of "/?" is spoken with its caption and text.
    session.stop()
    start = len(reader.spoken())
    session.launch("/?")
    reader.wait_said([HELP_CAPTION, HELP_TEXT], 20, start)
    session.point_at(h.find_one(h.find_one(session.app, "alert"), "push button", "OK"))
    session.key("Return")
    window = MainWindow(session)
    box, task = window.wait_open_card(1)
    if reader.major >= 48:
        # Orca 48 presents the key that closed the box after the main window
        # has come back with the focus in the answer box, takes that box as its
        # point of focus without a word, and then finds the focus event old.
        reader.wait_said([h.MAIN_TITLE], 10, start)
    else:
        reader.wait_said([h.MAIN_TITLE, f"Задание 1: {task.spoken}"], 10, start)

    # A bound that does not convert stops the next card: the verdict is
    # spoken, then the error box with its text.
    start = len(reader.spoken())
    dialog = open_settings(session, window)
    reader.wait_said([SETTINGS_TITLE, "Верхняя граница"], 10, start)
    session.point_at(dialog)
    session.key("ctrl+a")
    session.type_text("abc")
    h.wait_for(lambda: h.text_of(settings_fields(dialog)["Верхняя граница"]) == "abc", 3,
               "abc in the bound")
    start = len(reader.spoken())
    session.click(close_button(dialog))
    h.wait_for(lambda: settings_window(session) is None, 5, "the settings window to close")
    window.point_into_work_area()
    # As a pupil would, the answer waits until the main window is back.
    reader.wait_said([h.MAIN_TITLE, "Задание 1: "], 10, start)
    session.type_text(shown(task.result))
    h.wait_for(lambda: h.text_of(box) == shown(task.result), 3, "the typed answer")
    start = len(reader.spoken())
    session.key("Return")
    error = [h.MAIN_TITLE, "'abc' is not a valid floating point value"]
    # Orca 48 presents a window that opens before anything else that arrives
    # with it: the error box comes first, then the verdict.
    reader.wait_said(error + ["Верно!"] if reader.major >= 48 else ["Верно!"] + error, 10, start)
    h.log("Orca said:\n  " + "\n  ".join(text for _, text in reader.spoken()))


def check_said_alone(reader, fragments, said):
    """Between the fragments that Orca said in order (said is what wait_said
    returned for them) it said nothing else: no word such as a role's name,
    only the stops and spaces that join them."""
    joined = " ".join(text for _, text in reader.spoken()[said[0][0]:said[-1][0] + 1])
    at = joined.find(fragments[0]) + len(fragments[0])
    for fragment in fragments[1:]:
        found = joined.find(fragment, at)
        between = joined[at:found]
        check(not re.sub(r"[\s.,;:!?]", "", between),
              f"Orca said {between!r} between {fragments} ({joined!r})")
        at = found + len(fragment)


# The face of the focused answer box.
SKY_BLUE = (166, 202, 240)
# A long negative answer: wider than its box, so that the box can show only
# its beginning or its end.
LONG_NEGATIVE = "-1234567,5"


def check_box_in_sight(shot, box, screen, what):
    """The empty, focused answer box is wholly on the screen and not covered:
    its face shows across its width (a box beyond the work area's edge is
    hidden there even when its place lies on the screen)."""
    x, y, width, height = box
    check(x >= 0 and y >= 0 and x + width <= screen[0] and y + height <= screen[1],
          f"{what} at {box} lies beyond the {screen[0]}x{screen[1]} screen")
    # Past the caret at the left, short of the bevel at the right.
    for share in (0.15, 0.5, 0.85):
        column = x + round(width * share)
        _, _, pixel = h.read_rgb(shot, (column, y + height // 2, 1, 1))
        check(tuple(pixel) == SKY_BLUE,
              f"{what} at {box}: pixel {column},{y + height // 2} is {tuple(pixel)}, "
              f"not the box's face")


def check_shows_its_sign(shot, box, scale, what):
    """The judged box without the focus shows the beginning of its text: in
    its first columns of text a minus sign inks a row or two, the strokes of
    a digit most rows."""
    x, y, width, height = box
    # The bevel and the margin: four design pixels.
    first = x + round(4 * scale)
    w, hgt, data = h.read_rgb(shot, (first, y + 1, round(5 * scale), height - 2))
    inked = 0
    for row in range(hgt):
        line = data[row * w * 3:(row + 1) * w * 3]
        if any(sum(line[i:i + 3]) < 330 for i in range(0, len(line), 3)):
            inked += 1
    check(1 <= inked <= round(3 * scale),
          f"{what} at {box} starts with ink in {inked} rows: not with the minus sign")


def small_screen(session):
    """A pupil on a 1280x800 screen at 150 %, where the work area is narrower
    than three cards: each card's answer box is wholly in sight when it takes
    the focus, and a judged long negative answer shows its sign."""
    session.launch("9", "2", "6", extra_env={"QT_SCALE_FACTOR": "1.5"})
    window = MainWindow(session)
    window.wait_open_card(1)
    frame = h.extents(window.frame)
    session.scale = session.width / frame[2]
    check(abs(session.scale - 1.5) < 0.01, f"the window is {frame} on a {session.width} screen")
    screen = (session.width, session.height)
    # The pictures from the sharp set, scaled down smoothly.
    session.move_pointer(session.width // 2, session.height // 2)
    shot = session.screenshot("pictures")
    check_sharp_picture(shot, session.on_screen(window.button("Выйти")), "exit_glyph", frames=3,
                        scale=1.5)
    clock_strip = h.find_one(window.frame, "label", CLOCK).parent
    pictures = [session.on_screen(node) for node in h.find_all(clock_strip, "filler")]
    hourglass = [box for box in pictures if abs(box[2] - 40) <= 1 and abs(box[3] - 64) <= 1]
    check(len(hourglass) == 1, f"no hourglass of 1.5 x 27 x 43 among {pictures}")
    check_sharp_picture(shot, hourglass[0], "time", frames=1, scale=1.5)
    boxes = []
    for number in range(1, 7):
        box, _ = window.wait_open_card(number)
        boxes.append(box)
        shot = session.screenshot(f"card-{number}")
        check_box_in_sight(shot, session.on_screen(box), screen, f"card {number}'s answer box")
        if number == 6:
            check_shows_its_sign(shot, session.on_screen(boxes[4]), session.scale,
                                 f"card 5's answer {LONG_NEGATIVE}")
        window.answer(box, LONG_NEGATIVE if number == 5 else "")
        if number == 5:
            check(h.text_of(box) == LONG_NEGATIVE, f"card 5 holds {h.text_of(box)!r}")


def check_sharp_picture(shot, area, picture, frames, scale=2):
    """The screen shows the sharp @2x picture, scaled down smoothly to the
    screen's pixels below a scale of 2, not the 1x one enlarged."""
    resources = os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    sharp = first_frame(h.read_rgb(os.path.join(resources, f"{picture}@2x.png")), frames)
    small = first_frame(h.read_rgb(os.path.join(resources, f"{picture}.png")), frames)
    check(sharp[:2] == (2 * small[0], 2 * small[1]),
          f"{picture}@2x is not twice the size of {picture}")
    # Halves away from zero, as the layer rounds.
    size = (int(small[0] * scale + 0.5), int(small[1] * scale + 0.5))
    if scale != 2:
        sharp = scale_down(sharp, *size)
    enlarged = enlarge(small, *size)
    screen = h.read_rgb(shot, area)
    # A control whose edges round inwards clips the picture's last column or
    # row.
    sharp, enlarged = (crop(image, screen[0], screen[1]) for image in (sharp, enlarged))
    best_sharp = best_match(screen, sharp)
    best_enlarged = best_match(screen, enlarged)
    h.log(f"{picture} at {scale}: {best_sharp:.1%} of pixels differ from @2x "
          f"{'as it is' if scale == 2 else 'scaled down'}, {best_enlarged:.1%} from the "
          f"enlarged 1x")
    check(best_sharp <= 0.02, f"{picture}: {best_sharp:.1%} of pixels differ from the @2x picture")
    check(best_enlarged >= 0.05, f"{picture}: the enlarged 1x picture matches as well")


def first_frame(image, frames):
    width, height, data = image
    frame_width = width // frames
    rows = [data[(y * width) * 3:(y * width + frame_width) * 3] for y in range(height)]
    return frame_width, height, b"".join(rows)


def crop(image, width, height):
    """The picture's top-left part of at most that size."""
    own_width, own_height, data = image
    width, height = min(width, own_width), min(height, own_height)
    rows = [data[y * own_width * 3:(y * own_width + width) * 3] for y in range(height)]
    return width, height, b"".join(rows)


def enlarge(image, to_width, to_height):
    """The picture enlarged pixel by pixel, each screen pixel the picture's
    pixel it falls on."""
    width, height, data = image
    rows = []
    for y in range(to_height):
        source = y * height // to_height
        row = data[source * width * 3:(source + 1) * width * 3]
        rows.append(b"".join(row[(x * width // to_width) * 3:(x * width // to_width) * 3 + 3]
                             for x in range(to_width)))
    return to_width, to_height, b"".join(rows)


def scale_down(image, to_width, to_height):
    """The picture scaled down, each pixel the average of the part of the
    picture it covers."""
    width, height, data = image

    def shares(size, to):
        step = size / to
        result = []
        for t in range(to):
            begin, end = t * step, (t + 1) * step
            result.append([(s, (min(s + 1, end) - max(s, begin)) / step)
                           for s in range(int(begin), min(size, int(end) + 1))
                           if min(s + 1, end) > max(s, begin)])
        return result

    across, down = shares(width, to_width), shares(height, to_height)
    out = bytearray()
    for rows in down:
        for columns in across:
            for c in range(3):
                total = sum(data[(y * width + x) * 3 + c] * wy * wx
                            for y, wy in rows for x, wx in columns)
                out.append(min(255, int(total + 0.5)))
    return to_width, to_height, bytes(out)


def best_match(screen, picture):
    """The smallest share of differing pixels over every placement of the
    picture inside the screen area."""
    screen_width, screen_height, screen_data = screen
    width, height, data = picture
    best = 1.0
    for top in range(screen_height - height + 1):
        for left in range(screen_width - width + 1):
            differing = 0
            for y in range(height):
                start = ((top + y) * screen_width + left) * 3
                row = screen_data[start:start + width * 3]
                wanted = data[y * width * 3:(y + 1) * width * 3]
                for x in range(0, width * 3, 3):
                    if any(abs(row[x + c] - wanted[x + c]) > 8 for c in range(3)):
                        differing += 1
            best = min(best, differing / (width * height))
    return best


SCENARIOS = {
    "default_start": (default_start, "1280x800x24"),
    "whole_default_test": (whole_default_test, "1280x800x24"),
    "settings": (settings, "1280x800x24"),
    "command_line": (command_line, "1280x800x24"),
    "help_box": (help_box, "1280x800x24"),
    "exit_button": (exit_button, "1280x800x24"),
    "high_density": (high_density, "2560x1600x24"),
    "small_screen": (small_screen, "1280x800x24"),
    "screen_reader": (screen_reader, "1280x800x24"),
}


def main():
    name, program, artifacts = sys.argv[1:4]
    scenario, screen = SCENARIOS[name]
    return h.run_check(name, program, artifacts, scenario, screen)


if __name__ == "__main__":
    sys.exit(main())
