# Fails unless the Windows client is one GUI executable that needs no DLL beside it: every DLL it
# imports is one that Windows itself ships, and those loaded at their first call
# (cmake/DelayLoad.cmake) are not loaded before it starts.
# Run as: cmake -DOBJDUMP=... -DCLIENT=... -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls advapi32 comctl32 comdlg32 gdi32 kernel32 msimg32 msvcrt ole32 oleaut32 shell32
    shlwapi urlmon user32 uxtheme version windowscodecs ws2_32)
set(late_dlls ole32 oleaut32 shell32)

execute_process(COMMAND ${OBJDUMP} -p ${CLIENT} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${CLIENT}")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+0*2[ \t]+\\(Windows GUI\\)")
  message(FATAL_ERROR "${CLIENT} is not a Windows GUI program")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
set(foreign "")
set(early "")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" dll "${line}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    list(APPEND foreign "${dll}.dll")
  endif()
  if(dll IN_LIST late_dlls)
    list(APPEND early "${dll}.dll")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${CLIENT} needs DLLs that Windows does not ship: ${foreign}")
endif()
if(early)
  message(FATAL_ERROR "${CLIENT} loads ${early} before it starts: they are to be loaded at their "
    "first call")
endif()
list(LENGTH imports count)
message(STATUS "${CLIENT}: a GUI program importing ${count} system DLLs only")
