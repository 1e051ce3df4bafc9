// SPDX-License-Identifier: GPL-3.0-or-later
//
// One test run: its cards on a three-column grid of the work area, the counts
// of right and wrong answers and, at the end, the mark.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls.h"

class Task;

class TaskGenerator {
 public:
  TaskGenerator(vcl::TScrollBox* region, int32_t tasksCount);
  // Destroys the cards in creation order.
  ~TaskGenerator();
  TaskGenerator(const TaskGenerator&) = delete;
  TaskGenerator& operator=(const TaskGenerator&) = delete;

  // Creates the next card at its grid position and scrolls it into view;
  // false when every card of the run exists. A card that cannot be generated
  // throws, and the run stays as it was.
  bool AddTask();
  // Judges the newest card, then creates the next one or ends the run.
  void AcceptAnswer();

  int32_t CreatedCount() const { return createdCount; }
  // The card of the given index, in creation order.
  Task* Card(int32_t index) const { return tasks.at(static_cast<size_t>(index)).get(); }

 private:
  // The run's cards in creation order. It grows with the run, so a run of
  // more than a hundred tasks gives every task asked for.
  std::vector<std::unique_ptr<Task>> tasks;
  vcl::TScrollBox* region;
  int32_t tasksCount;
  int32_t createdCount = 0;
  int32_t rightAnswers = 0;
  int32_t wrongAnswers = 0;
  bool finished = false;
};
