# Fails when portable code includes a Qt header or the Qt backend.
# Run as: cmake -DSOURCE_DIR=... -P CheckLayering.cmake

set(portable_dirs kit app login play)
set(violations "")
foreach(dir IN LISTS portable_dirs)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "[<\"](Q[A-Za-z]+|qt[A-Za-z]*/|Qt[A-Za-z]+/|platform/qt/)")
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
        list(APPEND violations "${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "portable code must not include Qt or the Qt backend:\n  ${text}")
endif()
