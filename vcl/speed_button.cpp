/*
 * Passes a speed button's caption, glyph, glyph count and flatness to the platform; UpdateFace
 * sends the last three together, whichever changed.
 */
#include "controls.h"
#include "platform.h"

namespace vcl {

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, platform::PeerKind::kSpeedButton) {
  SetBounds(0, 0, 23, 22);
  glyph_.OnChange = [this] { UpdateFace(); };
  UpdateAppearance();
}

void TSpeedButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  platform::SetText(Peer(), caption);
  // Comes after caption_ is stored, as the fallback name may be read from it.
  UpdateAccessibleName();
}

void TSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  UpdateFace();
}

void TSpeedButton::SetNumGlyphs(int count) {
  numGlyphs_ = count;
  UpdateFace();
}

std::string TSpeedButton::FallbackAccessibleName() const {
  return Hint().empty() ? caption_ : Hint();
}

void TSpeedButton::UpdateFace() {
  platform::SetButtonFace(Peer(), {flat_, glyph_.data_, numGlyphs_});
}

}  // namespace vcl
