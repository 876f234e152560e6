# Fails when code reaches across the layers: portable code including Qt, X11 or the Qt backend or
# reading /proc; the shared OS services or the headless backend including Qt; the play stage
# reaching back into the login stage, which creates it.
# Run as: cmake -DSOURCE_DIR=... -P CheckLayering.cmake

set(violations "")

# Appends "file: line" for each line of the files under dirs that matches pattern.
function(find_lines dirs regex pattern what)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" lines REGEX "${regex}")
      foreach(line IN LISTS lines)
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
          list(APPEND violations "${rel} (${what}): ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

set(include_line "^[ \t]*#[ \t]*include")
set(qt_include "[<\"](Q[A-Za-z]+|qt[A-Za-z]*/|Qt[A-Za-z]+/|platform/qt/)")

find_lines("kit;app;login;play;start" "${include_line}" "${qt_include}" "Qt")
find_lines("kit;app;login;play;start" "${include_line}" "[<\"](X11/|xcb/)" "X11")
find_lines("kit;app;login;play" "/proc/" "\"/proc/" "/proc")
find_lines("platform/posix;platform/headless" "${include_line}" "${qt_include}" "Qt")
find_lines("play" "${include_line}" "\"login/" "play reaches into login")

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
