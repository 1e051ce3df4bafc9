# SPDX-License-Identifier: GPL-3.0-or-later
#
# Cross-builds for 32-bit Windows (i686, the x87 extended format as at 64
# bits), for the school computers that still run 32-bit Windows 7 and 10:
#   cmake -S . -B build-windows32 --toolchain cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(cifrozor_mingw i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
