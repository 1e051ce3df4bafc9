// SPDX-License-Identifier: GPL-3.0-or-later
//
// For the Windows tests and benchmarks that drive the layer without running
// its event loop: the messages waiting on this thread dispatched as the
// layer's loop dispatches them (its own handling first, the Tab key along
// the chain; then the deletions that handlers put off).
#pragma once

#include <functional>

#include "peer.h"

namespace wintest {

// Dispatches every message waiting, each as one turn of the layer's loop.
inline void DispatchWaiting() {
  MSG message;
  vcl::win32::ApplyPlacements();
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!vcl::win32::PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    vcl::win32::DeleteDeferredPeers();
    vcl::win32::ApplyPlacements();
  }
}

// Dispatches what comes until done holds or about timeoutMs passed; returns
// done().
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!done()) {
    if (GetTickCount64() >= end) {
      return false;
    }
    DispatchWaiting();
    if (!done()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

// Dispatches what comes for about the time given, letting the windows
// settle.
inline void PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

}  // namespace wintest
