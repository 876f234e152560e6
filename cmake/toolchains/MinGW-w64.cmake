# Cross-building the Windows client with Debian's MinGW-w64 compilers (posix threads); included by
# the file of each architecture, which names it in MICROCLIENT_MINGW_ARCH first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MICROCLIENT_MINGW_ARCH})
set(MICROCLIENT_MINGW_TRIPLE ${MICROCLIENT_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${MICROCLIENT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MICROCLIENT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MICROCLIENT_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree only; programs (the build's own tools) from the
# machine building.
set(CMAKE_FIND_ROOT_PATH /usr/${MICROCLIENT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the Windows build run under Wine, which runs 32-bit and 64-bit programs alike.
# Wine's 64-bit loader for the 64-bit client; the 32-bit client needs a kernel that runs 32-bit
# programs and Wine's 32-bit side.
if(MICROCLIENT_MINGW_ARCH STREQUAL "x86_64")
  find_program(MICROCLIENT_WINE wine64 PATHS /usr/lib/wine)
else()
  find_program(MICROCLIENT_WINE wine)
endif()
if(MICROCLIENT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MICROCLIENT_WINE})
endif()
