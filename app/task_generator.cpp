#include "task_generator.h"

#include "main_form.h"
#include "number_text.h"
#include "task.h"
#include "task_arithmetic.h"

using namespace vcl;

namespace {

constexpr int kColumns = 3;
constexpr int64_t kColumnPitch = 280;
constexpr int64_t kRowPitch = 120;
constexpr int64_t kFirstLeft = 20;
constexpr int64_t kFirstTop = 40;

}  // namespace

TaskGenerator::TaskGenerator(TScrollBox* region, int32_t tasksCount)
    : region(region), tasksCount(tasksCount) {}

TaskGenerator::~TaskGenerator() {
  for (std::unique_ptr<Task>& task : tasks) {
    task.reset();
  }
}

bool TaskGenerator::AddTask() {
  if (createdCount >= tasksCount) {
    return false;
  }
  const int32_t index = createdCount;
  const int64_t column = index % kColumns;
  const int64_t row = index / kColumns;
  // Card positions are given relative to the visible part of the work area.
  const int64_t left = kFirstLeft + kColumnPitch * column - region->HorzScrollBar()->Position();
  const int64_t top = kFirstTop + kRowPitch * row - region->VertScrollBar()->Position();
  tasks.push_back(std::make_unique<Task>(region, static_cast<int>(left), static_cast<int>(top),
                                         "Задание " + FormatInteger(index + 1)));

  // When the new row's bottom edge plus 20 does not fit, the content grows
  // to the row's bottom edge plus 40 and the view goes to the bottom, so the
  // newest card is always in view.
  const int64_t roomNeeded = kRowPitch * (row + 1) + kFirstTop;
  if (roomNeeded > region->Height()) {
    const int range = static_cast<int>(kRowPitch * (row + 1) + 60);
    region->VertScrollBar()->SetRange(range);
    region->VertScrollBar()->SetPosition(range);
  }
  ++createdCount;
  return true;
}

void TaskGenerator::AcceptAnswer() {
  if (finished || createdCount == 0) {
    return;
  }
  Task& card = *tasks[createdCount - 1];
  if (card.Check()) {
    ++rightAnswers;
  } else {
    ++wrongAnswers;
  }
  // A screen reader hears the verdict before the next card's task, which it
  // reads when that card's answer box takes the focus.
  std::vector<std::string> spoken{card.lblCaption->Caption()};
  if (card.lblAnswer != nullptr) {
    spoken.push_back(card.lblAnswer->Caption());
  }
  if (createdCount < tasksCount) {
    MainForm->LowerPanel->Announce(spoken);
  }
  if (AddTask()) {
    return;
  }
  MainForm->lblWrongAnswers->SetCaption("Неправильно: " + FormatInteger(wrongAnswers));
  MainForm->lblRightAnswers->SetCaption("Правильно: " + FormatInteger(rightAnswers));
  MainForm->lblMark->SetCaption(MarkText(rightAnswers, tasksCount));
  MainForm->tmrElapsed->SetEnabled(false);
  finished = true;
  // The last card keeps the focus: the verdict comes with the counts and the mark.
  for (const TLabel* label :
       {MainForm->lblWrongAnswers, MainForm->lblRightAnswers, MainForm->lblMark}) {
    spoken.push_back(label->Caption());
  }
  MainForm->LowerPanel->Announce(spoken);
}
