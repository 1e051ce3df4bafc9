// SPDX-License-Identifier: GPL-3.0-or-later
//
// The time of one answer in a running test, measured in-process on the
// offscreen platform: the correct result is typed into the newest card's
// answer box and Enter is pressed, which judges the card, counts it and
// creates the next card; the pending events are then processed, so that the
// layout and the painting of the new card are part of the time.
//
// Each run starts the program as its main does, with the command line
// "cifrozor 9 2 N", and answers all N tasks. The medians of the first and of
// the last answers show whether the time stays flat as the work area fills.
//
//   answer_cycle [--answer_times=FILE] [Google Benchmark flags]
//
// --answer_times writes every answer's time as CSV (tasks, answer, wall ms,
// this thread's processor ms). kb_per_card is the growth of the resident
// memory over the run, divided by the number of cards judged.
//
// The first, the middle and the last answers each go through a function of
// their own, so that a profile that counts instructions tells their costs
// apart, free of the machine's load:
//   valgrind --tool=callgrind answer_cycle --benchmark_filter=AnswerCycle/1000/
//   callgrind_annotate --inclusive=yes callgrind.out.* | grep Answer
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "forms.h"
#include "main_form.h"
#include "preferences_form.h"
#include "task_generator.h"
#include "typed_answer.h"

namespace {

// Every answer's wall and processor time in milliseconds, by number of
// tasks, for --answer_times.
struct AnswerTimes {
  std::vector<double> wall;
  std::vector<double> cpu;
};
std::map<int, AnswerTimes> answerTimes;

// This thread's processor time in milliseconds: on a machine shared with
// other work it varies less than the wall time, and the toolkit does the
// cycle's work, painting included, on this thread.
double ThreadCpuMs() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The resident memory of this process in kilobytes.
double ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::atof(line.c_str() + 6);
    }
  }
  return 0;
}

// Types the answer into the box, presses Enter and handles what follows.
void Answer(QWidget* box, const QString& typed) {
  QTest::keyClicks(box, typed);
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Kept apart from each other (noipa: not merged, not inlined), and the empty
// statements after the calls keep them calls, not jumps, so that a profile
// charges each answer to the function of its place in the run.
[[gnu::noipa]] void FirstAnswer(QWidget* box, const QString& typed) {
  Answer(box, typed);
  asm volatile("");
}
[[gnu::noipa]] void MiddleAnswer(QWidget* box, const QString& typed) {
  Answer(box, typed);
  asm volatile("");
}
[[gnu::noipa]] void LastAnswer(QWidget* box, const QString& typed) {
  Answer(box, typed);
  asm volatile("");
}

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The program as its main starts it, shown, with the first card focused.
class Program {
 public:
  explicit Program(int tasks) : count_(std::to_string(tasks)) {
    char* arguments[] = {program_.data(), bound_.data(), digits_.data(), count_.data(), nullptr};
    application_.emplace(4, arguments);
    vcl::Application->SetTitle("Цифрозор - Десятичные дроби");
    vcl::Application->CreateForm(MainForm);
    vcl::Application->CreateForm(PreferencesForm);
    MainForm->ShowForm();
    // The window is activated through the event loop; until then the first
    // card's box holds the focus only in waiting.
    for (int i = 0; i < 1000 && QApplication::focusWidget() == nullptr; ++i) {
      QTest::qWait(5);
    }
  }
  ~Program() {
    taskGenerator.reset();
    application_.reset();
    MainForm = nullptr;
    PreferencesForm = nullptr;
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

 private:
  std::string program_ = "cifrozor";
  std::string bound_ = "9";
  std::string digits_ = "2";
  std::string count_;
  std::optional<vcl::TApplication> application_;
};

void AnswerCycle(benchmark::State& state) {
  const int tasks = static_cast<int>(state.range(0));
  Program program(tasks);
  std::vector<double> times;
  std::vector<double> cpuTimes;
  times.reserve(static_cast<size_t>(tasks));
  cpuTimes.reserve(static_cast<size_t>(tasks));
  // A hundred answers at each end; a short run is split in thirds.
  const int window = std::min(100, tasks / 3);
  const double residentBefore = ResidentKb();
  for (auto _ : state) {
    // The focus is where a pupil types: it must be on the newest card.
    QWidget* box = QApplication::focusWidget();
    const std::string name = box != nullptr ? box->accessibleName().toStdString() : std::string();
    const std::string answer = bench::AnswerFor(name);
    if (answer.empty() || name.rfind("Задание " + std::to_string(times.size() + 1) + ":", 0) != 0) {
      state.SkipWithError(
          ("the focus is not on the newest card's answer box but on '" + name + "'").c_str());
      break;
    }
    const QString typed = QString::fromStdString(answer);
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    const auto answered = static_cast<int>(times.size());
    if (answered < window) {
      FirstAnswer(box, typed);
    } else if (answered >= tasks - window) {
      LastAnswer(box, typed);
    } else {
      MiddleAnswer(box, typed);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    cpuTimes.push_back(ThreadCpuMs() - cpuStart);
    state.SetIterationTime(took.count());
    times.push_back(took.count() * 1e3);
  }
  if (static_cast<int>(times.size()) != tasks) {
    return;
  }
  const double residentAfter = ResidentKb();
  // A wrong count means the benchmark typed something else than the result,
  // and the times would not be those of right answers.
  const std::string expected = "Правильно: " + std::to_string(tasks);
  if (MainForm->lblRightAnswers->Caption() != expected) {
    state.SkipWithError(("the run ended with \"" + MainForm->lblRightAnswers->Caption() +
                         "\" instead of \"" + expected + "\"")
                            .c_str());
    return;
  }
  state.counters["first_ms"] = Median({times.begin(), times.begin() + window});
  state.counters["last_ms"] = Median({times.end() - window, times.end()});
  state.counters["first_cpu_ms"] = Median({cpuTimes.begin(), cpuTimes.begin() + window});
  state.counters["last_cpu_ms"] = Median({cpuTimes.end() - window, cpuTimes.end()});
  state.counters["median_ms"] = Median(times);
  state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
  state.counters["window"] = static_cast<double>(window);
  state.counters["kb_per_card"] = (residentAfter - residentBefore) / tasks;
  answerTimes[tasks] = {std::move(times), std::move(cpuTimes)};
}

void WriteAnswerTimes(const std::string& path) {
  std::ofstream out(path);
  out << "tasks,answer,ms,cpu_ms\n";
  for (const auto& [tasks, times] : answerTimes) {
    for (size_t i = 0; i < times.wall.size(); ++i) {
      out << tasks << ',' << i + 1 << ',' << times.wall[i] << ',' << times.cpu[i] << '\n';
    }
  }
}

}  // namespace

// One iteration is one answer, so a run of N tasks has N iterations.
BENCHMARK(AnswerCycle)->Arg(99)->Iterations(99)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AnswerCycle)->Arg(1000)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  std::string timesPath;
  constexpr char kTimesFlag[] = "--answer_times=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kTimesFlag, sizeof kTimesFlag - 1) == 0) {
      timesPath = argv[i] + sizeof kTimesFlag - 1;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!timesPath.empty()) {
    WriteAnswerTimes(timesPath);
  }
  return 0;
}
