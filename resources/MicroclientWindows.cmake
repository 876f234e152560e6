# The Windows side of microclient_add_client: the client's resources as a real resource script
# (configuration, skin archive, icon, menu, manifest, version block) compiled by windres into one
# GUI executable with a wide entry point and the runtimes linked in.

# Text made safe inside a resource script's quoted string.
function(_microclient_rc_string out text)
  string(REPLACE "\"" "\"\"" text "${text}")
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The tray menu's text format ("item <id> <text>", "separator") as a resource script's popup.
function(_microclient_rc_menu out menu_file)
  file(STRINGS "${menu_file}" lines ENCODING UTF-8)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${menu_file}")
  set(items "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    elseif(line STREQUAL "separator")
      string(APPEND items "    MENUITEM SEPARATOR\n")
    elseif(line MATCHES "^item[ \t]+([0-9]+)[ \t]+(.+)$")
      _microclient_rc_string(text "${CMAKE_MATCH_2}")
      string(APPEND items "    MENUITEM \"${text}\", ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${menu_file}:${number}: not understood: \"${line}\" (write \"item <command id> <text>\" or \"separator\")")
    endif()
  endforeach()
  set(${out} "105 MENU\nBEGIN\n  POPUP \"menu\"\n  BEGIN\n${items}  END\nEND\n" PARENT_SCOPE)
endfunction()

# The four numbers of a version block from a project's version (missing parts are 0); a project
# without a version gets 1.0.0.1.
function(_microclient_rc_version out version)
  if(version STREQUAL "" OR version STREQUAL "0")
    set(version "1.0.0.1")
  endif()
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    list(LENGTH parts count)
  endwhile()
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "," numbers)
  set(${out} "${numbers}" PARENT_SCOPE)
endfunction()

function(_microclient_windows_executable target gen entries menu_file title version)
  get_filename_component(product "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  set(rc_body "")
  set(rc_inputs "")
  set(remaining ${entries})
  list(LENGTH remaining count)
  while(count GREATER 0)
    list(POP_FRONT remaining type_name type_number id file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(id EQUAL 103)
      # The icon of every size Windows asks for, each image a PNG file.
      add_custom_command(OUTPUT "${gen}/${target}.ico"
        COMMAND ${MICROCLIENT_PACK} icon "${file}" "${gen}/${target}.ico"
        DEPENDS "${file}" ${MICROCLIENT_TOOL_DEPENDS}
        COMMENT "Making the icon of ${target}"
        VERBATIM)
      string(APPEND rc_body "103 ICON \"${gen}/${target}.ico\"\n")
      list(APPEND rc_inputs "${gen}/${target}.ico")
    elseif(id EQUAL 105)
      _microclient_rc_menu(menu "${file}")
      string(APPEND rc_body "${menu}")
      list(APPEND rc_inputs "${file}")
    else()
      string(APPEND rc_body "${id} ${type_name} \"${file}\"\n")
      list(APPEND rc_inputs "${file}")
    endif()
    list(LENGTH remaining count)
  endwhile()

  if(title STREQUAL "")
    set(title "${target}")
  endif()
  _microclient_rc_string(rc_title "${title}")
  _microclient_rc_version(numbers "${version}")
  string(REPLACE "," "." dotted "${numbers}")
  file(CONFIGURE OUTPUT "${gen}/${target}.manifest" @ONLY CONTENT
"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>
<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">
  <assemblyIdentity type=\"win32\" name=\"microclient.@target@\" version=\"@dotted@\"/>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"
                        processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>
    </dependentAssembly>
  </dependency>
  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">
    <windowsSettings>
      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>
      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>
    </windowsSettings>
  </application>
  <compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">
    <application>
      <supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>
      <supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>
      <supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>
      <supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>
    </application>
  </compatibility>
</assembly>
")
  file(CONFIGURE OUTPUT "${gen}/${target}.rc" @ONLY CONTENT
"// Generated by microclient_add_client for @target@: the resources of the Windows client.
#pragma code_page(65001)
#include <winver.h>

LANGUAGE 0x04, 0x02
@rc_body@
LANGUAGE 0x09, 0x01
1 24 \"@gen@/@target@.manifest\"

LANGUAGE 0x04, 0x02
1 VERSIONINFO
FILEVERSION @numbers@
PRODUCTVERSION @numbers@
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE VFT2_UNKNOWN
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"080404b0\"
    BEGIN
      VALUE \"FileDescription\", \"@rc_title@\"
      VALUE \"FileVersion\", \"@dotted@\"
      VALUE \"InternalName\", \"@target@\"
      VALUE \"OriginalFilename\", \"@target@.exe\"
      VALUE \"ProductName\", \"@rc_title@\"
      VALUE \"ProductVersion\", \"@dotted@\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0804, 1200
  END
END
")
  list(APPEND rc_inputs "${gen}/${target}.manifest")

  add_executable(${target} WIN32
    ${product}/start/WindowsMain.cpp
    ${gen}/${target}.rc
    ${gen}/BuildSettings.cpp
    ${gen}/checked)
  set_source_files_properties(${gen}/${target}.rc PROPERTIES OBJECT_DEPENDS "${rc_inputs}")
  # The wide entry point, as the client is a Unicode program.
  target_link_options(${target} PRIVATE -municode)
  target_link_libraries(${target} PRIVATE microclient_startup microclient_platform_win32
                                          microclient_warnings)
endfunction()
