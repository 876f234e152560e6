# Settings of the Windows build (MinGW-w64): one executable with no DLL beside it, the wide (UTF-16)
# Win32 API, and Windows 10's declarations (what older systems lack is looked up at run time).
enable_language(RC)
set(ZLIB_USE_STATIC_LIBS ON)
add_compile_definitions(UNICODE _UNICODE WINVER=0x0A00 _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN
                        NOMINMAX)
# The C and C++ runtimes and the threads library linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
# No symbol table behind the sections: the link trailer goes right after the last one.
add_link_options(-s)
