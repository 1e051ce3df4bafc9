/*
 * Hands a shape's kind, pen and brush to the platform, again whenever one of them changes.
 */
#include "controls.h"
#include "platform.h"

namespace vcl {

TShape::TShape(TComponent* owner) : TControl(owner, platform::PeerKind::kShape) {
  SetBounds(0, 0, 65, 65);
  // Lets a change inside the pen or brush reach the platform without going through SetShape.
  pen_.OnChange = [this] { UpdateAppearance(); };
  brush_.OnChange = [this] { UpdateAppearance(); };
  UpdateAppearance();
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  UpdateAppearance();
}

void TShape::UpdateAppearance() {
  TControl::UpdateAppearance();
  HandOverFace();
}

void TShape::HandOverFace() {
  platform::SetShapeFace(Peer(), shape_, pen_.Color(), pen_.Width(), brush_.Color());
}

}  // namespace vcl
