#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "forms.h"
#include "toolkit.h"
#include "widgets.h"

namespace vcl {

QWidget* OwnerWindow(const TForm* form) {
  TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main == nullptr || main == form) {
    return nullptr;
  }
  QWidget* owner = main->Handle();
  // The owned window names its owner's native window when it is created;
  // the owner may not have been shown yet.
  owner->winId();
  return owner;
}

TForm::TForm(TComponent* owner)
    : TWinControl(owner, new FormWidget), state_(std::make_unique<State>()) {
  SetColor(clBtnFace);
}

TForm::~TForm() {
  // The windows this one owns outlive it: they leave it before the toolkit
  // would delete them with it.
  std::vector<QWidget*> owned;
  for (QObject* child : Handle()->children()) {
    if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow()) {
      owned.push_back(static_cast<QWidget*>(child));
    }
  }
  for (QWidget* window : owned) {
    window->setParent(nullptr, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
  }
  // The next window created becomes the main window.
  if (Application != nullptr && Application->mainForm_ == this) {
    Application->mainForm_ = nullptr;
  }
}

std::string TForm::Caption() const {
  return FromQString(Handle()->windowTitle());
}

void TForm::SetCaption(const std::string& caption) {
  Handle()->setWindowTitle(ToQString(caption));
}

void TForm::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  QWidget* widget = Handle();
  const bool shown = widget->isVisible();
  widget->setWindowFlag(Qt::FramelessWindowHint, style == bsNone);
  // A change of the window's flags hides it.
  if (shown) {
    widget->show();
  }
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (Handle()->isVisible()) {
    PlaceOnScreen();
  }
}

void TForm::SetPosition(TPosition position) {
  position_ = position;
  if (Handle()->isVisible()) {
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
  QWidget* widget = Handle();
  QScreen* screen =
      widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  if (windowState_ == wsMaximized) {
    // Without a window manager a request to maximise does nothing: the
    // window takes the area itself and still reports the state.
    SetBounds(area.x(), area.y(), area.width(), area.height());
    widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
  } else if (position_ == poScreenCenter) {
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2,
              Width(), Height());
  }
}

void TForm::TakeOwner() {
  QWidget* widget = Handle();
  QWidget* owner = OwnerWindow(this);
  if (widget->parentWidget() == owner) {
    return;
  }
  const Qt::WindowFlags flags = widget->windowFlags() & ~Qt::WindowType_Mask;
  widget->setParent(owner, flags | (owner != nullptr ? Qt::Dialog : Qt::Window));
}

void TForm::RaiseShow() {
  Raise(OnShow, this);
}

void TForm::MapWindow() {
  QWidget* widget = Handle();
  widget->show();
  widget->raise();
  widget->activateWindow();
}

void TForm::ApplyVisibility() {
  if (!Visible()) {
    Handle()->hide();
    return;
  }
  TakeOwner();
  static_cast<FormWidget*>(Handle())->ApplyOutline();
  // The handler sees the window in its place before it appears (a box it
  // opens is centred over it), and an error in it does not keep the window
  // from appearing. The window is placed again for a handler that resized it.
  PlaceOnScreen();
  RaiseShow();
  PlaceOnScreen();
  MapWindow();
}

void TForm::ShowForm() {
  if (Visible()) {
    MapWindow();
  } else {
    SetVisible(true);
  }
}

int TForm::ShowModal() {
  QWidget* widget = Handle();
  const QPointer<QWidget> previous = QApplication::activeWindow();
  QEventLoop loop;
  modalResult_ = mrNone;
  state_->modalLoop = &loop;
  state_->closeRequested = false;
  inModalLoop_ = true;
  widget->setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  // A handler of OnShow may already have closed the window.
  if (!state_->closeRequested) {
    loop.exec(QEventLoop::DialogExec);
  }
  inModalLoop_ = false;
  state_->modalLoop = nullptr;
  SetVisible(false);
  widget->setWindowModality(Qt::NonModal);
  if (!previous.isNull() && previous->isVisible()) {
    previous->activateWindow();
  }
  return modalResult_;
}

void TForm::Close() {
  if (inModalLoop_) {
    if (modalResult_ == mrNone) {
      modalResult_ = mrCancel;
    }
    state_->closeRequested = true;
    // The loop ends once the running handler has returned to it.
    state_->modalLoop->quit();
    return;
  }
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  }
  SetVisible(false);
}

}  // namespace vcl
