#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, new CheckBoxWidget) {
  SetBounds(0, 0, 97, 17);
  auto* box = static_cast<CheckBoxWidget*>(Handle());
  // Every change of the state counts as a click, whoever makes it; a
  // handler that sets the box back raises the event once more.
  QObject::connect(box, &QCheckBox::toggled, box, [box] {
    if (auto* control = static_cast<TCheckBox*>(ControlOf(box))) {
      Raise(control->OnClick, control);
    }
  });
}

std::string TCheckBox::Caption() const {
  return FromQString(static_cast<const QCheckBox*>(Handle())->text());
}

void TCheckBox::SetCaption(const std::string& caption) {
  static_cast<QCheckBox*>(Handle())->setText(ToQString(caption));
}

bool TCheckBox::Checked() const {
  return static_cast<const QCheckBox*>(Handle())->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
  static_cast<QCheckBox*>(Handle())->setChecked(checked);
}

}  // namespace vcl
