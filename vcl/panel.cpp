#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  UpdateAppearance();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  UpdateAppearance();
}

void TPanel::UpdateAppearance() {
  TControl::UpdateAppearance();
  auto* panel = static_cast<PanelWidget*>(Handle());
  panel->caption = ToQString(caption_);
  panel->bevel = bevelOuter_;
  panel->update();
}

}  // namespace vcl
