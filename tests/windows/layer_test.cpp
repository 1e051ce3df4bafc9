// SPDX-License-Identifier: GPL-3.0-or-later
//
// What only the Windows layer shows, through the system's own windows: the
// edit control's caret between its margins, and every text the pupil reads
// held by a real child window of the program's windows, where screen readers
// and other programs find it. Runs on the GUI tests' fixture; needs a display
// with a window manager (wine on Xvfb with openbox).
#include <set>
#include <string>
#include <vector>

#include "answer_box.h"
#include "app_test.h"
#include "corner_rows.h"
#include "peer.h"
#include "random_source.h"
#include "system_density.h"

namespace {

using guitest::AppTest;
using guitest::TestForm;
using vcl::win32::WindowOf;

class EditCaret : public guitest::GuiTest {};

// The caret's column, counted in device pixels from the box's left edge
// (its bevel included).
int CaretColumn(vcl::TEdit* edit) {
  HWND window = WindowOf(edit);
  POINT caret{};
  GetCaretPos(&caret);
  ClientToScreen(window, &caret);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return caret.x - bounds.left;
}

TEST_F(EditCaret, StandsTheMarginsInsideTheBevel) {
  // The program's answer box, 65 pixels with a one-pixel bevel and margins
  // of 3: the text's rectangle lies the margins inside the bevel, the caret
  // of the empty box stands 4 px right of the box's left edge, and after a
  // text too long for the box it stays within the text's rectangle, near its
  // right end. (The system's edit control scrolls a long text by a part of
  // its width, so the caret need not reach the last column, and may stand on
  // the rectangle's right edge.)
  const struct {
    const char* text;
    int first;
    int last;
  } cases[] = {{"", 4, 4}, {"1234567890123", 40, 61}};
  TestForm* form = ShowForm(120, 60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vcl::TEdit* edit = MakeAnswerBox(form, 20, 10);
    edit->SetFocus();
    ASSERT_TRUE(guitest::WaitUntil([edit] { return GetFocus() == WindowOf(edit); }));
    guitest::KeyClicks(edit, c.text);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_GE(CaretColumn(edit), vcl::win32::ToDevice(c.first));
    EXPECT_LE(CaretColumn(edit), vcl::win32::ToDevice(c.last));
    RECT client{};
    GetClientRect(WindowOf(edit), &client);
    EXPECT_EQ(client.right, vcl::win32::ToDevice(65) - 2 * vcl::win32::ToDevice(1));
    RECT text{};
    SendMessageW(WindowOf(edit), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text.left, vcl::win32::ToDevice(3));
    EXPECT_EQ(text.right, client.right - vcl::win32::ToDevice(3));
    delete edit;
  }
}

// The texts of the visible static controls in the window, in any order.
std::multiset<std::string> StaticTexts(const vcl::TForm* form) {
  std::multiset<std::string> texts;
  EnumChildWindows(
      WindowOf(form),
      [](HWND child, LPARAM found) CALLBACK -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::wstring(name) == L"Static" && IsWindowVisible(child)) {
          wchar_t text[256] = {};
          GetWindowTextW(child, text, 256);
          reinterpret_cast<std::multiset<std::string>*>(found)->insert(vcl::win32::Narrow(text));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

class Outline : public guitest::GuiTest {};

// The window's region is the system's rounded region in device pixels: on a
// denser screen every device row follows the curve instead of repeating the
// row above it, as the region of 96 dots per inch made larger would.
TEST_F(Outline, TheCornersAreCurvesOfDevicePixels) {
  TestForm form;
  form.SetBorderStyle(vcl::bsNone);
  form.SetClientWidth(450);
  form.SetClientHeight(261);
  vcl::SetWindowRgn(&form, vcl::CreateRoundRectRgn(0, 0, 450, 261, 64, 64), false);
  const int scale = vcl::win32::ToDevice(1);
  const int width = vcl::win32::ToDevice(450);
  const int height = vcl::win32::ToDevice(261);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(vcl::win32::WindowOf(&form), region), COMPLEXREGION);
  HRGN system =
      CreateRoundRectRgn(0, 0, width, height, vcl::win32::ToDevice(64), vcl::win32::ToDevice(64));
  int differing = 0;
  for (int y = -1; y <= height; ++y) {
    for (int x = -1; x <= width; ++x) {
      differing += PtInRegion(region, x, y) != PtInRegion(system, x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels of the system's rounded region in device pixels";
  const guitest::CornerRows device = guitest::MeasureCorners(
      [region](int x, int y) { return PtInRegion(region, x, y) != 0; }, width, height, 32 * scale);
  if (scale > 1) {
    HRGN logical = CreateRoundRectRgn(0, 0, 450, 261, 64, 64);
    const guitest::CornerRows stretched = guitest::MeasureCorners(
        [logical](int x, int y) { return PtInRegion(logical, x, y) != 0; }, 450, 261, 32);
    std::vector<int> rowsStretched;
    for (int inset : stretched.topLeft) {
      rowsStretched.insert(rowsStretched.end(), static_cast<size_t>(scale), inset * scale);
    }
    EXPECT_GT(guitest::Changes(device.topLeft), guitest::Changes(rowsStretched) * 5 / 4)
        << "device rows follow the curve where scaled logical rows repeat";
    DeleteObject(logical);
  }
  DeleteObject(system);
  DeleteObject(region);
}

using ReadableTexts = AppTest;

TEST_F(ReadableTexts, EveryTextThePupilReadsIsAChildWindowHoldingIt) {
  ScriptRandomDraws({1, 325, 718});
  ScriptRandomDraws({0, 450, 7});
  StartProgram({"9", "2", "2"});
  std::multiset<std::string> texts = StaticTexts(MainForm);
  for (const char* text :
       {"Действия с десятичными дробями", "00:00", "Задание 1", "7,18  -  3,25  ="}) {
    EXPECT_EQ(texts.count(text), 1u) << text;
  }

  Answer("1");
  Answer("4,57");
  texts = StaticTexts(MainForm);
  for (const char* text : {"Неверно!", "Ответ: 3,93", "Верно!", "4,5  +  0,07  =", "Неправильно: 1",
                           "Правильно: 1", "Оценка: 2"}) {
    EXPECT_EQ(texts.count(text), 1u) << text;
  }

  WithSettingsWindow([&] {
    const std::multiset<std::string> settings = StaticTexts(PreferencesForm);
    for (vcl::TLabel* label :
         {PreferencesForm->Label1, PreferencesForm->Label3, PreferencesForm->Label4,
          PreferencesForm->Label5, PreferencesForm->Label6}) {
      EXPECT_FALSE(label->Caption().empty());
      EXPECT_EQ(settings.count(label->Caption()), 1u) << label->Caption();
    }
    Click(PreferencesForm->btnClose);
  });
}

using SettingsWindowOnScreen = AppTest;

// While the settings window is open, the main window takes no input, every
// time it is opened; its bound field, focused, takes typing after its text.
TEST_F(SettingsWindowOnScreen, DisablesTheMainWindowEachTimeItIsOpen) {
  StartProgram();
  for (const int opening : {1, 2}) {
    SCOPED_TRACE(opening);
    WithSettingsWindow([&] {
      EXPECT_FALSE(IsWindowEnabled(WindowOf(MainForm)));
      EXPECT_TRUE(
          guitest::WaitUntil([] { return guitest::HoldsFocus(PreferencesForm->iptLimit); }));
      guitest::KeyClicks(PreferencesForm->iptLimit, "5");
      EXPECT_EQ(PreferencesForm->iptLimit->Text(), "95");
      guitest::KeyClick(PreferencesForm->iptLimit, VK_BACK);
      Click(PreferencesForm->btnClose);
    });
    EXPECT_TRUE(IsWindowEnabled(WindowOf(MainForm)));
  }
}

}  // namespace
