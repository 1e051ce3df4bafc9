// SPDX-License-Identifier: GPL-3.0-or-later
//
// The seam between the layer's common code and a platform. Private to the
// layer: the program never sees it.
//
// The common code (the files in vcl/) keeps every rule that is the same on
// all platforms and every state the program sets: ownership, the event
// dispatch, bounds, alignment and anchors, the children's stacking, the tab
// orders and each window's Tab chain, the scroll box's ranges and
// coordinates, the texts, looks and faces the controls hold. It hands the
// platform each state whole (a rectangle, a look, a face, an ordered list);
// the platform keeps what it needs to draw and answers what only the screen
// knows. A platform (one folder, vcl/<platform>/) implements the functions of
// namespace `platform` below and defines the types declared here; it reports
// what happens on the screen through `PlatformEvents`.
//
// Conventions for every function of `platform`:
// - Sizes and positions are logical pixels at 96 dots per inch. A platform
//   on a screen of another density scales them (geometry, fonts, outlines,
//   pictures, frames) and hands back logical pixels.
// - A control's position is relative to its parent's client area; a
//   window's is on the screen, and its size is that of its client area.
// - Texts are UTF-8.
// - No function throws, except where it says so.
// - Calls come only from the thread that runs the event loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "graphics.h"

namespace vcl {

// A window outline in the window's client coordinates: the rectangle from
// (left, top), width by height, whose corners are cut along ellipses
// ellipseWidth wide and ellipseHeight high (at most the rectangle's size).
// A pixel belongs to the window when its centre lies inside.
struct TRegion {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int ellipseWidth = 0;
  int ellipseHeight = 0;
};

// Defined by each platform.
class ControlPeer;  // the platform's object behind a control (declared in controls.h)
class TimerPeer;    // the platform's timer behind a TTimer
class ApplicationPeer;
struct PictureData;  // a loaded bitmap (declared in graphics.h)

namespace platform {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// ---------------------------------------------------------------------------
// The application

// Whether a window can be shown at all. Asked before StartApplication, which
// may end the process where it cannot; false comes with a one-line reason.
bool DisplayAvailable(std::string* why);

// The program's command line in UTF-8, argument 0 first: main's arguments
// where they are UTF-8 already, else the system's own command line.
std::vector<std::string> CommandLine(int argc, char** argv);

// Starts the platform's windowing for the program of this name (argument 0
// of the command line; the platform sees no other argument). Every later
// call needs it.
ApplicationPeer* StartApplication(const std::string& programName);
// Ends the windowing after every control is gone: objects whose deletion
// was put off (DestroyPeer) are deleted first.
void StopApplication(ApplicationPeer* application);

// The program's icon: one picture at several sizes, each a path as for
// LoadPicture. Every window, message boxes included, carries it once the
// event loop has run (at the latest), also windows made before.
void SetApplicationIcon(const std::vector<std::string>& pictures);

// Dispatches events until QuitEventLoop is called.
void RunEventLoop();
// Ends RunEventLoop and every modal loop running inside it, once control
// is back in them.
void QuitEventLoop();

enum class BoxKind {
  kMessage,  // no icon
  kError,    // the platform's error icon
};
// A modal box with the text (plain, not markup), the caption, the kind's
// icon and one OK button; returns when it is closed. Timers go on ticking
// while it is open. It belongs to the window it interrupts: the modal window
// on top, else the active window, else mainWindow (the main window's peer,
// also before that window is on the screen; null when there is none); the
// window system keeps it above that window.
void ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                    ControlPeer* mainWindow);

// ---------------------------------------------------------------------------
// Every control

enum class PeerKind {
  kForm,         // a top-level window, hidden until shown; closing it by the
                 // window system reports CloseRequested and closes nothing
  kPanel,        // a container that paints its background, edge and caption
  kLabel,        // one line of text, no background of its own unless coloured
  kEdit,         // a one-line edit box
  kCheckBox,     // a check box with its caption
  kSpeedButton,  // a flat picture button that never takes the focus
  kImage,        // a picture drawn at its size from the top-left corner
  kShape,        // a rectangle or a rounded rectangle
  kScrollBox,    // a frame, a client area (the view) and two scroll bars
};

// Makes the platform object of a control of that kind, without parent and
// hidden (its size is the platform's until the control sets its bounds,
// which it does at once), for the control that is being made: from now on
// the peer reports its events to it through PlatformEvents, until
// DestroyPeer. Any kind may be a window of the platform; the windowed kinds
// (form, panel, edit, check box, scroll box) hold children or take the
// focus.
ControlPeer* CreatePeer(PeerKind kind, TControl* control);
// The control is going (its children have gone already): the peer reports
// nothing from now on and goes. If the focus is in it, it is dropped, so
// that no other control is entered meanwhile. While an event handler runs
// (HandlerDepth() > 0) the peer may be on the call stack: it is then hidden
// at once and deleted once control is back in the event loop. A window
// releases the windows that stay above it (PrepareWindow) before it goes.
void DestroyPeer(ControlPeer* peer);

// Places the control in the parent's client area (a scroll box's view), on
// top of its new siblings, or takes it out and hides it when parent is null.
// Shows nothing by itself.
void SetParent(ControlPeer* peer, ControlPeer* parent);

// Moves and sizes the control to its rectangle (see the conventions), which
// the control keeps: a control is exactly where it was put, a scroll box's
// view where PlaceScrollBoxParts put it. Only the window system moves or
// sizes a window on its own, and the platform then reports Placed.
void SetBounds(ControlPeer* peer, const Rect& bounds);

// Shows the control (a window: see ShowWindow) or hides it.
void SetVisible(ControlPeer* peer, bool visible);
// Whether the control is on the screen: shown, and its parents too.
bool IsShown(const ControlPeer* peer);
// A disabled control, and everything inside it, takes no input and is drawn
// greyed.
void SetEnabled(ControlPeer* peer, bool enabled);

// The control's font, text colour (the font's) and background colour. With
// parentColor the control paints no background, so its parent shows
// through; else it fills its background with the colour. A window always
// fills its background, within its outline. A shape and a speed button
// never paint a background: only their face.
void SetLook(ControlPeer* peer, const TFont& font, TColor color, bool parentColor);
// The mouse pointer over the control.
void SetCursor(ControlPeer* peer, TCursor cursor);
// The tooltip shown while the mouse rests on the control; empty: none.
void SetToolTip(ControlPeer* peer, const std::string& text);
// The text the control shows: a window's caption, the caption of a label,
// a panel, a check box or a speed button (which assistive technology reads
// as well), an edit's text, set whole, past the length limit, with the caret
// after it. The other kinds show none.
void SetText(ControlPeer* peer, const std::string& text);
// What assistive technology reads as the control's name, and what it reads
// now (the name set, else the platform's own, such as a label's text).
void SetAccessibleName(ControlPeer* peer, const std::string& name);
std::string AccessibleName(const ControlPeer* peer);

// Stacks the controls in the parent's client area in this order, from the
// bottom up: every control placed there, each once. The common code keeps
// the order and hands it over wherever it is not what SetParent made of it.
void SetStacking(ControlPeer* parent, const std::vector<ControlPeer*>& bottomUp);

// ---------------------------------------------------------------------------
// Focus and the Tab key (windowed controls that take the focus: edit, check box)

// The window's Tab chain: the controls Tab reaches, in order, round from the
// last to the first (Shift+Tab the other way), passing those that cannot
// take the focus now (hidden, disabled). Every other control of the window
// passes Tab, and a click still focuses it; Tab from one of them moves the
// focus into the chain. Each control of the ring lives until a later ring
// leaves it out.
void SetTabOrder(ControlPeer* form, const std::vector<ControlPeer*>& ring);
// Gives the control the keyboard focus; in a window not active yet, the
// control takes it when the window is activated. Reports FocusReceived only
// when the focus really arrives.
void SetFocus(ControlPeer* peer);
// Whether the control holds the keyboard focus now.
bool Focused(const ControlPeer* peer);

// ---------------------------------------------------------------------------
// Windows (PeerKind::kForm)

// bsNone: no frame and no title bar. A shown window stays shown.
void SetBorderStyle(ControlPeer* form, TBorderStyle style);
// The screen's area for windows (without task bars and docks): that of the
// screen the window is on, else the primary one. False when there is none.
bool WorkArea(const ControlPeer* form, Rect* area);
// Tells the window system that the window, already placed on the work area,
// is maximised.
void MarkMaximized(ControlPeer* form);
// Before the window is placed and shown: it stays above popupParent on the
// screen (popupParent is shown first where needed; null: a window of its
// own), and takes its outline (SetOutline) for the coming showing.
void PrepareWindow(ControlPeer* form, ControlPeer* popupParent);
// Shows the window, raises it and activates it, so that it has the keyboard
// also where no window manager hands it over.
void ShowWindow(ControlPeer* form);

// A modal showing: SetModal on before the window is shown (every other
// window of the program takes no input from then on), ModalRun dispatches
// events, timers included, until ModalQuit, which may be called from a
// handler running inside ModalRun (the loop ends once that handler has
// returned). SetModal off after the window is hidden: the other windows take
// input again, and the window that was active when it was set on is
// activated if still shown.
void SetModal(ControlPeer* form, bool modal);
void ModalRun(ControlPeer* form);
void ModalQuit(ControlPeer* form);

// Cuts the window to the outline (null: uncut); the screen shows through
// outside it. Scaled with the screen's density.
void SetOutline(ControlPeer* form, const std::shared_ptr<const TRegion>& outline, bool redraw);

// ---------------------------------------------------------------------------
// The controls' own parts

// The size the text takes in the control's font (SetLook): its advance and
// the font's line height.
Size TextSize(const ControlPeer* peer, const std::string& text);

// A panel's own state, handed over whole.
struct PanelFace {
  // The edge inside which the caption is centred: bvRaised a one-pixel
  // raised edge, bvLowered a lowered one, bvNone none.
  TBevelCut bevel = bvRaised;
  // Assistive technology sees the panel as its window's status bar.
  bool statusBar = false;
  bool operator==(const PanelFace&) const = default;
};
void SetPanelFace(ControlPeer* panel, const PanelFace& face);
// See TPanel::Announce.
void Announce(ControlPeer* panel, const std::vector<std::string>& lines);

// An edit box's own state, handed over whole.
struct EditFace {
  // Cuts what the user types or pastes to the room left under the limit;
  // 0: no limit.
  int maxLength = 0;
  bool readOnly = false;
  // The frame: the platform's border (bsNone: none), then with a bevel kind
  // other than bkNone an outer and an inner one-pixel edge (bkSoft: raised
  // or lowered as cut; bkFlat: shadow colour either way), inside which the
  // text area lies.
  TBorderStyle border = bsSingle;
  TBevelKind bevelKind = bkNone;
  TBevelCut bevelOuter = bvLowered;
  TBevelCut bevelInner = bvRaised;
  // The whole space between the bevel and the text on each side: the caret
  // of an empty box stands this far inside the bevel. Below 0: the
  // platform's own.
  int marginLeft = -1;
  int marginRight = -1;
  bool operator==(const EditFace&) const = default;
};
void SetEditFace(ControlPeer* edit, const EditFace& face);
// The text in the box, as the user left it (SetText sets it).
std::string EditText(const ControlPeer* edit);
// The caret before the character at the position (clamped to the text), the
// text scrolled to show it, nothing selected.
void SetEditCaret(ControlPeer* edit, int position);

// The box's state, as the user or SetCheckBoxChecked left it.
bool CheckBoxChecked(const ControlPeer* box);
// A change of the state, by the user or by this call, reports Clicked.
void SetCheckBoxChecked(ControlPeer* box, bool checked);

// A speed button's own state, handed over whole. The caption (SetText)
// stands beside the glyph, both centred; pressed, both move down and right
// by a pixel, inside a lowered frame.
struct ButtonFace {
  // A raised frame only while the mouse is over it; else always.
  bool flat = true;
  // A strip of glyphCount images side by side (normal, disabled, pressed; a
  // missing disabled one is drawn half transparent); the colour of its
  // lower-left pixel is transparent. Null: no glyph.
  std::shared_ptr<const PictureData> glyph;
  int glyphCount = 1;
  bool operator==(const ButtonFace&) const = default;
};
void SetButtonFace(ControlPeer* button, const ButtonFace& face);

// The picture an image draws; null: nothing.
void SetImagePicture(ControlPeer* image, const PictureData* picture);

// The outline drawn with the pen inside the control, filled with the brush;
// stRoundRect rounds the corners by an ellipse a quarter of the shorter side
// across. A pen width of 0 draws no outline.
void SetShapeFace(ControlPeer* shape, TShapeType type, TColor penColor, int penWidth,
                  TColor brushColor);

// The width of a vertical scroll bar (and height of a horizontal one).
int ScrollBarExtent(const ControlPeer* box);
// A scroll box's own state, handed over whole after each layout and scroll.
struct ScrollBoxFace {
  // The sunken frame around the box, this many pixels wide (0: none).
  int frame = 0;
  // The client area, within the box.
  Rect view;
  struct Bar {
    // Within the box.
    Rect bounds;
    bool shown = false;
    // The range 0 .. maximum, a page of the visible size and the position,
    // set without reporting ScrollBarMoved.
    int maximum = 0;
    int page = 1;
    int position = 0;
    bool operator==(const Bar&) const = default;
  };
  // Index 0 is the horizontal bar, 1 the vertical one.
  Bar bars[2];
  bool operator==(const ScrollBoxFace&) const = default;
};
void SetScrollBoxFace(ControlPeer* box, const ScrollBoxFace& face);
// Moves the view over the content by delta pixels in one direction
// (positive: towards the end): every control in it moves by -delta on the
// screen, where the controls' bounds, measured from the visible part, now
// say (the common code has moved them by then).
void ScrollView(ControlPeer* box, bool vertical, int delta);

// ---------------------------------------------------------------------------
// Timers

// A stopped timer that reports TimerTicked for the timer.
TimerPeer* CreateTimer(TTimer* timer);
// Starts a fresh period of the interval, the running one dropped; precise to
// the millisecond, never coalesced. 0 (or less) stops the timer.
void SetTimer(TimerPeer* timer, int milliseconds);
// Stops it and lets it go (later, as DestroyPeer, while a handler runs).
void DestroyTimer(TimerPeer* timer);

// ---------------------------------------------------------------------------
// Pictures

// Loads a picture of the program's compiled-in resources (paths beginning
// with ":/"). On a screen drawn above a scale of 1, "name@2x.png" is taken
// where one exists, at the same logical size, and drawn scaled to the
// screen's pixels smoothly (PictureFiles). Null when it cannot be read.
std::shared_ptr<const PictureData> LoadPicture(const std::string& path);
// Its logical size.
Size PictureSize(const PictureData& picture);

}  // namespace platform

// What a platform reports back. Each call comes from the event loop for a
// control bound by CreatePeer; the common code runs the program's handlers
// through the one dispatch, so no exception leaves these functions. A
// handler may destroy the control: the platform touches the peer afterwards
// only if it is still bound.
class PlatformEvents {
 public:
  // The window system moved or sized a window (a form) on its own: these
  // are its bounds now, in logical pixels.
  static void Placed(TControl* form, const platform::Rect& bounds);
  // The control received the keyboard focus.
  static void FocusReceived(TControl* control);
  // A key went down in the control; key is the virtual-key number (0 for a
  // key that has none: then not called). True: the key is consumed (the
  // handler set it to 0, or destroyed the control), and the platform does
  // nothing more with it.
  static bool KeyDown(TControl* control, uint16_t key, TShiftState shift);
  // The mouse wheel turned over the control by this many pixels of the
  // platform's wheel step (positive: towards the end). True when the control
  // scrolled by it (a scroll box), and the wheel is then consumed.
  static bool Wheel(TControl* control, int horizontal, int vertical);
  // The user moved a scroll box's bar to the position.
  static void ScrollBarMoved(TControl* box, bool vertical, int position);
  // A check box changed its state, or a speed button was clicked (released
  // over it).
  static void Clicked(TControl* control);
  // The window system asks a window to close (its close button, Alt+F4):
  // the window is not closed by the platform, the layer decides.
  static void CloseRequested(TControl* form);
  static void TimerTicked(TTimer* timer);
  // The platform has just made the control's native object, which it makes
  // only once the control is needed on the screen: the common code hands it
  // the control's whole state at once, through the setters that hand it
  // each change (the look, the common state, the kind's text and face, the
  // visibility last). What the platform was handed before is not needed.
  static void Made(TControl* control);
};

// Depth of event handlers running now (see DestroyPeer).
int HandlerDepth();

}  // namespace vcl
