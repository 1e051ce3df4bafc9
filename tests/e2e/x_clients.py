"""Small X clients that the desktop scenarios need beside the program.

Run: x_clients.py panel HEIGHT -- a dock window along the top of the screen
that reserves its strip through _NET_WM_STRUT_PARTIAL, as a task bar does;
x_clients.py window -- an ordinary window of another program, to switch to.
Each prints its window id once the window is mapped and then stays until it
is ended.
"""

import sys

from Xlib import X, Xutil, display

PANEL_COLOUR = 0x303060  # RGB 48,48,96
WINDOW_COLOUR = 0x6060C0  # RGB 96,96,192


def panel(x, height):
    screen = x.screen()
    width = screen.width_in_pixels
    window = screen.root.create_window(
        0, 0, width, height, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=PANEL_COLOUR, event_mask=X.StructureNotifyMask)
    atom = x.intern_atom
    window.set_wm_name("panel")
    window.set_wm_class("panel", "Panel")
    # Its own place: a window manager places a window without this itself.
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=0, y=0, width=width,
                               height=height)
    window.change_property(atom("_NET_WM_WINDOW_TYPE"), atom("ATOM"), 32,
                           [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then the start and end of each strip.
    window.change_property(atom("_NET_WM_STRUT_PARTIAL"), atom("CARDINAL"), 32,
                           [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
    window.change_property(atom("_NET_WM_STRUT"), atom("CARDINAL"), 32, [0, 0, height, 0])
    return window


def other_window(x):
    screen = x.screen()
    window = screen.root.create_window(
        40, 80, 300, 120, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=WINDOW_COLOUR, event_mask=X.StructureNotifyMask)
    window.set_wm_name("another program")
    window.set_wm_class("another", "Another")
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=40, y=80, width=300,
                               height=120)
    window.set_wm_hints(flags=Xutil.InputHint, input=1)
    return window


def main():
    x = display.Display()
    window = panel(x, int(sys.argv[2])) if sys.argv[1] == "panel" else other_window(x)
    window.map()
    while x.next_event().type != X.MapNotify:
        pass
    print(window.id, flush=True)
    while True:
        x.next_event()


if __name__ == "__main__":
    main()
