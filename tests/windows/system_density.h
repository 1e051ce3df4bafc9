// SPDX-License-Identifier: GPL-3.0-or-later
//
// Logical pixels at the system's density and back, for the Windows tests'
// windows, which are made there.
#pragma once

#include "density.h"
#include "peer.h"

namespace vcl::win32 {

inline int ToDevice(int logical) {
  return DevicePixels(logical, SystemDpi());
}

inline int ToLogical(int device) {
  return ToLogical(device, SystemDpi());
}

}  // namespace vcl::win32
