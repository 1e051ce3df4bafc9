// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Windows API for the layer's Windows part. Included after the layer's
// own headers: the system's macros would otherwise rewrite their names. Of
// the macros that remain, RGB, VK_* and *_CHARSET have the layer's values;
// MessageBox would rename the application object's method and goes.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: the common controls' header needs its types.
#include <commctrl.h>

#undef MessageBox
