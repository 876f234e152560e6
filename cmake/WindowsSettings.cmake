# Settings of the Windows build (MinGW-w64): one executable with no DLL beside it, the wide (UTF-16)
# Win32 API, and Windows 10's declarations (what older systems lack is looked up at run time).
enable_language(RC)
set(ZLIB_USE_STATIC_LIBS ON)
set(windows_definitions UNICODE _UNICODE WINVER=0x0A00 _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN
                        NOMINMAX)
# The C and C++ runtimes and the threads library linked in; no symbol table behind the sections,
# so that the link trailer goes right after the last one.
set(windows_link_options -static -static-libgcc -static-libstdc++ -s)
add_compile_definitions(${windows_definitions})
add_link_options(${windows_link_options})
# The same for clients made in a publisher's own folders, which the settings above do not reach.
add_library(microclient_windows_settings INTERFACE)
target_compile_definitions(microclient_windows_settings INTERFACE ${windows_definitions})
target_link_options(microclient_windows_settings INTERFACE ${windows_link_options})
