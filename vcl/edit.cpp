#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

namespace {

EditWidget* Box(QWidget* widget) {
  return static_cast<EditWidget*>(widget);
}

}  // namespace

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new EditWidget) {
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
  UpdateFrame();
}

std::string TEdit::Text() const {
  return FromQString(Box(Handle())->text());
}

void TEdit::SetText(const std::string& text) {
  const QString value = ToQString(text);
  // The toolkit would still move the caret and tell assistive technology
  // so; a screen reader that hears of a caret in a box about to take the
  // focus moves there silently and then says nothing of the focus.
  if (value == Box(Handle())->text()) {
    return;
  }
  Box(Handle())->SetTextWhole(value);
}

void TEdit::SetMaxLength(int maxLength) {
  maxLength_ = maxLength;
  Box(Handle())->SetLimit(maxLength);
}

bool TEdit::ReadOnly() const {
  return Box(Handle())->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly) {
  Box(Handle())->setReadOnly(readOnly);
}

void TEdit::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  UpdateFrame();
}

void TEdit::SetBevelKind(TBevelKind kind) {
  bevelKind_ = kind;
  UpdateFrame();
}

void TEdit::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  UpdateFrame();
}

void TEdit::SetBevelInner(TBevelCut bevel) {
  bevelInner_ = bevel;
  UpdateFrame();
}

void TEdit::SetMargins(int left, int right) {
  // The toolkit's line edit keeps a margin of its own inside the text
  // margins; the margins asked for are the whole space between the bevel
  // and the text, so that margin is taken off them.
  constexpr int kLineEditMargin = 2;
  Box(Handle())->setTextMargins(left - kLineEditMargin, 0, right - kLineEditMargin, 0);
}

void TEdit::UpdateFrame() {
  EditWidget* box = Box(Handle());
  box->setFrame(borderStyle_ != bsNone);
  box->SetBevel(bevelKind_, bevelOuter_, bevelInner_);
}

}  // namespace vcl
