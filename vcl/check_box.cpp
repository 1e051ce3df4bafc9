#include "controls.h"
#include "platform.h"

namespace vcl {

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, platform::PeerKind::kCheckBox) {
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  platform::SetText(Peer(), caption);
}

bool TCheckBox::Checked() const {
  return platform::CheckBoxChecked(Peer());
}

void TCheckBox::SetChecked(bool checked) {
  // Every change of the state counts as a click, whoever makes it; a
  // handler that sets the box back raises the event once more.
  platform::SetCheckBoxChecked(Peer(), checked);
}

}  // namespace vcl
