/*
 * Reads and writes a shared SettingValues on behalf of the COM settings interfaces. The Boolean
 * accessors hand a pointer to their field to Get or Put, which hold the common logic; the user
 * agent, being text, has its own pair with the same closed check. Once m_closed says yes, calls
 * fail with kClosed and leave the stored values alone. Nothing here applies a setting: the values
 * are just stored for whoever shares them.
 */
#include "Settings.h"

#include "StandInLog.h"

namespace standin {
namespace {

const HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

} // namespace

// The pointer to member picks the field, so one body serves the Boolean getters. On a closed view
// value is left unwritten.
HRESULT Settings::Get(bool SettingValues::*field, BOOL* value) const {
    if (m_closed()) {
        return kClosed;
    }
    return GiveOut((*m_values).*field, value);
}

// Logs before the closed check, so refused calls show in the log too. name is used for the log
// alone and nothing ties it to field, so a new setter must pass a matching pair. Any non-zero BOOL
// is stored as true.
HRESULT Settings::Put(bool SettingValues::*field, const char* name, BOOL value) {
    LogLine(std::string("settings ") + name + " " + Flag(value != FALSE));
    if (m_closed()) {
        return kClosed;
    }
    (*m_values).*field = value != FALSE;
    return S_OK;
}

HRESULT Settings::get_IsScriptEnabled(BOOL* value) {
    return Get(&SettingValues::isScriptEnabled, value);
}
HRESULT Settings::put_IsScriptEnabled(BOOL value) {
    return Put(&SettingValues::isScriptEnabled, "IsScriptEnabled", value);
}
HRESULT Settings::get_IsWebMessageEnabled(BOOL* value) {
    return Get(&SettingValues::isWebMessageEnabled, value);
}
HRESULT Settings::put_IsWebMessageEnabled(BOOL value) {
    return Put(&SettingValues::isWebMessageEnabled, "IsWebMessageEnabled", value);
}
HRESULT Settings::get_AreDefaultScriptDialogsEnabled(BOOL* value) {
    return Get(&SettingValues::areDefaultScriptDialogsEnabled, value);
}
HRESULT Settings::put_AreDefaultScriptDialogsEnabled(BOOL value) {
    return Put(&SettingValues::areDefaultScriptDialogsEnabled, "AreDefaultScriptDialogsEnabled",
               value);
}
HRESULT Settings::get_IsStatusBarEnabled(BOOL* value) {
    return Get(&SettingValues::isStatusBarEnabled, value);
}
HRESULT Settings::put_IsStatusBarEnabled(BOOL value) {
    return Put(&SettingValues::isStatusBarEnabled, "IsStatusBarEnabled", value);
}
HRESULT Settings::get_AreDevToolsEnabled(BOOL* value) {
    return Get(&SettingValues::areDevToolsEnabled, value);
}
HRESULT Settings::put_AreDevToolsEnabled(BOOL value) {
    return Put(&SettingValues::areDevToolsEnabled, "AreDevToolsEnabled", value);
}
HRESULT Settings::get_AreDefaultContextMenusEnabled(BOOL* value) {
    return Get(&SettingValues::areDefaultContextMenusEnabled, value);
}
HRESULT Settings::put_AreDefaultContextMenusEnabled(BOOL value) {
    return Put(&SettingValues::areDefaultContextMenusEnabled, "AreDefaultContextMenusEnabled",
               value);
}
HRESULT Settings::get_AreHostObjectsAllowed(BOOL* value) {
    return Get(&SettingValues::areHostObjectsAllowed, value);
}
HRESULT Settings::put_AreHostObjectsAllowed(BOOL value) {
    return Put(&SettingValues::areHostObjectsAllowed, "AreHostObjectsAllowed", value);
}
HRESULT Settings::get_IsZoomControlEnabled(BOOL* value) {
    return Get(&SettingValues::isZoomControlEnabled, value);
}
HRESULT Settings::put_IsZoomControlEnabled(BOOL value) {
    return Put(&SettingValues::isZoomControlEnabled, "IsZoomControlEnabled", value);
}
HRESULT Settings::get_IsBuiltInErrorPageEnabled(BOOL* value) {
    return Get(&SettingValues::isBuiltInErrorPageEnabled, value);
}
HRESULT Settings::put_IsBuiltInErrorPageEnabled(BOOL value) {
    return Put(&SettingValues::isBuiltInErrorPageEnabled, "IsBuiltInErrorPageEnabled", value);
}
HRESULT Settings::get_AreBrowserAcceleratorKeysEnabled(BOOL* value) {
    return Get(&SettingValues::areBrowserAcceleratorKeysEnabled, value);
}
HRESULT Settings::put_AreBrowserAcceleratorKeysEnabled(BOOL value) {
    return Put(&SettingValues::areBrowserAcceleratorKeysEnabled, "AreBrowserAcceleratorKeysEnabled",
               value);
}

HRESULT Settings::get_UserAgent(LPWSTR* value) {
    if (m_closed()) {
        return kClosed;
    }
    return CopyOut(m_values->userAgent, value);
}

// The closed check comes ahead of the null check, so null on a closed view gives kClosed, not
// E_INVALIDARG. In the log a null shows as empty text.
HRESULT Settings::put_UserAgent(LPCWSTR value) {
    LogLine("settings UserAgent " + Utf8(value != nullptr ? value : L""));
    if (m_closed()) {
        return kClosed;
    }
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    // Assignment copies the text, so the caller's buffer may go once the call returns.
    m_values->userAgent = value;
    return S_OK;
}

} // namespace standin
