// SPDX-License-Identifier: GPL-3.0-or-later
//
// A window the system refuses to make is an error the user is told of, once,
// through the error box; the program goes on with the rest of its windows.
// The refusal is the system's own: a hook that vetoes the window's creation,
// as a desktop's policy or exhausted resources do.
#include <string>
#include <vector>

#include "gui_test.h"
// The system header after the layer's headers (see win32.h).
#include <windows.h>

namespace {

using guitest::Place;

// While it lives, the system refuses every window of the class made on this
// thread.
class RefusedClass {
 public:
  explicit RefusedClass(const wchar_t* name) {
    refused_ = name;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  }
  ~RefusedClass() { UnhookWindowsHookEx(hook_); }
  RefusedClass(const RefusedClass&) = delete;
  RefusedClass& operator=(const RefusedClass&) = delete;

  bool Installed() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      wchar_t name[64] = {};
      GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
      if (lstrcmpiW(name, refused_) == 0) {
        return 1;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline const wchar_t* refused_ = nullptr;
  HHOOK hook_ = nullptr;
};

class WindowFailure : public guitest::GuiTest {};

TEST_F(WindowFailure, IsReportedOnceAndTheOtherControlsGoOn) {
  vcl::TForm* form = ShowForm(200, 100);
  vcl::TEdit* edit = nullptr;
  vcl::TLabel* label = nullptr;
  {
    RefusedClass refused(L"Edit");
    ASSERT_TRUE(refused.Installed());
    edit = Place<vcl::TEdit>(form, 10, 10, 65, 26);
    label = Place<vcl::TLabel>(form, 10, 50, 100, 20);
    label->SetCaption("Верно!");
    guitest::TurnEventLoop();
  }
  const std::vector<guitest::Box> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, guitest::BoxIcon::kError);
  EXPECT_EQ(boxes[0].text.rfind("Cannot create window", 0), 0u) << boxes[0].text;
  EXPECT_TRUE(guitest::ShownOnScreen(label));
  EXPECT_FALSE(guitest::ShownOnScreen(edit));

  // The control stays without a window: nothing asks for one again, and
  // nothing is reported again.
  edit->SetText("1,5");
  edit->SetFocus();
  guitest::TurnEventLoop();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(edit->Text(), "1,5");
}

}  // namespace
