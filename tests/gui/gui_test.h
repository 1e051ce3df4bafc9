// SPDX-License-Identifier: GPL-3.0-or-later
//
// The shared fixture of the GUI tests, on every platform. Each test program
// has one application object, made by the fixture's main, and it is the
// program's global `vcl::Application`.
//
// While a test runs, a watchdog closes every message box that opens and
// records it, so that no test hangs on a modal box. A test that expects a box
// takes it with TakeBoxes(); a box that no test took fails the test.
//
// The tests drive the controls through the platform as the user does (mouse,
// keys) and read them back from it (visibility, focus, pixels) with the
// functions below; each platform implements them in gui_test_<platform>.cpp.
// What only one platform has stays in that platform's own test files, which
// reach the toolkit's objects through the layer's platform headers.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"

namespace guitest {

// A window on the screen as the platform knows it (its window object), for
// comparing windows; null for none.
using WindowId = const void*;

enum class BoxIcon { kNone, kError, kOther };

// A message box as the user saw it.
struct Box {
  std::string title;
  std::string text;
  BoxIcon icon;
  // The window the box stays above, as window managers see it.
  WindowId popupParent;
  // What the platform alone can tell of it (the Qt fixture: the box's window
  // icon, a QIcon).
  std::any native;
};

// Runs the event loop until done() holds or the time is up. Returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the event loop for the time given.
void Spin(int milliseconds);

// Deletes what handlers left for deletion, once no handler runs.
void FlushDeletions();

// Handles what is waiting (the program's loop turns after each input
// event), then deletes what was left for deletion.
void TurnEventLoop();

// How many widgets (Qt) or windows (Windows) the process has.
int LiveWidgets();
// The process's resident set (working set), KiB.
long ResidentKiB();

// A window whose constructor tests may call; the program's windows derive
// from TForm the same way.
class TestForm : public vcl::TForm {
 public:
  explicit TestForm(vcl::TComponent* owner = nullptr) : TForm(owner) {}
};

// A control owned by and placed in the parent, as the program makes them.
template <class T>
T* Place(vcl::TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// --- The platform, as the user meets it ---------------------------------

// The window of a form, and the window it stays above.
WindowId WindowOf(const vcl::TForm* form);
WindowId PopupParentOf(const vcl::TForm* form);
// Whether the window has no frame or caption of the system's.
bool Frameless(const vcl::TForm* form);
// Whether the control's own window or widget is shown on the screen.
bool ShownOnScreen(const vcl::TControl* control);
// Whether the form is the active window, and waits until it has appeared.
bool IsActiveWindow(const vcl::TForm* form);
bool WaitUntilExposed(const vcl::TForm* form);
// Whether the platform's focus is on the control's own window or widget.
bool HoldsFocus(const vcl::TControl* control);
// Whether a modal message box is open.
bool MessageBoxOpen();

// A left click at the point of the control (its centre by default), in
// logical pixels, straight to the control.
void Click(vcl::TControl* control, int x = -1, int y = -1);
// The left button pressed, the mouse moved, the button released at a point of
// the control through its window, where the platform applies modality and
// the control that holds the mouse hears of it.
void Press(vcl::TControl* control, int x, int y);
void MoveMouse(vcl::TControl* control, int x, int y);
void Release(vcl::TControl* control, int x, int y);
// Virtual keys the layer has no names for.
constexpr uint16_t kKeyEnd = 0x23;
constexpr uint16_t kKeyHome = 0x24;
constexpr uint16_t kKeyDelete = 0x2E;

// A key pressed and released (virtual-key number, VK_*) with the modifiers,
// into the control; null: into whatever holds the focus.
void KeyClick(vcl::TControl* control, uint16_t key, vcl::TShiftState shift = 0);
// The characters typed one by one into the control.
void KeyClicks(vcl::TControl* control, const std::string& text);

// Device pixels per logical pixel on the screen.
double ScreenScale();

// The colour (0xRRGGBB) of a logical pixel of the control as it is drawn.
uint32_t PixelOf(vcl::TControl* control, int x, int y);
constexpr uint32_t Rgb(int red, int green, int blue) {
  return static_cast<uint32_t>(red << 16 | green << 8 | blue);
}
// Whether the outline given the form leaves the logical pixel inside.
bool OutlineContains(const vcl::TForm* form, int x, int y);

// A scroll box's bar: whether it is shown, how thick a bar is, a user's
// move of it to the position, and one notch of the wheel down over the box.
bool ScrollBarShown(vcl::TScrollBox* box, bool vertical);
int ScrollBarExtent(vcl::TScrollBox* box);
void MoveScrollBar(vcl::TScrollBox* box, bool vertical, int position);
void WheelDown(vcl::TScrollBox* box);

// Runs the action from the event loop as soon as it turns, e.g. within a
// modal loop that is about to start.
void Soon(const std::function<void()>& action, int delayMs = 0);

// What the platform's toolkit needs before the fixture's main makes the
// application object.
void PrepareToolkit();

// Records every message box that opens and closes it once it has been open
// `hold` milliseconds; each platform starts its own.
class BoxWatchdog {
 public:
  virtual ~BoxWatchdog() = default;
  std::vector<Box> boxes;
  int hold = 0;
};
std::unique_ptr<BoxWatchdog> StartBoxWatchdog();

class GuiTest : public ::testing::Test {
 protected:
  GuiTest();
  ~GuiTest() override;
  void SetUp() override;
  void TearDown() override;

  // The boxes recorded since the last call, oldest first.
  std::vector<Box> TakeBoxes();
  // Leaves each box open at least this long before the watchdog closes it
  // (for tests that watch what goes on while a box is open).
  void HoldBoxes(int milliseconds);
  // A window of the given client size, shown and active; the fixture
  // destroys it after the test.
  TestForm* ShowForm(int clientWidth, int clientHeight);

 private:
  std::unique_ptr<BoxWatchdog> watchdog_;
  std::vector<std::unique_ptr<TestForm>> forms_;
};

}  // namespace guitest

// Expects the condition to become true while the event loop runs.
#define EXPECT_EVENTUALLY(condition)                                              \
  EXPECT_TRUE(::guitest::WaitUntil([&] { return static_cast<bool>(condition); })) \
      << "never became true: " #condition
