# The 32-bit Windows client (i686).
set(MICROCLIENT_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
