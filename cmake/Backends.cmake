# The backend each platform's clients run on, named once: every other CMake file asks the answers
# below instead of asking which system it builds for.
#
# microclient_platform(<system>            a CMAKE_SYSTEM_NAME
#   BACKEND <name>                         platform/<name>/: the library microclient_platform_<name>
#   [SHARED <name>...]                     platform/<name>/ folders the backend builds on, built first
#   [SWITCH <option>]                      an option that leaves the backend out (ON by default):
#                                          the kit, the launcher's logic and their tests only
#   ENTRY <source>                         the client's entry point
#   SETTINGS <file>                        the platform's compiler settings and system libraries
#   CLIENT <file>                          how microclient_add_client makes, finishes and installs
#                                          a client (resources/MicroclientClient.cmake includes it)
#   TESTS <folder>                         the folder that holds the build's test suite
#   BENCHMARKS <folder>                    the benchmarks (MICROCLIENT_BUILD_BENCHMARKS)
#   [PACKS_DEMO])                          the product's own build packs the demo client (cpack)
# Files and folders are relative to the product's folder.
function(microclient_platform system)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "PACKS_DEMO"
    "BACKEND;SWITCH;ENTRY;SETTINGS;CLIENT;TESTS;BENCHMARKS" "SHARED")
  set_property(GLOBAL APPEND PROPERTY microclient_platforms ${system})
  foreach(field BACKEND SHARED SWITCH ENTRY SETTINGS CLIENT TESTS BENCHMARKS PACKS_DEMO)
    set_property(GLOBAL PROPERTY microclient_platform_${system}_${field} "${ARG_${field}}")
  endforeach()
endfunction()

microclient_platform(Linux BACKEND qt SHARED posix SWITCH MICROCLIENT_WITH_QT
  ENTRY start/LinuxMain.cpp SETTINGS cmake/LinuxSettings.cmake
  CLIENT resources/MicroclientLinux.cmake TESTS tests BENCHMARKS bench)
microclient_platform(Windows BACKEND win32 ENTRY start/WindowsMain.cpp
  SETTINGS cmake/WindowsSettings.cmake CLIENT resources/MicroclientWindows.cmake
  TESTS tests/win32-backend BENCHMARKS bench/windows PACKS_DEMO)

# microclient_add_backend(<name> SOURCES <source>... [LINK <library>...])
# The library of platform/<name>/, microclient_platform_<name>: the kit's platform interfaces
# carried out over that platform, with what it links besides the kit.
function(microclient_add_backend name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINK")
  set(library microclient_platform_${name})
  add_library(${library} STATIC ${ARG_SOURCES})
  target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC microclient_kit ${ARG_LINK} PRIVATE microclient_warnings)
endfunction()

# Picks the platform's line and caches its answers, so that a publisher's project that adds the
# product as a subdirectory sees them where it calls microclient_add_client.
function(_microclient_pick_platform)
  get_property(platforms GLOBAL PROPERTY microclient_platforms)
  set(MICROCLIENT_PLATFORM "${CMAKE_SYSTEM_NAME}" CACHE STRING
    "The platform whose backend the clients run on (one of cmake/Backends.cmake)")
  set_property(CACHE MICROCLIENT_PLATFORM PROPERTY STRINGS ${platforms})
  if(NOT MICROCLIENT_PLATFORM IN_LIST platforms)
    list(JOIN platforms ", " known)
    message(FATAL_ERROR "no backend for the platform \"${MICROCLIENT_PLATFORM}\": "
      "cmake/Backends.cmake names one for ${known} (set MICROCLIENT_PLATFORM to one of them, or "
      "add a line there)")
  endif()
  foreach(field BACKEND SHARED SWITCH ENTRY SETTINGS CLIENT TESTS BENCHMARKS PACKS_DEMO)
    get_property(${field} GLOBAL PROPERTY microclient_platform_${MICROCLIENT_PLATFORM}_${field})
  endforeach()

  set(with_backend ON)
  if(SWITCH)
    option(${SWITCH} "Build the backend in platform/${BACKEND}, the launcher and the tools" ON)
    set(with_backend ${${SWITCH}})
  endif()
  set(shared_libraries ${SHARED})
  list(TRANSFORM shared_libraries PREPEND microclient_platform_)
  get_filename_component(product "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)

  # The backend's folder under platform/ and its library, and whether this build makes them (with
  # the launcher, the tools and the clients).
  set(MICROCLIENT_BACKEND "${BACKEND}" CACHE INTERNAL "")
  set(MICROCLIENT_BACKEND_LIBRARY "microclient_platform_${BACKEND}" CACHE INTERNAL "")
  set(MICROCLIENT_WITH_BACKEND ${with_backend} CACHE INTERNAL "")
  # The shared folders under platform/ and their libraries.
  set(MICROCLIENT_SHARED_BACKENDS "${SHARED}" CACHE INTERNAL "")
  set(MICROCLIENT_SHARED_LIBRARIES "${shared_libraries}" CACHE INTERNAL "")
  # Full paths of the client's entry point, the platform's settings and the client's build steps.
  set(MICROCLIENT_ENTRY "${product}/${ENTRY}" CACHE INTERNAL "")
  set(MICROCLIENT_PLATFORM_SETTINGS "${product}/${SETTINGS}" CACHE INTERNAL "")
  set(MICROCLIENT_PLATFORM_CLIENT "${product}/${CLIENT}" CACHE INTERNAL "")
  # Folders of the product's own build, relative to the product's folder.
  set(MICROCLIENT_TESTS "${TESTS}" CACHE INTERNAL "")
  set(MICROCLIENT_BENCHMARKS "${BENCHMARKS}" CACHE INTERNAL "")
  set(MICROCLIENT_PACKS_DEMO "${PACKS_DEMO}" CACHE INTERNAL "")
endfunction()
_microclient_pick_platform()
