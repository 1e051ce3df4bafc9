// SPDX-License-Identifier: GPL-3.0-or-later
//
// Which window a message box belongs to, the same on every platform. Needs
// no toolkit.
#pragma once

namespace vcl {

// The windows of the program a box could belong to now.
struct BoxOwnerCandidates {
  bool modalWindow = false;   // a window shown modally is on top
  bool activeWindow = false;  // one of the program's windows is active
  bool mainWindow = false;    // the program has a main window, shown or not
};

enum class BoxOwner { kNone, kModalWindow, kActiveWindow, kMainWindow };

// The window the box interrupts: the modal window on top, else the active
// window, else the main window (also before it is on the screen), else
// none. The window system keeps the box above it.
BoxOwner MessageBoxOwner(const BoxOwnerCandidates& candidates);

}  // namespace vcl
