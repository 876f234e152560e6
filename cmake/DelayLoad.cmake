# Import libraries whose DLL is loaded at the first call into it instead of before the program
# starts: the login window's first frame calls none of these DLLs, and loading and starting each
# costs Windows (and Wine) milliseconds at every start. Made at configure time from the
# toolchain's own import library, its functions only: data cannot be loaded late, and stays with
# the ordinary import library, which is linked after the late one.

# microclient_delay_loaded(<out> <dll>...): <out> names the libraries to link in their place.
function(microclient_delay_loaded out)
  find_program(MICROCLIENT_DLLTOOL ${MICROCLIENT_MINGW_TRIPLE}-dlltool REQUIRED)
  find_program(MICROCLIENT_NM ${MICROCLIENT_MINGW_TRIPLE}-nm REQUIRED)
  set(folder "${CMAKE_BINARY_DIR}/delay-load")
  file(MAKE_DIRECTORY "${folder}")
  set(libraries "")
  foreach(dll IN LISTS ARGN)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${dll}.a
      OUTPUT_VARIABLE import OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${import}" OR NOT EXISTS "${import}")
      message(FATAL_ERROR "no import library lib${dll}.a beside ${CMAKE_CXX_COMPILER}: "
        "${dll}.dll cannot be loaded at its first call")
    endif()
    execute_process(COMMAND ${MICROCLIENT_NM} --defined-only "${import}"
      OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    # A function's entry in an import library is a text symbol; on 32-bit x86 it carries the C
    # prefix "_" and its arguments' size ("@8"), which the definitions keep and the DLL's names
    # lack (--kill-at).
    string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\n]+" entries "${symbols}")
    if(NOT result EQUAL 0 OR entries STREQUAL "")
      message(FATAL_ERROR "${MICROCLIENT_NM} finds no function in ${import}")
    endif()
    set(definitions "LIBRARY ${dll}.dll\nEXPORTS\n")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${entry}")
      if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        string(REGEX REPLACE "^_" "" name "${name}")
      endif()
      string(APPEND definitions "${name}\n")
    endforeach()
    set(def "${folder}/${dll}.def")
    set(library "${folder}/lib${dll}-delay.a")
    file(WRITE "${def}.new" "${definitions}")
    file(COPY_FILE "${def}.new" "${def}" ONLY_IF_DIFFERENT)
    file(REMOVE "${def}.new")
    add_custom_command(OUTPUT "${library}"
      COMMAND ${MICROCLIENT_DLLTOOL} --kill-at --input-def "${def}" --dllname ${dll}.dll
              --output-delaylib "${library}"
      DEPENDS "${def}"
      COMMENT "Making the late-loading import library of ${dll}.dll")
    add_custom_target(microclient_delay_${dll} DEPENDS "${library}")
    add_library(microclient::delay_${dll} STATIC IMPORTED GLOBAL)
    set_target_properties(microclient::delay_${dll} PROPERTIES IMPORTED_LOCATION "${library}")
    add_dependencies(microclient::delay_${dll} microclient_delay_${dll})
    list(APPEND libraries microclient::delay_${dll})
  endforeach()
  # The helper that loads a DLL at its first call.
  list(APPEND libraries delayimp)
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()
