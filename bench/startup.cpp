// SPDX-License-Identifier: GPL-3.0-or-later
//
// Start-up of the drill against the floor a bare Qt Widgets window sets, on a
// private Xvfb without a window manager, the programs started in turn: the
// drill, the bare window, and the bare window with the faces and the icon of
// the drill's first screen (bare_window --faces, the "faces floor"). The
// ratios against the bare window are the benchmark's figures; those against
// the faces floor tell what the drill costs beyond what its first screen
// must draw.
//
// Everything is observed from outside, so the programs run unchanged: this
// tool is an X client that watches the root window for new top-level
// windows (SubstructureNotify) and for changes of the input focus
// (FocusChange on the root sees every explicit focus change), and follows
// the painting of each new window with the Damage extension. Per run, in
// milliseconds from the fork that execs the program:
//   mapped   the first top-level window is mapped;
//   painted  the first drawing into a mapped window;
//   focused  the X input focus is on that window (the toolkit hands it to
//            the window once it is mapped, and then to its focus widget);
//   ready    the last drawing of the burst that follows the focus: the
//            toolkit paints the window when it is exposed, and paints the
//            focused box again once it has handled the focus, in an order
//            that varies, so the burst is over when nothing is drawn for
//            kQuiet (shorter than the half second after which a focused
//            box first blinks its caret).
// At the end of the quiet time the peak resident memory (VmHWM) and the
// current one (VmRSS) are read from /proc/<pid>/status, and the processor
// time the program has used (all its threads) from /proc/<pid>/task.
//
//   startup [--runs N] [--warmup N] [--screen WxH] [--csv FILE] [--parts]
//
// --parts also runs startup_parts (the drill's own start-up steps timed
// in-process) on the same display and prints the median of each step.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kQuiet = 400ms;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

struct Options {
  int runs = 20;
  int warmup = 2;
  std::string screen = "1280x800";
  std::string csv;
  bool parts = false;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Fail(flag + " needs a value");
      }
      return argv[++i];
    };
    if (flag == "--runs") {
      options.runs = std::max(1, std::atoi(value().c_str()));
    } else if (flag == "--warmup") {
      options.warmup = std::max(0, std::atoi(value().c_str()));
    } else if (flag == "--screen") {
      options.screen = value();
    } else if (flag == "--csv") {
      options.csv = value();
    } else if (flag == "--parts") {
      options.parts = true;
    } else {
      Fail("usage: startup [--runs N] [--warmup N] [--screen WxH] [--csv FILE] [--parts]");
    }
  }
  return options;
}

// A child process whose output goes to a pipe (when asked) or nowhere.
struct Child {
  pid_t pid = -1;
  int output = -1;
};

Child Spawn(const std::vector<std::string>& command, const std::string& display, bool captureOutput,
            int keepOpen = -1) {
  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe(pipeFds) != 0) {
    Fail("pipe failed");
  }
  const pid_t pid = fork();
  if (pid < 0) {
    Fail("fork failed");
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(captureOutput ? pipeFds[1] : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (keepOpen >= 0) {
      fcntl(keepOpen, F_SETFD, 0);
    }
    if (!display.empty()) {
      setenv("DISPLAY", display.c_str(), 1);
    }
    // The programs must use the X server, whatever this shell was set up for.
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> arguments;
    for (const std::string& word : command) {
      arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  Child child{pid, -1};
  if (captureOutput) {
    close(pipeFds[1]);
    child.output = pipeFds[0];
  }
  return child;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// A private X server: Xvfb picks a free display itself and reports it.
class XServer {
 public:
  explicit XServer(const std::string& screen) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      Fail("pipe failed");
    }
    child_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen + "x24",
                    "-nolisten", "tcp", "-noreset"},
                   "", false, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd waiting{fds[0], POLLIN, 0};
    char c;
    while (poll(&waiting, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop(child_.pid);
      Fail("Xvfb did not start");
    }
    display_ = ":" + number;
  }
  ~XServer() { Stop(child_.pid); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }

 private:
  Child child_;
  std::string display_;
};

struct Milestones {
  std::optional<double> mapped, painted, focused, ready;
  int paintsAfterFocus = 0;
  double cpuMs = 0;
  double hwmMb = 0;
  double rssMb = 0;
};

// Windows may go before this client gets to them; those errors are expected.
int IgnoreXError(::Display*, XErrorEvent*) {
  return 0;
}

class Observer {
 public:
  explicit Observer(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) {
      Fail("cannot open display " + display);
    }
    XSetErrorHandler(IgnoreXError);
    int damageError;
    if (!XDamageQueryExtension(display_, &damageEvent_, &damageError)) {
      Fail("the X server has no Damage extension");
    }
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask | FocusChangeMask);
    XSync(display_, False);
  }
  ~Observer() { XCloseDisplay(display_); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // Starts the program and follows it until it is ready for typing.
  Milestones Observe(const std::vector<std::string>& command) {
    const std::string& program = command.front();
    // Every run starts from the same state: focus following the pointer,
    // and no event of an earlier run left.
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, True);
    windows_.clear();
    mapped_.clear();
    Milestones milestones;
    start_ = Clock::now();
    lastPaint_ = start_;
    const Child child = Spawn(command, DisplayString(display_), false);
    const Clock::time_point deadline = start_ + 20s;
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event, milestones);
      }
      if (milestones.ready && Clock::now() - lastPaint_ >= kQuiet) {
        break;
      }
      int status;
      if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
        Fail(program + " ended before it was ready");
      }
      if (Clock::now() > deadline) {
        Stop(child.pid);
        Fail(program + " was not ready within 20 s");
      }
      // Sleeps until the next event, or until the quiet time is over.
      const auto quietLeft =
          std::chrono::ceil<std::chrono::milliseconds>(kQuiet - (Clock::now() - lastPaint_));
      pollfd waiting{ConnectionNumber(display_), POLLIN, 0};
      poll(&waiting, 1,
           milestones.ready ? std::max<int>(1, static_cast<int>(quietLeft.count())) : 50);
    }
    ReadProcess(child.pid, milestones);
    Stop(child.pid);
    XSync(display_, True);
    return milestones;
  }

 private:
  void Handle(const XEvent& event, Milestones& milestones) {
    if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
      const Window window = event.xcreatewindow.window;
      windows_.insert(window);
      XDamageCreate(display_, window, XDamageReportNonEmpty);
      XFlush(display_);
    } else if (event.type == MapNotify && windows_.count(event.xmap.window) != 0) {
      mapped_.insert(event.xmap.window);
      if (!milestones.mapped) {
        milestones.mapped = MsSince(start_);
      }
    } else if (event.type == FocusIn || event.type == FocusOut) {
      Window focus;
      int revert;
      XGetInputFocus(display_, &focus, &revert);
      if (mapped_.count(focus) != 0 && !milestones.focused) {
        milestones.focused = MsSince(start_);
      }
    } else if (event.type == damageEvent_ + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      XDamageSubtract(display_, damage.damage, None, None);
      if (mapped_.count(damage.drawable) == 0) {
        return;
      }
      lastPaint_ = Clock::now();
      if (!milestones.painted) {
        milestones.painted = MsSince(start_);
      }
      if (milestones.focused) {
        milestones.ready = MsSince(start_);
        ++milestones.paintsAfterFocus;
      }
    }
  }

  // Memory from the status, and the processor time of all the threads: on
  // a machine shared with other work it varies less than the wall time.
  static void ReadProcess(pid_t pid, Milestones& milestones) {
    const std::string directory = "/proc/" + std::to_string(pid);
    std::ifstream status(directory + "/status");
    for (std::string line; std::getline(status, line);) {
      std::istringstream words(line);
      std::string key;
      double kb = 0;
      words >> key >> kb;
      if (key == "VmHWM:") {
        milestones.hwmMb = kb / 1024;
      } else if (key == "VmRSS:") {
        milestones.rssMb = kb / 1024;
      }
    }
    for (const auto& task : std::filesystem::directory_iterator(directory + "/task")) {
      std::ifstream schedstat(task.path() / "schedstat");
      double runNs = 0;
      schedstat >> runNs;
      milestones.cpuMs += runNs / 1e6;
    }
  }

  ::Display* display_;
  Window root_;
  int damageEvent_ = 0;
  Clock::time_point start_;
  Clock::time_point lastPaint_;
  std::set<Window> windows_;
  std::set<Window> mapped_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Subject {
  std::string name;
  std::vector<std::string> command;
  std::vector<Milestones> runs;
};

std::vector<double> Column(const Subject& subject, double (*pick)(const Milestones&)) {
  std::vector<double> values;
  for (const Milestones& run : subject.runs) {
    values.push_back(pick(run));
  }
  return values;
}

struct Figure {
  const char* title;
  double (*pick)(const Milestones&);
};

const Figure kFigures[] = {
    {"mapped", [](const Milestones& m) { return *m.mapped; }},
    {"painted", [](const Milestones& m) { return *m.painted; }},
    {"focused", [](const Milestones& m) { return *m.focused; }},
    {"ready", [](const Milestones& m) { return *m.ready; }},
    {"paints", [](const Milestones& m) { return double(m.paintsAfterFocus); }},
    {"CPU ms", [](const Milestones& m) { return m.cpuMs; }},
    {"VmHWM MB", [](const Milestones& m) { return m.hwmMb; }},
    {"VmRSS MB", [](const Milestones& m) { return m.rssMb; }},
};

// One row of ratios, the medians of one subject's figures over another's.
void PrintRatios(const char* title, const Subject& over, const Subject& under) {
  std::printf("%-12s", title);
  for (const Figure& figure : kFigures) {
    std::printf("%10.2f", Median(Column(over, figure.pick)) / Median(Column(under, figure.pick)));
  }
  std::printf("\n");
}

// The median of the ratios of each run's first paint to the first paint of
// the other's run next to it: a load that comes and goes on a shared machine
// touches both of a pair alike.
double PairedPaintRatio(const Subject& over, const Subject& under) {
  std::vector<double> paired;
  for (size_t i = 0; i < over.runs.size() && i < under.runs.size(); ++i) {
    paired.push_back(*over.runs[i].painted / *under.runs[i].painted);
  }
  return Median(paired);
}

void PrintTable(const Subject& drill, const Subject& bare, const Subject& floor) {
  std::printf("%-12s", "median");
  for (const Figure& figure : kFigures) {
    std::printf("%10s", figure.title);
  }
  std::printf("\n");
  for (const Subject* subject : {&drill, &bare, &floor}) {
    std::printf("%-12s", subject->name.c_str());
    for (const Figure& figure : kFigures) {
      std::printf("%10.1f", Median(Column(*subject, figure.pick)));
    }
    std::printf("\n");
  }
  PrintRatios("ratio", drill, bare);
  PrintRatios("over faces", drill, floor);
  PrintRatios("faces/bare", floor, bare);
  std::printf("%-12s  %.2f (median of the paired runs' first paints)\n", "paint ratio",
              PairedPaintRatio(drill, bare));
  std::printf("%-12s  %.2f against the faces floor; the floor %.2f against the bare window\n",
              "paint pairs", PairedPaintRatio(drill, floor), PairedPaintRatio(floor, bare));
  std::printf("%-12s", "ready range");
  for (const Subject* subject : {&drill, &bare, &floor}) {
    const std::vector<double> ready = Column(*subject, kFigures[3].pick);
    std::printf("  %s %.1f..%.1f", subject->name.c_str(),
                *std::min_element(ready.begin(), ready.end()),
                *std::max_element(ready.begin(), ready.end()));
  }
  std::printf("\n");
}

void WriteCsv(const std::string& path, const std::vector<Subject>& subjects) {
  std::ofstream out(path);
  out << "program,run,mapped_ms,painted_ms,focused_ms,ready_ms,paints_after_focus,cpu_ms,"
         "vmhwm_mb,vmrss_mb\n";
  for (const Subject& subject : subjects) {
    for (size_t i = 0; i < subject.runs.size(); ++i) {
      const Milestones& m = subject.runs[i];
      out << subject.name << ',' << i + 1 << ',' << *m.mapped << ',' << *m.painted << ','
          << *m.focused << ',' << *m.ready << ',' << m.paintsAfterFocus << ',' << m.cpuMs << ','
          << m.hwmMb << ',' << m.rssMb << '\n';
    }
  }
}

// startup_parts prints one line of "step=milliseconds" pairs per run.
void RunParts(const XServer& server, int runs) {
  std::map<std::string, std::vector<double>> steps;
  std::vector<std::string> order;
  for (int run = 0; run < runs; ++run) {
    const std::string start = std::to_string(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count());
    const Child child =
        Spawn({STARTUP_PARTS, "--exec-ns=" + start}, server.Display(), /*captureOutput=*/true);
    const std::string output = ReadAll(child.output);
    int status;
    waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Fail("startup_parts failed: " + output);
    }
    std::istringstream pairs(output);
    for (std::string pair; pairs >> pair;) {
      const size_t equals = pair.find('=');
      const std::string step = pair.substr(0, equals);
      if (steps.count(step) == 0) {
        order.push_back(step);
      }
      steps[step].push_back(std::atof(pair.c_str() + equals + 1));
    }
  }
  std::printf("\nThe drill's start-up steps, timed in-process (median of %d, ms):\n", runs);
  for (const std::string& step : order) {
    std::printf("  %-22s %8.1f\n", step.c_str(), Median(steps[step]));
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ReadOptions(argc, argv);
    const XServer server(options.screen);
    Observer observer(server.Display());
    Subject drill{"cifrozor", {CIFROZOR_PROGRAM}, {}};
    Subject bare{"bare_window", {BARE_WINDOW_PROGRAM}, {}};
    Subject floor{"faces_floor", {BARE_WINDOW_PROGRAM, "--faces"}, {}};
    const std::vector<Subject*> subjects{&drill, &bare, &floor};
    // The warm-up runs fill the file cache and are not counted.
    for (int run = 0; run < options.warmup; ++run) {
      for (const Subject* subject : subjects) {
        observer.Observe(subject->command);
      }
    }
    for (int run = 0; run < options.runs; ++run) {
      for (Subject* subject : subjects) {
        subject->runs.push_back(observer.Observe(subject->command));
      }
    }
    std::printf(
        "Start-up on Xvfb %s without a window manager: %d runs of each, alternating, after %d "
        "warm-up runs of each.\nTimes in ms from exec; ready = the last paint of the burst after "
        "the "
        "window got the keyboard focus;\npaints = drawings after the focus; memory at the end of "
        "the "
        "burst;\nCPU ms = processor time of all the program's threads by then.\n\n",
        options.screen.c_str(), options.runs, options.warmup);
    PrintTable(drill, bare, floor);
    if (!options.csv.empty()) {
      WriteCsv(options.csv, {drill, bare, floor});
    }
    if (options.parts) {
      RunParts(server, options.runs);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup: %s\n", error.what());
    return 1;
  }
  return 0;
}
