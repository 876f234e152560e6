# The tools a cross build runs on the machine building it: the skin packer, and the pack tool that
# checks configurations and skins, makes icons and writes links. They come from a native build of
# this product: the one MICROCLIENT_HOST_TOOLS names, or one made here.
set(MICROCLIENT_HOST_TOOLS "" CACHE PATH
    "Folder of a native build of this product whose tools the cross build runs (empty: built here)")

if(MICROCLIENT_HOST_TOOLS)
  set(MICROCLIENT_SKINPACK "${MICROCLIENT_HOST_TOOLS}/resources/packer/microclient-skinpack"
      CACHE INTERNAL "")
  set(MICROCLIENT_PACK "${MICROCLIENT_HOST_TOOLS}/tools/microclient-pack" CACHE INTERNAL "")
  foreach(tool IN ITEMS "${MICROCLIENT_SKINPACK}" "${MICROCLIENT_PACK}")
    if(NOT EXISTS "${tool}")
      message(FATAL_ERROR "MICROCLIENT_HOST_TOOLS: ${tool} does not exist: build the native "
        "preset first (cmake --build --preset release)")
    endif()
  endforeach()
  set(MICROCLIENT_TOOL_DEPENDS "${MICROCLIENT_SKINPACK}" "${MICROCLIENT_PACK}" CACHE INTERNAL "")
else()
  include(ExternalProject)
  set(host "${CMAKE_BINARY_DIR}/host-tools")
  set(MICROCLIENT_SKINPACK "${host}/resources/packer/microclient-skinpack" CACHE INTERNAL "")
  set(MICROCLIENT_PACK "${host}/tools/microclient-pack" CACHE INTERNAL "")
  ExternalProject_Add(microclient-host-tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${host}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMICROCLIENT_BUILD_TESTS=OFF
               -DMICROCLIENT_BUILD_DEMO=OFF -DMICROCLIENT_BUILD_BENCHMARKS=OFF
               -DMICROCLIENT_BUILD_ARTWORK=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build . --target microclient-skinpack microclient-pack
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${MICROCLIENT_SKINPACK}" "${MICROCLIENT_PACK}")
  set(MICROCLIENT_TOOL_DEPENDS microclient-host-tools "${MICROCLIENT_SKINPACK}" "${MICROCLIENT_PACK}"
      CACHE INTERNAL "")
endif()
