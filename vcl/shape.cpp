#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TShape::TShape(TComponent* owner) : TControl(owner, new ShapeWidget, false) {
  SetBounds(0, 0, 65, 65);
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
  auto* widget = static_cast<ShapeWidget*>(Handle());
  // The shape paints only its outline and fill.
  widget->setAutoFillBackground(false);
  widget->shape = shape_;
  widget->penColor = ToQColor(pen_.Color());
  widget->penWidth = pen_.Width();
  widget->brushColor = ToQColor(brush_.Color());
  widget->update();
}

}  // namespace vcl
