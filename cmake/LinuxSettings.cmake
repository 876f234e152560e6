# Settings of the Linux build: the system's libraries that the shared POSIX services, the Qt
# backend, the tools and the registrable domains (libpsl) come from.
find_package(PNG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
if(MICROCLIENT_WITH_QT)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets WebEngineWidgets QuickWidgets OpenGLWidgets DBus)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPSL REQUIRED IMPORTED_TARGET GLOBAL libpsl)
