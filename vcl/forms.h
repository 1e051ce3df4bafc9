// SPDX-License-Identifier: GPL-3.0-or-later
//
// Windows, the application object, the one event dispatch and the boxes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"

namespace vcl {

class ApplicationPeer;

enum TWindowState { wsNormal, wsMaximized };
enum TPosition { poDesigned, poScreenCenter };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TApplication;
struct TRegion;
// A window outline.
using HRGN = std::shared_ptr<TRegion>;

class TForm : public TWinControl {
 public:
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  std::string ShownText() const override { return caption_; }
  void SetCaption(const std::string& caption);
  // bsNone: no frame and no title bar.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  // wsMaximized fills the screen's available area, also where no window
  // manager would maximise the window.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position);
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  // Raises OnShow, then makes the window visible. An error in OnShow is
  // shown in the error box and the window still appears.
  void ShowForm();
  // Shows the window modally: the other windows take no input until it
  // closes. Returns the modal result.
  int ShowModal();
  // Inside a handler of a modal window, ends the modal showing once the
  // handler has returned. Closing the main window ends the event loop.
  void Close();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;

 protected:
  explicit TForm(TComponent* owner);

 private:
  friend class TApplication;
  friend class TWinControl;
  friend class TControl;
  friend void SetWindowRgn(TForm* form, const HRGN& region, bool redraw);
  void ApplyVisibility() override;
  void HandOverFace() override;
  void PlaceOnScreen();
  // The window every other window stays above on the screen: the main
  // window. None for the main window itself or while there is none.
  ControlPeer* PopupParent() const;

  std::string caption_;
  TBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  TPosition position_ = poDesigned;
  int modalResult_ = mrNone;
  bool inModalLoop_ = false;
  bool closeRequested_ = false;
  // The control of this window that last received the keyboard focus.
  TWinControl* entered_ = nullptr;
  // The controls Tab reaches, in order, as the platform was given them.
  std::vector<ControlPeer*> tabRing_;
  // The outline the window is cut to (SetWindowRgn); null: none.
  std::shared_ptr<const TRegion> outline_;
};

// The program-wide application object: it owns the windows and runs the
// event loop. Exactly one exists while the program runs.
class TApplication : public TComponent {
 public:
  // The arguments are kept for ParamStr; the platform gets none of them, so
  // no argument can change how the platform behaves.
  TApplication(int argc, char** argv);
  ~TApplication() override;

  // Whether a display can be opened; asked before the application is made,
  // since the platform may abort the process when there is none. False comes
  // with a one-line reason.
  static bool DisplayAvailable(std::string* why);

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // The program's icon, carried by every window and box: the paths of one
  // picture at several sizes, loaded as TPicture loads them.
  const std::vector<std::string>& Icon() const { return icon_; }
  void SetIcon(const std::vector<std::string>& pictures);

  // Creates a window owned by the application, stores it in the reference,
  // then raises its OnCreate. The first window created is the main window.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    RegisterForm(form);
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main window, maximised as it asks, and dispatches events until
  // it is closed.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // A modal box with the text, the caption and an OK button, no icon.
  void MessageBox(const std::string& text, const std::string& caption);
  // The error box: the message, the title as caption, an error icon, OK.
  void ShowException(const std::string& message);

  // The command-line arguments: 0 is the program, 1 to ParamCount() follow.
  // An argument not given is the empty text.
  int ParamCount() const { return static_cast<int>(params_.size()) - 1; }
  std::string ParamStr(int index) const;
  // Replaces the arguments, the program's name first: a program hosted
  // in-process by another (a test) gives the windows a command line this way.
  void SetParams(std::vector<std::string> params);

 private:
  friend class TForm;
  void RegisterForm(TForm* form);

  std::vector<std::string> params_;
  std::string title_;
  std::vector<std::string> icon_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
  ApplicationPeer* peer_ = nullptr;
};

extern TApplication* Application;

// Runs an event handler. An error of the program's family is shown in the
// error box with its message, any other thrown value with an empty message;
// the program goes on. No exception ever leaves this function.
void Dispatch(const std::function<void()>& handler);

// A rectangle from (left, top) to (right, bottom) whose corners are cut
// along ellipses ellipseWidth wide and ellipseHeight high.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
// Cuts the window to the outline; the screen shows through outside it.
void SetWindowRgn(TForm* form, const HRGN& region, bool redraw);

}  // namespace vcl
