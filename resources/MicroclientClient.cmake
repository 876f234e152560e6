# The tools the build runs: the product's own targets in a native build; a cross build names
# those of a native one (cmake/HostTools.cmake). Cached, so that a publisher's project that adds
# the product as a subdirectory sees them where it calls the function.
if(NOT DEFINED MICROCLIENT_PACK)
  set(MICROCLIENT_SKINPACK microclient-skinpack CACHE INTERNAL "")
  set(MICROCLIENT_PACK microclient-pack CACHE INTERNAL "")
  set(MICROCLIENT_TOOL_DEPENDS microclient-skinpack microclient-pack CACHE INTERNAL "")
endif()
if(TARGET microclient-host-tools)
  set(MICROCLIENT_PACK_TARGET microclient-host-tools CACHE INTERNAL "")
elseif(TARGET microclient-pack)
  set(MICROCLIENT_PACK_TARGET microclient-pack CACHE INTERNAL "")
else()
  set(MICROCLIENT_PACK_TARGET "" CACHE INTERNAL "")
endif()

# Signing: a publisher's build signs each Windows client, its installer and its uninstaller with its
# code-signing certificate (resources/windows/SignFile.cmake). The password stays in its own file:
# it is never written into the cache, a command line or the build's log.
option(MICROCLIENT_SIGN "Sign the Windows clients and their installer with osslsigncode" OFF)
set(MICROCLIENT_SIGN_CERTIFICATE "" CACHE FILEPATH
  "The publisher's code-signing certificate and private key (PKCS#12, .pfx or .p12)")
set(MICROCLIENT_SIGN_PASSWORD_FILE "" CACHE FILEPATH
  "A file holding the certificate's password, if it has one")
set(MICROCLIENT_SIGN_TIMESTAMP_URL "" CACHE STRING
  "An RFC 3161 time-stamping service, so that signatures outlive the certificate")

# The platform's side (cmake/Backends.cmake names its file): _microclient_platform_executable,
# _microclient_platform_sign and _microclient_platform_install.
include(${MICROCLIENT_PLATFORM_CLIENT})

# microclient_add_client(<target>
#   CONFIG <file>        configuration document, compiled in as resource "XML" 104
#   [ICON <png>]         application icon, resource 103 (one 48x48 32-bit picture)
#   [MENU <file>]        tray menu, resource 105
#   [SKIN <folder>]      skin folder: its files are packed into a zip archive, compiled in as
#                        resource "ZIPRES" 101 (re-packed when a file is added, changed or removed)
#   SITE_HOME <url>      the site's home page, opened by the login window's links
#   SITE_PAY <url>       the site's payment page; an http or https address of either whose host
#                        readers could read apart (microclient-pack site check) fails the build
#   [TITLE <text>]       the game's name for players: the game window's caption and the menu
#                        entry's name (without it the caption is "Quillmere", the entry the target)
#   [LINKS <text>]       link trailer appended to the executable after linking, and again to the
#                        installed executable; it must give a login entry unless
#   [LINKS_WITHOUT_LOGIN] says a text without one is meant (the login window then stays empty)
#   [SKIP_CHECKS]        builds a client whose configuration or skin is broken on purpose (the
#                        launcher's own tests of broken input); otherwise CONFIG is required, and
#                        a document the launcher cannot read or a skin without the layouts and
#                        names the launcher looks up fails the build
#   [NO_INSTALL]         installs nothing (clients that only tests run)
#   [ALLOWED_HOSTS <pattern>...]
#                        hosts the windows may show besides those of the registrable domains of
#                        SITE_HOME, SITE_PAY and the links: "game-cdn.example.net" (that host) or
#                        "*.example.net" (that domain and every host under it)
#   [WEBVIEW2_BOOTSTRAPPER <file>]
#                        Windows: the publisher's copy of Microsoft's Evergreen WebView2 bootstrapper
#                        (MicrosoftEdgeWebview2Setup.exe). The installer carries it and, where the
#                        WebView2 runtime is missing, offers to run it (silent installs run it
#                        silently); without it the installer offers Microsoft's download page. A file
#                        that does not exist fails the configure; empty is none; Linux ignores it.
#                        The installer follows CONFIG's webEngine: webbrowser clients get no
#                        runtime check (and the build warns that a bootstrapper is unused)
# )
# Builds one branded launcher: everything that varies between clients is chosen here, at build time.
# The target's name is the client's identity: executable, window class, desktop entry, icon name
# and package name. On Linux, installing it (cmake --install, cpack) installs the executable with
# its links, a desktop entry, the icon in the hicolor theme, AppStream metadata and an AppArmor
# profile, and cpack makes a Debian package. On Windows (a MinGW-w64 toolchain) the client is one
# .exe, signed when MICROCLIENT_SIGN is on, and cpack makes its NSIS installer.
# Relative files resolve from the calling CMakeLists.txt.
function(microclient_add_client target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "LINKS_WITHOUT_LOGIN;SKIP_CHECKS;NO_INSTALL" "CONFIG;ICON;MENU;SKIN;SITE_HOME;SITE_PAY;LINKS;TITLE;WEBVIEW2_BOOTSTRAPPER" "ALLOWED_HOSTS")
  if(NOT target MATCHES "^[a-z0-9][a-z0-9.+-]*$")
    message(FATAL_ERROR "microclient_add_client(${target}): the target names the executable, the "
      "desktop entry and the package: use lower-case letters, digits, '.', '+' and '-'")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "microclient_add_client(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required SITE_HOME SITE_PAY)
    if(NOT DEFINED ARG_${required})
      message(FATAL_ERROR "microclient_add_client(${target}): ${required} is required")
    endif()
  endforeach()

  # Flat list of (type name or "-" for a numbered type, type number, id, file).
  set(entries "")
  if(ARG_CONFIG)
    list(APPEND entries "XML;0;104;${ARG_CONFIG}")
  endif()
  if(ARG_ICON)
    list(APPEND entries "-;3;103;${ARG_ICON}")
  endif()
  if(ARG_MENU)
    list(APPEND entries "-;4;105;${ARG_MENU}")
  endif()

  set(gen "${CMAKE_CURRENT_BINARY_DIR}/${target}-generated")
  if(ARG_SKIN)
    get_filename_component(skin "${ARG_SKIN}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${skin}")
      message(FATAL_ERROR "microclient_add_client(${target}): skin folder ${skin} does not exist")
    endif()
    file(GLOB skin_files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${skin}/*")
    list(FILTER skin_files EXCLUDE REGEX "\\.png_bak$")
    # The folder itself too: its time stamp changes when a file is removed.
    add_custom_command(OUTPUT "${gen}/skin.zip"
      COMMAND ${MICROCLIENT_SKINPACK} "${gen}/skin.zip" "${skin}"
      DEPENDS ${skin_files} "${skin}" ${MICROCLIENT_TOOL_DEPENDS}
      COMMENT "Packing the skin of ${target}"
      VERBATIM)
    list(APPEND entries "ZIPRES;0;101;${gen}/skin.zip")
  endif()

  set(links_flags "")
  if(ARG_LINKS_WITHOUT_LOGIN)
    set(links_flags --allow-no-login)
  elseif(DEFINED ARG_LINKS)
    _microclient_check_links(${target} "${ARG_LINKS}")
  endif()

  # A document the launcher cannot read, or a skin without what the launcher looks up, fails here,
  # naming the file, rather than shipping a window that shows nothing. A site address whose host
  # readers could read apart fails here too, naming the address, whatever SKIP_CHECKS says: the
  # site's hosts are the publisher's.
  # A ';' in an address would split it into two arguments.
  string(REPLACE ";" "$<SEMICOLON>" home_argument "${ARG_SITE_HOME}")
  string(REPLACE ";" "$<SEMICOLON>" pay_argument "${ARG_SITE_PAY}")
  set(checks COMMAND ${MICROCLIENT_PACK} site check "${home_argument}" "${pay_argument}")
  set(check_inputs "")
  if(NOT ARG_CONFIG AND NOT ARG_SKIP_CHECKS)
    message(FATAL_ERROR "microclient_add_client(${target}): CONFIG is required: without a "
      "configuration the login window has no size and no login page")
  endif()
  if(ARG_SKIP_CHECKS)
    # Broken on purpose.
  elseif(ARG_CONFIG)
    get_filename_component(config "${ARG_CONFIG}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND checks COMMAND ${MICROCLIENT_PACK} config check "${config}")
    list(APPEND check_inputs "${config}")
  endif()
  if(ARG_SKIN AND NOT ARG_SKIP_CHECKS)
    list(APPEND checks COMMAND ${MICROCLIENT_PACK} skin lint "${skin}")
    list(APPEND check_inputs ${skin_files})
  endif()
  add_custom_command(OUTPUT "${gen}/checked"
    ${checks}
    COMMAND ${CMAKE_COMMAND} -E touch "${gen}/checked"
    DEPENDS ${check_inputs} ${MICROCLIENT_TOOL_DEPENDS}
    COMMENT "Checking the configuration, skin and site addresses of ${target}"
    VERBATIM)

  _microclient_cxx_string(home "${ARG_SITE_HOME}")
  _microclient_cxx_string(pay "${ARG_SITE_PAY}")
  foreach(pattern IN LISTS ARG_ALLOWED_HOSTS)
    if(NOT pattern MATCHES "^(\\*\\.)?[A-Za-z0-9.-]+$")
      message(FATAL_ERROR "microclient_add_client(${target}): ALLOWED_HOSTS entry \"${pattern}\" is neither a host nor *.domain")
    endif()
  endforeach()
  list(JOIN ARG_ALLOWED_HOSTS ";" allowed)
  _microclient_cxx_string(allowed "${allowed}")
  _microclient_cxx_string(title "${ARG_TITLE}")
  set(version "${PROJECT_VERSION}")
  if(version STREQUAL "")
    set(version "0")
  endif()
  file(CONFIGURE OUTPUT "${gen}/BuildSettings.cpp" @ONLY CONTENT
"// Generated by microclient_add_client for ${target}.
#include \"app/BuildSettings.h\"

const char16_t* SiteHomeUrl() { return u\"@home@\"; }
const char16_t* SitePayUrl() { return u\"@pay@\"; }
const char16_t* AllowedHostPatterns() { return u\"@allowed@\"; }
const char* ClientIdentity() { return \"${target}\"; }
const char16_t* ClientTitle() { return u\"@title@\"; }
const char* ClientVersion() { return \"@version@\"; }
")

  _microclient_platform_executable(${target} "${gen}" "${entries}" "${ARG_MENU}" "${ARG_TITLE}"
                                   "${version}")
  # The launcher's sources are C++20, whatever the calling project uses.
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON
                                             CXX_EXTENSIONS OFF)

  if(DEFINED ARG_LINKS)
    if(MICROCLIENT_PACK_TARGET)
      add_dependencies(${target} ${MICROCLIENT_PACK_TARGET})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${MICROCLIENT_PACK} links set $<TARGET_FILE:${target}> "${ARG_LINKS}" ${links_flags}
      COMMENT "Appending the link trailer to ${target}"
      VERBATIM)
  endif()
  # Last, as the signature covers the links too.
  _microclient_platform_sign(${target} "${gen}" "${ARG_TITLE}")

  if(ARG_NO_INSTALL)
    return()
  endif()
  # Package defaults for the calling project (include(CPack) after this call): each helper names
  # its settings in package_settings and gives their values as package_<setting>.
  set(config_file "")
  if(ARG_CONFIG)
    get_filename_component(config_file "${ARG_CONFIG}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  _microclient_platform_install(${target} "${gen}" "${ARG_TITLE}" "${ARG_ICON}" "${version}"
                                "${ARG_LINKS}" "${links_flags}" "${ARG_WEBVIEW2_BOOTSTRAPPER}"
                                "${config_file}")
  foreach(name IN LISTS package_settings)
    if(NOT DEFINED ${name})
      set(${name} "${package_${name}}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# LINKS must give the login page: the launcher takes entries only from a text with a '|', and the
# first non-empty one is the login page.
function(_microclient_check_links target links)
  string(FIND "${links}" "|" bar)
  string(REPLACE "|" "" bare "${links}")
  string(STRIP "${bare}" bare)
  if(bar EQUAL -1 OR bare STREQUAL "")
    message(FATAL_ERROR "microclient_add_client(${target}): LINKS \"${links}\" gives no login "
      "entry: write \"<login page>|<customer service page>\"")
  endif()
  string(REGEX MATCH "^[|]*([^|]*)" first "${links}")
  set(login "${CMAKE_MATCH_1}")
  if(NOT login MATCHES "^https?://[^/]+")
    message(FATAL_ERROR "microclient_add_client(${target}): the login entry \"${login}\" "
      "of LINKS is not an http or https address")
  endif()
endfunction()

# Escapes text for a C++ string literal.
function(_microclient_cxx_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
