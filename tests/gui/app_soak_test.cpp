// SPDX-License-Identifier: GPL-3.0-or-later
//
// A long session: 5,000 answers over 50 runs of 100 tasks, each new run begun
// with a click on the New task button, all through real key and mouse events.
// What a restart discards must really go: the count of live widgets after
// every run equals the count after the first, and the resident set after the
// last run stays near the one after the first.
#include <algorithm>
#include <cstdio>

#include "app_test.h"
#include "number_text.h"
#include "task_arithmetic.h"

namespace {

using guitest::AppTest;
using guitest::LiveWidgets;
using guitest::ResidentKiB;
using guitest::TurnEventLoop;

// AddressSanitizer holds freed memory in its quarantine and its shadow grows
// with every allocation, so its resident set says nothing about our leaks;
// LeakSanitizer checks that build instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSetMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentSetMeaningful = false;
#else
constexpr bool kResidentSetMeaningful = true;
#endif
#else
constexpr bool kResidentSetMeaningful = true;
#endif

using LongSession = AppTest;

TEST_F(LongSession, FiftyRunsOfAHundredAnswersLeaveNoWidgetsOrMemoryBehind) {
  constexpr int kRuns = 50;
  constexpr int kTasks = 100;
  StartProgram({"9", "2", "100"});
  int widgetsAfterFirst = 0;
  long residentAfterFirst = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    int right = 0;
    for (int i = 0; i < kTasks; ++i) {
      Task* card = Newest();
      const double result = TaskResult({card->operation, card->a, card->b});
      // Right with either decimal mark, wrong by one, or no number at all,
      // which counts as 0.
      std::string typed;
      bool expectRight = true;
      switch ((run + i) % 4) {
        case 0:
          typed = FormatNumber(result);
          break;
        case 1:
          typed = FormatNumber(result);
          std::replace(typed.begin(), typed.end(), ',', '.');
          break;
        case 2:
          typed = FormatNumber(result + 1);
          expectRight = false;
          break;
        default:
          typed = "x";
          expectRight = IsRightAnswer(result, 0);
          break;
      }
      Answer(typed);
      TurnEventLoop();
      ASSERT_EQ(card->lblCaption->Caption(), expectRight ? "Верно!" : "Неверно!")
          << card->lblExpression->Caption() << " answered " << typed;
      right += expectRight ? 1 : 0;
    }
    ASSERT_EQ(CardCount(), kTasks);
    ASSERT_EQ(MainForm->lblMark->Caption(), MarkText(right, kTasks));
    // The widgets of a run depend on its wrong answers, so the counts are
    // compared where every run looks the same: just after the restart.
    Click(MainForm->btnNewTask);
    TurnEventLoop();
    ASSERT_EQ(CardCount(), 1);
    if (run == 0) {
      widgetsAfterFirst = LiveWidgets();
      residentAfterFirst = ResidentKiB();
    }
    ASSERT_EQ(LiveWidgets(), widgetsAfterFirst) << "a restart leaves widgets behind";
  }
  const long residentAfterLast = ResidentKiB();
  std::printf("live widgets after run 1: %d, after run %d: %d\n", widgetsAfterFirst, kRuns,
              LiveWidgets());
  std::printf("resident set after run 1: %ld KiB, after run %d: %ld KiB (%+ld KiB)\n",
              residentAfterFirst, kRuns, residentAfterLast, residentAfterLast - residentAfterFirst);
  // The 49 later runs create and discard 4,900 cards. Widgets left behind
  // are caught exactly by the count above and unreachable blocks by
  // LeakSanitizer; this bound is for memory that stays reachable and grows
  // with every card (a list, queue or cache never emptied), which it catches
  // from about 860 bytes per card. Once the first run has warmed up the font
  // and glyph caches, the resident set of a sound build moves by a few
  // hundred KiB at most: the bound leaves ten times that for the allocator.
  if (kResidentSetMeaningful) {
    EXPECT_LE(residentAfterLast - residentAfterFirst, 4 * 1024);
  }
}

}  // namespace
