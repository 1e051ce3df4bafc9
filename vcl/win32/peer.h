// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls' peers on the Windows API. Private to the layer's Windows
// part. Every peer is a real child window (a form: a top-level window); the
// standard controls (edit, check box, label) are the system's own classes,
// subclassed, the others a window class of the layer. Every window's
// messages reach its peer's HandleMessage first. A control's window is made
// in its parent once the program is back in its loop after placing the
// control there, or when its window is shown, or when something needs the
// window before (MakeWindows): where its bounds say, in the stacking order of
// its parent's control, and then handed the control's whole state by the
// common code (PlatformEvents::Made). Moving a window to another parent, and
// moving it at all, is a round of requests to the window server under wine,
// and a handler places and dresses a new control step by step. A peer holds
// nothing for a window that is not made: only what its window is drawn with
// or answers, and what the user changes (an edit's text, a check box's
// state), which the kind keeps until its window holds it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "graphics.h"
#include "platform.h"
// The system header comes after the layer's headers, which it would break
// with its macros (see win32.h).
#include "win32.h"

namespace vcl {

class ControlPeer {
 public:
  explicit ControlPeer(platform::PeerKind kind) : kind(kind) {}
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;
  virtual ~ControlPeer();

  // A kind's own handling of a message of its window. True: handled, and
  // *result is what the window procedure returns; false: the default
  // handling follows (the system class's procedure for subclassed standard
  // controls, DefWindowProc for the layer's own class).
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The background brush for a child's WM_CTLCOLOR* message (the parent
  // forwards it to the child): null for the default colours.
  virtual HBRUSH ControlColor(HDC dc);

  // The font, colours or density changed: the kind re-applies what it
  // draws. Called only while the window exists.
  virtual void LookChanged() {}

  // The window's density changed (the window has moved to its bounds at the
  // new one): the kind makes again what it holds in device pixels, its
  // pictures and parts. Called only while the window exists, before
  // LookChanged.
  virtual void DensityChanged() {}

  // Shows the text (platform::SetText) as the window's text; nothing while
  // there is no window, but for the edit box, which keeps its text then.
  virtual void ShowText(std::wstring value);

  // Makes the kind's window as a child of the parent window, hidden, with
  // what would cost requests to the window server to change afterwards,
  // read from its control (its bounds and text, an edit box's face, a
  // window's frame), and what the user may have changed before
  // (MakeWindows); the control's whole state is handed over right after
  // (PlatformEvents::Made).
  virtual void MakeWindow(HWND parent) = 0;

  const platform::PeerKind kind;
  // Null while a control's window is not made yet.
  HWND hwnd = nullptr;
  // The bound control (CreatePeer); null after DestroyPeer.
  TControl* control = nullptr;
  ControlPeer* parent = nullptr;
  // The window has yet to move to the bounds (PlaceWindow).
  bool placementPending = false;
  // The system refused to make the window: it is not asked again, and the
  // failure is reported once (ReportFailures); the control stays without a
  // window, as one whose window went.
  bool failed = false;

  // A window's density, dots per inch; 0 until its window is made (then the
  // system's, or the one the system gives the window) and for controls,
  // which take their window's (DpiOf).
  int dpi = 0;

  // What the window is drawn with and answers, from the moment it is made:
  // the look (SetLook: the font's handle at the window's density, the text
  // colour and the background colour, and whether the control paints no
  // background of its own), the hint, the name, the cursor.
  TFont font;
  HFONT fontHandle = nullptr;
  COLORREF textColor = 0;
  COLORREF backColor = 0;
  bool parentColor = true;
  // A solid brush of backColor, made on demand and kept until the colour
  // changes.
  HBRUSH BackBrush();

  std::string toolTip;
  std::string accessibleName;
  TCursor cursor = crDefault;

  // The tooltip control showing toolTip; null while there is none (it is
  // made when the mouse first moves over the control).
  HWND toolTipWindow = nullptr;
  // A window: the controls Tab reaches, in order (platform::SetTabOrder).
  std::vector<ControlPeer*> tabRing;
  // A window: the control that has its focus, or takes it when the window
  // is next activated.
  HWND savedFocus = nullptr;

 private:
  HBRUSH backBrush_ = nullptr;
  COLORREF backBrushColor_ = 0;
};

namespace win32 {

// ---------------------------------------------------------------------------
// Made by the platform's core (peer.cpp, application.cpp), used by the kinds

// The system's density, dots per inch (96 at 100 %): the one a window has
// until it learns its own, and the one of a control in no window.
int SystemDpi();
// The density of the window the peer lies in (of the peer itself, for a
// window): each window has its own, which changes when it moves to a screen
// of another density (WM_DPICHANGED).
int DpiOf(const ControlPeer* peer);
// Logical pixels to device pixels of the peer's window, rounded to nearest.
int ToDevice(const ControlPeer* peer, int logical);
// Device pixels at a density to logical pixels, rounded to nearest.
int ToLogical(int device, int dpi);
// A rectangle in logical pixels in device pixels, each edge rounded (so
// that rectangles side by side stay side by side).
RECT ToDevice(const platform::Rect& rect, int dpi);
RECT ToDevice(const ControlPeer* peer, const platform::Rect& rect);
// Where the peer's window goes, in logical pixels: its control's bounds;
// none for a window that stands for no control (a scroll box's view, placed
// by its box).
platform::Rect BoundsOf(const ControlPeer* peer);

// UTF-8 and UTF-16.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

// The colour behind a colour number of the system's palette (clBtnFace,
// clWindow, ...) in the standard scheme, or the colour itself.
COLORREF ToColorRef(TColor color);
// A font handle for the description at the density; kept while the program
// runs, one per distinct description and density.
HFONT FontHandle(const TFont& font, int dpi);

// A child window of the layer's own class under the parent, hidden, at the
// peer's bounds; its messages go to the peer's HandleMessage.
HWND CreateLayerWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND parent);
// The same of a system class (L"EDIT", L"BUTTON", L"STATIC"), subclassed so
// that its messages go to the peer's HandleMessage first.
HWND CreateSystemWindow(ControlPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle,
                        HWND parent);
// Makes the control's window where it has none yet: with the windows of the
// other controls placed in a parent and waiting (MakeWindows) when it is one
// of them; else in its parent's client window (whose own window is made
// first), or in a hidden window while it has no parent.
void EnsureWindow(ControlPeer* peer);
// The peer of a window of the layer; null for other windows.
ControlPeer* PeerOf(HWND hwnd);
// A device context of the screen's format for measuring text and reading
// bitmaps, the same for the process's whole life. A window's or the screen's
// context would be a request to the window server under wine, each time.
HDC MeasuringContext();
// Marks a window, or with the flags of RedrawWindow a window and its parts,
// to be drawn again; a window not on the screen is left alone, as showing it
// draws it whole (under wine each mark is a request to the window server, and
// the controls of a window are made and dressed before it is shown).
void Invalidate(HWND hwnd, bool erase);
void Redraw(HWND hwnd, UINT flags);

// The window into which the peer's children are placed: the peer's own, but
// a scroll box's view.
HWND ClientWindow(const ControlPeer* peer);
// The view of a scroll box (scroll_box.cpp): null while the box's window
// is not made.
HWND ScrollBoxView(const ControlPeer* box);

// A picture's bitmap: 32-bit premultiplied top-down pixels, the @2x variant
// where the density asks for it; drawn ToDevice(PictureSize) large.
struct Bitmap {
  HBITMAP handle = nullptr;
  int deviceWidth = 0;
  int deviceHeight = 0;
};
const Bitmap& BitmapOf(const PictureData& picture, int dpi);

// ---------------------------------------------------------------------------
// Between the core's own files

// Handles a message of the event loop before it is dispatched (the Tab key
// along the chain); true when it is done with.
bool PreTranslate(const MSG& message);
// The control after (back: before) the peer in its window's Tab chain that
// can take the focus now, from a peer outside the chain (the window itself)
// the first (back: the last) one; null when there is none.
ControlPeer* NextInChain(ControlPeer* from, bool back);
// An event loop runs while its scope lives.
class LoopScope {
 public:
  LoopScope();
  ~LoopScope();
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;
};
// Deletes the peers whose deletion a handler put off, once control is back
// in the loop that dispatched that handler (or one outside it); outside any
// loop, all of them.
void DeleteDeferredPeers();
// Waits for one message and dispatches it; false once the thread is told to
// quit (WM_QUIT), which ends every loop. Windows that could not be made are
// reported first (ReportFailures).
bool PumpMessage();
// Shows the error box, through the dispatch, for the windows the system
// refused to make since the last call: one box for them all, with the
// system's reason for the first.
void ReportFailures();
// Whether QuitEventLoop was called: every loop ends.
bool Quitting();
// Registers the window classes; the first call of StartApplication.
void RegisterClasses();
// Moves the peer's window to its bounds at its window's density: a
// control's in its parent's client area, a window's client area on the
// screen. A control's window moves once the program is back in its loop
// (ApplyPlacements), where the bounds it took meanwhile are applied at once:
// a handler sets a new control's left, top, width and height one after the
// other, and each move of a window on the screen is a round of requests to
// the window server under wine, with drawing.
void PlaceWindow(ControlPeer* peer);
// The window meets a screen of another density: it takes the density and
// the suggested place and size (null: its bounds at the density), and every
// control in it is dressed and placed again at the density from the bounds
// it holds; the window is drawn anew.
void ChangeDensity(ControlPeer* form, int dpi, const RECT* suggested);
// Makes the controls' windows, then moves those whose bounds changed to
// them. The loop does it before it takes the next message, and so does
// whatever reads where a window is or lets another loop run (a box).
void ApplyPlacements();
// Makes the windows of the controls placed in a parent that have none yet
// (see EnsureWindow), parents before their children, each parent's in the
// stacking order of its control: those in a window on the screen (or about
// to be shown), and those in the window (or the control in no window) given.
// Each is made in one place: its kind's MakeWindow, then the common code
// hands it its control's state (PlatformEvents::Made).
void MakeWindows(const ControlPeer* window = nullptr);

// Gives the control's tooltip window its hint, the window made if need be,
// or takes the hint away.
void ApplyToolTip(ControlPeer* peer);

// The window behind a control, where its bounds place it (for tests).
inline HWND WindowOf(const TControl* control) {
  EnsureWindow(control->Peer());
  ApplyPlacements();
  return control->Peer()->hwnd;
}
// A top-level window of the layer's class, hidden, owned by the owner
// (null: by nothing), its client area at the peer's bounds.
HWND CreateTopLevelWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND owner);
// The window that is shown modally on top; null when none is.
ControlPeer* ModalForm();
// A window is about to be hidden (SetVisible): a modal one gives the other
// windows their input back first, so that the system activates one of them.
void FormHiding(ControlPeer* form);
// The program's icons (SetApplicationIcon), given to a window; null before.
void ApplyIcon(HWND window);
// A command line split into the program's name and its arguments by the
// rules of CommandLineToArgvW; an empty line gives the program's file name.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

// ---------------------------------------------------------------------------
// The kinds of controls (one file each), made by CreatePeer

ControlPeer* NewFormPeer();
ControlPeer* NewPanelPeer();
ControlPeer* NewLabelPeer();
ControlPeer* NewEditPeer();
ControlPeer* NewCheckBoxPeer();
ControlPeer* NewSpeedButtonPeer();
ControlPeer* NewImagePeer();
ControlPeer* NewShapePeer();
ControlPeer* NewScrollBoxPeer();

}  // namespace win32
}  // namespace vcl
