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
include(${CMAKE_CURRENT_LIST_DIR}/MicroclientWindows.cmake)

# microclient_add_client(<target>
#   CONFIG <file>        configuration document, compiled in as resource "XML" 104
#   [ICON <png>]         application icon, resource 103 (one 48x48 32-bit picture)
#   [MENU <file>]        tray menu, resource 105
#   [SKIN <folder>]      skin folder: its files are packed into a zip archive, compiled in as
#                        resource "ZIPRES" 101 (re-packed when a file is added, changed or removed)
#   SITE_HOME <url>      the site's home page, opened by the login window's links
#   SITE_PAY <url>       the site's payment page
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
# )
# Builds one branded launcher: everything that varies between clients is chosen here, at build time.
# The target's name is the client's identity: executable, window class, desktop entry, icon name
# and package name. On Linux, installing it (cmake --install, cpack) installs the executable with
# its links, a desktop entry, the icon in the hicolor theme, AppStream metadata and an AppArmor
# profile, and cpack makes a Debian package. On Windows (a MinGW-w64 toolchain) the client is one
# .exe, signed when MICROCLIENT_SIGN is on, and cpack makes its NSIS installer.
# Relative files resolve from the calling CMakeLists.txt; the product's own sources from this file.
function(microclient_add_client target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "LINKS_WITHOUT_LOGIN;SKIP_CHECKS;NO_INSTALL" "CONFIG;ICON;MENU;SKIN;SITE_HOME;SITE_PAY;LINKS;TITLE" "ALLOWED_HOSTS")
  get_filename_component(product "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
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
  # naming the file, rather than shipping a window that shows nothing.
  set(checks "")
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
    COMMENT "Checking the configuration and skin of ${target}"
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

  if(WIN32)
    _microclient_windows_executable(${target} "${gen}" "${entries}" "${ARG_MENU}" "${ARG_TITLE}"
                                    "${version}")
  else()
    _microclient_write_resources("${gen}/CompiledResources.cpp" "${entries}" files)
    add_executable(${target}
      ${product}/start/LinuxMain.cpp
      ${gen}/CompiledResources.cpp
      ${gen}/BuildSettings.cpp
      ${gen}/checked)
    set_source_files_properties(${gen}/CompiledResources.cpp PROPERTIES OBJECT_DEPENDS "${files}")
    target_link_libraries(${target} PRIVATE microclient_startup microclient_platform_qt microclient_warnings)
  endif()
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
  if(WIN32)
    # Last, as the signature covers the links too.
    _microclient_windows_sign(${target} "${gen}" "${ARG_TITLE}")
  endif()

  if(ARG_NO_INSTALL)
    return()
  endif()
  # Package defaults for the calling project (include(CPack) after this call): each helper names
  # its settings in package_settings and gives their values as package_<setting>.
  if(WIN32)
    _microclient_windows_install(${target} "${gen}" "${ARG_TITLE}" "${ARG_ICON}" "${version}")
  else()
    _microclient_install(${target} "${gen}" "${ARG_TITLE}" "${ARG_ICON}" "${ARG_LINKS}" "${links_flags}")
    _microclient_debian_package(${target} "${gen}")
  endif()
  foreach(name IN LISTS package_settings)
    if(NOT DEFINED ${name})
      set(${name} "${package_${name}}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Defaults for a Debian package (set CPACK_PACKAGE_CONTACT for the maintainer). The libraries'
# packages come from the executable; what it does not link (the engine's helper process and data,
# the desktop's opener) is added.
function(_microclient_debian_package target gen)
  set(names "")
  foreach(setting
      "CPACK_GENERATOR;DEB"
      "CPACK_PACKAGE_NAME;${target}"
      "CPACK_DEBIAN_FILE_NAME;DEB-DEFAULT"
      "CPACK_DEBIAN_PACKAGE_SHLIBDEPS;ON"
      "CPACK_DEBIAN_PACKAGE_DEPENDS;libqt6webenginecore6-bin, libqt6webengine6-data, xdg-utils"
      "CPACK_DEBIAN_PACKAGE_SECTION;games"
      "CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA;${gen}/deb/postinst"
      "CPACK_STRIP_FILES;ON")
    list(POP_FRONT setting name)
    list(APPEND names ${name})
    set(package_${name} "${setting}" PARENT_SCOPE)
  endforeach()
  set(package_settings "${names}" PARENT_SCOPE)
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

# Writes a source that embeds each file with the assembler's .incbin, plus the table that names them.
function(_microclient_write_resources output entries files_out)
  set(asm "")
  set(decls "")
  set(rows "")
  set(files "")
  set(index 0)
  set(remaining ${entries})
  list(LENGTH remaining count)
  while(count GREATER 0)
    list(POP_FRONT remaining type_name type_number id file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_property(generated SOURCE "${file}" PROPERTY GENERATED)
    if(NOT EXISTS "${file}" AND NOT generated)
      message(FATAL_ERROR "microclient_add_client: resource file ${file} does not exist")
    endif()
    list(APPEND files "${file}")
    set(sym "microclient_resource_${index}")
    string(REPLACE "\\" "\\\\\\\\" asm_path "${file}")
    string(REPLACE "\"" "\\\\\\\"" asm_path "${asm_path}")
    string(APPEND asm "    \".globl ${sym}_begin\\n.hidden ${sym}_begin\\n${sym}_begin:\\n\"\n")
    string(APPEND asm "    \".incbin \\\"${asm_path}\\\"\\n\"\n")
    string(APPEND asm "    \".globl ${sym}_end\\n.hidden ${sym}_end\\n${sym}_end:\\n\"\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}_begin[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    if(type_name STREQUAL "-")
      set(name_literal "nullptr")
    else()
      set(name_literal "\"${type_name}\"")
    endif()
    string(APPEND rows "    {${name_literal}, ${type_number}, ${id}, ${sym}_begin, ${sym}_end},\n")
    math(EXPR index "${index} + 1")
    list(LENGTH remaining count)
  endwhile()
  if(index EQUAL 0)
    set(table "std::span<const kit::ResourceEntry> CompiledResourceEntries() { return {}; }\n")
  else()
    set(table "namespace {\nconst kit::ResourceEntry kEntries[] = {\n${rows}};\n} // namespace\n\nstd::span<const kit::ResourceEntry> CompiledResourceEntries() { return kEntries; }\n")
    set(asm "__asm__(\".pushsection .rodata.microclient_resources, \\\"a\\\"\\n.balign 16\\n\"\n${asm}    \".popsection\\n\");\n\n")
  endif()
  file(CONFIGURE OUTPUT "${output}" @ONLY CONTENT
"// Generated by microclient_add_client: the resources compiled into this executable.
#include \"app/CompiledResources.h\"

@asm@@decls@
@table@")
  set(${files_out} "${files}" PARENT_SCOPE)
endfunction()

# Text made safe inside XML content.
function(_microclient_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# What installing the client puts where a desktop looks for it.
function(_microclient_install target gen title icon links links_flags)
  include(GNUInstallDirs)
  if(title STREQUAL "")
    set(title "${target}")
  endif()
  set(summary "${PROJECT_DESCRIPTION}")
  if(summary STREQUAL "")
    set(summary "${title}")
  endif()

  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT links STREQUAL "")
    # Stripping (cmake --install --strip, packaging) drops what follows the executable image: the
    # links are written to the installed executable again, after it is in place.
    file(WRITE "${gen}/links.txt" "${links}")
    install(CODE "
      file(READ \"${gen}/links.txt\" links)
      set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
      execute_process(COMMAND \"$<TARGET_FILE:microclient-pack>\" links set \"\${installed}\" \"\${links}\"
                              ${links_flags} RESULT_VARIABLE result)
      if(result)
        message(FATAL_ERROR \"could not write the links of \${installed}\")
      endif()")
  endif()

  # The desktop entry and AppStream data name the client by its target; the window class matches.
  string(REPLACE "\n" " " entry_name "${title}")
  set(entry_comment "")
  if(NOT PROJECT_DESCRIPTION STREQUAL "")
    string(REPLACE "\n" " " entry_comment "Comment=${PROJECT_DESCRIPTION}")
    string(APPEND entry_comment "\n")
  endif()
  file(CONFIGURE OUTPUT "${gen}/${target}.desktop" @ONLY CONTENT "[Desktop Entry]
Type=Application
Name=@entry_name@
@entry_comment@Exec=@target@
Icon=@target@
StartupWMClass=@target@
Terminal=false
Categories=Game;
")
  install(FILES "${gen}/${target}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  _microclient_xml_text(xml_title "${title}")
  _microclient_xml_text(xml_summary "${summary}")
  file(CONFIGURE OUTPUT "${gen}/${target}.metainfo.xml" @ONLY CONTENT "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<component type=\"desktop-application\">
  <id>@target@</id>
  <metadata_license>FSFAP</metadata_license>
  <name>@xml_title@</name>
  <summary>@xml_summary@</summary>
  <description>
    <p>@xml_summary@</p>
  </description>
  <content_rating type=\"oars-1.1\"/>
  <launchable type=\"desktop-id\">@target@.desktop</launchable>
  <categories>
    <category>Game</category>
  </categories>
  <provides>
    <binary>@target@</binary>
  </provides>
</component>
")
  install(FILES "${gen}/${target}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  if(NOT icon STREQUAL "")
    get_filename_component(icon "${icon}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    install(FILES "${icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
            RENAME "${target}.png")
  endif()

  # Chromium's sandbox in the web engine needs unprivileged user namespaces, which Ubuntu 23.10
  # and later grant only to programs whose AppArmor profile says so. The profile goes where the
  # system keeps them: /etc for a prefix of /usr (a package), else under the prefix; it names the
  # program where it is installed.
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(profiles \"/etc/apparmor.d\")
    else()
      set(profiles \"\${CMAKE_INSTALL_PREFIX}/etc/apparmor.d\")
    endif()
    set(program \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${profiles}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${profiles}/${target}\")
    file(WRITE \"\$ENV{DESTDIR}\${profiles}/${target}\" \"# The game launcher ${target}: its web engine's sandbox makes user namespaces.
abi <abi/4.0>,
include <tunables/global>

profile ${target} \${program} flags=(unconfined) {
  userns,

  include if exists <local/${target}>
}
\")")
  file(CONFIGURE OUTPUT "${gen}/deb/postinst" @ONLY CONTENT "#!/bin/sh
set -e
# Loads the AppArmor profile where AppArmor runs, as packaged Chromium-based programs do.
if [ \"$1\" = configure ] && command -v apparmor_parser >/dev/null 2>&1 && [ -d /sys/kernel/security/apparmor ]; then
  apparmor_parser -r -T -W /etc/apparmor.d/@target@ >/dev/null 2>&1 || true
fi
")
  file(CHMOD "${gen}/deb/postinst" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
