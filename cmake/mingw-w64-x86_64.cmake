# SPDX-License-Identifier: GPL-3.0-or-later
#
# Cross-builds for 64-bit Windows with Debian's mingw-w64 compiler (the posix
# thread model, which std::thread and the C++20 library need), linked
# statically so that the program is one exe with no DLL beside it:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
# Programs of the tree run under wine64 through cmake/wine-run, which gives
# the tree one wine prefix of its own, made on first use and kept.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(cifrozor_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${cifrozor_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${cifrozor_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${cifrozor_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${cifrozor_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ run-times and winpthread go into the exe; a Release exe
# carries no symbol table.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run --prefix=${CMAKE_BINARY_DIR}/wine-prefix --)
