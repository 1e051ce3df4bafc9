// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window lister read against windows of known state in another process:
// this program started again with --windows, which makes them, then waits.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kReadyEvent[] = L"cifrozor-wintree-test-ready";

// The fixture's windows: a captioned top-level window with a focused edit box
// holding a comma, a read-only one with a tab and a backslash, a checked and
// an unchecked check box, a disabled button and a hidden label; and a
// captioned window that the first one owns, as a dialog is owned.
int ShowWindows() {
  const HWND top = CreateWindowExW(0, L"STATIC", L"Проба - окна", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   40, 30, 400, 300, nullptr, nullptr, nullptr, nullptr);
  const auto child = [&](const wchar_t* kind, const wchar_t* text, DWORD style, int y) {
    return CreateWindowExW(0, kind, text, WS_CHILD | style, 10, y, 200, 24, top, nullptr, nullptr,
                           nullptr);
  };
  const HWND answer = child(L"EDIT", L"1,5", WS_VISIBLE | WS_BORDER, 10);
  child(L"EDIT", L"a\tb\\c", WS_VISIBLE | ES_READONLY, 40);
  const HWND on = child(L"BUTTON", L"Сложение", WS_VISIBLE | BS_AUTOCHECKBOX, 70);
  SendMessageW(on, BM_SETCHECK, BST_CHECKED, 0);
  child(L"BUTTON", L"Вычитание", WS_VISIBLE | BS_AUTOCHECKBOX, 100);
  child(L"BUTTON", L"Сохранить", WS_VISIBLE | WS_DISABLED, 130);
  child(L"STATIC", L"скрыта", 0, 160);
  CreateWindowExW(0, L"STATIC", L"Проба - диалог", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 80, 60,
                  200, 100, top, nullptr, nullptr, nullptr);
  SetForegroundWindow(top);
  SetFocus(answer);
  const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, kReadyEvent);
  SetEvent(ready);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  const std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return self.substr(0, self.find_last_of(L'\\') + 1);
}

// Runs a program of this folder and returns its output.
std::string RunProgram(const std::wstring& command_line, DWORD* exit_code) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  CreatePipe(&read, &write, &inherit, 0);
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring line = command_line;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    CloseHandle(read);
    CloseHandle(write);
    return "(not started)";
  }
  CloseHandle(write);
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    output.append(buffer, got);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(read);
  return output;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) {
    fields.push_back(field);
  }
  return fields;
}

class WindowTree : public testing::Test {
 protected:
  void SetUp() override {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, kReadyEvent);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --windows";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &windows_));
    ASSERT_EQ(WaitForSingleObject(ready_, 20000), WAIT_OBJECT_0) << "the windows never came up";
  }

  void TearDown() override {
    if (windows_.hProcess != nullptr) {
      TerminateProcess(windows_.hProcess, 0);
      WaitForSingleObject(windows_.hProcess, INFINITE);
      CloseHandle(windows_.hProcess);
      CloseHandle(windows_.hThread);
    }
    CloseHandle(ready_);
  }

  PROCESS_INFORMATION windows_{};
  HANDLE ready_ = nullptr;
};

TEST_F(WindowTree, ListsTheWindowsOfOneProcessWithTheirStateAndText) {
  DWORD exit_code = 1;
  const std::string output = RunProgram(
      L"\"" + Folder() + L"wintree.exe\" " + std::to_wstring(windows_.dwProcessId), &exit_code);
  EXPECT_EQ(exit_code, 0u);

  // Each line by its text; the fixture's texts are all different.
  std::map<std::string, std::vector<std::string>> by_text;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), 11u) << line;
    EXPECT_EQ(fields[3], std::to_string(windows_.dwProcessId)) << line;
    by_text[fields[10]] = fields;
  }
  const auto row = [&](const std::string& text) {
    const auto found = by_text.find(text);
    return found == by_text.end() ? std::vector<std::string>(11, "(missing)") : found->second;
  };

  const std::vector<std::string> top = row("Проба - окна");
  EXPECT_EQ(top[0], "0");
  EXPECT_EQ(top[2], "0");
  EXPECT_EQ(top[4], "Static");
  EXPECT_EQ((std::vector<std::string>(top.begin() + 5, top.begin() + 9)),
            (std::vector<std::string>{"40", "30", "400", "300"}));
  EXPECT_EQ(top[9], "visible,enabled,active");

  const std::vector<std::string> answer = row("1,5");
  EXPECT_EQ(answer[0], "1");
  EXPECT_EQ(answer[2], "0");
  EXPECT_EQ(answer[4], "Edit");
  EXPECT_EQ(answer[9], "visible,enabled,focused");
  EXPECT_EQ(row("a\\tb\\\\c")[9], "visible,enabled,readonly");
  EXPECT_EQ(row("Сложение")[9], "visible,enabled,checked");
  EXPECT_EQ(row("Вычитание")[9], "visible,enabled");
  EXPECT_EQ(row("Сохранить")[9], "visible");
  EXPECT_EQ(row("скрыта")[9], "enabled");

  // The owned window names its owner; it is a top-level window of its own.
  const std::vector<std::string> dialog = row("Проба - диалог");
  EXPECT_EQ(dialog[0], "0");
  EXPECT_EQ(dialog[2], top[1]);

  // A child's position is on the screen: right of and below its window's
  // corner by the frame and the caption.
  EXPECT_GT(std::stoi(answer[5]), std::stoi(top[5]));
  EXPECT_GT(std::stoi(answer[6]), std::stoi(top[6]));
}

TEST_F(WindowTree, FindsAProgramByItsFileNameInAnyCase) {
  DWORD exit_code = 1;
  const std::string output =
      RunProgram(L"\"" + Folder() + L"wintree.exe\" WINTREE_TEST.EXE", &exit_code);
  EXPECT_EQ(exit_code, 0u);
  EXPECT_NE(output.find("\tПроба - окна\n"), std::string::npos) << output;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--windows") {
    return ShowWindows();
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
