#include "controls.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget, false) {
  SetBounds(0, 0, 105, 105);
  picture_.OnChange = [this] { UpdateAppearance(); };
}

void TImage::UpdateAppearance() {
  TControl::UpdateAppearance();
  auto* image = static_cast<ImageWidget*>(Handle());
  const PictureData* data = picture_.Data();
  image->picture = data != nullptr ? data->pixmap : QPixmap();
  image->update();
}

}  // namespace vcl
