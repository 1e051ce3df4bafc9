#include "controls.h"
#include "platform.h"

namespace vcl {

TEdit::TEdit(TComponent* owner) : TWinControl(owner, platform::PeerKind::kEdit) {
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
  UpdateFace();
}

std::string TEdit::Text() const {
  return platform::EditText(Peer());
}

void TEdit::SetText(const std::string& text) {
  // The platform would still move the caret and tell assistive technology
  // so; a screen reader that hears of a caret in a box about to take the
  // focus moves there silently and then says nothing of the focus.
  if (text == platform::EditText(Peer())) {
    return;
  }
  platform::SetText(Peer(), text);
}

void TEdit::SetMaxLength(int maxLength) {
  maxLength_ = maxLength;
  UpdateFace();
}

void TEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  UpdateFace();
}

void TEdit::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  UpdateFace();
}

void TEdit::SetBevelKind(TBevelKind kind) {
  bevelKind_ = kind;
  UpdateFace();
}

void TEdit::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  UpdateFace();
}

void TEdit::SetBevelInner(TBevelCut bevel) {
  bevelInner_ = bevel;
  UpdateFace();
}

void TEdit::SetSelStart(int position) {
  platform::SetEditCaret(Peer(), position);
}

void TEdit::SetMargins(int left, int right) {
  marginLeft_ = left;
  marginRight_ = right;
  UpdateFace();
}

platform::EditFace TEdit::Face() const {
  return {maxLength_,  readOnly_,   borderStyle_, bevelKind_,
          bevelOuter_, bevelInner_, marginLeft_,  marginRight_};
}

void TEdit::UpdateFace() {
  platform::SetEditFace(Peer(), Face());
}

}  // namespace vcl
