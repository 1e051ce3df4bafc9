// SPDX-License-Identifier: GPL-3.0-or-later
//
// A platform for the layer's tests that keeps everything in memory and draws
// nothing: the functions of vcl/platform.h record what the common code asks
// for, and the test drives what a user or the window system would do (a
// click, a key, a resize, a moved bar, time passing), which the fake reports
// back through PlatformEvents as a platform does.
//
// It follows the contracts of platform.h and no more:
// - A peer is made without parent, hidden, 100 x 30; SetParent puts it on
//   top of its new siblings, hidden. Bounds are what the control set; a
//   scroll box's children are measured from the visible part of its content.
//   Resized is reported only when the test resizes a window.
// - A window's Tab chain is the ring the common code gave it last; Tab
//   passes hidden or disabled controls, and from a control outside the ring
//   goes to its first (Shift+Tab: its last) control.
// - A window takes the focus it was given when it is shown (activated).
// - Nothing happens by itself: a loop (RunEventLoop, ModalRun) runs the
//   actions the test posted, in order, until it is told to end: ModalQuit
//   from inside ModalRun, or QuitEventLoop, which made outside a loop ends
//   the next one at once.
// - A message box is recorded and closed at once.
// - While a handler runs, a destroyed peer or timer is hidden at once and
//   deleted when control is back in the loop: after each driven event and
//   each posted action that runs outside any handler.
// What the common code does against these contracts (a peer destroyed with
// children in it, bound or destroyed twice) is recorded as a violation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "platform.h"

namespace vcl {

struct Look {
  std::string fontName;
  int fontHeight = 0;
  TColor fontColor = 0;
  TFontStyles fontStyle = 0;
  int fontCharset = 0;
  TColor color = 0;
  bool parentColor = false;
};

class ControlPeer {
 public:
  explicit ControlPeer(platform::PeerKind kind);

  const platform::PeerKind kind;
  // The bound control; null once DestroyPeer is called.
  TControl* control = nullptr;
  ControlPeer* parent = nullptr;
  // From the bottom of the stacking order to the top.
  std::vector<ControlPeer*> children;
  // As the control set them; for a child of a scroll box, in the content's
  // coordinates (see platform::Bounds).
  platform::Rect bounds;
  bool visible = false;
  bool enabled = true;
  Look look;
  TCursor cursor = crDefault;
  std::string toolTip;
  std::string accessibleName;

  // A window: the controls Tab reaches, in order (SetTabOrder).
  std::vector<ControlPeer*> tabRing;

  // Every text a kind holds: caption, label, edit, check box, button.
  std::string text;

  // A window.
  TBorderStyle borderStyle = bsSizeable;
  bool maximized = false;
  ControlPeer* popupParent = nullptr;
  std::shared_ptr<const TRegion> outline;
  // The control that takes the focus when the window is activated.
  ControlPeer* savedFocus = nullptr;
  bool modal = false;
  bool modalQuit = false;
  ControlPeer* activeBeforeModal = nullptr;

  // A panel.
  platform::PanelFace panel;
  std::vector<std::vector<std::string>> announcements;

  // An edit box.
  platform::EditFace edit;
  // Where the caret stands, in bytes of the text.
  int caret = 0;

  // A check box.
  bool checked = false;

  // A speed button.
  platform::ButtonFace button;

  // An image.
  const PictureData* picture = nullptr;

  // A shape.
  TShapeType shape = stRectangle;
  TColor penColor = 0;
  int penWidth = 0;
  TColor brushColor = 0;

  // A scroll box: its face as last handed over, and how far the view has
  // moved over the content where the platform moves it as a whole.
  platform::ScrollBoxFace scrollBox;
  int scrolled[2] = {0, 0};
};

class TimerPeer {
 public:
  explicit TimerPeer(TTimer* timer) : timer(timer) {}
  TTimer* timer;
  bool running = false;
  int interval = 0;
  long long due = 0;
  // The order of starts, for timers due at the same moment.
  long long started = 0;
  bool destroyed = false;
};

class ApplicationPeer {
 public:
  std::string programName;
};

struct PictureData {
  std::string path;
  platform::Size size;
};

}  // namespace vcl

namespace fake {

// A message box as the program showed it.
struct Box {
  vcl::platform::BoxKind kind;
  std::string caption;
  std::string text;
  // The main window's peer handed to the box.
  vcl::ControlPeer* mainWindow;
};

// Forgets everything of the test before; the test must have destroyed every
// control and timer it made.
void Reset();
// Peers and timers made and not deleted yet (deferred ones included).
int LivePeers();
int LiveTimers();
// Peers destroyed while a handler ran, waiting for the loop.
int PendingDeletions();
// What the common code did against the contracts of platform.h, one line
// each (a peer destroyed with children in it or twice, ...).
std::vector<std::string> TakeViolations();

// Settings of the platform, kept until Reset.
void SetScrollBarExtent(int extent);
// The screen's work area; none: WorkArea fails.
void SetWorkArea(const vcl::platform::Rect& area);
void SetNoWorkArea();
// A picture LoadPicture finds.
void AddPicture(const std::string& path, int width, int height);

// What the platform holds.
vcl::ControlPeer* PeerOf(const vcl::TControl* control);
// The controls in the parent's client area from the bottom of the stacking
// order to the top.
std::vector<vcl::TControl*> ChildrenBottomUp(const vcl::TControl* parent);
// The controls of its window's Tab chain from the control on, once round, as
// Tab would reach them were all shown (from one outside the chain, the whole
// chain from its start).
std::vector<vcl::TControl*> TabChain(const vcl::TControl* from);
// The control holding the keyboard focus, null for none.
vcl::TControl* FocusedControl();
vcl::TForm* ActiveWindow();
// The message boxes shown since the last call, oldest first.
std::vector<Box> TakeBoxes();
// The top-level peers from the bottom of the screen's stacking to the top.
std::vector<vcl::ControlPeer*> WindowsBottomUp();

// What the user and the window system do. Input to a control that is not
// shown, is disabled (or in a disabled parent) or lies outside the modal
// window on top is not delivered: the functions then return false.
// A click: a check box changes its state, a speed button reports the click,
// an edit box or a check box takes the focus.
bool Click(vcl::TControl* control);
// A key down into the control that holds the focus: reported first, then
// Tab (Shift+Tab) moves the focus along the chain unless it was consumed.
// Returns whether a control took it.
bool PressKey(uint16_t key, vcl::TShiftState shift = 0);
// The wheel over the control; returns whether it was consumed.
bool TurnWheel(vcl::TControl* control, int horizontal, int vertical);
void MoveScrollBar(vcl::TScrollBox* box, bool vertical, int position);
// The window system resizes a window (a maximise, a drag of its border).
void ResizeWindow(vcl::TForm* form, int width, int height);
// The close button of a window.
bool RequestClose(vcl::TForm* form);
// Time passes: each running timer ticks when its period is over, in the
// order they fall due.
void Elapse(int milliseconds);
// The milliseconds passed since Reset.
long long Now();

// An action for the next loop to run (RunEventLoop, ModalRun), as an event
// that arrives while it waits. A loop that runs out of actions before it is
// told to end would wait forever: the test fails and the loop returns.
void Post(std::function<void()> action);
// Actions posted and not run yet.
int WaitingActions();

}  // namespace fake
