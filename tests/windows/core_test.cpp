// SPDX-License-Identifier: GPL-3.0-or-later
//
// The core of the layer on the Windows API, through the windows it makes:
// the Tab key along a window's chain, the focus kept across activations,
// the outline cut as a window region, controls destroyed while a handler
// runs, and timers. Runs on the GUI tests' fixture; needs a display with a
// window manager (wine on Xvfb with openbox).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "gui_test.h"
#include "peer.h"
#include "system_density.h"
// After the layer's headers (see win32.h).
#include <shellapi.h>

namespace {

using guitest::Spin;
using guitest::TestForm;
using guitest::WaitUntil;
using vcl::win32::WindowOf;

vcl::TEdit* AddEdit(vcl::TWinControl* parent, int top) {
  auto* edit = new vcl::TEdit(parent);
  edit->SetParent(parent);
  edit->SetBounds(10, top, 80, 24);
  return edit;
}

// Tab pressed in the focused window, with Shift: backwards.
void PressTab(vcl::TShiftState shift = 0) {
  guitest::KeyClick(nullptr, VK_TAB, shift);
}

class CoreTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = Show(40, 40);
  }
  void TearDown() override {
    delete form;
    Spin(100);
    GuiTest::TearDown();
  }

  static std::unique_ptr<TestForm> MakeForm(int left, int top) {
    auto made = std::make_unique<TestForm>();
    made->SetBounds(left, top, 300, 200);
    return made;
  }
  static TestForm* Show(int left, int top) {
    TestForm* shown = MakeForm(left, top).release();
    shown->ShowForm();
    EXPECT_TRUE(WaitUntil([shown] { return GetActiveWindow() == vcl::win32::WindowOf(shown); }));
    return shown;
  }

  TestForm* form = nullptr;
};

TEST_F(CoreTest, TabFollowsTheTabOrderAndPassesWhatCannotTakeTheFocus) {
  vcl::TEdit* first = AddEdit(form, 10);
  vcl::TEdit* second = AddEdit(form, 40);
  vcl::TEdit* third = AddEdit(form, 70);
  auto* box = new vcl::TCheckBox(form);
  box->SetParent(form);
  box->SetBounds(10, 100, 120, 20);
  // The third box first, then the first and the second; the check box last.
  third->SetTabOrder(0);
  first->SetFocus();
  ASSERT_TRUE(WaitUntil([first] { return GetFocus() == WindowOf(first); }));

  PressTab();
  EXPECT_EQ(GetFocus(), WindowOf(second));
  second->SetText("2,5");
  PressTab();
  EXPECT_EQ(GetFocus(), WindowOf(box));
  PressTab();  // round to the start of the chain
  EXPECT_EQ(GetFocus(), WindowOf(third));

  // A disabled box and a hidden one are passed.
  first->SetEnabled(false);
  second->Hide();
  PressTab();
  EXPECT_EQ(GetFocus(), WindowOf(box));
  first->SetEnabled(true);
  second->Show();

  // Backwards with Shift, the text of a box reached by Tab selected whole.
  box->SetFocus();
  PressTab(vcl::ssShift);
  EXPECT_EQ(GetFocus(), WindowOf(second));
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(WindowOf(second), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

TEST_F(CoreTest, AKeyHandlerThatTakesTabKeepsTheFocus) {
  vcl::TEdit* first = AddEdit(form, 10);
  AddEdit(form, 40);
  int seen = 0;
  first->OnKeyDown = [&seen](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
    if (key == VK_TAB) {
      ++seen;
      key = 0;
    }
  };
  first->SetFocus();
  ASSERT_TRUE(WaitUntil([first] { return GetFocus() == WindowOf(first); }));
  PressTab();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(GetFocus(), WindowOf(first));
}

TEST_F(CoreTest, AWindowGivesItsFocusBackWhenActivatedAgain) {
  AddEdit(form, 10);
  vcl::TEdit* second = AddEdit(form, 40);
  second->SetFocus();
  ASSERT_TRUE(WaitUntil([second] { return GetFocus() == WindowOf(second); }));

  // Another window of the program takes the activation; it was never given
  // a focus, so its first control gets it.
  TestForm* other = MakeForm(400, 40).release();
  vcl::TEdit* otherFirst = AddEdit(other, 10);
  AddEdit(other, 40);
  other->ShowForm();
  EXPECT_TRUE(WaitUntil([otherFirst] { return GetFocus() == WindowOf(otherFirst); }));

  form->ShowForm();
  EXPECT_TRUE(WaitUntil([second] { return GetFocus() == WindowOf(second); }));
  delete other;
}

// The texts of this thread's top-level windows on the screen.
std::vector<std::wstring> ShownWindowTexts() {
  std::vector<std::wstring> texts;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) CALLBACK -> BOOL {
        if (IsWindowVisible(window)) {
          wchar_t text[64] = {};
          GetWindowTextW(window, text, 64);
          reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(text);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

TEST_F(CoreTest, AWindowShowsWithWhatItWasGivenBeforeItWasShown) {
  std::unique_ptr<TestForm> later = MakeForm(60, 70);
  later->SetCaption("Настройки");
  later->SetBorderStyle(vcl::bsSingle);
  later->SetBounds(60, 70, 320, 240);
  auto* edit = AddEdit(later.get(), 10);
  Spin(100);
  const std::vector<std::wstring> before = ShownWindowTexts();
  EXPECT_EQ(std::count(before.begin(), before.end(), L"Настройки"), 0);

  later->ShowForm();
  HWND window = vcl::win32::WindowOf(later.get());
  EXPECT_TRUE(WaitUntil([window] { return GetActiveWindow() == window; }));
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  EXPECT_STREQ(caption, L"Настройки");
  EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME, 0);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, vcl::win32::ToDevice(320));
  EXPECT_EQ(client.bottom, vcl::win32::ToDevice(240));
  EXPECT_EQ(later->Width(), 320);
  EXPECT_EQ(GetParent(WindowOf(edit)), window);
  EXPECT_TRUE(IsWindowVisible(WindowOf(edit)));
}

// The visible edit windows of a top-level window, by their texts.
std::vector<std::wstring> ShownEditTexts(HWND window) {
  std::vector<std::wstring> texts;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM found) CALLBACK -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Edit") == 0 && IsWindowVisible(child)) {
          wchar_t text[64] = {};
          GetWindowTextW(child, text, 64);
          reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(text);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// A window stays above the program's main window, whose window owns it:
// when the main window goes, the system takes the windows it owns along.
// Shown again, the window is on the screen with its controls.
TEST_F(CoreTest, AWindowWhoseMainWindowWentIsShownAgainWithItsControls) {
  TestForm* main = nullptr;
  vcl::Application->CreateForm(main);
  main->SetBounds(400, 40, 300, 200);
  main->ShowForm();
  ASSERT_TRUE(WaitUntil([main] { return GetActiveWindow() == vcl::win32::WindowOf(main); }));
  std::unique_ptr<TestForm> other = MakeForm(60, 260);
  other->SetCaption("Настройки");
  AddEdit(other.get(), 10)->SetText("2,5");
  other->ShowForm();
  ASSERT_TRUE(
      WaitUntil([&other] { return GetActiveWindow() == vcl::win32::WindowOf(other.get()); }));
  other->Hide();
  delete main;
  Spin(100);

  other->ShowForm();
  const auto shown = [] {
    const std::vector<std::wstring> texts = ShownWindowTexts();
    return std::count(texts.begin(), texts.end(), L"Настройки") == 1;
  };
  EXPECT_TRUE(WaitUntil(shown)) << "the window is not on the screen";
  EXPECT_TRUE(WaitUntil([] {
    return ShownEditTexts(GetActiveWindow()) == std::vector<std::wstring>{L"2,5"};
  })) << "its edit is not on the screen";
}

// A control's window can go without the control, as a parent's window takes
// its children along: placed again, the control is on the screen with a new
// window that shows its text.
TEST_F(CoreTest, AControlWhoseWindowWentGetsANewOneWhenPlacedAgain) {
  vcl::TEdit* edit = AddEdit(form, 10);
  edit->SetText("2,5");
  ASSERT_EQ(ShownEditTexts(vcl::win32::WindowOf(form)), std::vector<std::wstring>{L"2,5"});
  DestroyWindow(WindowOf(edit));
  ASSERT_TRUE(ShownEditTexts(vcl::win32::WindowOf(form)).empty());

  edit->SetParent(nullptr);
  edit->SetParent(form);
  EXPECT_TRUE(WaitUntil([this] {
    return ShownEditTexts(vcl::win32::WindowOf(form)) == std::vector<std::wstring>{L"2,5"};
  }));
}

TEST_F(CoreTest, TheOutlineCutsTheWindowAlongItsCorners) {
  std::unique_ptr<TestForm> shaped = MakeForm(60, 60);
  shaped->SetBorderStyle(vcl::bsNone);
  vcl::SetWindowRgn(shaped.get(), vcl::CreateRoundRectRgn(0, 0, 300, 200, 64, 64), false);
  shaped->ShowForm();
  WaitUntil([&shaped] { return IsWindowVisible(vcl::win32::WindowOf(shaped.get())) != 0; });

  ::HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(vcl::win32::WindowOf(shaped.get()), region), COMPLEXREGION);
  // The corners are cut, the middles of the sides stay.
  for (const POINT corner : {POINT{0, 0}, POINT{298, 1}, POINT{2, 197}, POINT{297, 197}}) {
    EXPECT_FALSE(PtInRegion(region, corner.x, corner.y)) << corner.x << "," << corner.y;
  }
  for (const POINT inside : {POINT{150, 1}, POINT{1, 100}, POINT{150, 197}, POINT{297, 100}}) {
    EXPECT_TRUE(PtInRegion(region, inside.x, inside.y)) << inside.x << "," << inside.y;
  }

  // It holds the pixels of the system's own rounded region of the program's
  // arguments, no more and no fewer.
  ::HRGN system = ::CreateRoundRectRgn(0, 0, 300, 200, 64, 64);
  int differing = 0;
  for (int y = -1; y <= 200; ++y) {
    for (int x = -1; x <= 300; ++x) {
      differing += PtInRegion(region, x, y) != PtInRegion(system, x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  DeleteObject(system);

  vcl::SetWindowRgn(shaped.get(), nullptr, true);
  EXPECT_EQ(GetWindowRgn(vcl::win32::WindowOf(shaped.get()), region), ERROR);
  DeleteObject(region);
}

TEST_F(CoreTest, AControlDestroyedByAHandlerGoesOnceTheHandlerHasReturned) {
  vcl::TEdit* edit = AddEdit(form, 10);
  edit->SetFocus();
  auto* box = new vcl::TCheckBox(form);
  box->SetParent(form);
  box->SetBounds(10, 100, 120, 20);
  HWND editWindow = WindowOf(edit);
  bool hiddenInHandler = false;
  bool aliveInHandler = false;
  box->OnClick = [&](vcl::TObject*) {
    delete edit;
    // The window may be on the call stack: hidden now, destroyed later.
    aliveInHandler = IsWindow(editWindow) != 0;
    hiddenInHandler = IsWindowVisible(editWindow) == 0;
  };
  box->SetChecked(true);
  EXPECT_TRUE(aliveInHandler);
  EXPECT_TRUE(hiddenInHandler);
  // The focus was dropped, not handed to another control.
  EXPECT_NE(GetFocus(), WindowOf(box));
  EXPECT_TRUE(WaitUntil([editWindow] { return IsWindow(editWindow) == 0; }));
}

TEST_F(CoreTest, TheLoopDeletesWhatItsHandlersDestroyedAlsoWhenItRunsInsideAHandler) {
  vcl::TEdit* edit = AddEdit(form, 10);
  HWND editWindow = WindowOf(edit);
  auto* timer = new vcl::TTimer(form);
  timer->SetInterval(20);
  int ticks = 0;
  bool gone = false;
  timer->OnTimer = [&](vcl::TObject*) {
    ++ticks;
    if (ticks == 1) {
      delete edit;
    } else if (IsWindow(editWindow) == 0 || ticks > 50) {
      gone = IsWindow(editWindow) == 0;
      vcl::platform::QuitEventLoop();
    }
  };
  // A loop whose timer stopped ticking is ended after two seconds, and the
  // test fails instead of hanging: the end comes from a timer of the
  // fixture, not of the layer.
  const auto running = std::make_shared<bool>(true);
  bool stalled = false;
  guitest::Soon(
      [running, &stalled] {
        if (*running) {
          stalled = true;
          vcl::platform::QuitEventLoop();
        }
      },
      2000);
  // As the program's entry runs the loop: inside the one dispatch.
  vcl::Dispatch([] { vcl::platform::RunEventLoop(); });
  *running = false;
  EXPECT_FALSE(stalled) << "the timer stopped ticking while the loop ran inside a handler";
  EXPECT_TRUE(gone);
  EXPECT_LT(ticks, 50);
  delete timer;
}

TEST_F(CoreTest, ATimerTicksUntilStoppedAndNotAfterItWent) {
  int ticks = 0;
  auto* timer = new vcl::TTimer(form);
  timer->SetInterval(20);
  timer->OnTimer = [&ticks](vcl::TObject*) { ++ticks; };
  EXPECT_TRUE(WaitUntil([&ticks] { return ticks >= 3; }));
  timer->SetEnabled(false);
  const int stopped = ticks;
  // Ten periods pass without a tick.
  Spin(200);
  EXPECT_EQ(ticks, stopped);
  timer->SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&ticks, stopped] { return ticks > stopped; }));
  delete timer;
  const int gone = ticks;
  Spin(200);
  EXPECT_EQ(ticks, gone);
}

TEST_F(CoreTest, AssistiveTechnologyReadsTheNameGivenBeforeTheTextShown) {
  auto* button = new vcl::TSpeedButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 60, 40);
  button->SetCaption("Настройка");
  wchar_t text[64] = {};
  GetWindowTextW(WindowOf(button), text, 64);
  EXPECT_STREQ(text, L"Настройка");
  button->SetAccessibleName("Выйти");
  EXPECT_EQ(GetWindowTextLengthW(WindowOf(button)), 5);
  GetWindowTextW(WindowOf(button), text, 64);
  EXPECT_STREQ(text, L"Выйти");
  // A short buffer takes what fits, ended.
  wchar_t shortText[3] = {L'x', L'x', L'x'};
  EXPECT_EQ(SendMessageW(WindowOf(button), WM_GETTEXT, 3, reinterpret_cast<LPARAM>(shortText)), 2);
  EXPECT_STREQ(shortText, L"Вы");
  EXPECT_EQ(button->AccessibleName(), "Выйти");

  // Without a name given, a caption names its control; an edit box's text
  // is its value, no name.
  auto* box = new vcl::TCheckBox(form);
  box->SetParent(form);
  box->SetCaption("умножение");
  EXPECT_EQ(box->AccessibleName(), "умножение");
  vcl::TEdit* edit = AddEdit(form, 60);
  edit->SetText("0,5");
  EXPECT_EQ(edit->AccessibleName(), "");
}

// What a message box held when it was open: its static windows' texts and
// whether one shows an icon.
struct BoxSeen {
  int boxes = 0;
  int emptyStatics = 0;
  bool icon = false;
};

BOOL CALLBACK CloseBox(HWND window, LPARAM data) {
  wchar_t type[16] = {};
  GetClassNameW(window, type, 16);
  if (lstrcmpW(type, L"#32770") != 0 || !IsWindowVisible(window)) {
    return TRUE;
  }
  auto* seen = reinterpret_cast<BoxSeen*>(data);
  ++seen->boxes;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    GetClassNameW(child, type, 16);
    if (lstrcmpiW(type, L"Static") == 0 && GetWindowTextLengthW(child) == 0) {
      ++seen->emptyStatics;
      seen->icon = seen->icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
    }
  }
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

TEST_F(CoreTest, AMessageBoxShowsItsIconOnlyForErrorsAndLeavesTheWindowsBeneathAlone) {
  // An empty label: a static window with no text in the window the box
  // interrupts, which gets the activation back when the box closes.
  auto* label = new vcl::TLabel(form);
  label->SetParent(form);
  label->SetCaption("");
  HWND labelWindow = WindowOf(label);
  // The timer goes on ticking while the box is open; it reads and closes it.
  BoxSeen seen;
  auto* timer = new vcl::TTimer(form);
  timer->SetInterval(100);
  timer->OnTimer = [&seen](vcl::TObject*) {
    EnumThreadWindows(GetCurrentThreadId(), CloseBox, reinterpret_cast<LPARAM>(&seen));
  };
  // The fixture's watchdog only records the boxes, unless the timer fails
  // to close one.
  HoldBoxes(2000);
  vcl::Application->MessageBox("Предел Количество_знаков", "Параметры");
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(seen.boxes, 1);
  EXPECT_EQ(seen.emptyStatics, 0);
  EXPECT_TRUE(IsWindow(labelWindow));

  seen = BoxSeen{};
  vcl::Application->ShowException("'abc' is not a valid floating point value");
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(seen.boxes, 1);
  EXPECT_TRUE(seen.icon);
  EXPECT_TRUE(IsWindow(labelWindow));
  delete timer;
}

// The program splits its command line itself, by the system's rules: the
// program's name ends at its closing quote or first blank, whatever
// backslashes it holds; 2n backslashes before a quote are n and the quote
// opens or closes a quoted part, 2n+1 are n and a quote; other backslashes
// stay; a doubled quote inside a quoted part is one quote.
TEST(CommandLine, IsSplitAsTheSystemSplitsIt) {
  const wchar_t* const lines[] = {
      L"prog.exe",
      L"prog.exe 9 2 9",
      L"prog.exe   9\t 2  ",
      L"\"C:\\Program Files\\prog.exe\" /? 2",
      L"\"C:\\dir\\\" 1",
      L"C:\\a\\\"b\" c",
      L"\"prog\"x y",
      L"\"unclosed name",
      L"p \"a b\" c",
      L"p \"\" \"\"",
      L"p a\"b c\"d",
      L"p \\\\\\\"a",
      L"p \\\\\"a b\"",
      L"p a\\\\b \\\\\\\\ c\\",
      L"p \"a\\\" b\"",
      L"p \"a\"\"b\" c",
      L"p \"a\"\"\"b c\"",
      L"p \"\"\"a\"\"\" b",
      L"p a\"\"b",
      L"p \"\"\"\"",
      L"p \"unclosed \\\"x",
      L"p \"\\\\\" x",
      L"p 4,5 -1 \u0414\u0440\u043e\u0431\u0438",
      L"p \u3000x",
  };
  for (const wchar_t* line : lines) {
    SCOPED_TRACE(vcl::win32::Narrow(line));
    int count = 0;
    LPWSTR* expected = CommandLineToArgvW(line, &count);
    ASSERT_NE(expected, nullptr);
    const std::vector<std::wstring> split = vcl::win32::SplitCommandLine(line);
    EXPECT_EQ(split, std::vector<std::wstring>(expected, expected + count));
    LocalFree(expected);
  }
  // An empty line names the program itself.
  int count = 0;
  LPWSTR* expected = CommandLineToArgvW(L"", &count);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(vcl::win32::SplitCommandLine(L""), std::vector<std::wstring>{expected[0]});
  LocalFree(expected);
}

}  // namespace
