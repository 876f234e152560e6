# Writes the installer's knowledge of the client's web engine: webEngine from the configuration
# compiled into the client, read by the pack tool at build time (the tool may not exist before),
# as "!define WEB_ENGINE auto|webview2|webbrowser" for NSIS.template.in. Run as:
#   cmake -DPACK=<microclient-pack> -DCONFIG=<file, or empty for none> -DOUTPUT=<file.nsh>
#         -DTARGET=<client> [-DBOOTSTRAPPER=<file>] -P InstallerWebEngine.cmake
cmake_minimum_required(VERSION 3.25)

# The client's own reading: letter case aside; empty, missing or no configuration is auto, and so
# is any other text (the client warns, and the build's configuration check refuses it).
set(engine auto)
if(NOT CONFIG STREQUAL "")
  execute_process(COMMAND "${PACK}" config "${CONFIG}"
    OUTPUT_VARIABLE json ERROR_VARIABLE errors RESULT_VARIABLE result)
  # A document the client cannot read still gives what the client takes from it: no setting.
  string(JSON value ERROR_VARIABLE not_json GET "${json}" webEngine)
  if(not_json)
    string(STRIP "${errors}" errors)
    message(FATAL_ERROR "microclient_add_client(${TARGET}): the installer cannot learn the web "
      "engine: microclient-pack config ${CONFIG} gave no configuration (${result}): ${errors}")
  endif()
  string(TOLOWER "${value}" choice)
  if(choice STREQUAL "webview2" OR choice STREQUAL "webbrowser")
    set(engine "${choice}")
  elseif(NOT choice STREQUAL "" AND NOT choice STREQUAL "auto")
    message(WARNING "microclient_add_client(${TARGET}): ${CONFIG}: webEngine \"${value}\" is none "
      "of auto, webview2, webbrowser: the installer takes it as auto, as the client does")
  endif()
endif()

if(engine STREQUAL "webbrowser" AND NOT BOOTSTRAPPER STREQUAL "")
  message(WARNING "microclient_add_client(${TARGET}): WEBVIEW2_BOOTSTRAPPER ${BOOTSTRAPPER} is "
    "unused: webEngine is webbrowser in ${CONFIG}, so the client never uses WebView2 and the "
    "installer neither checks for its runtime nor carries the bootstrapper")
endif()

file(WRITE "${OUTPUT}" "; Written by the build from the client's configuration: its webEngine.
!define WEB_ENGINE \"${engine}\"
")
