; The installer's part for the WebView2 runtime: is the Evergreen runtime installed, and if not,
; bring it (the publisher's copy of Microsoft's bootstrapper, WEBVIEW2_BOOTSTRAPPER) or point the
; player to it. The client still starts on the WebBrowser control without it, so nothing here ever
; fails the installation. Included after the installer's languages.
!include LogicLib.nsh

; The runtime registers its version as "pv" under its client key: per machine in the 32-bit view
; (WOW6432Node on 64-bit Windows), per user under HKCU. An empty version or this one means none.
!define WEBVIEW2_CLIENT_KEY "SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_VERSION_VALUE "pv"
!define WEBVIEW2_NO_VERSION "0.0.0.0"
!define WEBVIEW2_DOWNLOAD_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define WEBVIEW2_SETUP "MicrosoftEdgeWebview2Setup.exe"
!define WEBVIEW2_SETUP_ARGUMENTS "/silent /install"

LangString WebView2Recommended ${LANG_ENGLISH} "This game recommends the Microsoft Edge WebView2 Runtime for the full game experience."
LangString WebView2Recommended ${LANG_SIMPCHINESE} "本游戏推荐安装 Microsoft Edge WebView2 运行时，以获得完整的游戏体验。"
LangString WebView2InstallNow ${LANG_ENGLISH} "Install it now?"
LangString WebView2InstallNow ${LANG_SIMPCHINESE} "是否现在安装？"
LangString WebView2BuiltInEngine ${LANG_ENGLISH} "The game still starts with its built-in engine."
LangString WebView2BuiltInEngine ${LANG_SIMPCHINESE} "游戏仍可使用内置引擎启动。"
LangString WebView2OpenDownloadPage ${LANG_ENGLISH} "Open Microsoft's download page now?"
LangString WebView2OpenDownloadPage ${LANG_SIMPCHINESE} "是否现在打开 Microsoft 的下载页面？"
LangString WebView2Found ${LANG_ENGLISH} "WebView2 Runtime found:"
LangString WebView2Found ${LANG_SIMPCHINESE} "已找到 WebView2 运行时："
LangString WebView2Missing ${LANG_ENGLISH} "WebView2 Runtime not found."
LangString WebView2Missing ${LANG_SIMPCHINESE} "未找到 WebView2 运行时。"
LangString WebView2Installing ${LANG_ENGLISH} "Installing the WebView2 Runtime..."
LangString WebView2Installing ${LANG_SIMPCHINESE} "正在安装 WebView2 运行时……"
LangString WebView2SetupFailed ${LANG_ENGLISH} "The WebView2 Runtime's setup failed, exit code:"
LangString WebView2SetupFailed ${LANG_SIMPCHINESE} "WebView2 运行时安装失败，退出代码："
LangString WebView2SetupNotStarted ${LANG_ENGLISH} "The WebView2 Runtime's setup could not be started."
LangString WebView2SetupNotStarted ${LANG_SIMPCHINESE} "无法启动 WebView2 运行时的安装程序。"

; Sets $0 to the registered version in ROOT, or leaves it empty.
!macro _WebView2ReadVersion ROOT
  ${If} $0 == ""
    ClearErrors
    ReadRegStr $0 ${ROOT} "${WEBVIEW2_CLIENT_KEY}" "${WEBVIEW2_VERSION_VALUE}"
    ; A value of another type is no registration (ReadRegStr flags it).
    ${If} ${Errors}
    ${OrIf} $0 == "${WEBVIEW2_NO_VERSION}"
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
!macroend

; Pushes the installed runtime's version, or "" where none is installed.
Function WebView2RuntimeVersion
  Push $0
  StrCpy $0 ""
  ; The 64-bit installer too: its own view is the 64-bit one, where the runtime never registers.
  ; HKCU\Software is the same in both views.
  SetRegView 32
  !insertmacro _WebView2ReadVersion HKLM
  !insertmacro _WebView2ReadVersion HKCU
  SetRegView lastused
  Exch $0
FunctionEnd

; After the files are in place: where the runtime is missing, ask the player to bring it (silent
; installs ask nothing: they run the bootstrapper silently if there is one, else do nothing).
Function WebView2Runtime
  Push $0
  Call WebView2RuntimeVersion
  Pop $0
  ${If} $0 != ""
    DetailPrint "$(WebView2Found) $0"
    Pop $0
    Return
  ${EndIf}
  DetailPrint "$(WebView2Missing)"
!ifdef WEBVIEW2_BOOTSTRAPPER
  ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "$(WebView2Recommended)$\r$\n$(WebView2InstallNow)" /SD IDYES IDYES`
    InitPluginsDir
    File "/oname=$PLUGINSDIR\${WEBVIEW2_SETUP}" "${WEBVIEW2_BOOTSTRAPPER}"
    DetailPrint "$(WebView2Installing)"
    ClearErrors
    ExecWait `"$PLUGINSDIR\${WEBVIEW2_SETUP}" ${WEBVIEW2_SETUP_ARGUMENTS}` $0
    ${If} ${Errors}
      DetailPrint "$(WebView2SetupNotStarted)"
      MessageBox MB_OK|MB_ICONINFORMATION "$(WebView2SetupNotStarted)$\r$\n$(WebView2BuiltInEngine)" /SD IDOK
    ${ElseIf} $0 != 0
      DetailPrint "$(WebView2SetupFailed) $0"
      MessageBox MB_OK|MB_ICONINFORMATION "$(WebView2SetupFailed) $0$\r$\n$(WebView2BuiltInEngine)" /SD IDOK
    ${EndIf}
  ${Else}
    MessageBox MB_OK|MB_ICONINFORMATION "$(WebView2BuiltInEngine)" /SD IDOK
  ${EndIf}
!else
  ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONINFORMATION "$(WebView2Recommended)$\r$\n$(WebView2BuiltInEngine)$\r$\n$(WebView2OpenDownloadPage)" /SD IDNO IDYES`
    ExecShell "open" "${WEBVIEW2_DOWNLOAD_PAGE}"
  ${EndIf}
!endif
  Pop $0
FunctionEnd
