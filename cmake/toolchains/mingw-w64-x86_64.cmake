# The 64-bit Windows client (x86-64).
set(MICROCLIENT_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
