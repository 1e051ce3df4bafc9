#include <QFontMetrics>

#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget, false) {
  SetBounds(0, 0, 65, 17);
  UpdateAppearance();
}

std::string TLabel::Caption() const {
  return FromQString(static_cast<const QLabel*>(Handle())->text());
}

void TLabel::SetCaption(const std::string& caption) {
  static_cast<QLabel*>(Handle())->setText(ToQString(caption));
  FitToText();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void TLabel::UpdateAppearance() {
  TControl::UpdateAppearance();
  FitToText();
}

void TLabel::FitToText() {
  if (!autoSize_) {
    return;
  }
  const auto* label = static_cast<const QLabel*>(Handle());
  const QFontMetrics metrics(label->font());
  // The left edge stays where it is; only the size follows the text.
  SetBounds(Left(), Top(), metrics.horizontalAdvance(label->text()), metrics.height());
}

}  // namespace vcl
