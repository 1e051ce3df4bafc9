/*
 * Builds the fonts of a task card and its answer box, which takes its font from the same factory
 * as the card's expression.
 */
#include "answer_box.h"

using namespace vcl;

namespace {

constexpr int kAnswerWidth = 65;
constexpr int kAnswerHeight = 26;
constexpr int kTextHeight = -19;

}  // namespace

std::unique_ptr<TFont> MakeCardFont(int height, TColor colour) {
  auto font = std::make_unique<TFont>();
  font->SetName("Times New Roman");
  font->SetHeight(height);
  font->SetColor(colour);
  return font;
}

std::unique_ptr<TFont> MakeCardTextFont() {
  return MakeCardFont(kTextHeight, clBlack);
}

TEdit* MakeAnswerBox(TWinControl* container, int left, int top) {
  // The container owns the box, so callers keep the returned pointer without deleting it.
  auto* edit = new TEdit(container);
  edit->SetParent(container);
  edit->SetLeft(left);
  edit->SetTop(top);
  edit->SetWidth(kAnswerWidth);
  edit->SetText("");
  // The temporary font dies when this statement ends, so the box must copy it.
  edit->SetFont(*MakeCardTextFont());
  edit->SetParentFont(false);
  edit->SetColor(clSkyBlue);
  edit->SetBorderStyle(bsNone);
  edit->SetBevelKind(bkSoft);
  edit->SetBevelOuter(bvLowered);
  edit->SetBevelInner(bvNone);
  edit->SetHeight(kAnswerHeight);
  edit->SetMargins(3, 3);
  edit->Show();
  return edit;
}
