"""End-to-end scenarios on the desktops people run: a Wayland compositor
(weston, with Qt's native Wayland platform) and an X11 window manager
(openbox, with a panel that reserves a strip of the screen).

Run one scenario: desktops.py NAME PROGRAM ARTIFACT_DIR
"""

import os
import subprocess
import sys

import harness as h
import scenarios as s
from harness import check

BOUND = "Верхняя граница"


# -- windows found on the screen by their colour -------------------------


def inside(point, box, margin=0):
    x, y = point
    left, top, width, height = box
    return (left - margin <= x < left + width + margin
            and top - margin <= y < top + height + margin)


def centre(box):
    x, y, width, height = box
    return x + width // 2, y + height // 2


def corner_points(box, depth):
    """Points `depth` pixels in from each corner of a box, diagonally."""
    x, y, width, height = box
    right, bottom = x + width - 1, y + height - 1
    return {"top left": (x + depth, y + depth), "top right": (right - depth, y + depth),
            "bottom left": (x + depth, bottom - depth),
            "bottom right": (right - depth, bottom - depth)}


def check_rounded(screen, box, behind, moving, where):
    """The settings window's outline: its face reaches every edge, while its
    four corners (outside the 64 x 64 ellipses) show what lies behind the
    window, not the window's face and not a black or white fill."""
    x, y, width, height = box
    check((width, height) == h.SETTINGS_SIZE,
          f"{where}: the settings window's face covers {width} x {height} pixels at {x},{y}, "
          f"expected {h.SETTINGS_SIZE[0]} x {h.SETTINGS_SIZE[1]}")
    for name, point in {"top edge": (x + width // 2, y), "left edge": (x, y + height // 2),
                        "right edge": (x + width - 1, y + height // 2),
                        "bottom edge": (x + width // 2, y + height - 1),
                        **{f"{k} inside the curve": p for k, p in
                           corner_points(box, 12).items()}}.items():
        check(h.pixel(screen, *point) == h.SETTINGS_COLOUR,
              f"{where}: the settings window's {name} at {point} shows "
              f"{h.pixel(screen, *point)}, not its face")
    for name, point in corner_points(box, 1).items():
        seen = h.pixel(screen, *point)
        check(seen not in (h.SETTINGS_COLOUR, (0, 0, 0), (255, 255, 255)),
              f"{where}: the settings window's {name} corner at {point} is square: it shows "
              f"{seen}")
        # What lies behind the corner, unless it is a control that changes.
        if not any(inside(point, area, margin=2) for area in moving):
            check(seen == h.pixel(behind, *point),
                  f"{where}: the settings window's {name} corner at {point} shows {seen}, "
                  f"while {h.pixel(behind, *point)} lies behind it")


# -- weston ----------------------------------------------------------------


class WestonWindow:
    """A window on weston: Qt on Wayland gives positions relative to the
    window, so its place on the screen comes from the screen itself."""

    def __init__(self, session, origin):
        self.session = session
        self.origin = origin

    def on_screen(self, node):
        x, y, width, height = h.extents(node)
        return self.origin[0] + x, self.origin[1] + y, width, height

    def click(self, node):
        x, y, width, height = self.on_screen(node)
        check(width > 0 and height > 0, f"{h.describe(node)} has no area to click")
        self.session.click_at(x + width // 2, y + height // 2)


def weston_main_window(session):
    window = s.MainWindow(session)
    _, _, width, height = h.extents(window.frame)
    expected = (session.width, session.height - h.WESTON_PANEL)
    check((width, height) == expected,
          f"the main window is {width} x {height}, expected {expected[0]} x {expected[1]}: "
          f"the screen below weston's panel")
    return window, WestonWindow(session, (0, h.WESTON_PANEL))


def check_main_below_panel(session, screen):
    top = h.WESTON_PANEL
    # Inside the status strip's bevel at the bottom.
    for point in ((0, top), (session.width - 1, top), (5, session.height - 5),
                  (session.width - 5, session.height - 5), (session.width // 2, top + 200)):
        check(h.pixel(screen, *point) == h.MAIN_COLOUR,
              f"the main window does not fill the screen below the panel: {point} shows "
              f"{h.pixel(screen, *point)}")
    check(h.pixel(screen, 0, top - 1) != h.MAIN_COLOUR, "the main window covers weston's panel")


def wait_settings_on_screen(session, previous=None):
    """The settings window's box on the screen, once weston shows it."""
    def shown():
        box = h.find_window(session.grab(), h.SETTINGS_COLOUR, 100)
        return box if box is not None and box[2:] == h.SETTINGS_SIZE else None

    box = h.wait_for(shown, 10, "the settings window on the screen",
                     seen=lambda: h.find_window(session.grab(), h.SETTINGS_COLOUR, 100))
    if previous is not None:
        check(box == previous, f"the settings window moved from {previous} to {box}")
    return box


def point_outside(box, session):
    """A point of the main window's work area away from the box."""
    for point in ((300, 450), (900, 450), (300, 700), (900, 700)):
        if not inside(point, box, margin=20):
            return point
    raise h.CheckFailed(f"no free point of the work area beside {box}")


def hover_weston_button(session, main, button):
    """Moves the pointer onto a speed button until its raised frame shows:
    weston takes the pointer's moves from the X server, and under load it
    has been seen to miss some, so that a click landed wherever its own
    pointer stood (once on the panel's launcher, which opened a terminal)."""
    x, y, width, height = main.on_screen(button)

    def edge(screen):
        return [h.pixel(screen, x + i, y) for i in range(width)]

    unframed = edge(session.grab())

    def framed():
        # By way of the screen's corner: where weston has followed the X
        # pointer's moves only in part, both pointers meet at the corner.
        session.move_pointer(0, 0)
        session.move_pointer(x + width // 2, y + height // 2)
        return edge(session.grab()) != unframed

    h.wait_for(framed, 10, f"the raised frame of {h.describe(button)} under weston's pointer",
               interval=0.2)


def open_weston_settings(session, main, window, when):
    """Clicks the settings button, the pointer on it already; returns the
    settings window's frame, its fields and its place on the screen,
    wherever weston put it."""
    main.click(window.button("Настройка"))
    frame = h.wait_for(lambda: s.settings_window(session), 5, "the settings window")
    place = wait_settings_on_screen(session)
    h.log(f"weston placed the settings window at {place[:2]}{when}")
    return frame, s.settings_fields(frame), place


def weston_moving_areas(main, window):
    """Screen areas of the main window that change on their own: the clock,
    the two big buttons, which a pointer over them frames, and the answer
    boxes, whose cursor blinks while the window has the focus."""
    clock = h.find_one(window.frame, "label", s.CLOCK)
    return [main.on_screen(node) for node in (clock, window.button("Настройка"),
                                              window.button("Новая задача"),
                                              *window.answer_boxes())]


def wayland_weston(session):
    session.launch()
    window, main = weston_main_window(session)
    box, task = window.wait_open_card(1)
    card = window.answer(box, s.shown(task.result))
    s.check_judged(card, task, True, s.shown(task.result))
    window.wait_open_card(2)
    # weston fades the screen in when it starts; under load the fade may still
    # run, and every colour then shows a few shades too dark.
    h.wait_for(lambda: h.pixel(session.grab(), 0, h.WESTON_PANEL) == h.MAIN_COLOUR, 10,
               "the main window's colour at the top left, once weston's fade-in has ended",
               seen=lambda: h.pixel(session.grab(), 0, h.WESTON_PANEL))
    check_main_below_panel(session, session.grab())
    session.screenshot("main-window")

    # The settings window opens modal, with the focus in its first field.
    hover_weston_button(session, main, window.button("Настройка"))
    behind = session.grab()
    frame, fields, place = open_weston_settings(session, main, window, "")
    h.wait_for(lambda: h.is_focused(fields[BOUND]), 5, "the focus in the bound field")
    moving = weston_moving_areas(main, window)
    check_rounded(session.grab(), place, behind, moving, "opened")
    session.screenshot("settings-opened")

    # A click on the main window beside it leaves it shown and taking keys.
    spot = point_outside(place, session)
    session.click_at(*spot)
    h.hold(lambda: None if h.find_window(session.grab(), h.SETTINGS_COLOUR, 100) == place else
         f"the screen shows it at {h.find_window(session.grab(), h.SETTINGS_COLOUR, 100)}",
         1.0, f"the settings window after a click on the main window at {spot}")
    session.key("ctrl+a")
    session.type_text("5")
    h.wait_for(lambda: h.text_of(fields[BOUND]) == "5", 5,
               "the settings window to take the keys typed after a click on the main window",
               seen=lambda: (h.text_of(fields[BOUND]),
                             [h.describe(n) for n in h.find_all(session.app, "text")
                              if h.is_focused(n)]))
    answer_box = window.answer_boxes()[-1]
    check(not h.is_focused(answer_box) and h.text_of(answer_box) == "",
          f"the main window's answer box has the focus or the keys: {h.text_of(answer_box)!r}")
    check_rounded(session.grab(), wait_settings_on_screen(session, place), behind, moving,
                  "after a click on the main window")
    session.screenshot("settings-after-click")

    # Saved: a new run with bound 5.
    settings = WestonWindow(session, place[:2])
    settings.click(h.find_one(frame, "push button", "Сохранить"))
    h.wait_for(lambda: s.settings_window(session) is None, 5, "the settings window to close")
    box, task = window.wait_open_card(1)
    check(len(window.answer_boxes()) == 1, "the old run's cards are still there")
    for operand in (task.a, task.b):
        check(0 < s.number(operand) <= 5, f"{task}: operand {operand} outside the bound 5")
    card = window.answer(box, s.shown(task.result))
    s.check_judged(card, task, True, s.shown(task.result))
    window.wait_open_card(2)
    check(h.find_window(session.grab(), h.SETTINGS_COLOUR, 100) is None,
          "the settings window is still on the screen")
    session.screenshot("new-run")

    # An invalid bound, left with the cross: the next restart shows an error
    # box, which a click on the main window leaves on top and taking keys.
    hover_weston_button(session, main, window.button("Настройка"))
    frame, fields, place = open_weston_settings(session, main, window, " the second time")
    settings = WestonWindow(session, place[:2])
    settings.click(fields[BOUND])
    h.wait_for(lambda: h.is_focused(fields[BOUND]), 5, "the focus in the bound field")
    session.key("ctrl+a")
    session.type_text("abc")
    h.wait_for(lambda: h.text_of(fields[BOUND]) == "abc", 5, "'abc' in the bound field")
    settings.click(s.close_button(frame))
    h.wait_for(lambda: s.settings_window(session) is None, 5, "the settings window to close")
    main.click(window.button("Новая задача"))
    alert = h.wait_for(lambda: h.find_one(session.app, "alert"), 5, "the error box")
    message = "'abc' is not a valid floating point value"
    check(message in h.label_texts(alert), f"the error box says {h.label_texts(alert)}")
    error_box = h.wait_for(lambda: h.find_window(session.grab(), h.BOX_COLOUR, 200), 10,
                           "the error box on the screen")
    h.log(f"weston placed the error box at {error_box[:2]}, {error_box[2]} x {error_box[3]} "
          f"with its title bar")
    session.screenshot("error-box")
    spot = point_outside(error_box, session)
    session.click_at(*spot)
    h.hold(lambda: None if h.find_window(session.grab(), h.BOX_COLOUR, 200) == error_box else
         f"the screen shows it at {h.find_window(session.grab(), h.BOX_COLOUR, 200)}",
         1.0, f"the error box after a click on the main window at {spot}")
    session.screenshot("error-box-after-click")
    session.key("Return")
    h.wait_for(lambda: not h.find_all(session.app, "alert"), 5,
               "the error box to close on Enter typed after a click on the main window")
    check(window.answer_boxes() == [], "a card exists although it could not be drawn")
    window.wait_clock_past(window.clock(), timeout=3)
    check(session.app_process.poll() is None, "the program ended after the error")

    # The help box of "/?", before the main window.
    session.stop()
    session.launch("/?")
    alert = h.wait_for(lambda: h.find_one(session.app, "alert"), 10, "the help box")
    check(alert.name == s.HELP_CAPTION, f"help box titled {alert.name!r}")
    check(s.HELP_TEXT in h.label_texts(alert), f"help box says {h.label_texts(alert)}")
    ok = h.find_one(alert, "push button", "OK")
    h.wait_for(lambda: h.is_focused(ok), 5, "the focus on the help box's OK button")
    help_box = h.wait_for(lambda: h.find_window(session.grab(), h.BOX_COLOUR, 200), 10,
                          "the help box on the screen")
    h.log(f"weston placed the help box at {help_box[:2]}, {help_box[2]} x {help_box[3]} "
          f"with its title bar")
    check(not any(h.is_showing(f) for f in h.frames(session.app, h.MAIN_TITLE)),
          "the main window shows before the help box is closed")
    session.screenshot("help-box")
    session.key("Return")
    window, main = weston_main_window(session)
    window.wait_open_card(1)
    check_main_below_panel(session, session.grab())
    session.screenshot("after-help")


# -- openbox ---------------------------------------------------------------


PANEL_COLOUR = (48, 48, 96)


class OpenboxDesktop:
    """The program's windows as openbox manages them, read from the X server."""

    def __init__(self, session):
        self.session = session
        self.x = session.x11

    def window(self, title):
        found = [w for w in self.x.clients(self.session.app_pid) if self.x.title(w) == title]
        return found[0] if len(found) == 1 else None

    def stacking(self):
        """The managed windows by title, bottom first."""
        return [self.name(w) for w in self.x.clients()]

    def name(self, window):
        return self.x.title(window) or self.x.property(window, "WM_NAME")

    def above(self, upper, lower):
        order = self.x.clients()
        return order.index(upper) > order.index(lower)

    def active_title(self):
        active = self.x.active()
        return None if active is None else self.name(active)


def icon_images(x, window):
    """The images of the window's _NET_WM_ICON by size, as ARGB words."""
    icon = x.property(window, "_NET_WM_ICON") or []
    images, index = {}, 0
    while index + 2 <= len(icon):
        width, height = icon[index], icon[index + 1]
        images[(width, height)] = icon[index + 2:index + 2 + width * height]
        index += 2 + width * height
    return images


def check_icon(x, window, what):
    """The window's _NET_WM_ICON holds the program's icon: an image of every
    installed size, whose pixels match the installed icon of that size."""
    resources = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "icons",
                             "hicolor")
    installed = sorted((int(size.split("x")[0]), int(size.split("x")[1]))
                       for size in os.listdir(resources))
    # The program gives its icon once its event loop runs: a window shown
    # before that (the help box of "/?") carries it moments after it appears.
    h.wait_for(lambda: sorted(icon_images(x, window)) == installed, 5,
               f"the {what}'s icon in every installed size {installed}",
               seen=lambda: f"sizes {sorted(icon_images(x, window))}")
    images = icon_images(x, window)
    compared = []
    for (width, height), argb in sorted(images.items()):
        # The installed icon of that size, or the largest one scaled to it.
        path = os.path.join(resources, f"{width}x{height}", "apps", "cifrozor.png")
        if width == height and os.path.exists(path):
            _, _, rgb = h.read_rgb(path)
        else:
            rgb = subprocess.run(
                [h.CONVERT, os.path.join(resources, "256x256", "apps", "cifrozor.png"),
                 "-resize", f"{width}x{height}!", "-depth", "8", "rgb:-"],
                check=True, capture_output=True, timeout=30).stdout
        differing = 0
        for i, value in enumerate(argb):
            alpha = value >> 24 & 0xFF
            if alpha < 128:
                continue
            wanted = rgb[i * 3:i * 3 + 3]
            shown = (value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF)
            if any(abs(a - b) > 24 for a, b in zip(shown, wanted)):
                differing += 1
        compared.append((width, round(differing / (width * height), 3)))
        if compared[-1][1] <= 0.05:
            h.log(f"the {what}'s icon: sizes {sorted(images)}, {width} x {height} compared")
            return
    raise h.CheckFailed(f"the {what}'s icon is not the program's: {compared} (size, share of "
                        f"differing pixels)")


def openbox_state(desktop, main, settings):
    """What is wrong with the stacking and focus of the open settings window,
    or None."""
    x = desktop.x
    if not desktop.above(settings, main):
        return f"the settings window is below the main window: {desktop.stacking()}"
    if x.active() != settings:
        return f"the active window is {desktop.active_title()!r}"
    return None


def check_settings_on_top(session, desktop, main, settings, fields, after):
    """After an action on the main window: the settings window is above it,
    active, shown on the screen and has the keys in its bound field."""
    session.x11.wm_sync()
    h.wait_for(lambda: openbox_state(desktop, main, settings) is None, 5,
               f"the settings window on top and active after {after}",
               seen=lambda: openbox_state(desktop, main, settings))
    h.wait_for(lambda: h.is_focused(fields[BOUND]), 5, f"the bound field focused after {after}")
    box = session.x11.geometry(settings)
    screen = session.grab()
    check(h.pixel(screen, *centre(box)) == h.SETTINGS_COLOUR,
          f"after {after} the settings window's centre shows {h.pixel(screen, *centre(box))}")
    h.log(f"after {after}: stacking {desktop.stacking()}, active {desktop.active_title()!r}")


def alt_tab_to(session, desktop, wanted, what, invariant=None):
    """Presses Alt+Tab until the active window is one of `wanted`; checks
    the invariant after every press."""
    for _ in range(3):
        session.key("alt+Tab")
        session.x11.wm_sync()
        if invariant is not None:
            problem = invariant()
            check(problem is None, f"after Alt+Tab: {problem}")
        if session.x11.active() in wanted:
            return
    raise h.CheckFailed(f"Alt+Tab did not reach {what}: the active window is "
                        f"{desktop.active_title()!r}, stacking {desktop.stacking()}")


def openbox_panel(session):
    x = session.x11
    other_window = session.start_x_client("window")
    h.wait_for(lambda: other_window in x.clients(), 10, "openbox managing the other window")

    session.launch()
    desktop = OpenboxDesktop(session)
    window = s.MainWindow(session)
    box, task = window.wait_open_card(1)
    main = h.wait_for(lambda: desktop.window(h.MAIN_TITLE), 5, "the main window on X")
    work_area = (0, h.OPENBOX_PANEL, session.width, session.height - h.OPENBOX_PANEL)
    h.wait_for(lambda: x.geometry(main) == work_area, 5, f"the main window filling {work_area}",
               seen=lambda: x.geometry(main))
    check(x.property(main, "_NET_FRAME_EXTENTS") == [0, 0, 0, 0],
          f"openbox frames the main window: {x.property(main, '_NET_FRAME_EXTENTS')}")
    h.wait_for(lambda: x.active() == main, 5, "the main window active",
               seen=desktop.active_title)
    check_icon(x, main, "main window")
    screen = session.grab()
    check(h.pixel(screen, 5, 5) == PANEL_COLOUR, f"the panel is covered: {h.pixel(screen, 5, 5)}")
    check(h.pixel(screen, 5, h.OPENBOX_PANEL + 5) == h.MAIN_COLOUR,
          f"the main window's top left shows {h.pixel(screen, 5, h.OPENBOX_PANEL + 5)}")
    session.screenshot("main-window")

    # The settings window: centred, modal, owned by the main window, on top,
    # with the focus in its first field and its corners cut.
    session.click(window.button("Настройка"))
    frame = h.wait_for(lambda: s.settings_window(session), 5, "the settings window")
    fields = s.settings_fields(frame)
    h.wait_for(lambda: h.is_focused(fields[BOUND]), 5, "the focus in the bound field")
    settings = h.wait_for(lambda: desktop.window(s.SETTINGS_TITLE), 5, "the settings window on X")
    wanted = ((session.width - h.SETTINGS_SIZE[0]) // 2,
              h.OPENBOX_PANEL + (session.height - h.OPENBOX_PANEL - h.SETTINGS_SIZE[1]) // 2,
              *h.SETTINGS_SIZE)
    place = h.wait_for(
        lambda: all(abs(a - b) <= 1 for a, b in zip(x.geometry(settings), wanted))
        and x.geometry(settings), 5, f"the settings window at {wanted}: centred on the free area",
        seen=lambda: x.geometry(settings))
    check("_NET_WM_STATE_MODAL" in x.states(settings),
          f"the settings window's states {x.states(settings)}")
    check(x.property(settings, "WM_TRANSIENT_FOR") == [main],
          f"the settings window belongs to {x.property(settings, 'WM_TRANSIENT_FOR')}, "
          f"not to the main window {main}")
    h.wait_for(lambda: openbox_state(desktop, main, settings) is None, 5,
               "the settings window on top and active",
               seen=lambda: openbox_state(desktop, main, settings))
    check_icon(x, settings, "settings window")
    inner = corner_points(place, 12)

    def painted():
        screen = session.grab()
        return screen if all(h.pixel(screen, *p) == h.SETTINGS_COLOUR for p in inner.values()) else None

    screen = h.wait_for(painted, 5, "the settings window's face inside its corners",
                        seen=lambda: {n: h.pixel(session.grab(), *p) for n, p in inner.items()})
    for name, point in corner_points(place, 1).items():
        check(h.pixel(screen, *point) == h.MAIN_COLOUR,
              f"the settings window's {name} corner at {point} shows {h.pixel(screen, *point)}, "
              f"not the main window behind it")
    session.screenshot("settings-opened")

    # What pagers, task bars and the pupil do to the main window.
    session.xdotool("windowraise", str(main))
    check_settings_on_top(session, desktop, main, settings, fields, "a raise of the main window")
    session.screenshot("after-raise")
    session.xdotool("windowactivate", str(main))
    check_settings_on_top(session, desktop, main, settings, fields,
                          "an activation of the main window")
    session.screenshot("after-activate")
    spot = point_outside(place, session)
    session.click_at(*spot)
    check_settings_on_top(session, desktop, main, settings, fields,
                          f"a click on the main window at {spot}")
    session.screenshot("after-click")

    # Alt+Tab to the other program and back.
    invariant = lambda: (None if desktop.above(settings, main)
                         else f"the settings window is below the main window: "
                              f"{desktop.stacking()}")
    alt_tab_to(session, desktop, [other_window], "the other program", invariant)
    check(desktop.above(other_window, settings), f"the other program is not on top: "
          f"{desktop.stacking()}")
    session.screenshot("settings-alt-tab-away")
    alt_tab_to(session, desktop, [main, settings], "the program", invariant)
    check_settings_on_top(session, desktop, main, settings, fields, "Alt+Tab away and back")
    session.key("ctrl+a")
    session.type_text("5")
    h.wait_for(lambda: h.text_of(fields[BOUND]) == "5", 5, "the bound 5 typed after Alt+Tab")
    session.screenshot("settings-alt-tab-back")

    # Saved: the new run's answer box has the focus, also after Alt+Tab.
    session.click(h.find_one(frame, "push button", "Сохранить"))
    h.wait_for(lambda: s.settings_window(session) is None, 5, "the settings window to close")
    box, task = window.wait_open_card(1)
    h.wait_for(lambda: x.active() == main, 5, "the main window active again",
               seen=desktop.active_title)
    alt_tab_to(session, desktop, [other_window], "the other program")
    check(desktop.above(other_window, main), f"the other program is not on top: "
          f"{desktop.stacking()}")
    h.wait_for(lambda: not h.is_focused(box), 5, "the answer box to lose the focus")
    session.screenshot("alt-tab-away")
    alt_tab_to(session, desktop, [main], "the main window")
    h.wait_for(lambda: h.is_focused(box), 5, "the answer box focused after Alt+Tab back")
    check(h.wait_for(lambda: x.geometry(main), 1, "") == work_area, "the main window moved")
    card = window.answer(box, s.shown(task.result))
    s.check_judged(card, task, True, s.shown(task.result))
    window.wait_open_card(2)
    session.screenshot("alt-tab-back")

    # A message box carries the program's icon too: the help box of "/?".
    session.stop()
    session.launch("/?")
    help_box = h.wait_for(lambda: desktop.window(s.HELP_CAPTION), 10, "the help box on X")
    check_icon(x, help_box, "help box")


def composited_x11(session):
    """With a compositing manager on X11 the settings window is translucent
    and its corners are smooth: outside the curve the main window shows,
    on it the two colours blend, the same at all four corners."""
    x = session.x11
    session._spawn("xcompmgr", ["xcompmgr"], session._base_env("xcompmgr"))
    selection = x.atom(f"_NET_WM_CM_S{x.display.get_default_screen()}")
    h.wait_for(lambda: x.display.get_selection_owner(selection) != 0, 10,
               "xcompmgr owning the compositing manager's selection")
    session.launch()
    window = s.MainWindow(session)
    window.wait_open_card(1)
    s.open_settings(session, window)
    settings = h.wait_for(lambda: OpenboxDesktop(session).window(s.SETTINGS_TITLE), 5,
                          "the settings window on X")
    depth = x.window(settings).get_geometry().depth
    check(depth == 32, f"the settings window has depth {depth}, not a translucent 32")
    box = wait_settings_on_screen(session)
    screen = session.grab()
    left, top, width, height = box
    quarter = 32
    corner = [[h.pixel(screen, left + dx, top + dy) for dx in range(quarter)]
              for dy in range(quarter)]
    mirrored = {
        "top right": lambda dx, dy: (left + width - 1 - dx, top + dy),
        "bottom left": lambda dx, dy: (left + dx, top + height - 1 - dy),
        "bottom right": lambda dx, dy: (left + width - 1 - dx, top + height - 1 - dy),
    }
    for name, place in mirrored.items():
        for dy in range(quarter):
            # Inside the curve, controls differ: the close button is at the right.
            for dx in (dx for dx in range(quarter) if corner[dy][dx] != h.SETTINGS_COLOUR):
                seen = h.pixel(screen, *place(dx, dy))
                # Blending rounds each side its own way: a step or two apart.
                check(all(abs(a - b) <= 3 for a, b in zip(seen, corner[dy][dx])),
                      f"the settings window's {name} corner shows {seen} at {place(dx, dy)}, "
                      f"the top left one {corner[dy][dx]} at {(left + dx, top + dy)}")
    check(corner[0][0] == h.MAIN_COLOUR,
          f"the settings window's outermost corner shows {corner[0][0]}, not the main window")
    blends = {c for row in corner for c in row if c not in (h.MAIN_COLOUR, h.SETTINGS_COLOUR)}
    between = all(min(a, b) <= v <= max(a, b) for c in blends
                  for v, a, b in zip(c, h.MAIN_COLOUR, h.SETTINGS_COLOUR))
    check(len(blends) >= 8 and between,
          f"the settings window's curve is not smooth: its corner blends {sorted(blends)}")
    h.log(f"settings window's top row at its corner: {[c for c in corner[0] if c != h.MAIN_COLOUR]}"
          f"; {len(blends)} blended colours in the corner")
    session.screenshot("composited-settings")


SCENARIOS = {
    "wayland_weston": (wayland_weston, "weston"),
    "openbox_panel": (openbox_panel, "openbox"),
    "composited_x11": (composited_x11, "openbox"),
}


def main():
    name, program, artifacts = sys.argv[1:4]
    scenario, desktop = SCENARIOS[name]
    return h.run_check(name, program, artifacts, scenario, "1280x800x24", desktop)


if __name__ == "__main__":
    sys.exit(main())
