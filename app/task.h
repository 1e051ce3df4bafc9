// SPDX-License-Identifier: GPL-3.0-or-later
//
// One task card on the work area: a caption strip, a rounded frame, the
// expression and the answer box; once judged, the verdict, a picture and,
// after a wrong answer, the correct result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls.h"

class Task {
 public:
  // Draws the task from the live settings, then builds the card at (x, y) in
  // the parent's client coordinates and gives its answer box the focus. A
  // settings text that does not convert throws before any control exists.
  Task(vcl::TWinControl* parent, int x, int y, const std::string& caption);
  ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Judges the typed answer (a text that does not read as a number counts
  // as 0), shows the verdict and returns true for a right answer.
  bool Check();

  vcl::TLabel* lblExpression = nullptr;
  vcl::TLabel* lblCaption = nullptr;
  vcl::TLabel* lblAnswer = nullptr;
  vcl::TLabel* lblDot = nullptr;
  vcl::TEdit* iptAnswer = nullptr;
  vcl::TPanel* CardPanel = nullptr;
  vcl::TImage* imgResult = nullptr;
  // The card's own fonts, pen and brush: templates that it gives to its
  // controls, which copy them.
  std::unique_ptr<vcl::TFont> captionFont;
  std::unique_ptr<vcl::TFont> textFont;
  std::unique_ptr<vcl::TFont> dotFont;
  std::unique_ptr<vcl::TFont> rightFont;
  std::unique_ptr<vcl::TFont> wrongFont;
  vcl::TShape* CardFrame = nullptr;
  std::unique_ptr<vcl::TPen> framePen;
  std::unique_ptr<vcl::TBrush> frameBrush;
  uint8_t answered = 0;
  double a = 0;
  double b = 0;
  double operation = 0;

 private:
  void Generate();
  std::string MakeExpression() const;
  void Arrange();
  void ShowWholeCard();

  std::unique_ptr<vcl::TPen> MakePen();
  std::unique_ptr<vcl::TBrush> MakeBrush();
  vcl::TPanel* MakePanel(vcl::TWinControl* container, vcl::TColor colour, int left, int top,
                         int width, int height);
  vcl::TLabel* MakeLabel(vcl::TWinControl* container, const vcl::TFont& font, vcl::TColor colour,
                         int left, int top, const std::string& text);
  vcl::TShape* MakeShape(vcl::TWinControl* container, int left, int top, int width, int height);
  vcl::TEdit* MakeEdit(vcl::TWinControl* container, int left, int top);
  vcl::TImage* MakeImage(vcl::TWinControl* container, int left, int top, vcl::TImage* source);

  void iptAnswerEnter(vcl::TObject* Sender);
  void iptAnswerExit(vcl::TObject* Sender);
  void iptAnswerKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
};
