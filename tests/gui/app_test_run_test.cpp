// SPDX-License-Identifier: GPL-3.0-or-later
//
// One test run driven through the real Enter key: cards, verdicts, counts,
// mark, grid, scrolling, restarts and the failure states.
#include <utility>

#include "app_test.h"

namespace {

using guitest::AppTest;

// One card's scripted draws and what must be seen before and after its answer. The draws count
// units of the last decimal place: with two digits, 325 is 3,25 and 7 is 0,07.
struct Step {
  std::vector<int64_t> draws;  // operation index, integers of a and b
  const char* expression;
  const char* typed;
  // Held down only for Enter, not while the answer is typed.
  vcl::TShiftState shift;
  const char* verdict;
  const char* answerLabel;  // nullptr for a right answer
};

using TestRun = AppTest;

// The rows probe how an answer is read. An empty box and "abc" both count as 0, so the first is
// right for 2,5 - 2,5 and the second wrong for 9 + 1. "1 0" is not taken as 10. Against 3,93, an
// error of 0,000009 passes and one of 0,00002 fails. The draws 325, 718 and 718, 325 give the same
// subtraction, because the larger operand is put first.
TEST_F(TestRun, AWholeDefaultTestJudgesEachAnswerAndEndsWithTheMark) {
  const Step steps[] = {
      {{1, 325, 718}, "7,18  -  3,25  =", "3,93", 0, "Верно!", nullptr},
      {{0, 450, 7}, "4,5  +  0,07  =", "4.57", 0, "Верно!", nullptr},
      {{1, 250, 250}, "2,5  -  2,5  =", "", 0, "Верно!", nullptr},
      {{0, 900, 100}, "9  +  1  =", "abc", 0, "Неверно!", "Ответ: 10"},
      {{1, 718, 325}, "7,18  -  3,25  =", "3.930009", 0, "Верно!", nullptr},
      {{1, 718, 325}, "7,18  -  3,25  =", "3,93002", 0, "Неверно!", "Ответ: 3,93"},
      {{0, 450, 7}, "4,5  +  0,07  =", "4,57", vcl::ssShift, "Верно!", nullptr},
      {{0, 450, 7}, "4,5  +  0,07  =", "4,57", vcl::ssCtrl, "Верно!", nullptr},
      {{0, 900, 100}, "9  +  1  =", "1 0", 0, "Неверно!", "Ответ: 10"},
  };
  // Scripted before the start, since showing the main window already draws the first card. The
  // calls queue up, three draws to a card.
  for (const Step& step : steps) {
    ScriptRandomDraws(step.draws);
  }
  StartProgram();
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.expression);
    ASSERT_EQ(CardCount(), static_cast<int>(i) + 1);
    // Kept in a variable because Answer creates the next card, after which Newest() no longer
    // returns the judged one.
    Task* card = Newest();
    EXPECT_EQ(card->lblCaption->Caption(), "Задание " + std::to_string(i + 1));
    EXPECT_EQ(card->lblExpression->Caption(), step.expression);
    EXPECT_TRUE(guitest::HoldsFocus(card->iptAnswer));
    EXPECT_EQ(card->iptAnswer->Color(), vcl::clSkyBlue);
    // The mark stays empty until the last task is judged.
    EXPECT_EQ(MainForm->lblMark->Caption(), "");
    Answer(step.typed, step.shift);
    EXPECT_EQ(card->lblCaption->Caption(), step.verdict);
    EXPECT_TRUE(card->iptAnswer->ReadOnly());
    EXPECT_EQ(card->iptAnswer->Text(), step.typed) << "the pupil's answer stays visible";
    ASSERT_NE(card->imgResult, nullptr);
    if (step.answerLabel != nullptr) {
      ASSERT_NE(card->lblAnswer, nullptr);
      EXPECT_EQ(card->lblAnswer->Caption(), step.answerLabel);
      EXPECT_EQ(card->lblAnswer->Left(), card->lblExpression->Left() - 3);
      EXPECT_EQ(card->lblCaption->Font()->Color(), vcl::RGB(187, 0, 0));
    } else {
      EXPECT_EQ(card->lblAnswer, nullptr);
      EXPECT_EQ(card->lblCaption->Font()->Color(), vcl::clGreen);
    }
    // The last box is left out: no new card follows it to take the focus, so it does not change to
    // the look of an unfocused box.
    if (i + 1 < std::size(steps)) {
      EXPECT_EQ(card->iptAnswer->Color(), vcl::clMoneyGreen) << "the box without focus blends in";
      EXPECT_EQ(card->iptAnswer->BevelKind(), vcl::bkFlat);
    }
  }
  EXPECT_EQ(CardCount(), 9);
  EXPECT_EQ(MainForm->lblWrongAnswers->Caption(), "Неправильно: 3");
  EXPECT_EQ(MainForm->lblRightAnswers->Caption(), "Правильно: 6");
  // Six right answers out of nine give a 3.
  EXPECT_EQ(MainForm->lblMark->Caption(), "Оценка: 3");
  EXPECT_FALSE(MainForm->tmrElapsed->Enabled()) << "the clock stops";

  // Nothing changes any more: Enter in a judged card does nothing.
  guitest::KeyClick(Newest()->iptAnswer, vcl::VK_RETURN);
  EXPECT_EQ(CardCount(), 9);
  EXPECT_EQ(MainForm->lblWrongAnswers->Caption(), "Неправильно: 3");

  // A restart after the end starts the clock and empties the counts.
  Click(MainForm->btnNewTask);
  EXPECT_EQ(CardCount(), 1);
  EXPECT_EQ(MainForm->WorkRegion->ControlCount(), 1) << "the old cards are gone";
  EXPECT_TRUE(MainForm->tmrElapsed->Enabled());
  EXPECT_EQ(MainForm->lblMark->Caption(), "");
  EXPECT_EQ(MainForm->lblTimeElapsed->Caption(), "00:00");
}

// Columns are 280 apart and rows 120, starting at 20 and 40. Card 13 opens the fifth row: its top
// is 40 + 120 * 4 = 520 and its bottom 620, and with 40 below it the range is 660, more than the
// area's 557. Card 12 ends at 500, so up to there nothing needs to scroll.
TEST_F(TestRun, CardsFillAThreeColumnGridAndTheViewFollowsTheNewest) {
  StartProgram({"9", "2", "20"});
  vcl::TScrollBox* area = MainForm->WorkRegion;
  ASSERT_EQ(area->Height(), 557);
  // A panel's Left and Top are relative to the visible part and shift as the area scrolls. Adding
  // the scroll position gives the place on the grid.
  const auto contentLeft = [&](int i) {
    return Card(i)->CardPanel->Left() + area->HorzScrollBar()->Position();
  };
  const auto contentTop = [&](int i) {
    return Card(i)->CardPanel->Top() + area->VertScrollBar()->Position();
  };
  // The range after each new card, from card 13 on, when the view goes to the
  // bottom; before it nothing scrolls.
  const std::map<int, int> ranges = {{13, 660}, {14, 660}, {15, 660}, {16, 780}};
  for (int number = 1; number <= 16; ++number) {
    SCOPED_TRACE(number);
    if (number > 1) {
      if (number == 15) {
        // Card 15 shares its row with 13 and 14, so the range stays at 660. The view must
        // therefore return to the bottom because a card was added, not because the range grew.
        area->VertScrollBar()->SetPosition(0);  // the pupil scrolled up
      }
      Answer("");
    }
    ASSERT_EQ(CardCount(), number);
    const int i = number - 1;
    EXPECT_EQ(contentLeft(i), 20 + 280 * (i % 3));
    EXPECT_EQ(contentTop(i), 40 + 120 * (i / 3));
    if (const auto range = ranges.find(number); range != ranges.end()) {
      EXPECT_EQ(area->VertScrollBar()->Range(), range->second);
      EXPECT_EQ(area->VertScrollBar()->Position(), range->second - area->ClientHeight());
      EXPECT_LE(Card(i)->CardPanel->Top() + 100, area->ClientHeight()) << "the card is in view";
    } else if (number < 13) {
      EXPECT_EQ(area->VertScrollBar()->Position(), 0);
    }
  }
  Click(MainForm->btnNewTask);
  EXPECT_EQ(area->VertScrollBar()->Range(), 100);
  EXPECT_EQ(area->VertScrollBar()->Position(), 0);
  EXPECT_EQ(Card(0)->CardPanel->Top(), 40);
  EXPECT_EQ(Card(0)->CardPanel->Left(), 20);
}

// The third column starts at 580 and ends at 840. In a view 739 wide it is wholly visible only
// when scrolled by 101, which puts the card at 580 - 101 = 479. The first two columns fit
// unscrolled, so the view goes back to 0 for cards 4 and 7.
TEST_F(TestRun, OnANarrowWorkAreaTheFocusedCardIsWhollyInView) {
  // 1280 x 800 at 150 %: the work area is 739 wide, 101 short of the grid.
  CreateProgram({"9", "2", "7"});
  vcl::TScrollBox* area = MainForm->WorkRegion;
  // Narrows the window by as much as the work area must lose. This comes before ShowForm, which
  // begins the run and places the first card.
  MainForm->SetClientWidth(MainForm->ClientWidth() - area->Width() + 739);
  MainForm->ShowForm();
  ASSERT_TRUE(guitest::WaitUntilExposed(MainForm));
  ASSERT_EQ(area->ClientWidth(), 739);
  // Where the card stands in view when its box has the focus.
  const int lefts[] = {20, 300, 479, 20, 300, 479, 20};
  for (int number = 1; number <= 7; ++number) {
    SCOPED_TRACE(number);
    if (number > 1) {
      Answer("");
    }
    ASSERT_EQ(CardCount(), number);
    Task* card = Newest();
    EXPECT_TRUE(guitest::HoldsFocus(card->iptAnswer));
    EXPECT_EQ(card->CardPanel->Left(), lefts[number - 1]);
    EXPECT_EQ(card->CardPanel->Left() + area->HorzScrollBar()->Position(),
              20 + 280 * ((number - 1) % 3))
        << "the card keeps its place on the grid";
    EXPECT_EQ(area->VertScrollBar()->Position(), 0) << "only sideways";
  }
  // A click into a card of the third column out of view shows it again.
  Card(2)->iptAnswer->SetFocus();
  // Card 7, in the first column, had brought the view back to 0, so this card was cut off at the
  // right until its box took the focus.
  EXPECT_EQ(Card(2)->CardPanel->Left(), 479);
}

// Two tasks are needed: the second card takes the focus away from the judged box, whose text is
// then looked at from its start.
TEST_F(TestRun, AJudgedAnswerLongerThanItsBoxShowsItsBeginning) {
  StartProgram({"9", "2", "2"});
  Task* card = Newest();
  Answer("-1234567,5");
  ASSERT_EQ(CardCount(), 2);
  EXPECT_EQ(card->iptAnswer->Text(), "-1234567,5") << "the text stays whole";
  // The first columns of the text, inside the bevel and the margin: a minus
  // sign inks a row or two of them, a digit's strokes most rows.
  int inkedRows = 0;
  // Counts the rows with at least one dark pixel, each row once. A pixel is dark when red, green
  // and blue are all below 110.
  for (int y = 1; y < card->iptAnswer->Height() - 1; ++y) {
    for (int x = 4; x < 10; ++x) {
      const uint32_t pixel = guitest::PixelOf(card->iptAnswer, x, y);
      if ((pixel >> 16 & 0xFF) < 110 && (pixel >> 8 & 0xFF) < 110 && (pixel & 0xFF) < 110) {
        ++inkedRows;
        break;
      }
    }
  }
  EXPECT_GE(inkedRows, 1) << "the box shows no text at its start";
  EXPECT_LE(inkedRows, 3) << "the box starts with a digit, not with the sign";
}

// An empty answer counts as 0 and is right only where the result is 0, so the mark comes out as 2.
// It must appear after answer 101, not after answer 100.
TEST_F(TestRun, MoreThanAHundredTasksAreAllGiven) {
  StartProgram({"9", "2", "101"});
  for (int i = 0; i < 100; ++i) {
    Answer("");
  }
  ASSERT_EQ(CardCount(), 101);
  EXPECT_EQ(Newest()->lblCaption->Caption(), "Задание 101");
  EXPECT_EQ(MainForm->lblMark->Caption(), "");
  Answer("");
  EXPECT_EQ(CardCount(), 101);
  EXPECT_EQ(MainForm->lblMark->Caption(), "Оценка: 2");
}

// The expression leaves a gap of five spaces and the dot is a label of its own laid over it. Its
// offset follows the width of the first operand: 17 after "5", 50 after "-9,01".
TEST_F(TestRun, MultiplicationCardsCarryTheDotAfterTheFirstOperand) {
  StartProgram({"10", "3", "9", "1", "0", "0", "1"});
  PreferencesForm->chxPlus->SetChecked(false);
  PreferencesForm->chxMinus->SetChecked(false);
  // Scripted after the start so that the first run's card does not use up these draws. The
  // operation index counts only the checked operations, so 0 means multiplication here and
  // addition elsewhere. With three digits, 5000 is 5 and -9010 is -9,01.
  ScriptRandomDraws({0, 5000, 3000, 0, -9010, 3000, 0, 123, 456});
  Click(MainForm->btnNewTask);
  ASSERT_NE(Newest()->lblDot, nullptr);
  EXPECT_EQ(Newest()->lblExpression->Caption(), "5     3  =");
  EXPECT_EQ(Newest()->lblDot->Caption(), ".");
  EXPECT_EQ(Newest()->lblDot->Left(), Newest()->lblExpression->Left() + 17);
  EXPECT_EQ(Newest()->lblDot->Top(), 28);
  Answer("15");
  EXPECT_EQ(Newest()->lblExpression->Caption(), "-9,01     3  =");
  EXPECT_EQ(Newest()->lblDot->Left(), Newest()->lblExpression->Left() + 50);
  Answer("-27,03");
  EXPECT_EQ(Newest()->lblExpression->Caption(), "0,123     0,456  =");
  Answer("0,05");
  // 0,123 * 0,456 is 0,056088, which the label shows rounded.
  EXPECT_EQ(Card(2)->lblAnswer->Caption(), "Ответ: 0,05609");
  EXPECT_EQ(Card(0)->lblCaption->Caption(), "Верно!");
  EXPECT_EQ(Card(1)->lblCaption->Caption(), "Верно!");
}

// Expression, gap of 8 and box of 65 are centred as one block. An expression 107 wide makes 180 in
// all, so it starts at 40 and the box at 155, leaving 40 on the right.
TEST_F(TestRun, CardsAreCentredInTheirFrame) {
  StartProgram();
  Task* card = Newest();
  const int total = card->lblExpression->Width() + 65 + 8;
  EXPECT_EQ(card->lblExpression->Left(), (260 - total) / 2);
  EXPECT_EQ(card->iptAnswer->Left(),
            card->lblExpression->Left() + card->lblExpression->Width() + 8);
  EXPECT_EQ(card->iptAnswer->Width(), 65);
  EXPECT_EQ(card->iptAnswer->Height(), 26);
  EXPECT_EQ(card->lblDot, nullptr) << "no dot without multiplication";
  EXPECT_EQ(card->CardPanel->Width(), 260);
  EXPECT_EQ(card->CardPanel->Height(), 100);
}

using FailedRun = AppTest;

// The old run is discarded before the number of tasks is read, so a failed conversion leaves
// neither a generator nor cards, while the clock stays on.
TEST_F(FailedRun, ANumberOfTasksThatDoesNotConvertLeavesNoRun) {
  StartProgram();
  PreferencesForm->iptTasksCount->SetText("x");
  Click(MainForm->btnNewTask);
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value");
  EXPECT_EQ(taskGenerator.get(), nullptr);
  EXPECT_EQ(MainForm->WorkRegion->ControlCount(), 0);
  EXPECT_TRUE(MainForm->tmrElapsed->Enabled());
  // A restart without a run starts one once the field converts.
  PreferencesForm->iptTasksCount->SetText("3");
  Click(MainForm->btnNewTask);
  EXPECT_EQ(CardCount(), 1);
}

// Here the number of tasks converts, so the generator exists but holds no card. Both other fields
// are invalid, yet only one box appears, because the first failure ends the drawing.
TEST_F(FailedRun, AFirstCardThatCannotBeDrawnLeavesAnEmptyRun) {
  StartProgram();
  PreferencesForm->iptPrecision->SetText("x");
  PreferencesForm->iptLimit->SetText("abc");
  Click(MainForm->btnNewTask);
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value") << "the digits are read first";
  ASSERT_NE(taskGenerator.get(), nullptr);
  EXPECT_EQ(CardCount(), 0);
  EXPECT_EQ(MainForm->WorkRegion->ControlCount(), 0);
  EXPECT_TRUE(MainForm->tmrElapsed->Enabled());
}

TEST_F(FailedRun, ALaterCardThatCannotBeDrawnStopsTheRunWithoutAMark) {
  StartProgram();
  // Meant for the second card, as the first is already drawn: 1 + 2 makes the later empty answer
  // surely wrong.
  ScriptRandomDraws({0, 100, 200});
  Answer("");
  // The settings are read again for each card, so this affects only the third one. 1E400 is beyond
  // the range of a double.
  PreferencesForm->iptLimit->SetText("1E400");
  PreferencesForm->iptPrecision->SetText("0");
  Answer("");
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Floating point overflow");
  EXPECT_EQ(CardCount(), 2);
  EXPECT_EQ(Newest()->lblCaption->Caption(), "Неверно!") << "the judged card keeps its verdict";
  EXPECT_EQ(MainForm->lblMark->Caption(), "");
  EXPECT_TRUE(MainForm->tmrElapsed->Enabled());
  // The run takes no further answer.
  guitest::KeyClick(Newest()->iptAnswer, vcl::VK_RETURN);
  EXPECT_EQ(CardCount(), 2);
  EXPECT_TRUE(TakeBoxes().empty());
}

// Zero or a negative number converts, so unlike a text that does not, it leaves a generator, only
// without cards. With no answer to judge, the end is never reached and the clock goes on.
TEST_F(FailedRun, NoTasksMeansNoCardAndNoEnd) {
  for (const char* count : {"0", "-5"}) {
    SCOPED_TRACE(count);
    StartProgram({"9", "2", count});
    ASSERT_NE(taskGenerator.get(), nullptr);
    EXPECT_EQ(CardCount(), 0);
    EXPECT_EQ(MainForm->lblMark->Caption(), "");
    EXPECT_TRUE(MainForm->tmrElapsed->Enabled());
    // StartProgram creates both windows anew, so the previous pair must be gone before the next
    // round.
    StopProgram();
  }
}

// The header depends on the text, not on its value: "00" also means no decimals, but only "0"
// gives the header for whole numbers. It is set when a run begins, hence the click after each
// change.
TEST_F(TestRun, HeaderFollowsTheDigitsText) {
  const struct {
    const char* digits;
    const char* header;
  } cases[] = {{"0", "Действия с целыми числами"},
               {"00", "Действия с десятичными дробями"},
               {"2", "Действия с десятичными дробями"}};
  StartProgram();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    PreferencesForm->iptPrecision->SetText(c.digits);
    Click(MainForm->btnNewTask);
    EXPECT_EQ(MainForm->lblHeader->Caption(), c.header);
  }
}

}  // namespace
