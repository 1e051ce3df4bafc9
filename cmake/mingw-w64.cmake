# SPDX-License-Identifier: GPL-3.0-or-later
#
# What the two Windows toolchains share: Debian's mingw-w64 compiler for the
# target that cifrozor_mingw names (the posix thread model, which std::thread
# and the C++20 library need), linked statically so that the program is one
# exe with no DLL beside it. Included by mingw-w64-x86_64.cmake (64-bit) and
# mingw-w64-i686.cmake (32-bit), which set cifrozor_mingw and the processor.
# Programs of a tree run under wine through cmake/wine-run, which gives the
# tree one wine prefix of its own, made on first use and kept; a 64-bit
# prefix with wine32 installed runs the 32-bit programs too.
set(CMAKE_SYSTEM_NAME Windows)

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
