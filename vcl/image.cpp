/*
 * Keeps the platform's image peer in step with the control: a change of picture_ hands over the
 * look, then the picture.
 */
#include "controls.h"
#include "platform.h"

namespace vcl {

TImage::TImage(TComponent* owner) : TControl(owner, platform::PeerKind::kImage) {
  SetBounds(0, 0, 105, 105);
  picture_.OnChange = [this] { UpdateAppearance(); };
}

void TImage::UpdateAppearance() {
  TControl::UpdateAppearance();
  HandOverFace();
}

void TImage::HandOverFace() {
  platform::SetImagePicture(Peer(), picture_.Data());
}

}  // namespace vcl
