# Fails when a C++ source differs from what clang-format makes of it.
# Run as: cmake -DSOURCE_DIR=... -DCLANG_FORMAT=... [-DFIX=ON] -P FormatCheck.cmake

set(dirs kit app login play platform tools tests bench resources)
set(files "")
foreach(dir IN LISTS dirs)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/tests/fixtures/")

if(FIX)
  execute_process(COMMAND "${CLANG_FORMAT}" -i ${files} RESULT_VARIABLE rc)
else()
  execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format: sources are not formatted (run: cmake --build <dir> --target format)")
endif()
