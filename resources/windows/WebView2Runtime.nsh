; The installer's part for the WebView2 runtime: is the Evergreen runtime installed, and if not,
; bring it (the publisher's copy of Microsoft's bootstrapper, WEBVIEW2_BOOTSTRAPPER) or point the
; player to it. WEB_ENGINE says what the client does without it: auto starts on the WebBrowser
; control, webview2 does not start. Either way nothing here ever fails the installation. Included
; after the installer's languages, and not at all for a webbrowser client.
!include LogicLib.nsh

; The runtime registers its version as "pv" under its client key: per machine in the 32-bit view
; (WOW6432Node on 64-bit Windows), per user under HKCU. An empty version or this one means none.
!define WEBVIEW2_CLIENT_KEY "SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_VERSION_VALUE "pv"
!define WEBVIEW2_NO_VERSION "0.0.0.0"
!define WEBVIEW2_DOWNLOAD_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define WEBVIEW2_SETUP "MicrosoftEdgeWebview2Setup.exe"
!define WEBVIEW2_SETUP_ARGUMENTS "/silent /install"

; What the player is told: why the runtime, and what the game does without it.
!if "${WEB_ENGINE}" == "webview2"
  LangString WebView2Needed ${LANG_ENGLISH} "This game needs the Microsoft Edge WebView2 Runtime to start."
  LangString WebView2Needed ${LANG_SIMPCHINESE} "本游戏需要 Microsoft Edge WebView2 运行时才能启动。"
  LangString WebView2WillNotStart ${LANG_ENGLISH} "The game will not start until the WebView2 Runtime is installed."
  LangString WebView2WillNotStart ${LANG_SIMPCHINESE} "安装 WebView2 运行时之前，游戏无法启动。"
  !define WEBVIEW2_WHY "$(WebView2Needed)"
  !define WEBVIEW2_WITHOUT "$(WebView2WillNotStart)"
!else
  LangString WebView2Recommended ${LANG_ENGLISH} "This game recommends the Microsoft Edge WebView2 Runtime for the full game experience."
  LangString WebView2Recommended ${LANG_SIMPCHINESE} "本游戏推荐安装 Microsoft Edge WebView2 运行时，以获得完整的游戏体验。"
  LangString WebView2BuiltInEngine ${LANG_ENGLISH} "The game still starts with its built-in engine."
  LangString WebView2BuiltInEngine ${LANG_SIMPCHINESE} "游戏仍可使用内置引擎启动。"
  !define WEBVIEW2_WHY "$(WebView2Recommended)"
  !define WEBVIEW2_WITHOUT "$(WebView2BuiltInEngine)"
!endif
LangString WebView2InstallNow ${LANG_ENGLISH} "Install it now?"
LangString WebView2InstallNow ${LANG_SIMPCHINESE} "是否现在安装？"
LangString WebView2OpenDownloadPage ${LANG_ENGLISH} "Open Microsoft's download page now?"
LangString WebView2OpenDownloadPage ${LANG_SIMPCHINESE} "是否现在打开 Microsoft 的下载页面？"
LangString WebView2DownloadPageNotOpened ${LANG_ENGLISH} "The download page could not be opened:"
LangString WebView2DownloadPageNotOpened ${LANG_SIMPCHINESE} "无法打开下载页面："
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

; The download page is offered where no bootstrapper is carried, and by a game that cannot start
; without the runtime; a game that starts without it and carries the bootstrapper only runs that.
!ifdef WEBVIEW2_BOOTSTRAPPER
  !if "${WEB_ENGINE}" != "webview2"
    !define WEBVIEW2_NO_DOWNLOAD_PAGE
  !endif
!endif

!ifndef WEBVIEW2_NO_DOWNLOAD_PAGE
; Opens Microsoft's download page in the player's browser. A per-machine installation runs
; elevated, and ExecShell would start the browser elevated too: Explorer, the shell that runs as
; the player, opens the page instead.
Function WebView2OpenDownloadPage
  ClearErrors
  Exec `"$WINDIR\explorer.exe" "${WEBVIEW2_DOWNLOAD_PAGE}"`
  ${If} ${Errors}
    DetailPrint "$(WebView2DownloadPageNotOpened) ${WEBVIEW2_DOWNLOAD_PAGE}"
  ${EndIf}
FunctionEnd
!endif

; Says what the game does without the runtime, after LEAD (what went wrong, a line, or nothing):
; a game that cannot start without it offers the download page as the way left.
!macro _WebView2Without LEAD
!if "${WEB_ENGINE}" == "webview2"
  ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONEXCLAMATION "${LEAD}${WEBVIEW2_WITHOUT}$\r$\n$(WebView2OpenDownloadPage)" /SD IDNO IDYES`
    Call WebView2OpenDownloadPage
  ${EndIf}
!else
  MessageBox MB_OK|MB_ICONINFORMATION "${LEAD}${WEBVIEW2_WITHOUT}" /SD IDOK
!endif
!macroend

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
  ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION "${WEBVIEW2_WHY}$\r$\n$(WebView2InstallNow)" /SD IDYES IDYES`
    InitPluginsDir
    File "/oname=$PLUGINSDIR\${WEBVIEW2_SETUP}" "${WEBVIEW2_BOOTSTRAPPER}"
    DetailPrint "$(WebView2Installing)"
    ClearErrors
    ExecWait `"$PLUGINSDIR\${WEBVIEW2_SETUP}" ${WEBVIEW2_SETUP_ARGUMENTS}` $0
    ${If} ${Errors}
      DetailPrint "$(WebView2SetupNotStarted)"
      !insertmacro _WebView2Without "$(WebView2SetupNotStarted)$\r$\n"
    ${ElseIf} $0 != 0
      DetailPrint "$(WebView2SetupFailed) $0"
      !insertmacro _WebView2Without "$(WebView2SetupFailed) $0$\r$\n"
    ${EndIf}
  ${Else}
    !insertmacro _WebView2Without ""
  ${EndIf}
!else
  ; The game that needs the runtime says so once: its need is what it cannot start without.
  !if "${WEB_ENGINE}" == "webview2"
    !define _WEBVIEW2_MISSING "${WEBVIEW2_WHY}"
  !else
    !define _WEBVIEW2_MISSING "${WEBVIEW2_WHY}$\r$\n${WEBVIEW2_WITHOUT}"
  !endif
  ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONINFORMATION "${_WEBVIEW2_MISSING}$\r$\n$(WebView2OpenDownloadPage)" /SD IDNO IDYES`
    Call WebView2OpenDownloadPage
  ${EndIf}
  !undef _WEBVIEW2_MISSING
!endif
  Pop $0
FunctionEnd
