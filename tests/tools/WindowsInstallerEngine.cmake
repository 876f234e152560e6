# The web engine a Windows installer takes from the client's configuration, as the build reads it
# with the pack tool: the define it writes, its warnings and its errors.
# Run as: cmake -DPACK=<microclient-pack> -P WindowsInstallerEngine.cmake (in a scratch folder)
cmake_minimum_required(VERSION 3.25)
set(script "${CMAKE_CURRENT_LIST_DIR}/../../resources/windows/InstallerWebEngine.cmake")
file(READ "${CMAKE_CURRENT_LIST_DIR}/../fixtures/publisher/branding/config.xml" fixture)
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/windows-installer-engine")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
set(bootstrapper "${scratch}/MicrosoftEdgeWebview2Setup.exe")

# Writes the fixture's configuration with element added as config.xml in scratch.
function(write_config name element)
  string(REPLACE "</microClient>" "${element}\n</microClient>" text "${fixture}")
  file(WRITE "${scratch}/${name}" "${text}")
endfunction()

# Runs the build's step on config with bootstrapper; checks the define it wrote (or that it failed)
# and that its messages hold said (or nothing, when said is empty).
function(expect what config bootstrapper engine said)
  set(output "${scratch}/WebEngine.nsh")
  file(REMOVE "${output}")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DPACK=${PACK}" "-DCONFIG=${config}"
    "-DOUTPUT=${output}" -DTARGET=starfall "-DBOOTSTRAPPER=${bootstrapper}" -P "${script}"
    RESULT_VARIABLE result ERROR_VARIABLE messages)
  # CMake wraps its messages.
  string(REGEX REPLACE "[ \n]+" " " messages "${messages}")
  if(engine STREQUAL "")
    if(result EQUAL 0 OR EXISTS "${output}")
      message(SEND_ERROR "${what}: the step succeeded; it should fail")
    endif()
  elseif(NOT result EQUAL 0)
    message(SEND_ERROR "${what}: the step failed (${result}): ${messages}")
  else()
    file(READ "${output}" written)
    string(FIND "${written}" "\n!define WEB_ENGINE \"${engine}\"\n" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${what}: wanted WEB_ENGINE ${engine}, the step wrote:\n${written}")
    endif()
  endif()
  if(said STREQUAL "" AND NOT messages STREQUAL "" AND NOT messages STREQUAL " ")
    message(SEND_ERROR "${what}: the step said something: ${messages}")
  elseif(NOT said STREQUAL "")
    string(FIND "${messages}" "${said}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${what}: wanted \"${said}\" in the step's messages: ${messages}")
    endif()
  endif()
endfunction()

write_config(missing.xml "")
write_config(auto.xml "<webEngine value=\"auto\"/>")
write_config(empty.xml "<webEngine value=\"\"/>")
write_config(webview2.xml "<webEngine value=\"WebView2\"/>")
write_config(webbrowser.xml "<webEngine value=\"webbrowser\"/>")
write_config(misspelt.xml "<webEngine value=\"webveiw2\"/>")
file(WRITE "${scratch}/unparsable.xml" "<microClient><webEngine value=\"webbrowser\"/>")
file(WRITE "${bootstrapper}" "a stand-in")
set(s "${scratch}")
string(CONCAT unused "microclient_add_client(starfall): WEBVIEW2_BOOTSTRAPPER ${bootstrapper} "
       "is unused: webEngine is webbrowser in ${s}/webbrowser.xml")

# what | configuration | bootstrapper | WEB_ENGINE (empty: the step fails) | what it says
expect("no webEngine" "${s}/missing.xml" "" auto "")
expect("auto" "${s}/auto.xml" "" auto "")
expect("an empty webEngine" "${s}/empty.xml" "" auto "")
expect("no configuration" "" "" auto "")
expect("webview2, any letter case" "${s}/webview2.xml" "" webview2 "")
expect("webview2 with a bootstrapper" "${s}/webview2.xml" "${bootstrapper}" webview2 "")
expect("webbrowser" "${s}/webbrowser.xml" "" webbrowser "")
expect("webbrowser with a bootstrapper" "${s}/webbrowser.xml" "${bootstrapper}" webbrowser
       "${unused}")
expect("auto with a bootstrapper" "${s}/missing.xml" "${bootstrapper}" auto "")
string(CONCAT misspelt "${s}/misspelt.xml: webEngine \"webveiw2\" is none of auto, webview2, "
       "webbrowser: the installer takes it as auto")
expect("a misspelt engine, as the client reads it" "${s}/misspelt.xml" "" auto "${misspelt}")
# The client uses no setting of a document it cannot read.
expect("a document the client cannot read" "${s}/unparsable.xml" "" auto "")
expect("a configuration that is not there" "${s}/no-such.xml" "" ""
       "microclient-pack config ${s}/no-such.xml gave no configuration")
