// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace vcl {

// Stands in for the windowing platform, in memory only: each platform call writes to peers and one
// shared state instead of a screen, and the functions in namespace fake play the user, the clock
// and the event queue. Simulated input checks that the control can be reached, changes the peer
// and calls PlatformEvents, whose handlers may call back into the platform functions. Peers and
// timers destroyed while a handler runs stay allocated until BackInLoop finds the handler depth at
// zero. Broken rules of use are collected as violations for a test to read, and Reset returns
// everything to the start.
ControlPeer::ControlPeer(platform::PeerKind kind) : kind(kind) {}

namespace {

using platform::PeerKind;
using platform::Rect;
using platform::Size;

// The whole simulated desktop. The peers and timers lists own their objects, while the other
// pointer lists and the single pointers only refer to them, so DestroyPeer has to clear those
// before the memory goes.
struct State {
  std::vector<ControlPeer*> peers;
  // Destroyed during a handler but not freed yet; these peers are still in the peers list as well,
  // so that list alone is enough to free everything.
  std::vector<ControlPeer*> deferred;
  std::vector<TimerPeer*> timers;
  std::vector<TimerPeer*> deferredTimers;
  // Ordered from bottom to top: CreatePeer appends a form and ShowWindow moves it to the end.
  std::vector<ControlPeer*> windows;
  ControlPeer* focus = nullptr;
  ControlPeer* active = nullptr;
  // Open modal windows in the order they were entered; only the last one lets input through, see
  // Reachable.
  std::vector<ControlPeer*> modal;
  std::vector<fake::Box> boxes;
  std::vector<std::string> violations;
  std::deque<std::function<void()>> posted;
  bool quit = false;
  long long now = 0;
  // Counts the timer starts, so that timers due at the same moment tick in the order they were
  // started.
  long long starts = 0;
  int barExtent = 17;
  bool hasWorkArea = true;
  Rect workArea{0, 0, 1280, 1024};
  std::map<std::string, std::shared_ptr<const PictureData>> pictures;
};

// The state is built on the first call and lives until the program ends, so tests in one process
// share it unless Reset runs between them.
State& S() {
  static State state;
  return state;
}

// Records the broken rule and carries on, so the caller's test decides through TakeViolations
// whether it fails.
void Violation(const std::string& what) {
  S().violations.push_back(what);
}

// Removes each occurrence of the item and does nothing where it is absent, so callers need not
// check first. The object itself is not freed.
template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A peer counts as within itself, so hiding or destroying the focused control is covered as well
// as hiding or destroying one of its containers.
bool Within(const ControlPeer* peer, const ControlPeer* container) {
  for (; peer != nullptr; peer = peer->parent) {
    if (peer == container) {
      return true;
    }
  }
  return false;
}

// Climbs to the topmost parent and gives null unless that is a form, as for a control whose
// container has not been put into a window. The peer passed in must not be null.
ControlPeer* WindowOf(const ControlPeer* peer) {
  while (peer->parent != nullptr) {
    peer = peer->parent;
  }
  return peer->kind == PeerKind::kForm ? const_cast<ControlPeer*>(peer) : nullptr;
}

// Visible itself, with all its parents visible up to a form. One hidden container on the way, or a
// topmost peer that is not a form, makes the answer false.
bool Shown(const ControlPeer* peer) {
  for (; peer != nullptr; peer = peer->parent) {
    if (!peer->visible) {
      return false;
    }
    if (peer->parent == nullptr) {
      return peer->kind == PeerKind::kForm;
    }
  }
  return false;
}

bool EnabledWithParents(const ControlPeer* peer) {
  for (; peer != nullptr; peer = peer->parent) {
    if (!peer->enabled) {
      return false;
    }
  }
  return true;
}

// Whether input can reach the peer: on the screen, enabled, and in the
// modal window on top where one is open.
bool Reachable(const ControlPeer* peer) {
  // A destroyed peer awaiting deletion has no control any more, so it is ruled out first.
  return peer->control != nullptr && Shown(peer) && EnabledWithParents(peer) &&
         (S().modal.empty() || WindowOf(peer) == S().modal.back());
}

// Unlinks both directions, the parent's list and the peer's own pointer; the peer's own children
// stay with it.
void Detach(ControlPeer* peer) {
  if (peer->parent != nullptr) {
    Erase(peer->parent->children, peer);
    peer->parent = nullptr;
  }
}

// Frees the memory for good. Other references, such as the focus or a saved focus, must already be
// cleared, which DestroyPeer does before it comes here or defers.
void Delete(ControlPeer* peer) {
  Erase(S().peers, peer);
  Erase(S().windows, peer);
  delete peer;
}

void Delete(TimerPeer* timer) {
  Erase(S().timers, timer);
  delete timer;
}

// Control is back in the loop: what handlers left for deletion goes.
void BackInLoop() {
  if (HandlerDepth() > 0) {
    return;
  }
  // The list is taken out of the state before the loop, so the state already holds an empty one
  // while the peers are freed.
  for (ControlPeer* peer : std::exchange(S().deferred, {})) {
    Delete(peer);
  }
  for (TimerPeer* timer : std::exchange(S().deferredTimers, {})) {
    Delete(timer);
  }
}

// The focus arrives in the peer, which the control hears of.
void FocusArrives(ControlPeer* peer) {
  if (S().focus == peer) {
    return;
  }
  // The focus is set before the control hears of it, so a handler that asks Focused gets the new
  // answer.
  S().focus = peer;
  PlatformEvents::FocusReceived(peer->control);
}

// Makes the window active, drops a focus that lies in another window, and gives the focus back to
// the control this window remembered. Without a remembered control that is alive and shown, no
// control receives the focus here.
void Activate(ControlPeer* window) {
  S().active = window;
  if (S().focus != nullptr && WindowOf(S().focus) != window) {
    S().focus = nullptr;
  }
  ControlPeer* saved = window->savedFocus;
  if (saved != nullptr && saved->control != nullptr && Shown(saved)) {
    FocusArrives(saved);
  }
}

bool TakesTab(const ControlPeer* peer, const ControlPeer* window) {
  return peer->control != nullptr && Shown(peer) && EnabledWithParents(peer) &&
         WindowOf(peer) == window;
}

// The window's ring from the control on, the control first; from one outside
// the ring, the whole ring from its first control on.
std::vector<ControlPeer*> RingFrom(const ControlPeer* window, const ControlPeer* from) {
  // With the ring A, B, C and the start B, the rotation gives B, C, A; the window's own ring stays
  // unchanged because this is a copy.
  std::vector<ControlPeer*> ring = window->tabRing;
  const auto at = std::find(ring.begin(), ring.end(), from);
  if (at != ring.end()) {
    std::rotate(ring.begin(), at, ring.end());
  }
  return ring;
}

// Handles Tab and Shift+Tab for the focused control, so a focus must exist. In the ring A, B, C
// with the focus on B, the candidates are C, A going forward and A, C going back. The first one
// that is shown and enabled wins; if none is, the focus stays where it is.
void MoveFocusAlongChain(bool forward) {
  ControlPeer* from = S().focus;
  ControlPeer* window = WindowOf(from);
  std::vector<ControlPeer*> ring = RingFrom(window, from);
  // The current control is taken out so that it is not its own successor. A focus outside the ring
  // removes nothing, so going forward then starts at the ring's first control and going back at
  // its last.
  if (!ring.empty() && ring.front() == from) {
    ring.erase(ring.begin());
  }
  if (!forward) {
    std::reverse(ring.begin(), ring.end());
  }
  for (ControlPeer* next : ring) {
    if (TakesTab(next, window)) {
      window->savedFocus = next;
      FocusArrives(next);
      return;
    }
  }
}

// Runs the posted actions one by one until the condition holds, which is checked before each
// action. An empty queue would mean waiting forever, so it fails the test and leaves the loop
// instead.
void RunLoop(const std::function<bool()>& done) {
  while (!done()) {
    if (S().posted.empty()) {
      ADD_FAILURE() << "a loop waits for an event that the test never posted";
      return;
    }
    // Taken off the queue before it runs, so an action that starts a nested loop, such as a modal
    // window, does not meet itself again there.
    const std::function<void()> action = std::move(S().posted.front());
    S().posted.pop_front();
    action();
    BackInLoop();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The application

bool platform::DisplayAvailable(std::string*) {
  return true;
}

std::vector<std::string> platform::CommandLine(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

ApplicationPeer* platform::StartApplication(const std::string& programName) {
  return new ApplicationPeer{programName};
}

void platform::StopApplication(ApplicationPeer* application) {
  // Frees what handlers left behind, since no further turn of a loop may come to do it.
  BackInLoop();
  delete application;
}

void platform::SetApplicationIcon(const std::vector<std::string>&) {}

void platform::RunEventLoop() {
  RunLoop([] { return S().quit; });
  // Cleared only after the loop has ended, so that the next loop can run.
  S().quit = false;
}

void platform::QuitEventLoop() {
  // Outside a loop the request lingers and ends the next one at once.
  S().quit = true;
}

// Returns at once and only notes the box with its owner; a test reads it with TakeBoxes.
void platform::ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text,
                              ControlPeer* mainWindow) {
  S().boxes.push_back({kind, caption, text, mainWindow});
}

// ---------------------------------------------------------------------------
// Every control

ControlPeer* platform::CreatePeer(PeerKind kind, TControl* control) {
  auto* peer = new ControlPeer(kind);
  peer->control = control;
  S().peers.push_back(peer);
  // A form is in the window list from its creation, though it counts as shown only once it is
  // visible.
  if (kind == PeerKind::kForm) {
    S().windows.push_back(peer);
  }
  return peer;
}

// Expects a peer without children that is in no window's Tab chain; otherwise a violation is
// recorded and the destruction still goes on. Everything that points to the peer is cleared here,
// even when the memory is freed later.
void platform::DestroyPeer(ControlPeer* peer) {
  if (peer->control == nullptr) {
    Violation("a peer destroyed twice");
  }
  if (!peer->children.empty()) {
    Violation("a peer destroyed with children in it");
  }
  // The null control marks the peer as destroyed: Reachable, TakesTab and Activate then pass it
  // over, and a second call is noticed while the peer still waits for deletion.
  peer->control = nullptr;
  Detach(peer);
  for (const ControlPeer* window : S().windows) {
    if (std::find(window->tabRing.begin(), window->tabRing.end(), peer) != window->tabRing.end()) {
      Violation("a peer destroyed in a window's Tab chain");
    }
  }
  State& s = S();
  if (s.focus != nullptr && Within(s.focus, peer)) {
    s.focus = nullptr;
  }
  if (s.active == peer) {
    s.active = nullptr;
  }
  Erase(s.modal, peer);
  for (ControlPeer* other : s.peers) {
    if (other->savedFocus == peer) {
      other->savedFocus = nullptr;
    }
    if (other->popupParent == peer) {
      other->popupParent = nullptr;
    }
    if (other->activeBeforeModal == peer) {
      other->activeBeforeModal = nullptr;
    }
  }
  // A handler further up the call stack may still use this peer, so it is only hidden and queued;
  // BackInLoop frees it.
  if (HandlerDepth() > 0) {
    peer->visible = false;
    s.deferred.push_back(peer);
  } else {
    Delete(peer);
  }
}

// Moves the peer with everything in it and leaves it hidden, so it has to be made visible again
// afterwards. A null parent only takes it out, and a focus inside the moved part is lost.
void platform::SetParent(ControlPeer* peer, ControlPeer* parent) {
  Detach(peer);
  peer->visible = false;
  if (parent != nullptr) {
    peer->parent = parent;
    parent->children.push_back(peer);
  }
  if (S().focus != nullptr && Within(S().focus, peer)) {
    S().focus = nullptr;
  }
}

// Stores the place as seen on the screen: negative sizes become 0, and the parent's scroll offset
// is added. A child wanted at left 10 in a box scrolled by -30 is stored at -20.
void platform::SetBounds(ControlPeer* peer, const Rect& bounds) {
  Rect wanted{bounds.left, bounds.top, std::max(0, bounds.width), std::max(0, bounds.height)};
  if (peer->parent != nullptr) {
    wanted.left += peer->parent->scrolled[0];
    wanted.top += peer->parent->scrolled[1];
  }
  peer->bounds = wanted;
}

void platform::SetVisible(ControlPeer* peer, bool visible) {
  peer->visible = visible;
  if (!visible) {
    // Nothing hidden keeps the focus, and a hidden window is no longer active; no other control or
    // window takes over by itself.
    if (S().focus != nullptr && Within(S().focus, peer)) {
      S().focus = nullptr;
    }
    if (S().active == peer) {
      S().active = nullptr;
    }
  }
}

bool platform::IsShown(const ControlPeer* peer) {
  return Shown(peer);
}

void platform::SetEnabled(ControlPeer* peer, bool enabled) {
  peer->enabled = enabled;
}

void platform::SetLook(ControlPeer* peer, const TFont& font, TColor color, bool parentColor) {
  peer->look = {font.Name(),    font.Height(), font.Color(), font.Style(),
                font.Charset(), color,         parentColor};
}

void platform::SetCursor(ControlPeer* peer, TCursor cursor) {
  peer->cursor = cursor;
}

void platform::SetText(ControlPeer* peer, const std::string& text) {
  peer->text = text;
  if (peer->kind == PeerKind::kEdit) {
    // New text puts the caret at its end, counted in bytes.
    peer->caret = static_cast<int>(text.size());
  }
}

void platform::SetToolTip(ControlPeer* peer, const std::string& text) {
  peer->toolTip = text;
}

void platform::SetAccessibleName(ControlPeer* peer, const std::string& name) {
  peer->accessibleName = name;
}

// An explicit name wins. Without one, the kinds that show their own caption are known by it, and
// the other kinds have an empty name.
std::string platform::AccessibleName(const ControlPeer* peer) {
  if (!peer->accessibleName.empty()) {
    return peer->accessibleName;
  }
  switch (peer->kind) {
    case PeerKind::kLabel:
    case PeerKind::kCheckBox:
    case PeerKind::kSpeedButton:
      return peer->text;
    default:
      return {};
  }
}

void platform::SetStacking(ControlPeer* parent, const std::vector<ControlPeer*>& bottomUp) {
  std::vector<ControlPeer*> sorted = bottomUp;
  std::vector<ControlPeer*> children = parent->children;
  // Both lists are sorted as copies and compared, so the order may differ but the members may not:
  // a missing, foreign or repeated peer is a violation and leaves the old stacking in place.
  std::sort(sorted.begin(), sorted.end());
  std::sort(children.begin(), children.end());
  if (sorted != children) {
    Violation("SetStacking with other peers than the parent's children");
    return;
  }
  parent->children = bottomUp;
}

// ---------------------------------------------------------------------------
// Focus and the Tab key

void platform::SetTabOrder(ControlPeer* form, const std::vector<ControlPeer*>& ring) {
  for (const ControlPeer* peer : ring) {
    if (WindowOf(peer) != form || peer->control == nullptr ||
        (peer->kind != PeerKind::kEdit && peer->kind != PeerKind::kCheckBox) ||
        std::count(ring.begin(), ring.end(), peer) != 1) {
      Violation("a Tab chain with a control that is not once a focusable one of its window");
      return;
    }
  }
  form->tabRing = ring;
}

void platform::SetFocus(ControlPeer* peer) {
  ControlPeer* window = WindowOf(peer);
  if (window == nullptr) {
    return;
  }
  // Remembered even while the window is inactive or the control is hidden, so that a later
  // Activate can hand the focus over. The focus moves at once only in the active window.
  window->savedFocus = peer;
  if (window == S().active && Shown(peer)) {
    FocusArrives(peer);
  }
}

bool platform::Focused(const ControlPeer* peer) {
  return S().focus == peer;
}

// ---------------------------------------------------------------------------
// Windows

void platform::SetBorderStyle(ControlPeer* form, TBorderStyle style) {
  form->borderStyle = style;
}

// Without a work area the result is false and the caller's rectangle stays untouched.
bool platform::WorkArea(const ControlPeer*, Rect* area) {
  if (!S().hasWorkArea) {
    return false;
  }
  *area = S().workArea;
  return true;
}

void platform::MarkMaximized(ControlPeer* form) {
  form->maximized = true;
}

void platform::PrepareWindow(ControlPeer* form, ControlPeer* popupParent) {
  form->popupParent = popupParent;
}

void platform::ShowWindow(ControlPeer* form) {
  form->visible = true;
  // Removed and appended again, which raises the window above the others.
  Erase(S().windows, form);
  S().windows.push_back(form);
  Activate(form);
}

void platform::SetModal(ControlPeer* form, bool modal) {
  form->modal = modal;
  if (modal) {
    form->modalQuit = false;
    // Remembers the window active at this moment, to be activated again when the modal state ends.
    // ShowWindow activates the form, so a form shown before this call would remember itself.
    form->activeBeforeModal = S().active;
    S().modal.push_back(form);
    return;
  }
  Erase(S().modal, form);
  ControlPeer* previous = std::exchange(form->activeBeforeModal, nullptr);
  // DestroyPeer clears this reference when the earlier window is destroyed, so what remains still
  // exists; it is activated only if it is shown.
  if (previous != nullptr && Shown(previous)) {
    Activate(previous);
  }
}

void platform::ModalRun(ControlPeer* form) {
  // Only a ModalQuit from inside the loop ends it.
  form->modalQuit = false;
  // A request to quit the application ends this loop too. The flag is not cleared here, so the
  // outer event loop sees it as well.
  RunLoop([form] { return form->modalQuit || S().quit; });
}

void platform::ModalQuit(ControlPeer* form) {
  form->modalQuit = true;
}

void platform::SetOutline(ControlPeer* form, const std::shared_ptr<const TRegion>& outline, bool) {
  form->outline = outline;
}

// ---------------------------------------------------------------------------
// The controls' own parts

Size platform::TextSize(const ControlPeer* peer, const std::string& text) {
  // Every character half the font's em wide; a line the em and a quarter.
  const int em = std::abs(peer->look.fontHeight);
  // Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. With a
  // font height of -11, three characters measure 15 x 13: 3 * (11 / 2) wide and 11 + 11 / 4 high.
  const auto characters =
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  return {static_cast<int>(characters) * std::max(1, em / 2), em + em / 4};
}

void platform::SetPanelFace(ControlPeer* panel, const PanelFace& face) {
  panel->panel = face;
}

void platform::Announce(ControlPeer* panel, const std::vector<std::string>& lines) {
  panel->announcements.push_back(lines);
}

std::string platform::EditText(const ControlPeer* edit) {
  return edit->text;
}

void platform::SetEditFace(ControlPeer* edit, const EditFace& face) {
  edit->edit = face;
}

void platform::SetEditCaret(ControlPeer* edit, int position) {
  // Kept between 0 and the text's length in bytes: in a text of 5 bytes, -1 becomes 0 and 9
  // becomes 5.
  edit->caret = std::clamp(position, 0, static_cast<int>(edit->text.size()));
}

bool platform::CheckBoxChecked(const ControlPeer* box) {
  return box->checked;
}

// A change reports a click even when the program makes it, while setting the state it already has
// reports nothing. The new state is stored first, so the handler reads it.
void platform::SetCheckBoxChecked(ControlPeer* box, bool checked) {
  if (box->checked == checked) {
    return;
  }
  box->checked = checked;
  PlatformEvents::Clicked(box->control);
}

void platform::SetButtonFace(ControlPeer* button, const ButtonFace& face) {
  button->button = face;
}

void platform::SetImagePicture(ControlPeer* image, const PictureData* picture) {
  image->picture = picture;
}

void platform::SetShapeFace(ControlPeer* shape, TShapeType type, TColor penColor, int penWidth,
                            TColor brushColor) {
  shape->shape = type;
  shape->penColor = penColor;
  shape->penWidth = penWidth;
  shape->brushColor = brushColor;
}

int platform::ScrollBarExtent(const ControlPeer*) {
  return S().barExtent;
}

void platform::SetScrollBoxFace(ControlPeer* box, const ScrollBoxFace& face) {
  box->scrollBox = face;
}

void platform::ScrollView(ControlPeer* box, bool vertical, int delta) {
  // Index 0 holds the horizontal offset and 1 the vertical one. SetBounds adds them the next time
  // a child is placed.
  box->scrolled[vertical] += delta;
}

// ---------------------------------------------------------------------------
// Timers

TimerPeer* platform::CreateTimer(TTimer* timer) {
  auto* peer = new TimerPeer(timer);
  S().timers.push_back(peer);
  return peer;
}

// Starts or restarts the timer; zero or a negative interval stops it. Started at 100 with 50, it
// is due at 150. A restart counts the interval anew and puts the timer behind others due at the
// same moment.
void platform::SetTimer(TimerPeer* timer, int milliseconds) {
  timer->running = milliseconds > 0;
  if (!timer->running) {
    return;
  }
  timer->interval = milliseconds;
  timer->due = S().now + milliseconds;
  timer->started = ++S().starts;
}

void platform::DestroyTimer(TimerPeer* timer) {
  if (timer->destroyed) {
    Violation("a timer destroyed twice");
  }
  // Stopped at once, so Elapse passes over a timer that still waits for its deletion.
  timer->running = false;
  timer->destroyed = true;
  if (HandlerDepth() > 0) {
    S().deferredTimers.push_back(timer);
  } else {
    Delete(timer);
  }
}

// ---------------------------------------------------------------------------
// Pictures

std::shared_ptr<const PictureData> platform::LoadPicture(const std::string& path) {
  const auto found = S().pictures.find(path);
  return found != S().pictures.end() ? found->second : nullptr;
}

Size platform::PictureSize(const PictureData& picture) {
  return picture.size;
}

}  // namespace vcl

namespace fake {

using vcl::ControlPeer;
using vcl::PlatformEvents;
using vcl::S;

// Frees all peers and timers directly, without events or checks. Those waiting for deletion are
// still in the owning lists and so are freed exactly once. The clock, the bar extent and the work
// area return to their defaults.
void Reset() {
  vcl::State& s = S();
  for (ControlPeer* peer : s.peers) {
    delete peer;
  }
  for (vcl::TimerPeer* timer : s.timers) {
    delete timer;
  }
  s = vcl::State();
}

// Includes peers that are destroyed but still wait for their deletion; PendingDeletions tells how
// many peers and timers wait.
int LivePeers() {
  return static_cast<int>(S().peers.size());
}

int LiveTimers() {
  return static_cast<int>(S().timers.size());
}

int PendingDeletions() {
  return static_cast<int>(S().deferred.size() + S().deferredTimers.size());
}

// Empties the list, so each call gives only what has been recorded since the one before.
std::vector<std::string> TakeViolations() {
  return std::exchange(S().violations, {});
}

void SetScrollBarExtent(int extent) {
  S().barExtent = extent;
}

// Also ends the effect of SetNoWorkArea.
void SetWorkArea(const vcl::platform::Rect& area) {
  S().hasWorkArea = true;
  S().workArea = area;
}

void SetNoWorkArea() {
  S().hasWorkArea = false;
}

// A second picture under the same path replaces the first, while holders of the old one keep it
// alive through their shared pointer.
void AddPicture(const std::string& path, int width, int height) {
  S().pictures[path] = std::make_shared<const vcl::PictureData>(
      vcl::PictureData{path, vcl::platform::Size{width, height}});
}

ControlPeer* PeerOf(const vcl::TControl* control) {
  return control->Peer();
}

std::vector<vcl::TControl*> ChildrenBottomUp(const vcl::TControl* parent) {
  std::vector<vcl::TControl*> controls;
  for (const ControlPeer* child : PeerOf(parent)->children) {
    controls.push_back(child->control);
  }
  return controls;
}

// Starts with the given control if it is in the ring, otherwise with the ring's first control. A
// control outside any window gives an empty chain.
std::vector<vcl::TControl*> TabChain(const vcl::TControl* from) {
  std::vector<vcl::TControl*> chain;
  const ControlPeer* window = vcl::WindowOf(from->Peer());
  if (window == nullptr) {
    return chain;
  }
  for (const ControlPeer* peer : vcl::RingFrom(window, from->Peer())) {
    chain.push_back(peer->control);
  }
  return chain;
}

vcl::TControl* FocusedControl() {
  return S().focus != nullptr ? S().focus->control : nullptr;
}

vcl::TForm* ActiveWindow() {
  return S().active != nullptr ? dynamic_cast<vcl::TForm*>(S().active->control) : nullptr;
}

std::vector<Box> TakeBoxes() {
  return std::exchange(S().boxes, {});
}

std::vector<ControlPeer*> WindowsBottomUp() {
  return S().windows;
}

// False means the click could not reach the control and nothing happened. Otherwise the window is
// activated first, which may return the focus to its remembered control before the clicked one
// takes it.
bool Click(vcl::TControl* control) {
  ControlPeer* peer = control->Peer();
  if (!vcl::Reachable(peer)) {
    return false;
  }
  vcl::Activate(vcl::WindowOf(peer));
  switch (peer->kind) {
    case vcl::platform::PeerKind::kEdit:
      vcl::platform::SetFocus(peer);
      break;
    case vcl::platform::PeerKind::kCheckBox:
      vcl::platform::SetFocus(peer);
      // The focus handler may have destroyed the box. Its peer can still be read until BackInLoop,
      // and the null control shows that there is nothing left to toggle.
      if (peer->control != nullptr) {
        vcl::platform::SetCheckBoxChecked(peer, !peer->checked);
      }
      break;
    case vcl::platform::PeerKind::kSpeedButton:
      PlatformEvents::Clicked(control);
      break;
    default:
      break;
  }
  vcl::BackInLoop();
  return true;
}

bool PressKey(uint16_t key, vcl::TShiftState shift) {
  ControlPeer* peer = S().focus;
  if (peer == nullptr || !vcl::Reachable(peer)) {
    return false;
  }
  const bool consumed = PlatformEvents::KeyDown(peer->control, key, shift);
  // Tab moves on only if the control left the key unused and its handler did not move or remove
  // the focus; otherwise the focus would jump twice.
  if (!consumed && key == vcl::VK_TAB && S().focus == peer) {
    vcl::MoveFocusAlongChain((shift & vcl::ssShift) == 0);
  }
  vcl::BackInLoop();
  return true;
}

// True only if the wheel was used up; false covers both a control out of reach and one that
// ignored the turn.
bool TurnWheel(vcl::TControl* control, int horizontal, int vertical) {
  if (!vcl::Reachable(control->Peer())) {
    return false;
  }
  const bool consumed = PlatformEvents::Wheel(control, horizontal, vertical);
  vcl::BackInLoop();
  return consumed;
}

void MoveScrollBar(vcl::TScrollBox* box, bool vertical, int position) {
  ControlPeer* peer = box->Peer();
  vcl::platform::ScrollBoxFace::Bar& bar = peer->scrollBox.bars[vertical];
  // The user moves a bar within its range.
  bar.position = std::clamp(position, 0, bar.maximum);
  PlatformEvents::ScrollBarMoved(box, vertical, bar.position);
  vcl::BackInLoop();
}

// Sets the new size first and then reports the whole bounds, with the window's left and top
// unchanged.
void ResizeWindow(vcl::TForm* form, int width, int height) {
  ControlPeer* peer = form->Peer();
  peer->bounds.width = width;
  peer->bounds.height = height;
  PlatformEvents::Placed(form, peer->bounds);
  vcl::BackInLoop();
}

// True means only that the request was delivered; the form's own handling decides whether it
// closes.
bool RequestClose(vcl::TForm* form) {
  if (!vcl::Reachable(form->Peer())) {
    return false;
  }
  PlatformEvents::CloseRequested(form);
  vcl::BackInLoop();
  return true;
}

// Advances the clock and ticks each timer as often as it falls due. A timer of 40 started at 0
// ticks at 40 and 80 during Elapse(100), and the clock then stands at 100 with the next tick due
// at 120.
void Elapse(int milliseconds) {
  vcl::State& s = S();
  const long long end = s.now + milliseconds;
  for (;;) {
    vcl::TimerPeer* next = nullptr;
    // Searched afresh after each tick, since a handler may start, stop or destroy timers. The
    // earliest due goes first, and on a tie the one started earlier.
    for (vcl::TimerPeer* timer : s.timers) {
      if (timer->running && timer->due <= end &&
          (next == nullptr || timer->due < next->due ||
           (timer->due == next->due && timer->started < next->started))) {
        next = timer;
      }
    }
    if (next == nullptr) {
      break;
    }
    s.now = next->due;
    // Set before the tick, so that a handler restarting its timer overrides this due time, and so
    // that the timer is not touched after BackInLoop may have freed it.
    next->due += next->interval;
    PlatformEvents::TimerTicked(next->timer);
    vcl::BackInLoop();
  }
  s.now = end;
}

long long Now() {
  return S().now;
}

// Queued actions run in the order they were posted, and only while RunEventLoop or ModalRun is
// running.
void Post(std::function<void()> action) {
  S().posted.push_back(std::move(action));
}

int WaitingActions() {
  return static_cast<int>(S().posted.size());
}

}  // namespace fake
