// SPDX-License-Identifier: GPL-3.0-or-later
//
// Timers on the Windows API: the system's timers of one message-only window,
// told apart by their numbers.
#include <algorithm>
#include <map>

#include "peer.h"

namespace vcl {

class TimerPeer {
 public:
  explicit TimerPeer(TTimer* timer, UINT_PTR id) : timer(timer), id(id) {}
  TTimer* const timer;
  const UINT_PTR id;
};

namespace {

constexpr wchar_t kTimerClass[] = L"CifrozorTimers";
HWND timerWindow = nullptr;
UINT_PTR lastId = 0;
// The running and stopped timers by number; a timer that went is no longer
// found, so a tick already queued for it is dropped.
std::map<UINT_PTR, TimerPeer*> timers;

LRESULT CALLBACK TimerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (auto found = timers.find(wParam); found != timers.end()) {
      PlatformEvents::TimerTicked(found->second->timer);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND TimerWindow() {
  if (timerWindow == nullptr) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = TimerProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = kTimerClass;
    RegisterClassExW(&type);
    timerWindow = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  }
  return timerWindow;
}

}  // namespace

TimerPeer* platform::CreateTimer(TTimer* timer) {
  auto* peer = new TimerPeer(timer, ++lastId);
  timers.emplace(peer->id, peer);
  return peer;
}

void platform::SetTimer(TimerPeer* timer, int milliseconds) {
  if (milliseconds <= 0) {
    KillTimer(TimerWindow(), timer->id);
    return;
  }
  // Setting the timer again starts a fresh period. The system would bundle
  // timers' ticks to save power (Windows 8 and later): this one keeps to
  // the millisecond.
  using SetCoalescable = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
  static const auto setCoalescable = reinterpret_cast<SetCoalescable>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetCoalescableTimer")));
  const UINT period = static_cast<UINT>(std::max(USER_TIMER_MINIMUM, milliseconds));
  constexpr ULONG kNoCoalescing = 0xFFFFFFFF;
  if (setCoalescable == nullptr ||
      setCoalescable(TimerWindow(), timer->id, period, nullptr, kNoCoalescing) == 0) {
    ::SetTimer(TimerWindow(), timer->id, period, nullptr);
  }
}

void platform::DestroyTimer(TimerPeer* timer) {
  KillTimer(TimerWindow(), timer->id);
  timers.erase(timer->id);
  // Nothing of the timer is used after its handler returns, so it goes now.
  delete timer;
}

}  // namespace vcl
