# The names a Windows installer gets from a client's title: the shortcuts' and folder's file name,
# and the title as NSIS script text. Run as: cmake -P WindowsInstallerNames.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../resources/MicroclientWindows.cmake)

function(expect what got wanted)
  if(NOT got STREQUAL wanted)
    message(SEND_ERROR "${what}: got \"${got}\", wanted \"${wanted}\"")
  endif()
endfunction()

# title | file name (fallback "starfall")
set(file_names
  "Starfall Online|Starfall Online"
  "星落 Online|星落 Online"
  "Star:fall/Online?|Star fall Online"
  "A \"quoted\" <game>|A quoted game"
  "Trailing dots...|Trailing dots"
  "  spaced  out  |spaced out"
  "???|starfall"
  "con|starfall"
  "COM1|starfall"
  "Console|Console")
foreach(case IN LISTS file_names)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 title)
  list(GET case 1 wanted)
  _microclient_windows_file_name(got "${title}" starfall)
  expect("file name of \"${title}\"" "${got}" "${wanted}")
endforeach()

# NSIS text: a $ starts a variable and a " ends the string unless escaped.
_microclient_nsis_string(got "Pay \$5 for \"Gold\"")
expect("NSIS text" "${got}" "Pay \$\$5 for \$\\\"Gold\$\\\"")
_microclient_nsis_string(got "two\nlines")
expect("NSIS text over lines" "${got}" "two lines")
