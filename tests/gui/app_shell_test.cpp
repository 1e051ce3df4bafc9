// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's start-up, main window, clock, settings and settings window.
#include <algorithm>

#include "app_test.h"
#include "elapsed_text.h"

namespace {

using guitest::AppTest;

// One row of the table below: the arguments for one start of the program, then the three texts and
// four check states the settings must hold afterwards. The bound, digits and tasks are compared as
// texts, so a row can tell whether "xA" was kept as written or replaced by a plain number.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* limit;
  const char* digits;
  const char* tasks;
  bool negatives;
  bool plus;
  bool minus;
  bool mul;
};

using CommandLine = AppTest;

// The seven arguments go by position: bound, digits, tasks, negatives, addition, subtraction,
// multiplication. An omitted argument leaves its default, as the row without arguments shows: 9,
// 2, 9, with only addition and subtraction on.
TEST_F(CommandLine, FillsTheSettingsWhichTheFirstShowingRepairs) {
  // Only the exact text "1" turns a box on, and nothing turns one off: in "all seven", addition
  // and subtraction get "0" and still stay on, while "01" and " 1" leave the other boxes at their
  // defaults. A bound that does not convert becomes -9, not the default 9. Digits and tasks fall
  // back to 2 and 9; "7 " does so because of its trailing space.
  const CommandLineCase cases[] = {
      {"none", {}, "9", "2", "9", false, true, true, false},
      {"all seven", {"20", "1", "5", "1", "0", "0", "1"}, "20", "1", "5", true, true, true, true},
      {"bound that does not convert", {"abc"}, "-9", "2", "9", false, true, true, false},
      {"bound with a point", {"1.5"}, "1.5", "2", "9", false, true, true, false},
      {"more tasks than typing allows",
       {"9", "2", "200"},
       "9",
       "2",
       "200",
       false,
       true,
       true,
       false},
      {"hexadecimal digits", {"9", "xA"}, "9", "xA", "9", false, true, true, false},
      {"digits and tasks repaired", {"9", "x", "7 "}, "9", "2", "9", false, true, true, false},
      {"flags other than 1",
       {"9", "2", "9", "yes", "true", "01", " 1"},
       "9",
       "2",
       "9",
       false,
       true,
       true,
       false},
      {"help elsewhere is a text", {"9", "/?", "/?"}, "9", "2", "9", false, true, true, false},
  };
  // Each row starts and stops the program for itself, since texts and boxes left by one row would
  // otherwise be the starting point of the next.
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartProgram(c.arguments);
    EXPECT_EQ(PreferencesForm->iptLimit->Text(), c.limit);
    EXPECT_EQ(PreferencesForm->iptPrecision->Text(), c.digits);
    EXPECT_EQ(PreferencesForm->iptTasksCount->Text(), c.tasks);
    EXPECT_EQ(PreferencesForm->chxIsNegativeAllowed->Checked(), c.negatives);
    EXPECT_EQ(PreferencesForm->chxPlus->Checked(), c.plus);
    EXPECT_EQ(PreferencesForm->chxMinus->Checked(), c.minus);
    EXPECT_EQ(PreferencesForm->chxMul->Checked(), c.mul);
    EXPECT_TRUE(TakeBoxes().empty()) << "only an exact first /? asks for the help box";
    StopProgram();
  }
}

// Command lines a careless or hostile caller may give: each ends in the same
// fallback, error box or empty run on every platform, and the program goes
// on.
TEST_F(CommandLine, HostileArgumentsEndInTheirFallbacksOrErrorBoxes) {
  // A row gives the arguments and three outcomes. Zero cards can mean a run with no tasks, where
  // no box appears, or a first card that failed, where the error text says why.
  struct Hostile {
    const char* name;
    std::vector<std::string> arguments;
    const char* limit;  // the bound the first showing leaves
    const char* error;  // the error box's text; null: none
    int cards;
  };
  // The rows divide by where the text fails. 1E5000 and the 100,000 digits exceed the extended
  // range of about 1.19E4932, so they do not convert and the bound is repaired to -9. 1E4932 still
  // converts and is kept, but a hundred times it is 1E4934, which does not fit, so the first card
  // fails. The digits -400 also pass the repair as an integer and fail later. $FFFFFFFF is read as
  // a 32-bit pattern, which is -1, so that run is empty without an error.
  const Hostile cases[] = {
      {"bound of 100,000 digits", {std::string(100'000, '9')}, "-9", nullptr, 1},
      {"bound beyond the extended range", {"1E5000"}, "-9", nullptr, 1},
      {"bound whose hundredfold overflows",
       {"1E4932"},
       "1E4932",
       "Invalid floating point operation",
       0},
      {"digits -400", {"9", "-400"}, "9", "Floating point overflow", 0},
      {"tasks -2147483648", {"9", "2", "-2147483648"}, "9", nullptr, 0},
      {"tasks $FFFFFFFF", {"9", "2", "$FFFFFFFF"}, "9", nullptr, 0},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    StartProgram(c.arguments);
    const std::vector<guitest::Box> boxes = TakeBoxes();
    if (c.error == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      // This must be an assertion that ends the test, because the lines after it read the first
      // element, which an empty list does not have.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].title, "Цифрозор - Десятичные дроби");
      EXPECT_EQ(boxes[0].text, c.error);
      EXPECT_EQ(boxes[0].icon, guitest::BoxIcon::kError);
    }
    EXPECT_EQ(PreferencesForm->iptLimit->Text(), c.limit);
    EXPECT_EQ(CardCount(), c.cards);
    // The program goes on: the clock ticks.
    const int before = elapsedSeconds;
    // The count is compared with its value just before the wait, so the check holds however long
    // the start took. Three seconds leave room for a late tick of the one-second clock.
    EXPECT_TRUE(guitest::WaitUntil([before] { return elapsedSeconds > before; }, 3000));
    StopProgram();
  }
}

// The start does not return until the help box has closed, so what happens while it is open has to
// be observed from a timer set up beforehand, which keeps firing in the box's own event loop.
TEST_F(CommandLine, HelpOpensOverTheFirstCardWithTheClockCounting) {
  int cardsWhileOpen = -1;
  vcl::TTimer probe(nullptr);
  probe.SetInterval(5);
  // Only the first sighting of the box is kept. If the box is not seen, the value stays -1 and the
  // later comparison with 1 fails too.
  probe.OnTimer = [&](vcl::TObject*) {
    if (guitest::MessageBoxOpen() && cardsWhileOpen < 0) {
      cardsWhileOpen = CardCount();
    }
  };
  // This has to come before the start, which opens the box. The hold is longer than one second so
  // that at least one clock tick falls within it.
  HoldBoxes(1300);
  StartProgram({"/?"});
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Параметры командной строки");
  EXPECT_EQ(boxes[0].text,
            "Предел Количество_знаков Количество_задач Отрицательные(1/0) Сложение(1/0) "
            "Вычитание(1/0) Умножение(1/0)");
  EXPECT_EQ(boxes[0].icon, guitest::BoxIcon::kNone);
  EXPECT_EQ(boxes[0].popupParent, guitest::WindowOf(MainForm))
      << "the box opens before the main window is on the screen, yet belongs to it";
  EXPECT_EQ(cardsWhileOpen, 1);
  // A first "/?" is a request and not a bound: had it been taken as one, the repair would have
  // left -9 here.
  EXPECT_EQ(PreferencesForm->iptLimit->Text(), "9");
  EXPECT_GE(elapsedSeconds, 1) << "the clock ticks while it is open";
}

using MainWindow = AppTest;

// The numbers are the layout at the design size of 969 by 664, and the test of the wider window
// adds its growth to the same numbers. A change to the layout must be made in both.
TEST_F(MainWindow, StartsWithTheDesignLayoutAndAFirstCard) {
  StartProgram();
  EXPECT_EQ(vcl::Application->Title(), "Цифрозор - Десятичные дроби");
  EXPECT_EQ(MainForm->Caption(), "Цифрозор - Десятичные дроби");
  EXPECT_EQ(MainForm->ClientWidth(), 969);
  EXPECT_EQ(MainForm->ClientHeight(), 664);
  EXPECT_EQ(MainForm->lblHeader->Caption(), "Действия с десятичными дробями");
  EXPECT_EQ(MainForm->lblTimeElapsed->Caption(), "00:00");
  EXPECT_EQ(MainForm->WorkRegion->Width(), 848);
  EXPECT_EQ(MainForm->WorkRegion->Height(), 557);
  EXPECT_EQ(MainForm->btnExit->Left(), 945);
  EXPECT_EQ(MainForm->imgTime->Left(), 844);
  EXPECT_EQ(MainForm->lblTimeElapsed->Left(), 903);
  EXPECT_FALSE(MainForm->imgOk->Visible());
  EXPECT_FALSE(MainForm->imgError->Visible());
  EXPECT_EQ(MainForm->lblWrongAnswers->Caption(), "");
  EXPECT_EQ(CardCount(), 1);
  EXPECT_EQ(Card(0)->lblCaption->Caption(), "Задание 1");
  EXPECT_TRUE(guitest::HoldsFocus(Card(0)->iptAnswer));
}

// The window grows by 300 across and 100 down. Controls tied to the right edge move by the full
// 300, the label at 48 stays, and the right region keeps its 121, so the work region takes all the
// growth: 1269 - 121 = 1148, which is 848 + 300.
TEST_F(MainWindow, AnchoredControlsFollowAWiderWindow) {
  StartProgram();
  const int headerCentre = MainForm->lblHeader->Left() + MainForm->lblHeader->Width() / 2;
  MainForm->SetBounds(0, 0, 969 + 300, 664 + 100);
  EXPECT_EQ(MainForm->btnExit->Left(), 945 + 300);
  EXPECT_EQ(MainForm->imgTime->Left(), 844 + 300);
  EXPECT_EQ(MainForm->lblTimeElapsed->Left(), 903 + 300);
  EXPECT_EQ(MainForm->lblWrongAnswers->Left(), 48);
  EXPECT_EQ(MainForm->RightRegion->Width(), 121);
  EXPECT_EQ(MainForm->WorkRegion->Width(), 848 + 300);
  EXPECT_EQ(MainForm->WorkRegion->Height(), 557 + 100);
  const int movedCentre = MainForm->lblHeader->Left() + MainForm->lblHeader->Width() / 2;
  // The header keeps its relative place instead of a fixed distance to an edge: a centre at 400
  // would move to 400 * 1269 / 969 = 523. The tolerance of 1 absorbs the integer divisions.
  EXPECT_NEAR(movedCentre, headerCentre * (969 + 300) / 969, 1);
}

// The handler is called directly, so the ticks need no waiting. It shows the count and then raises
// it, which is why the first call still shows 00:00 and the third shows 00:02.
TEST_F(MainWindow, ClockShowsTheCountFromBeforeEachTick) {
  StartProgram();
  const char* expected[] = {"00:00", "00:01", "00:02"};
  for (const char* text : expected) {
    MainForm->tmrElapsedTimer(MainForm->tmrElapsed);
    EXPECT_EQ(MainForm->lblTimeElapsed->Caption(), text);
  }
  // The label has no hours, so 3600 seconds show as 00:00 while the count itself runs on to 3601.
  // The next real tick therefore shows 00:01.
  elapsedSeconds = 3600;
  MainForm->tmrElapsedTimer(MainForm->tmrElapsed);
  EXPECT_EQ(MainForm->lblTimeElapsed->Caption(), "00:00");
  EXPECT_EQ(elapsedSeconds, 3601);
  // The real timer drives it once a second.
  EXPECT_TRUE(
      guitest::WaitUntil([] { return MainForm->lblTimeElapsed->Caption() == "00:01"; }, 4000));
}

// The answer and the two ticks first move the run away from its starting state, to two cards and a
// count of 2. Without them the checks after the click would pass even if the button did nothing.
TEST_F(MainWindow, NewTestButtonStartsOverDuringARun) {
  StartProgram();
  Answer("0");
  ASSERT_EQ(CardCount(), 2);
  MainForm->tmrElapsedTimer(MainForm->tmrElapsed);
  MainForm->tmrElapsedTimer(MainForm->tmrElapsed);
  Click(MainForm->btnNewTask);
  EXPECT_EQ(CardCount(), 1);
  EXPECT_EQ(MainForm->lblTimeElapsed->Caption(), "00:00");
  EXPECT_EQ(elapsedSeconds, 0);
  EXPECT_TRUE(MainForm->tmrElapsed->Enabled());
}

// Running the event loop blocks until the program ends, so the click has to be scheduled before
// it. The test returns only if the button really ends the loop.
TEST_F(MainWindow, ExitButtonEndsTheEventLoop) {
  CreateProgram();
  guitest::Soon([] { Click(MainForm->btnExit); }, 50);
  vcl::Application->Run();
  EXPECT_TRUE(vcl::Application->Terminated());
}

using SettingsWindow = AppTest;

// The form exists from the start but stays hidden until it is opened, so its size, captions and
// outline can be checked without showing it.
TEST_F(SettingsWindow, HasItsDesignLookAndTabOrder) {
  StartProgram();
  EXPECT_FALSE(PreferencesForm->Visible());
  EXPECT_EQ(PreferencesForm->Width(), 450);
  EXPECT_EQ(PreferencesForm->Height(), 261);
  EXPECT_EQ(PreferencesForm->Panel1->Caption(), "Настройки");
  EXPECT_EQ(PreferencesForm->btnSavePreferences->Caption(), "Сохранить");
  EXPECT_EQ(PreferencesForm->btnClose->AccessibleName(), "Выйти");
  EXPECT_EQ(MainForm->btnPreferences->AccessibleName(), "Настройка");
  EXPECT_EQ(MainForm->btnNewTask->AccessibleName(), "Новая задача");
  EXPECT_EQ(MainForm->btnExit->AccessibleName(), "Выйти");
  // The outline is cut at the corners: the corner pixel is outside it.
  EXPECT_FALSE(guitest::OutlineContains(PreferencesForm, 0, 0));
  // With a size of 450 by 261 this is the last pixel, the bottom right corner. The two points
  // after it, the middle of the top edge and one near the top left corner, show that only the
  // corners are cut away.
  EXPECT_FALSE(guitest::OutlineContains(PreferencesForm, 449, 260));
  EXPECT_TRUE(guitest::OutlineContains(PreferencesForm, 225, 0));
  EXPECT_TRUE(guitest::OutlineContains(PreferencesForm, 32, 32));

  auto* form = PreferencesForm;
  // The first field stands at the end again to check that Tab wraps round. The two buttons are
  // absent because Tab passes over them.
  const std::vector<vcl::TControl*> chain = {
      form->iptLimit, form->iptPrecision, form->iptTasksCount, form->chxIsNegativeAllowed,
      form->chxPlus,  form->chxMinus,     form->chxMul,        form->iptLimit};
  WithSettingsWindow([&] {
    // The focus is checked before the key is sent, so the first round proves that the bound has
    // the focus as soon as the window opens.
    for (size_t i = 0; i < chain.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(guitest::HoldsFocus(chain[i]));
      guitest::KeyClick(nullptr, vcl::VK_TAB);
    }
    Click(PreferencesForm->btnClose);
  });
}

TEST_F(SettingsWindow, TheEditsHaveASoftBevelLoweredOutsideAndRaisedInside) {
  StartProgram();
  const uint32_t shadow = guitest::Rgb(160, 160, 160);
  const uint32_t light = guitest::Rgb(255, 255, 255);
  WithSettingsWindow([&] {
    for (vcl::TEdit* edit : {PreferencesForm->iptLimit, PreferencesForm->iptPrecision,
                             PreferencesForm->iptTasksCount}) {
      // The pixel positions below depend on this size: in a box of 57 by 21, the last pixel is at
      // 56, 20 and the inner ring ends at 55, 19. A different size ends the check here instead of
      // giving misleading colours.
      ASSERT_EQ(edit->Width(), 57);
      ASSERT_EQ(edit->Height(), 21);
      EXPECT_EQ(guitest::PixelOf(edit, 0, 0), shadow);
      EXPECT_EQ(guitest::PixelOf(edit, 56, 20), light);
      EXPECT_EQ(guitest::PixelOf(edit, 1, 1), light);
      EXPECT_EQ(guitest::PixelOf(edit, 55, 19), shadow);
    }
    Click(PreferencesForm->btnClose);
  });
}

// The typing limits are six, one and two characters, so each typed text loses its end: "34" leaves
// "3". The command line sets the texts directly, and its seven-character bound and two-character
// digits stay whole.
TEST_F(SettingsWindow, TypingIsLimitedButTheCommandLineIsNot) {
  StartProgram({"1234567", "12", "123"});
  EXPECT_EQ(PreferencesForm->iptLimit->Text(), "1234567");
  EXPECT_EQ(PreferencesForm->iptPrecision->Text(), "12");
  WithSettingsWindow([&] {
    TypeInto(PreferencesForm->iptLimit, "12345678");
    TypeInto(PreferencesForm->iptPrecision, "34");
    TypeInto(PreferencesForm->iptTasksCount, "567");
    Click(PreferencesForm->btnClose);
  });
  EXPECT_EQ(PreferencesForm->iptLimit->Text(), "123456");
  EXPECT_EQ(PreferencesForm->iptPrecision->Text(), "3");
  EXPECT_EQ(PreferencesForm->iptTasksCount->Text(), "56");
}

// The clicks build on each other, starting from addition and subtraction on and multiplication
// off. Addition goes off, which makes subtraction the last one and holds it. Turning
// multiplication on frees subtraction to go off, and then multiplication is the one held.
// Reordering the clicks changes what each check means.
TEST_F(SettingsWindow, OperationBoxesKeepOneOn) {
  StartProgram();
  auto* form = PreferencesForm;
  WithSettingsWindow([&] {
    Click(form->chxPlus);
    EXPECT_FALSE(form->chxPlus->Checked());
    Click(form->chxMinus);
    EXPECT_TRUE(form->chxMinus->Checked()) << "the last box on stays on";
    Click(form->chxMul);
    Click(form->chxMinus);
    EXPECT_FALSE(form->chxMinus->Checked());
    Click(form->chxMul);
    EXPECT_TRUE(form->chxMul->Checked()) << "only multiplication is on";
    // This box is not one of the operations, so the rule does not hold it and it goes both on and
    // off.
    Click(form->chxIsNegativeAllowed);
    EXPECT_TRUE(form->chxIsNegativeAllowed->Checked());
    Click(form->chxIsNegativeAllowed);
    EXPECT_FALSE(form->chxIsNegativeAllowed->Checked());
    Click(form->btnClose);
  });
  // A change made by the program raises the same rule.
  form->chxMul->SetChecked(false);
  EXPECT_TRUE(form->chxMul->Checked());
}

// Saving checks the texts, closes the window and begins a run, so the callback needs no click on
// the cross. The answer given first brings the count to two cards, which makes the drop back to
// one visible.
TEST_F(SettingsWindow, SaveRepairsTheSettingsAndStartsANewRun) {
  StartProgram();
  Answer("0");
  ASSERT_EQ(CardCount(), 2);
  WithSettingsWindow([&] {
    TypeInto(PreferencesForm->iptLimit, "abc");
    TypeInto(PreferencesForm->iptTasksCount, "");
    TypeInto(PreferencesForm->iptPrecision, "x");
    Click(PreferencesForm->btnSavePreferences);
  });
  EXPECT_EQ(PreferencesForm->iptLimit->Text(), "-9");
  EXPECT_EQ(PreferencesForm->iptTasksCount->Text(), "9");
  EXPECT_EQ(PreferencesForm->iptPrecision->Text(), "2");
  ASSERT_EQ(CardCount(), 1) << "a new run has begun";
  EXPECT_LE(Card(0)->a, 0);
}

// The check asks only whether a text converts, not whether its value is sensible: -3 tasks-like
// extremes such as a bound of -3, zero tasks or -1 digits are kept. Leading spaces and hexadecimal
// digits convert, a trailing space does not, and each field is repaired without touching the
// others.
TEST_F(SettingsWindow, ValidationKeepsTextsThatConvert) {
  StartProgram();
  const struct {
    const char* limit;
    const char* tasks;
    const char* digits;
    const char* limitAfter;
    const char* tasksAfter;
    const char* digitsAfter;
  } cases[] = {
      {"abc", "", "x", "-9", "9", "2"},
      {" 5", " 7", "$A", " 5", " 7", "$A"},
      {"1.5", "7 ", "0", "1.5", "9", "0"},
      {"-3", "0", "-1", "-3", "0", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    PreferencesForm->iptLimit->SetText(c.limit);
    PreferencesForm->iptTasksCount->SetText(c.tasks);
    PreferencesForm->iptPrecision->SetText(c.digits);
    PreferencesForm->ValidateData();
    EXPECT_EQ(PreferencesForm->iptLimit->Text(), c.limitAfter);
    EXPECT_EQ(PreferencesForm->iptTasksCount->Text(), c.tasksAfter);
    EXPECT_EQ(PreferencesForm->iptPrecision->Text(), c.digitsAfter);
  }
}

// Closing with the cross neither repairs the texts nor begins a run, so a bad bound stays
// unnoticed until the next card needs it. The card is compared by its address to show that it is
// still the same one.
TEST_F(SettingsWindow, CrossKeepsWhatWasTypedAndTheRunGoesOn) {
  StartProgram();
  Task* first = Card(0);
  WithSettingsWindow([&] {
    TypeInto(PreferencesForm->iptLimit, "abc");
    Click(PreferencesForm->btnClose);
  });
  EXPECT_EQ(PreferencesForm->iptLimit->Text(), "abc");
  EXPECT_EQ(Card(0), first);
  // Opening it again shows what it held.
  WithSettingsWindow([&] {
    EXPECT_EQ(PreferencesForm->iptLimit->Text(), "abc");
    Click(PreferencesForm->btnClose);
  });
  // The next card cannot be drawn: the error box shows why.
  Answer("1");
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'abc' is not a valid floating point value");
  EXPECT_EQ(boxes[0].title, "Цифрозор - Десятичные дроби");
  EXPECT_EQ(boxes[0].icon, guitest::BoxIcon::kError);
  EXPECT_EQ(boxes[0].popupParent, guitest::WindowOf(MainForm));
  // The failed card is not added, so the answered one remains alone.
  EXPECT_EQ(CardCount(), 1);
}

// Window managers and compositors keep a window above the one it belongs to
// and raise it with it: the modal settings window can never be hidden behind
// the full-screen main window.
TEST_F(SettingsWindow, BelongsToTheMainWindowAsDoTheBoxesItOpens) {
  StartProgram();
  WithSettingsWindow([&] {
    ASSERT_NE(guitest::WindowOf(PreferencesForm), nullptr);
    EXPECT_EQ(guitest::PopupParentOf(PreferencesForm), guitest::WindowOf(MainForm));
    EXPECT_TRUE(guitest::Frameless(PreferencesForm));
    // An error while the settings window is open belongs to it: the first
    // card of the new run overflows before the window has closed.
    TypeInto(PreferencesForm->iptLimit, "1E400");
    // 1E400 fits the six characters that typing allows and converts to a number, so saving leaves
    // it in place. A text such as "abc" would be repaired to -9 and no box would open.
    TypeInto(PreferencesForm->iptPrecision, "0");
    Click(PreferencesForm->btnSavePreferences);
  });
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Floating point overflow");
  // A box belongs to the window that is open on top when the error happens. In the test of the
  // cross the settings window was already closed, so the box there belonged to the main window.
  EXPECT_EQ(boxes[0].popupParent, guitest::WindowOf(PreferencesForm));
  // The main window belongs to no other window.
  EXPECT_EQ(guitest::PopupParentOf(MainForm), nullptr);
}

}  // namespace
