// SPDX-License-Identifier: GPL-3.0-or-later
//
// The kinds of controls on the Windows API, driven through their windows as
// the user and other programs see them: the texts their windows hold, the
// clicks and keys they report, the scroll bars, the edit box's bevels on
// the screen, and what a panel gives assistive technology. Runs on the GUI
// tests' fixture; needs a display with a window manager (wine on Xvfb with
// openbox).
#include <functional>
#include <string>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "gui_test.h"
#include "kinds.h"
#include "system_density.h"
// After the layer's headers, as windows.h.
#include <oleacc.h>

namespace {

using guitest::Place;
using guitest::Spin;
using guitest::TestForm;
using guitest::WaitUntil;
using vcl::win32::WindowOf;

// Lets the windows settle for about a fifth of a second.
void Pump() {
  Spin(200);
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The colour on the screen at (x, y) of the window, in device pixels.
COLORREF ScreenPixel(HWND window, int x, int y) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  HDC screen = GetDC(nullptr);
  const COLORREF color = GetPixel(screen, bounds.left + x, bounds.top + y);
  ReleaseDC(nullptr, screen);
  return color;
}

class ControlsTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = new TestForm;
    form->SetBounds(40, 40, 400, 300);
    form->SetColor((vcl::RGB)(160, 192, 160));
    form->ShowForm();
    ASSERT_TRUE(WaitUntil([this] { return IsWindowVisible(vcl::win32::WindowOf(form)) != 0; }));
  }
  void TearDown() override {
    delete form;
    Pump();
    GuiTest::TearDown();
  }

  TestForm* form = nullptr;
};

TEST_F(ControlsTest, LabelIsAStaticWindowHoldingItsTextAndSizedToIt) {
  auto* label = Place<vcl::TLabel>(form, 10, 10, 10, 10);
  label->SetCaption("Ответ: 0,08 & всё");
  label->Show();
  HWND window = WindowOf(label);
  EXPECT_EQ(ClassOf(window), L"Static");
  // An ampersand is text, not a mnemonic.
  EXPECT_EQ(TextOf(window), L"Ответ: 0,08 & всё");
  EXPECT_GT(label->Width(), 50);
  const int oneLine = label->Height();
  EXPECT_GT(oneLine, 10);
  label->SetCaption("");
  EXPECT_EQ(label->Width(), 0);
  EXPECT_EQ(label->Height(), oneLine);
}

TEST_F(ControlsTest, ControlsPlacedByOneHandlerGetTheirWindowsInTheirParentAsTheyWereLeft) {
  // As a handler makes a card: a container, then drawn and windowed
  // controls in it, each dressed step by step, nothing pumped in between.
  auto* panel = Place<vcl::TPanel>(form, 10, 10, 300, 200);
  auto* first = Place<vcl::TLabel>(panel, 5, 5, 10, 10);
  first->SetCaption("первая");
  auto* edit = Place<vcl::TEdit>(panel, 5, 40, 80, 24);
  edit->SetEnabled(false);
  auto* later = Place<vcl::TLabel>(panel, 120, 5, 10, 10);
  later->SetCaption("вторая");
  later->SetLeft(130);
  auto* hidden = Place<vcl::TLabel>(panel, 5, 120, 10, 10);
  hidden->SetCaption("скрытая");
  hidden->Hide();
  Pump();
  HWND inside = WindowOf(panel);
  const struct {
    vcl::TControl* control;
    const wchar_t* text;
    bool enabled;
    bool shown;
  } cases[] = {{first, L"первая", true, true},
               {edit, L"", false, true},
               {later, L"вторая", true, true},
               {hidden, L"скрытая", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    HWND window = WindowOf(c.control);
    EXPECT_EQ(GetParent(window), inside);
    EXPECT_EQ(TextOf(window), c.text);
    EXPECT_EQ(IsWindowEnabled(window) != 0, c.enabled);
    EXPECT_EQ(IsWindowVisible(window) != 0, c.shown);
    RECT area{};
    GetWindowRect(window, &area);
    MapWindowPoints(nullptr, inside, reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(area.left, vcl::win32::ToDevice(c.control->Left()));
    EXPECT_EQ(area.top, vcl::win32::ToDevice(c.control->Top()));
    EXPECT_EQ(area.right, vcl::win32::ToDevice(c.control->Left() + c.control->Width()));
  }
  // Drawn controls lie below the windowed ones of their parent, the label
  // placed after the edit too; among themselves, the later above.
  std::vector<HWND> topDown;
  for (HWND child = GetWindow(inside, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    topDown.push_back(child);
  }
  EXPECT_EQ(topDown, (std::vector<HWND>{WindowOf(edit), WindowOf(hidden), WindowOf(later),
                                        WindowOf(first)}));
}

TEST_F(ControlsTest, AHiddenWindowsControlsGetTheirWindowsWhenItIsShownStackedAsPlaced) {
  // The same controls in the shown window and in one not shown yet: a
  // panel holding a label, an edit, a checked check box and a label.
  std::vector<vcl::TCheckBox*> boxes;
  int clicks = 0;
  const auto fill = [&](vcl::TForm* window) {
    auto* panel = Place<vcl::TPanel>(window, 10, 10, 300, 200);
    Place<vcl::TLabel>(panel, 5, 5, 10, 10)->SetCaption("первая");
    Place<vcl::TEdit>(panel, 5, 40, 80, 24)->SetText("2,5");
    auto* box = Place<vcl::TCheckBox>(panel, 5, 80, 120, 20);
    box->SetCaption("сложение");
    box->OnClick = [&clicks](vcl::TObject*) { ++clicks; };
    box->SetChecked(true);
    boxes.push_back(box);
    Place<vcl::TLabel>(panel, 120, 5, 10, 10)->SetCaption("вторая");
    return panel;
  };
  vcl::TPanel* shownPanel = fill(form);
  TestForm hiddenForm;
  hiddenForm.SetBounds(60, 60, 400, 300);
  vcl::TPanel* hiddenPanel = fill(&hiddenForm);
  Pump();
  // Not shown, a check box keeps its state.
  EXPECT_TRUE(boxes[1]->Checked());
  EXPECT_EQ(clicks, 2);
  boxes[1]->SetChecked(false);
  boxes[1]->SetChecked(true);
  EXPECT_EQ(clicks, 4);

  hiddenForm.ShowForm();
  HWND inside = WindowOf(hiddenPanel);
  EXPECT_EQ(GetParent(inside), vcl::win32::WindowOf(&hiddenForm));
  EXPECT_EQ(SendMessageW(WindowOf(boxes[1]), BM_GETCHECK, 0, 0), BST_CHECKED);
  const auto topDown = [](HWND parent) {
    std::vector<std::wstring> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      children.push_back(ClassOf(child) + L" " + TextOf(child) +
                         (IsWindowVisible(child) ? L" shown" : L" hidden"));
    }
    return children;
  };
  EXPECT_EQ(topDown(inside), topDown(WindowOf(shownPanel)));
  EXPECT_EQ(topDown(inside).size(), 4U);
  EXPECT_EQ(clicks, 4);
}

TEST_F(ControlsTest, ControlsPlacedAmongWindowsThatExistTakeTheirPlaceInTheStacking) {
  // A card's controls added to a parent whose windows are there already: a
  // label (drawn: below every windowed sibling), a panel and a check box
  // (windowed: on top, the later above), one handler's work.
  auto* panel = Place<vcl::TPanel>(form, 10, 10, 300, 200);
  auto* edit = Place<vcl::TEdit>(panel, 5, 40, 80, 24);
  auto* under = Place<vcl::TLabel>(panel, 5, 5, 10, 10);
  under->SetCaption("первая");
  Pump();
  ASSERT_NE(WindowOf(edit), nullptr);
  auto* label = Place<vcl::TLabel>(panel, 120, 5, 10, 10);
  label->SetCaption("вторая");
  auto* inner = Place<vcl::TPanel>(panel, 5, 80, 100, 40);
  auto* box = Place<vcl::TCheckBox>(panel, 120, 80, 120, 20);
  Pump();
  std::vector<HWND> topDown;
  for (HWND child = GetWindow(WindowOf(panel), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    topDown.push_back(child);
  }
  EXPECT_EQ(topDown, (std::vector<HWND>{WindowOf(box), WindowOf(inner), WindowOf(edit),
                                        WindowOf(label), WindowOf(under)}));
}

TEST_F(ControlsTest, CheckBoxReportsEveryChangeOnceWhoeverMakesIt) {
  auto* box = Place<vcl::TCheckBox>(form, 10, 10, 120, 20);
  box->SetCaption("сложение");
  box->Show();
  int clicks = 0;
  box->OnClick = [&clicks](vcl::TObject*) { ++clicks; };
  EXPECT_EQ(ClassOf(WindowOf(box)), L"Button");
  EXPECT_EQ(TextOf(WindowOf(box)), L"сложение");

  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // The user's click, as the system's button takes it.
  SendMessageW(WindowOf(box), BM_CLICK, 0, 0);
  Pump();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  box->SetChecked(false);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, EditReportsKeysAndTypesOnlyWhatIsNotConsumed) {
  auto* edit = Place<vcl::TEdit>(form, 10, 10, 100, 26);
  edit->Show();
  edit->SetFocus();
  std::vector<uint16_t> keys;
  edit->OnKeyDown = [&keys](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
    keys.push_back(key);
    if (key == 'X') {
      key = 0;
    }
  };
  HWND window = WindowOf(edit);
  const auto type = [window](wchar_t character, UINT key) {
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_CHAR, character, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
  };
  type(L'5', '5');
  type(L'x', 'X');
  type(L'\r', VK_RETURN);
  EXPECT_EQ(keys, (std::vector<uint16_t>{'5', 'X', VK_RETURN}));
  // The consumed key and Enter typed nothing.
  EXPECT_EQ(edit->Text(), "5");

  // The limit holds for typing, not for the program's text.
  edit->SetMaxLength(3);
  edit->SetText("12345");
  EXPECT_EQ(edit->Text(), "12345");
  // Typing goes on after the program's text.
  edit->SetText("12");
  type(L'3', '3');
  type(L'4', '4');
  EXPECT_EQ(edit->Text(), "123");
  edit->SetText("дробь");
  EXPECT_EQ(edit->Text(), "дробь");
  EXPECT_EQ(TextOf(window), L"дробь");

  edit->SetMargins(3, 3);
  const auto margins = static_cast<DWORD>(SendMessageW(window, EM_GETMARGINS, 0, 0));
  EXPECT_EQ(LOWORD(margins), vcl::win32::ToDevice(3));
  edit->SetReadOnly(true);
  EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY, 0);
}

// What an edit was given before its window was made is there when it is:
// the read-only state takes no typing, and typing goes on after the text
// (the settings window's fields get their texts so, before it is shown).
// Both ways a window is made later: in a shown window, before the program
// is back in its loop; in a window shown afterwards.
TEST_F(ControlsTest, AnEditGivenItsStateBeforeItsWindowIsMadeTakesTypingAsGiven) {
  TestForm hidden;
  hidden.SetBounds(60, 60, 400, 300);
  for (vcl::TForm* window : {static_cast<vcl::TForm*>(form), static_cast<vcl::TForm*>(&hidden)}) {
    SCOPED_TRACE(window == form ? "in the shown window" : "in a window shown later");
    auto* editable = Place<vcl::TEdit>(window, 10, 10, 100, 26);
    editable->SetText("20");
    auto* readOnly = Place<vcl::TEdit>(window, 10, 50, 100, 26);
    readOnly->SetText("2,5");
    readOnly->SetReadOnly(true);
    if (window == &hidden) {
      hidden.ShowForm();
      ASSERT_TRUE(
          WaitUntil([&hidden] { return GetActiveWindow() == vcl::win32::WindowOf(&hidden); }));
    }
    const struct {
      vcl::TEdit* edit;
      const char* typed;
    } cases[] = {{editable, "207"}, {readOnly, "2,5"}};
    for (const auto& c : cases) {
      c.edit->SetFocus();
      ASSERT_TRUE(WaitUntil([&c] { return guitest::HoldsFocus(c.edit); }));
      guitest::KeyClicks(c.edit, "7");
      EXPECT_EQ(c.edit->Text(), c.typed);
    }
  }
}

// The bevels as they are on the screen: one pixel of the shadow colour on
// the top and left, the highlight (soft) or the shadow again (flat) on the
// bottom and right, the box's colour inside.
TEST_F(ControlsTest, EditBevelsAreOnTheScreen) {
  auto* edit = Place<vcl::TEdit>(form, 20, 20, 65, 26);
  edit->SetColor((vcl::RGB)(166, 202, 240));
  edit->SetBorderStyle(vcl::bsNone);
  edit->SetBevelInner(vcl::bvNone);
  edit->SetBevelOuter(vcl::bvLowered);
  edit->Show();
  HWND window = WindowOf(edit);
  const auto pixel = [window](int x, int y) { return ScreenPixel(window, x, y); };
  struct Case {
    vcl::TBevelKind kind;
    COLORREF bottomRight;
  };
  for (const Case& c :
       {Case{vcl::bkSoft, RGB(255, 255, 255)}, Case{vcl::bkFlat, RGB(160, 160, 160)}}) {
    edit->SetBevelKind(c.kind);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    const int right = vcl::win32::ToDevice(65) - 1;
    const int bottom = vcl::win32::ToDevice(26) - 1;
    EXPECT_EQ(pixel(0, 0), RGB(160, 160, 160)) << c.kind;
    EXPECT_EQ(pixel(0, bottom / 2), RGB(160, 160, 160)) << c.kind;
    EXPECT_EQ(pixel(right, bottom / 2), c.bottomRight) << c.kind;
    EXPECT_EQ(pixel(right / 2, bottom), c.bottomRight) << c.kind;
    // Inside the bevel, also above and below the line of text.
    EXPECT_EQ(pixel(right / 2, 1), RGB(166, 202, 240)) << c.kind;
    EXPECT_EQ(pixel(right - 1, bottom - 1), RGB(166, 202, 240)) << c.kind;
  }
}

// A label, an image and a speed button of their parent's colour show what
// lies beneath them: here a shape's fill, not the window's colour.
TEST_F(ControlsTest, ControlsOfTheParentsColourShowWhatLiesBeneathThem) {
  auto* shape = Place<vcl::TShape>(form, 10, 10, 200, 100);
  shape->Brush()->SetColor((vcl::RGB)(192, 220, 192));
  shape->Show();
  auto* label = Place<vcl::TLabel>(form, 30, 30, 10, 10);
  label->SetCaption("    ");
  label->Show();
  auto* image = Place<vcl::TImage>(form, 80, 30, 20, 20);
  image->Show();
  auto* button = Place<vcl::TSpeedButton>(form, 120, 30, 30, 30);
  button->Show();
  // Something above them that they cover, lest the check pass by chance.
  auto* panel = Place<vcl::TPanel>(form, 10, 150, 40, 40);
  panel->SetColor((vcl::RGB)(200, 0, 0));
  panel->SetBevelOuter(vcl::bvNone);
  panel->Show();
  auto* onPanel = Place<vcl::TLabel>(panel, 5, 5, 10, 10);
  onPanel->SetCaption("    ");
  onPanel->Show();
  Pump();
  for (const vcl::TControl* control :
       {static_cast<const vcl::TControl*>(label), static_cast<const vcl::TControl*>(image),
        static_cast<const vcl::TControl*>(button)}) {
    EXPECT_EQ(ScreenPixel(WindowOf(control), 3, 3), RGB(192, 220, 192));
  }
  EXPECT_EQ(ScreenPixel(WindowOf(onPanel), 3, 3), RGB(200, 0, 0));
  // A colour of its own is painted.
  label->SetColor((vcl::RGB)(10, 20, 30));
  Pump();
  EXPECT_EQ(ScreenPixel(WindowOf(label), 3, 3), RGB(10, 20, 30));
}

// Puts the mouse on the point of the window (device pixels from its
// client area's corner), and lets the windows hear of it.
void MouseAt(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  Spin(50);
}

// The tooltip window of this thread on the screen, or null.
HWND ShownToolTip() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) CALLBACK -> BOOL {
        if (IsWindowVisible(window) && ClassOf(window) == TOOLTIPS_CLASSW) {
          *reinterpret_cast<HWND*>(result) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST_F(ControlsTest, AHintShowsWhereTheMouseRestsOnlyWhenShowHintIsOn) {
  auto* shown = Place<vcl::TSpeedButton>(form, 150, 10, 40, 30);
  shown->SetHint("Новый тест");
  shown->SetShowHint(true);
  shown->Show();
  auto* silent = Place<vcl::TSpeedButton>(form, 250, 10, 40, 30);
  silent->SetHint("Выход");
  silent->Show();
  Pump();
  MouseAt(WindowOf(silent), 10, 10);
  MouseAt(WindowOf(silent), 12, 12);
  Spin(1500);
  EXPECT_EQ(ShownToolTip(), nullptr);
  MouseAt(WindowOf(shown), 10, 10);
  MouseAt(WindowOf(shown), 12, 12);
  HWND tip = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&tip] {
        tip = ShownToolTip();
        return tip != nullptr;
      },
      5000));
  wchar_t text[64] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = WindowOf(shown);
  tool.uId = reinterpret_cast<UINT_PTR>(WindowOf(shown));
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(text), L"Новый тест");
  // Away from the buttons.
  MouseAt(vcl::win32::WindowOf(form), 200, 200);
}

TEST_F(ControlsTest, SpeedButtonClicksOnReleaseOverItAndNeverTakesTheFocus) {
  auto* edit = Place<vcl::TEdit>(form, 10, 10, 100, 26);
  edit->Show();
  auto* button = Place<vcl::TSpeedButton>(form, 150, 10, 40, 30);
  button->SetCaption("Выйти");
  button->Show();
  int clicks = 0;
  button->OnClick = [&clicks](vcl::TObject*) { ++clicks; };
  edit->SetFocus();
  ASSERT_TRUE(WaitUntil([edit] { return GetFocus() == WindowOf(edit); }));
  HWND window = WindowOf(button);
  EXPECT_EQ(TextOf(window), L"Выйти");

  const auto press = [window](int x, int y) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  press(6, 6);
  EXPECT_EQ(clicks, 1);
  // Released away from it: no click.
  press(vcl::win32::ToDevice(40) + 5, 6);
  EXPECT_EQ(clicks, 1);
  Pump();
  EXPECT_EQ(GetFocus(), WindowOf(edit));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlsTest, ScrollBarsReportWhatTheUserDoesAndMoveTheChildren) {
  auto* box = Place<vcl::TScrollBox>(form, 0, 0, 200, 150);
  box->Show();
  auto* child = Place<vcl::TPanel>(box, 10, 400, 50, 50);
  child->Show();
  HWND vertical = vcl::win32::ScrollBoxBar(box->Peer(), true);
  HWND horizontal = vcl::win32::ScrollBoxBar(box->Peer(), false);
  EXPECT_EQ(ClassOf(vertical), L"ScrollBar");
  EXPECT_EQ(GetParent(WindowOf(child)), vcl::win32::ScrollBoxView(box->Peer()));
  EXPECT_TRUE(IsWindowVisible(vertical));
  EXPECT_FALSE(IsWindowVisible(horizontal));
  // The program's position sets the bar.
  box->VertScrollBar()->SetPosition(20);
  EXPECT_EQ(GetScrollPos(vertical, SB_CTL), 20);
  EXPECT_EQ(child->Top(), 380);

  const auto scroll = [box, vertical](int request) {
    SendMessageW(GetParent(vertical), WM_VSCROLL, MAKEWPARAM(request, 0),
                 reinterpret_cast<LPARAM>(vertical));
    return box->VertScrollBar()->Position();
  };
  EXPECT_EQ(scroll(SB_LINEDOWN), 28);
  EXPECT_EQ(child->Top(), 372);
  EXPECT_EQ(GetScrollPos(vertical, SB_CTL), 28);
  EXPECT_EQ(scroll(SB_TOP), 0);
  EXPECT_EQ(child->Top(), 400);
  const int last = scroll(SB_BOTTOM);
  EXPECT_EQ(last, 450 - box->ClientHeight());
  EXPECT_EQ(scroll(SB_LINEDOWN), last);
}

TEST_F(ControlsTest, AScrollBoxLaidOutBeforeItIsPlacedGetsItsWindowWithThatLayout) {
  // As a window makes its work area: the box sized, framed and scrolled
  // before it is placed in the window.
  auto* box = new vcl::TScrollBox(form);
  box->SetBounds(0, 0, 200, 150);
  box->SetBorderStyle(vcl::bsSingle);
  box->VertScrollBar()->SetRange(400);
  box->VertScrollBar()->SetPosition(30);
  Pump();
  const int width = box->ClientWidth();
  const int height = box->ClientHeight();
  EXPECT_EQ(width, 200 - 2 * 2 - vcl::win32::ToLogical(GetSystemMetrics(SM_CXVSCROLL)));
  EXPECT_EQ(height, 150 - 2 * 2);

  box->SetParent(form);
  box->Show();
  Pump();
  EXPECT_EQ(GetParent(WindowOf(box)), vcl::win32::WindowOf(form));
  HWND view = vcl::win32::ScrollBoxView(box->Peer());
  RECT client{};
  GetClientRect(view, &client);
  EXPECT_EQ(client.right, vcl::win32::ToDevice(width));
  EXPECT_EQ(client.bottom, vcl::win32::ToDevice(height));
  EXPECT_EQ(box->ClientWidth(), width);
  HWND vertical = vcl::win32::ScrollBoxBar(box->Peer(), true);
  EXPECT_TRUE(IsWindowVisible(vertical));
  EXPECT_FALSE(IsWindowVisible(vcl::win32::ScrollBoxBar(box->Peer(), false)));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(vertical, SB_CTL, &info);
  EXPECT_EQ(info.nPos, 30);
  EXPECT_EQ(info.nMax - static_cast<int>(info.nPage) + 1, 400 - height);

  // The frame is on the screen around the view: two lines on each side, dark
  // on the top and left, light on the bottom and right.
  Pump();
  HWND frame = WindowOf(box);
  const int line = vcl::win32::ToDevice(1);
  const int right = vcl::win32::ToDevice(200) - 1;
  const int bottom = vcl::win32::ToDevice(150) - 1;
  const struct {
    int x;
    int y;
    COLORREF color;
  } lines[] = {
      {right / 2, 0, RGB(160, 160, 160)},      {right / 2, line, RGB(105, 105, 105)},
      {0, bottom / 2, RGB(160, 160, 160)},     {line, bottom / 2, RGB(105, 105, 105)},
      {right / 2, bottom, RGB(255, 255, 255)}, {right / 2, bottom - line, RGB(227, 227, 227)}};
  for (const auto& l : lines) {
    EXPECT_EQ(ScreenPixel(frame, l.x, l.y), l.color) << l.x << "," << l.y;
  }
}

TEST_F(ControlsTest, PanelGivesAssistiveTechnologyItsRoleAndItsAnnouncements) {
  auto* panel = Place<vcl::TPanel>(form, 0, 200, 400, 60);
  panel->SetCaption("Итог");
  panel->Show();
  EXPECT_EQ(TextOf(WindowOf(panel)), L"Итог");
  panel->SetStatusBar(true);
  // Through the system's accessibility, as a screen reader asks it.
  using FromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  const auto fromWindow = reinterpret_cast<FromWindow>(reinterpret_cast<void*>(
      GetProcAddress(LoadLibraryW(L"oleacc.dll"), "AccessibleObjectFromWindow")));
  ASSERT_NE(fromWindow, nullptr);
  IAccessible* accessible = nullptr;
  ASSERT_EQ(fromWindow(WindowOf(panel), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                       reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{};
  EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_STATUSBAR);
  accessible->Release();

  EXPECT_EQ(vcl::win32::AnnouncementWindow(panel->Peer()), nullptr);
  panel->Announce({"Неверно!", "Ответ: 0,08", "Оценка: 2"});
  HWND note = vcl::win32::AnnouncementWindow(panel->Peer());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(TextOf(note), L"Неверно! Ответ: 0,08. Оценка: 2");
  // Nothing of it is drawn.
  EXPECT_FALSE(IsWindowVisible(note));
  panel->Announce({"Верно!"});
  EXPECT_EQ(vcl::win32::AnnouncementWindow(panel->Peer()), note);
  EXPECT_EQ(TextOf(note), L"Верно!");
}

}  // namespace
