// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's icon, handed to the application object at start-up.
#pragma once

// Gives the application object the program's icon: the pictures the package
// also installs into the hicolor icon theme, compiled in at every size.
void SetProgramIcon();
