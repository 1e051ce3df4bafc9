# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program on a private X server and reads it back through AT-SPI.

Each scenario runs in its own Session: an Xvfb, a D-Bus session bus without
service activation, the AT-SPI bus launcher and registry, each with a private
XDG_RUNTIME_DIR. The program gets the session bus and finds the accessibility
bus through it; only this client is given AT_SPI_BUS_ADDRESS, since Qt 6.4
never registers with the registry when that variable is in its own
environment. Every process started here is ended by its id when the session
closes, also when a check fails.
"""

import atexit
import importlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

XDOTOOL = shutil.which("xdotool") or "/usr/bin/xdotool"
IMPORT = "/usr/bin/import"
CONVERT = "/usr/bin/convert"  # ImageMagick's own, not a stand-in on the PATH

MAIN_TITLE = "Цифрозор - Десятичные дроби"
# The height of the panel that weston's desktop shell draws at the top.
WESTON_PANEL = 32
# The height of the strip that the panel under openbox reserves at the top.
OPENBOX_PANEL = 28

# The faces of the program's windows and of a message box in Qt's own
# style, as the screen shows them.
MAIN_COLOUR = (160, 192, 160)
SETTINGS_COLOUR = (255, 255, 204)
SETTINGS_SIZE = (450, 261)
BOX_COLOUR = (239, 239, 239)

_DBUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def log(message):
    print(f"[{time.monotonic():9.3f}] {message}", flush=True)


def _short(argument):
    """An argument as the log shows it: long ones cut, bytes as bytes."""
    text = argument if isinstance(argument, str) else repr(argument)
    return text if len(text) <= 40 else f"{text[:20]}...({len(text)} characters)"


def wait_for(condition, timeout, what, interval=0.05, seen=None):
    """Polls condition until it returns a true value, which is returned.

    Errors that AT-SPI raises while the tree changes under the reader count
    as "not yet"; the last one is reported if time runs out, and so is what
    seen() returns then.
    """
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        _deliver_events()
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # a node that vanished while being read
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            if seen is not None:
                try:
                    detail += f"; seen: {seen()}"
                except Exception as error:
                    detail += f"; nothing to see: {error!r}"
            raise CheckFailed(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(interval)


def _deliver_events():
    """Hands the AT-SPI events that have arrived to their listeners."""
    if "pyatspi" not in sys.modules:
        return
    from gi.repository import GLib

    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def _read_line_from_fd(fd, timeout, what):
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while not data.endswith(b"\n"):
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            chunk = None
        if chunk == b"":
            raise CheckFailed(f"{what} closed its pipe without an answer")
        if chunk:
            data += chunk
        elif time.monotonic() > deadline:
            raise CheckFailed(f"{what} gave no answer within {timeout} s")
        else:
            time.sleep(0.01)
    return data.decode().strip()


class Session:
    """The private desktop of one scenario and the program running on it."""

    def __init__(self, name, program, artifacts, screen="1280x800x24", desktop="bare"):
        self.name = name
        # "bare": Xvfb alone; "weston": a Wayland compositor showing its
        # output in a window on the Xvfb; "openbox": Xvfb with a window
        # manager and a panel that reserves a strip.
        self.desktop = desktop
        self.wayland_display = None
        self.program = program
        self.artifacts = artifacts
        self.screen = screen
        self.width, self.height = (int(v) for v in screen.split("x")[:2])
        self._processes = []  # (label, Popen), in the order of starting
        self._root = tempfile.mkdtemp(prefix=f"cifrozor-e2e-{name}-")
        self._shots = 0
        self._log = open(os.path.join(self._root, "services.log"), "w+b")
        # Screen pixels per AT-SPI pixel: Qt 6.4 reports its own scaled ones.
        self.scale = 1
        self.app_process = None
        self.app_pid = None
        self._app = None
        self.display = None
        self.x11 = None  # a connection to the X server under openbox
        self._pointer_x11 = None  # one that asks where the pointer is
        self.panel_window = None
        self.session_bus = None
        self.a11y_bus = None
        atexit.register(self.close)

    # -- start and stop -------------------------------------------------

    def __enter__(self):
        try:
            self._start_desktop()
        except BaseException:
            # What the desktop's services said is all there is to tell why.
            self.print_service_log()
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None:
            try:
                self.screenshot("failure")
            except Exception as error:
                log(f"no screenshot of the failure: {error!r}")
            self.print_service_log()
            if self.app_process is not None and self.app_process.poll() is not None:
                log(f"the program had ended with exit code {self.app_process.returncode}")
        self.close()
        return False

    def runtime_dir(self, label):
        """The private XDG_RUNTIME_DIR of one process of the session."""
        path = os.path.join(self._root, f"run-{label}")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _base_env(self, label):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self._root,
            "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": self.runtime_dir(label),
        }
        if self.display is not None:
            env["DISPLAY"] = self.display
        if self.session_bus is not None:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
        return env

    def _spawn(self, label, argv, env, service=True, **kwargs):
        # Its own process group, so that ending it also ends what it started
        # (the bus launcher starts the accessibility bus itself). A service's
        # chatter goes to the session's log, shown when a scenario fails.
        if service:
            kwargs.setdefault("stdout", self._log)
            kwargs.setdefault("stderr", self._log)
        process = subprocess.Popen(argv, env=env, start_new_session=True, **kwargs)
        self._processes.append((label, process))
        return process

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        self._spawn(
            "Xvfb",
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"],
            self._base_env("xvfb"),
            pass_fds=(write_fd,),
        )
        os.close(write_fd)
        self.display = ":" + _read_line_from_fd(read_fd, 10, "Xvfb")
        os.close(read_fd)

    def _start_desktop(self):
        started = time.monotonic()
        self._start_xvfb()
        if self.desktop == "weston":
            self._start_weston()

        bus_dir = self.runtime_dir("bus")
        config = os.path.join(self._root, "session.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(_DBUS_CONFIG.format(dir=bus_dir))
        read_fd, write_fd = os.pipe()
        self._spawn(
            "dbus-daemon",
            ["dbus-daemon", f"--config-file={config}", "--nofork", f"--print-address={write_fd}"],
            self._base_env("dbus"),
            pass_fds=(write_fd,),
        )
        os.close(write_fd)
        self.session_bus = _read_line_from_fd(read_fd, 10, "dbus-daemon")
        os.close(read_fd)

        self._spawn(
            "at-spi-bus-launcher",
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"],
            self._base_env("launcher"),
        )
        self.a11y_bus = wait_for(self._query_a11y_address, 10, "the accessibility bus")

        registry_env = self._base_env("registry")
        registry_env["AT_SPI_BUS_ADDRESS"] = self.a11y_bus
        self._spawn("at-spi2-registryd", ["/usr/libexec/at-spi2-registryd"], registry_env)
        # Until the registry owns its name, a client's call would make the
        # accessibility bus start one by activation, which outlives the test.
        wait_for(self._registry_ready, 10, "the AT-SPI registry")
        if self.desktop == "openbox":
            self._start_openbox()
        log(f"desktop {self.display} ({self.desktop}) ready in "
            f"{time.monotonic() - started:.2f} s")

    def _start_weston(self):
        # weston refuses a runtime folder that others may read, and as root
        # it needs one set at all.
        runtime = self.runtime_dir("weston")
        # weston's defaults, but without its on-screen keyboard, which would
        # rise over the bottom of the screen whenever an edit has the focus.
        config = os.path.join(self._root, "weston.ini")
        with open(config, "w", encoding="utf-8") as file:
            file.write("[input-method]\npath=\n")
        self._spawn(
            "weston",
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={self.width}",
             f"--height={self.height}", "--socket=wayland-e2e", "--shell=desktop-shell.so",
             "--idle-time=0", f"--config={config}"],
            self._base_env("weston"),
        )
        socket = os.path.join(runtime, "wayland-e2e")
        wait_for(lambda: os.path.exists(socket), 15, "weston's socket")
        # A client that comes before the shell has drawn its panel would be
        # placed on an output without one: wait for the panel's pixels.
        wait_for(self._weston_panel_drawn, 15, "weston's panel",
                 seen=lambda: self._pixel(self.width // 2, WESTON_PANEL // 2))
        # weston's pointer starts in the top-left corner, over the panel's
        # launcher, and has been seen to miss the X pointer's first moves: a
        # click then opened a terminal there. Move the pointer until weston's
        # cursor has left the corner.
        corner = self._area(0, 0, 16, 24)

        def pointer_moved():
            self._xdotool("mousemove", "0", "0")
            self._xdotool("mousemove", str(self.width // 2), str(self.height // 2))
            return self._area(0, 0, 16, 24) != corner

        wait_for(pointer_moved, 15, "weston's pointer to follow the X pointer", interval=0.2)
        self.wayland_display = socket

    def _start_openbox(self, panel=True):
        self._spawn("openbox", ["openbox", "--sm-disable"], self._base_env("openbox"))
        self.x11 = X11(self.display)
        wait_for(lambda: self.x11.root_property("_NET_SUPPORTING_WM_CHECK"), 15, "openbox")
        if not panel:
            return
        self.panel_window = self.start_x_client("panel", str(OPENBOX_PANEL))
        # Openbox has taken the panel's strip off the work area.
        work_area = [0, OPENBOX_PANEL, self.width, self.height - OPENBOX_PANEL]
        wait_for(lambda: self.x11.root_property("_NET_WORKAREA")[:4] == work_area, 10,
                 f"the work area {work_area}",
                 seen=lambda: self.x11.root_property("_NET_WORKAREA"))

    def start_x_client(self, kind, *args):
        """Starts one of the small X clients of x_clients.py; its window id."""
        client = self._spawn(
            kind,
            ["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "x_clients.py"), kind,
             *args],
            self._base_env(kind), service=False, stdout=subprocess.PIPE, stderr=self._log)
        return int(_read_line_from_fd(client.stdout.fileno(), 10, f"the {kind} client"))

    def _weston_panel_drawn(self):
        # Until its shell client has drawn, weston shows black.
        return (self._pixel(self.width // 2, WESTON_PANEL // 2) != (0, 0, 0)
                and self._pixel(10, self.height - 10) != (0, 0, 0))

    def _area(self, x, y, width, height):
        """The RGB bytes of a rectangle of the screen."""
        return subprocess.run(
            [IMPORT, "-display", self.display, "-window", "root", "-crop",
             f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"],
            env=self._base_env("import"), check=True, capture_output=True, timeout=30).stdout

    def _pixel(self, x, y):
        ppm = subprocess.run(
            [IMPORT, "-display", self.display, "-window", "root", "-crop", f"1x1+{x}+{y}",
             "-depth", "8", "ppm:-"],
            env=self._base_env("import"), check=True, capture_output=True, timeout=30).stdout
        return tuple(ppm[-3:])

    def _gio(self):
        import gi

        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib

        return Gio, GLib

    def _bus_call(self, address, destination, path, interface, method, arguments, reply,
                  flags):
        """One method call on the bus at the address, on a connection of its own."""
        Gio, GLib = self._gio()
        connection = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None,
            None,
        )
        try:
            answer = connection.call_sync(
                destination, path, interface, method, arguments,
                GLib.VariantType.new(reply), flags, 1000, None)
            return answer.unpack()[0]
        finally:
            connection.close_sync(None)

    def _query_a11y_address(self):
        Gio, _ = self._gio()
        return self._bus_call(self.session_bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                              "GetAddress", None, "(s)", Gio.DBusCallFlags.NO_AUTO_START)

    def _registry_ready(self):
        Gio, GLib = self._gio()
        return self._bus_call(
            self.a11y_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "NameHasOwner",
            GLib.Variant("(s)", ("org.a11y.atspi.Registry",)), "(b)", Gio.DBusCallFlags.NONE)

    def close(self):
        """Ends every process of the session, newest first, by its id."""
        for connection in (self.x11, self._pointer_x11):
            if connection is not None:
                connection.close()
        self.x11 = self._pointer_x11 = None
        while self._processes:
            self._end(*self._processes.pop())
        if not self._log.closed:
            self._log.close()
        shutil.rmtree(self._root, ignore_errors=True)

    @staticmethod
    def _end(label, process):
        if process.returncode is not None:
            # Already reaped: its id may belong to someone else by now.
            return
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        # Waiting without reaping keeps the group's id reserved, so that what
        # is left of the group can be killed safely afterwards.
        deadline = time.monotonic() + 3
        while os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None:
            if time.monotonic() > deadline:
                log(f"{label} ({process.pid}) outlived SIGTERM")
                break
            time.sleep(0.02)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait(5)

    def print_service_log(self):
        if self._log.closed:
            return
        self._log.flush()
        self._log.seek(0)
        lines = self._log.read().decode(errors="replace").splitlines()
        print("services' log (last lines):\n  " + "\n  ".join(lines[-30:]), flush=True)

    # -- the program ----------------------------------------------------

    def launch(self, *args, extra_env=None, wrapper=(), stderr=None):
        """Starts the program; `app` then finds it on AT-SPI.

        An argument given as bytes reaches the program byte for byte. With a
        wrapper (a tracer that runs the program as its child), app_process is
        the wrapper and app_pid the program's own process.
        """
        env = self._base_env("app")
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if self.desktop == "weston":
            # A native Wayland client: no X display to fall back on, and
            # the platform left to the program, as a Wayland desktop does.
            del env["DISPLAY"]
            env["WAYLAND_DISPLAY"] = self.wayland_display
            env.pop("QT_QPA_PLATFORM", None)
        else:
            env["QT_QPA_PLATFORM"] = "xcb"
        env.update(extra_env or {})
        check("AT_SPI_BUS_ADDRESS" not in env, "the program must find the bus itself")
        self._connect_client()
        self.app_process = self._spawn("cifrozor", [*wrapper, self.program, *args], env,
                                       service=False, stderr=stderr)
        self.app_pid = self.app_process.pid
        if wrapper:
            self.app_pid = wait_for(self._wrapped_program, 10, "the program under the wrapper")
        shown = " ".join(_short(arg) for arg in args)
        log(f"started {os.path.basename(self.program)} {shown} (pid {self.app_pid})")
        self._app = None
        return self

    def _wrapped_program(self):
        # The wrapper's child becomes the program when it calls exec.
        wrapper = self.app_process.pid
        check(self.app_process.poll() is None,
              f"the wrapper ended with {self.app_process.returncode}")
        with open(f"/proc/{wrapper}/task/{wrapper}/children", encoding="ascii") as file:
            children = [int(pid) for pid in file.read().split()]
        program = os.path.realpath(self.program)
        for child in children:
            try:
                if os.readlink(f"/proc/{child}/exe") == program:
                    return child
            except OSError:  # not yet exec'd, or already gone
                pass
        return None

    def stop(self):
        """Ends the program, so that the next launch has the desktop alone."""
        for index, (label, process) in enumerate(self._processes):
            if process is self.app_process:
                del self._processes[index]
                self._end(label, process)
                break
        self._app = None

    def _connect_client(self):
        if "pyatspi" in sys.modules:
            return
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_bus
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
        os.environ["DISPLAY"] = self.display
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_dir("client")
        # The client library reads the variables above once, when imported.
        importlib.import_module("pyatspi")

    def listen(self, *event_types):
        """Records the program's events of these types, as a screen reader
        receives them: (type, role, name, detail1) of each, in order."""
        import pyatspi

        events = []

        def record(event):
            if event.host_application is None or event.host_application.get_process_id() != (
                    self.app_pid):
                return
            try:
                events.append((event.type, role_name(event.source), event.source.name,
                               event.detail1))
            except Exception as error:  # the source vanished meanwhile
                events.append((event.type, None, repr(error), event.detail1))

        pyatspi.Registry.registerEventListener(record, *event_types)
        return events

    @property
    def app(self):
        """The program's accessible application, found by its process id."""
        import pyatspi

        if self._app is None:
            pid = self.app_pid

            def find():
                check(self.app_process.poll() is None,
                      f"the program ended with {self.app_process.returncode}")
                desktop = pyatspi.Registry.getDesktop(0)
                for child in desktop:
                    if child is not None and child.get_process_id() == pid:
                        return child
                return None

            self._app = wait_for(find, 15, "the program on AT-SPI")
            # Every read goes to the program: a cached name or state would
            # hide the change that a check waits for.
            self._app.set_cache_mask(pyatspi.Atspi.Cache.NONE)
        return self._app

    def wait_exit(self, timeout):
        try:
            return self.app_process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program still runs after {timeout} s") from None

    # -- input ----------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run([XDOTOOL, *args], env=self._base_env("xdotool"), check=True, timeout=20)

    def move_pointer(self, x, y):
        # Without --sync: it waits for a motion that never comes when the
        # pointer already stands there. The X server reports where it is.
        x, y = int(x), int(y)
        self._xdotool("mousemove", str(x), str(y))
        wait_for(lambda: self._pointer() == (x, y), 5, f"the pointer at {x},{y}",
                 seen=self._pointer)

    def _pointer(self):
        if self._pointer_x11 is None:
            self._pointer_x11 = X11(self.display)
        reply = self._pointer_x11.root.query_pointer()
        return reply.root_x, reply.root_y

    def on_screen(self, node):
        """A node's position and size in the screen's pixels."""
        return tuple(round(v * self.scale) for v in extents(node))

    def point_at(self, node):
        x, y, width, height = self.on_screen(node)
        check(width > 0 and height > 0, f"{describe(node)} has no area to point at")
        self.move_pointer(x + width // 2, y + height // 2)

    def click(self, node):
        self.point_at(node)
        self._xdotool("click", "1")

    def click_at(self, x, y):
        self.move_pointer(x, y)
        self._xdotool("click", "1")

    def xdotool(self, *args):
        """Any other xdotool command on the session's display."""
        self._xdotool(*args)

    def type_text(self, text):
        self._xdotool("type", "--delay", "15", "--", text)

    def key(self, *keys):
        self._xdotool("key", "--delay", "15", *keys)

    # -- evidence -------------------------------------------------------

    def grab(self):
        """The screen as it is now: width, height and RGB bytes."""
        ppm = subprocess.run([IMPORT, "-display", self.display, "-window", "root", "-depth", "8",
                              "ppm:-"], env=self._base_env("import"), check=True,
                             capture_output=True, timeout=30).stdout
        return _parse_ppm(ppm, "the screen")

    def screenshot(self, label):
        self._shots += 1
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, f"{self.name}-{self._shots:02d}-{label}.png")
        subprocess.run([IMPORT, "-display", self.display, "-window", "root", path],
                       env=self._base_env("import"), check=True, timeout=30)
        log(f"screenshot {path}")
        return path


# -- the X server, as a window manager and a pager see it ----------------


class X11:
    """Reads windows and their properties on an X server and sends the
    requests that pagers and task bars send."""

    def __init__(self, display_name):
        from Xlib import display

        self.display = display.Display(display_name)
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def atom_name(self, atom):
        return self.display.get_atom_name(atom)

    def window(self, window_id):
        return self.display.create_resource_object("window", window_id)

    def property(self, window_id, name):
        """A property's values as a list, a text property as a string; None
        when it is not set."""
        from Xlib import X, error

        try:
            reply = self.window(window_id).get_full_property(self.atom(name), X.AnyPropertyType)
        except error.BadWindow:
            return None
        if reply is None:
            return None
        if reply.format == 8:
            value = reply.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else value
        return list(reply.value)

    def root_property(self, name):
        return self.property(self.root.id, name)

    def clients(self, pid=None):
        """The managed windows, bottom first, optionally of one process only."""
        stacking = self.root_property("_NET_CLIENT_LIST_STACKING") or []
        if pid is None:
            return stacking
        return [w for w in stacking if (self.property(w, "_NET_WM_PID") or [None])[0] == pid]

    def title(self, window_id):
        return self.property(window_id, "_NET_WM_NAME")

    def states(self, window_id):
        return [self.atom_name(a) for a in self.property(window_id, "_NET_WM_STATE") or []]

    def geometry(self, window_id):
        """The client area's position on the screen and its size."""
        window = self.window(window_id)
        size = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y, size.width, size.height

    def active(self):
        return (self.root_property("_NET_ACTIVE_WINDOW") or [None])[0]

    def wm_sync(self, timeout=10):
        """Returns once the window manager has handled every request sent
        before: it answers a request for frame extents in order, by setting
        them on the window asked about."""
        from Xlib import X

        probe = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOutput,
                                        X.CopyFromParent)
        try:
            self.send_root_message(probe.id, "_NET_REQUEST_FRAME_EXTENTS", [])
            wait_for(lambda: self.property(probe.id, "_NET_FRAME_EXTENTS") is not None, timeout,
                     "the window manager's answer to a request for frame extents")
        finally:
            probe.destroy()
            self.display.flush()

    def send_root_message(self, window_id, name, data):
        """A client message to the window manager about a window."""
        from Xlib import X
        from Xlib.protocol import event

        message = event.ClientMessage(window=self.window(window_id), client_type=self.atom(name),
                                      data=(32, (data + [0] * 5)[:5]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask
                             | X.SubstructureNotifyMask)
        self.display.flush()


# -- reading the accessible tree ---------------------------------------


def role_name(node):
    """The node's role by AT-SPI's name for it; the push button is named
    "button" from AT-SPI 2.56 on (Debian 13) and by its older name here."""
    name = node.getRoleName()
    return "push button" if name == "button" else name


def describe(node):
    try:
        return f"{role_name(node)} {node.name!r}"
    except Exception as error:
        return f"<gone: {error!r}>"


def walk(node):
    """Every node below node, depth first, in the order of the children."""
    stack = [node]
    while stack:
        current = stack.pop()
        if current is None:
            continue
        yield current
        stack.extend(reversed([current.getChildAtIndex(i) for i in range(current.childCount)]))


def matches(node, role=None, name=None):
    if role is not None and role_name(node) != role:
        return False
    if name is None:
        return True
    if isinstance(name, re.Pattern):
        return name.search(node.name or "") is not None
    return node.name == name


def find_all(within, role=None, name=None):
    return [node for node in walk(within) if matches(node, role, name)]


def find_one(within, role=None, name=None):
    found = find_all(within, role, name)
    check(len(found) == 1,
          f"expected one {role or 'node'} named {name!r}, found {[describe(n) for n in found]}")
    return found[0]


def frames(app, name=None):
    """The program's top-level windows, with the role each shows."""
    return [window for window in (app.getChildAtIndex(i) for i in range(app.childCount))
            if window is not None and (name is None or window.name == name)]


def label_texts(within):
    """What a screen reader reads of the labels: a label's text is its name."""
    return [node.name for node in find_all(within, role="label")]


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def has_state(node, state):
    return node.getState().contains(state)


def is_focused(node):
    import pyatspi

    return has_state(node, pyatspi.STATE_FOCUSED)


def is_read_only(node):
    import pyatspi

    return has_state(node, pyatspi.STATE_READ_ONLY)


def is_checked(node):
    import pyatspi

    return has_state(node, pyatspi.STATE_CHECKED)


def is_showing(node):
    import pyatspi

    return has_state(node, pyatspi.STATE_SHOWING)


def extents(node):
    """Position and size on the screen, in the X server's pixels."""
    import pyatspi

    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


# -- pixels ---------------------------------------------------------------


def aligned_find(row, pattern, backwards=False):
    """The first (or last) pixel of a row of RGB bytes that has the colour."""
    find = row.rfind if backwards else row.find
    start, end = 0, len(row)
    while True:
        index = find(pattern, start, end)
        if index < 0:
            return None
        if index % 3 == 0:
            return index // 3
        if backwards:
            end = index + 2
        else:
            start = index + 1


def find_window(screen, colour, min_width):
    """The bounding box (x, y, width, height) of the rows that show the colour
    over at least min_width pixels, or None: a window whose face has that
    colour, with its rounded corners, if any, inside the box."""
    width, height, data = screen
    pattern = bytes(colour)
    rows = []
    for y in range(height):
        row = data[y * width * 3:(y + 1) * width * 3]
        first = aligned_find(row, pattern)
        if first is None:
            continue
        last = aligned_find(row, pattern, backwards=True)
        if last - first + 1 >= min_width:
            rows.append((y, first, last))
    if not rows:
        return None
    left = min(first for _, first, _ in rows)
    right = max(last for _, _, last in rows)
    return left, rows[0][0], right - left + 1, rows[-1][0] - rows[0][0] + 1


def pixel(screen, x, y):
    width, _, data = screen
    start = (y * width + x) * 3
    return tuple(data[start:start + 3])


def read_rgb(path, crop=None):
    """Width, height and RGB bytes of a picture, optionally cropped to
    (x, y, width, height)."""
    argv = [CONVERT, path]
    if crop is not None:
        x, y, width, height = crop
        argv += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    ppm = subprocess.run(argv + ["-depth", "8", "ppm:-"], check=True, capture_output=True,
                         timeout=30).stdout
    return _parse_ppm(ppm, path)


def _parse_ppm(ppm, source):
    magic, width, height, depth, data = ppm.split(maxsplit=4)
    check(magic == b"P6" and depth == b"255", f"unexpected picture data from {source}")
    width, height = int(width), int(height)
    check(len(data) == width * height * 3, f"unexpected pixel count from {source}")
    return width, height, data


def hold(condition, seconds, what):
    """Checks that condition stays true for a while: for what must not
    happen after an action whose effect has no event to wait for."""
    deadline = time.monotonic() + seconds
    while True:
        problem = condition()
        check(problem is None, f"{what}: {problem}")
        if time.monotonic() > deadline:
            return
        time.sleep(0.1)


def run_check(name, program, artifacts, check, screen="1280x800x24", desktop="bare",
              session_type=None):
    """Runs one check on a desktop of its own; the exit status of the test.
    session_type makes the session (Session unless given), with the same
    arguments as Session."""
    # A timeout's SIGTERM unwinds like a failure: the desktop still goes.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    started = time.monotonic()
    try:
        with (session_type or Session)(name, program, artifacts, screen, desktop) as session:
            check(session)
    except CheckFailed as failure:
        print(f"FAILED {name}: {failure}", flush=True)
        return 1
    print(f"passed {name} in {time.monotonic() - started:.1f} s", flush=True)
    return 0


# -- a screen reader -------------------------------------------------------

# Orca's own launcher kills every other Orca of the user (--replace) or
# refuses to start beside one; scenarios running side by side must do
# neither. This starts Orca as the launcher does, with its debug log, but
# without looking for other instances and without renaming the process.
# Orca 48 renamed its settings manager's functions and, like its launcher,
# needs its modules imported in this order (settings_manager first fails on
# a circular import); Orca 43 has getManager and getPrefsDir.
_ORCA = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)  # read while written
from orca import messages, settings, script_manager, settings_manager
if hasattr(settings_manager, "get_manager"):
    manager = settings_manager.get_manager()
    manager.activate(None, {})
    sys.path.insert(0, manager.get_prefs_dir())
else:
    manager = settings_manager.getManager()
    manager.activate(None, {})
    sys.path.insert(0, manager.getPrefsDir())
from orca import orca
sys.exit(orca.main())
"""

# One utterance in Orca's debug log: its wall-clock time and its text.
_SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\{.*\}$")


def wall_clock():
    """Seconds since local midnight, as Orca's log stamps its lines."""
    now = time.time()
    local = time.localtime(now)
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + now % 1


class ScreenReader:
    """Orca, with its default settings and a private HOME, on the session's
    desktop; what it says is read from its debug log (kept with the
    screenshots), where every utterance is a line, in order. Neither a sound
    device nor a synthesizer is needed: the log has every utterance whether or
    not a speech server takes it."""

    def __init__(self, session):
        self.session = session
        home = os.path.join(session._root, "orca-home")
        os.makedirs(home, exist_ok=True)
        # Kept beside the screenshots: it tells why something was not said.
        os.makedirs(session.artifacts, exist_ok=True)
        self.path = os.path.join(session.artifacts, f"{session.name}-orca.log")
        env = session._base_env("orca")
        env["HOME"] = home
        session._spawn("orca", ["/usr/bin/python3", "-c", _ORCA, self.path], env)
        self.version = subprocess.run(
            ["/usr/bin/python3", "-c", "from orca import orca_platform; print(orca_platform.version)"],
            env=env, capture_output=True, text=True, check=True).stdout.strip()
        self.major = int(self.version.split(".")[0])
        log(f"started Orca {self.version}")

    def spoken(self):
        """Every utterance so far: (time of day in seconds, text)."""
        said = []
        try:
            with open(self.path, encoding="utf-8", errors="replace") as file:
                for line in file:
                    match = _SPOKEN.match(line.rstrip("\n"))
                    if match:
                        hours, minutes, seconds, text = match.groups()
                        said.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds),
                                     text))
        except FileNotFoundError:
            pass
        return said

    def wait_said(self, fragments, timeout, start=0):
        """Waits until the utterances from index start hold the fragments in
        this order, each within one utterance and after the one before;
        returns the (index, time) of each fragment's utterance."""

        def find():
            said = self.spoken()
            found = []
            index, offset = start, 0
            for fragment in fragments:
                while index < len(said):
                    at = said[index][1].find(fragment, offset)
                    if at >= 0:
                        found.append((index, said[index][0]))
                        offset = at + len(fragment)
                        break
                    index, offset = index + 1, 0
                else:
                    return None
            return found

        def seen():
            return [text for _, text in self.spoken()[start:]]

        return wait_for(find, timeout, f"Orca to say {fragments}", interval=0.1, seen=seen)
