#include <algorithm>

#include "forms.h"
#include "internal.h"
#include "platform.h"

namespace vcl {

TForm::TForm(TComponent* owner) : TWinControl(owner, platform::PeerKind::kForm) {
  // A window is shown only on request.
  visible_ = false;
  SetColor(clBtnFace);
  // A new window's usual size, until the program gives it its own.
  SetBounds(0, 0, 640, 480);
}

TForm::~TForm() {
  // The window's controls leave it after this, when it no longer counts as
  // their window: none of them may stay in the platform's chain meanwhile.
  if (!tabRing_.empty()) {
    tabRing_.clear();
    platform::SetTabOrder(Peer(), tabRing_);
  }
  // The next window created becomes the main window.
  if (Application != nullptr && Application->mainForm_ == this) {
    Application->mainForm_ = nullptr;
  }
}

ControlPeer* TForm::PopupParent() const {
  TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main == nullptr || main == this ? nullptr : main->Peer();
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  platform::SetText(Peer(), caption);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  platform::SetBorderStyle(Peer(), style);
}

void TForm::HandOverFace() {
  platform::SetBorderStyle(Peer(), borderStyle_);
  platform::SetOutline(Peer(), outline_, false);
  platform::SetTabOrder(Peer(), tabRing_);
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (platform::IsShown(Peer())) {
    PlaceOnScreen();
  }
}

void TForm::SetPosition(TPosition position) {
  position_ = position;
  if (platform::IsShown(Peer())) {
    PlaceOnScreen();
  }
}

void TForm::SetClientWidth(int width) {
  SetBounds(Left(), Top(), width, Height());
}

void TForm::SetClientHeight(int height) {
  SetBounds(Left(), Top(), Width(), height);
}

void TForm::PlaceOnScreen() {
  platform::Rect area;
  if (!platform::WorkArea(Peer(), &area)) {
    return;
  }
  if (windowState_ == wsMaximized) {
    // Without a window manager a request to maximise does nothing: the
    // window takes the area itself and still reports the state.
    SetBounds(area.left, area.top, area.width, area.height);
    platform::MarkMaximized(Peer());
  } else if (position_ == poScreenCenter) {
    SetBounds(area.left + (area.width - Width()) / 2, area.top + (area.height - Height()) / 2,
              Width(), Height());
  }
}

void TForm::ApplyVisibility() {
  if (!Visible()) {
    platform::SetVisible(Peer(), false);
    return;
  }
  platform::PrepareWindow(Peer(), PopupParent());
  // The handler sees the window in its place before it appears (a box it
  // opens is centred over it), and an error in it does not keep the window
  // from appearing. The window is placed again for a handler that resized it.
  PlaceOnScreen();
  Raise(OnShow, this);
  PlaceOnScreen();
  platform::ShowWindow(Peer());
}

void TForm::ShowForm() {
  if (Visible()) {
    platform::ShowWindow(Peer());
  } else {
    SetVisible(true);
  }
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  closeRequested_ = false;
  inModalLoop_ = true;
  platform::SetModal(Peer(), true);
  SetVisible(true);
  // A handler of OnShow may already have closed the window.
  if (!closeRequested_) {
    platform::ModalRun(Peer());
  }
  inModalLoop_ = false;
  SetVisible(false);
  platform::SetModal(Peer(), false);
  return modalResult_;
}

void TForm::Close() {
  if (inModalLoop_) {
    if (modalResult_ == mrNone) {
      modalResult_ = mrCancel;
    }
    closeRequested_ = true;
    // The loop ends once the running handler has returned to it.
    platform::ModalQuit(Peer());
    return;
  }
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  }
  SetVisible(false);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
  return std::make_shared<TRegion>(TRegion{left, top, std::max(0, right - left),
                                           std::max(0, bottom - top), std::max(0, ellipseWidth),
                                           std::max(0, ellipseHeight)});
}

void SetWindowRgn(TForm* form, const HRGN& region, bool redraw) {
  form->outline_ = region;
  platform::SetOutline(form->Peer(), region, redraw);
}

}  // namespace vcl
