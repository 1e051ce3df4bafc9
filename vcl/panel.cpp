/*
 * Hands a panel's caption, edge and status-bar role to its platform peer. The bevel and the
 * status-bar flag travel together as one face, so changing either sends both again.
 */
#include "controls.h"
#include "platform.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner, platform::PeerKind::kPanel) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  platform::SetText(Peer(), caption);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  UpdateAppearance();
}

void TPanel::SetStatusBar(bool statusBar) {
  statusBar_ = statusBar;
  UpdateFace();
}

void TPanel::Announce(const std::vector<std::string>& lines) {
  platform::Announce(Peer(), lines);
}

void TPanel::UpdateAppearance() {
  // The look goes first, then the panel's own face.
  TControl::UpdateAppearance();
  UpdateFace();
}

void TPanel::UpdateFace() {
  platform::SetPanelFace(Peer(), {bevelOuter_, statusBar_});
}

}  // namespace vcl
