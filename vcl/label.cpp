#include "controls.h"
#include "platform.h"

namespace vcl {

TLabel::TLabel(TComponent* owner) : TControl(owner, platform::PeerKind::kLabel) {
  SetBounds(0, 0, 65, 17);
  UpdateAppearance();
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  platform::SetText(Peer(), caption);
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
  const platform::Size size = platform::TextSize(Peer(), caption_);
  // The left edge stays where it is; only the size follows the text.
  SetBounds(Left(), Top(), size.width, size.height);
}

}  // namespace vcl
