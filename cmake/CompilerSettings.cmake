# Compiler flags shared by every target of the project.

add_library(microclient_warnings INTERFACE)
target_compile_options(microclient_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(MICROCLIENT_WERROR)
  target_compile_options(microclient_warnings INTERFACE -Werror)
endif()

if(MICROCLIENT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MICROCLIENT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MICROCLIENT_FUZZ needs clang (use the 'fuzz' preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
