# SPDX-License-Identifier: GPL-3.0-or-later
"""The random pupil of monkey.py on the Windows program under wine.

Run: windows_monkey.py monkey PROGRAM ARTIFACT_DIR [--seed N]... [--steps N]
PROGRAM is the tree's cifrozor.exe; wintree.exe is found in the same tree.

The real cifrozor.exe runs under wine on a private Xvfb with openbox, as in
windows.py, and takes the same clicks, keys and texts as the Linux program,
with the same checks after every step. What it shows is read from outside,
one wintree listing a reading: the windows' classes, texts, states, places,
owners and order from front to back. Without --seed it runs its fixed seeds
and one fresh seed (CIFROZOR_MONKEY_SEED when set), each printed with the
command that replays it.
"""

import os
import re
import sys

import harness as h
import monkey as m
import scenarios as s
import windows as w

# Two of the Linux pupil's seeds, those that start short tests whose runs
# end, each half as long: the whole, with a fresh seed, stays within about
# two minutes beside the other tests.
FIXED_SEEDS = (6, 11)
STEPS = 30
FIELD_NAMES = (m.BOUND, m.DIGITS, m.TASKS)  # top to bottom


class WintreeReader:
    """The program's windows as wintree lists them."""

    def __init__(self, session):
        self.session = session
        window = w.MainWindow(session, timeout=30)
        window.wait_fills_screen()
        window.wait_open_card(1, timeout=30)

    def close(self):
        pass

    @staticmethod
    def control(what, window, **more):
        return m.Control(what, window.box, **more)

    def read(self):
        tops = [t for t in self.session.windows() if t.visible]
        mains = [t for t in tops if t.text == h.MAIN_TITLE and t.kind == "CifrozorControl"]
        alerts = [t for t in tops if t.kind == "#32770"]
        dialogs = [t for t in tops if t.text == s.SETTINGS_TITLE and t.kind == "CifrozorControl"]
        h.check(len(mains) <= 1 and len(alerts) <= 1 and len(dialogs) <= 1,
                f"shown windows: {[str(t) for t in tops]}")
        screen = m.Screen(
            windows=tuple((t.kind, t.text) for t in tops),
            main_shown=bool(mains),
            modal=[t.text for t in alerts + dialogs],
            alert=([self.control(b.text, b) for b in alerts[0].find("Button", visible=True)]
                   if alerts else None),
            settings=self.settings(dialogs[0]) if dialogs else None,
            buttons={}, listing=tops)
        if not mains:
            return screen
        # The main window's reading of windows.py, on this listing.
        window = w.MainWindow.of(self.session, mains[0])
        settings, new = window.buttons()
        screen.buttons = {m.SETTINGS_BUTTON: self.control("Настройка", settings),
                          m.NEW_TEST_BUTTON: self.control("Новая задача", new),
                          m.EXIT_BUTTON: self.control("Выйти", window.exit_button())}
        screen.counts, screen.clock = window.status()
        _, view = window.view()
        panels = sorted((c for c in view.children if c.visible), key=lambda c: (c.y, c.x))
        screen.cards = [self.card(panel) for panel in panels]
        return screen

    def card(self, panel):
        """A card's shown labels by their places: the caption at its top, the
        expression below the dot of a product, and after them the others (the
        dot, the correct result, and any more label at the caption's or the
        expression's place, such as a second verdict)."""
        px = self.session.px
        labels = sorted(panel.find("Static", visible=True), key=lambda c: (c.y, c.x))
        captions = [c for c in labels if c.y - panel.y < px(10)]
        expressions = [c for c in labels if px(36) <= c.y - panel.y < px(60)]
        h.check(captions and expressions, f"a card's labels: {[str(c) for c in labels]}")
        extra = [c.text for c in labels if c is not captions[0] and c is not expressions[0]]
        edits = panel.find("Edit")
        h.check(len(edits) == 1, f"a card with {len(edits)} answer boxes: {panel}")
        answer = edits[0]
        return m.Card(captions[0].text, expressions[0].text, extra, answer.text,
                      "readonly" in answer.state, "focused" in answer.state,
                      self.control("", panel), self.control("", answer))

    def settings(self, dialog):
        fields = dict(zip(FIELD_NAMES, w.settings_fields(dialog)))
        h.check(len(fields) == 3, f"the settings window's fields: {dialog}")
        boxes = w.settings_boxes(dialog)
        save = [c for c in dialog.children if c.text == "Сохранить"]
        h.check(len(save) == 1, f"the settings window's save button: {dialog}")
        controls = ([self.control(name, f) for name, f in fields.items()]
                    + [self.control(name, b) for name, b in boxes.items()]
                    + [self.control("Сохранить", save[0]),
                       self.control("its cross", w.settings_cross(dialog))])
        return m.Settings(
            {name: self.control(name, f, text=f.text, focused="focused" in f.state)
             for name, f in fields.items()},
            (tuple((name, f.text, "focused" in f.state) for name, f in fields.items()),
             tuple((name, "checked" in b.state) for name, b in boxes.items())),
            (controls, controls[-2], controls[-1]))

    def stacking(self, screen):
        """The program's shown top-level windows from back to front, each with
        its owner."""
        return [(t.handle, t.text, None if t.owner == "0" else t.owner)
                for t in reversed(screen.listing)]

    def check_more(self, screen):
        """While a modal window is open, the window it belongs to takes no
        input: its owner is disabled."""
        for top in screen.listing:
            if top.owner != "0" and top.text in screen.modal:
                owner = [t for t in screen.listing if t.handle == top.owner]
                h.check(not owner or "enabled" not in owner[0].state,
                        f"{owner and str(owner[0])} takes input under {top}")


class Windows:
    """The Windows program under wine, read with wintree."""
    script = os.path.abspath(__file__)
    fixed_seeds = FIXED_SEEDS
    steps = STEPS
    reader = WintreeReader

    @staticmethod
    def session(name, program, artifacts):
        return w.WineSession(name, program, artifacts, "1280x800x24", "bare")

    @staticmethod
    def launch(session, arguments, stderr):
        session.launch(*arguments, stderr=stderr)

    @staticmethod
    def check_output(said):
        # wine's own complaints are no fault of the program's; a crash is.
        crash = re.search(r"^wine: Unhandled .*$", said, re.MULTILINE)
        h.check(crash is None, f"the program crashed: {crash and crash[0]}")


if __name__ == "__main__":
    sys.exit(m.main(Windows))
