/*
 * Maps WebView2's enumerations to the kit's, one stateless switch or comparison per kind of
 * report. Values without a case of their own still get a defined answer, so a newer runtime's
 * additions cannot fall through unanswered.
 */
#include "platform/win32/webview2/WebView2Translation.h"

namespace win32platform {

// Several causes share one kind: an expired and a revoked certificate both give Certificate, a
// timeout and an unresolved host name both give Network.
kit::LoadFailureKind LoadFailureKindOf(COREWEBVIEW2_WEB_ERROR_STATUS status) {
    switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
        return kit::LoadFailureKind::Certificate;
    case COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE:
    case COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
    case COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED:
        return kit::LoadFailureKind::Network;
    case COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return kit::LoadFailureKind::Http;
    case COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED:
        return kit::LoadFailureKind::Aborted;
    // Takes in the unknown status as well as any value added later.
    default:
        return kit::LoadFailureKind::Other;
    }
}

std::optional<kit::PagePermission> PagePermissionOf(COREWEBVIEW2_PERMISSION_KIND kind) {
    switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
        return kit::PagePermission::Microphone;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
        return kit::PagePermission::Camera;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
        return kit::PagePermission::Location;
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
        return kit::PagePermission::Notifications;
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
        return kit::PagePermission::Clipboard;
    case COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE:
        return kit::PagePermission::FileSystem;
    // The only kind that gives an empty result, so a caller can take empty to mean autoplay.
    case COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY:
        return std::nullopt;
    // Kinds not listed give Other, not an empty result, and so remain permission questions for the
    // caller to answer.
    default:
        return kit::PagePermission::Other;
    }
}

std::optional<kit::PageDialog> PageDialogOf(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
    switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
        return kit::PageDialog::Alert;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
        return kit::PageDialog::Confirm;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
        return kit::PageDialog::Prompt;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
        return kit::PageDialog::LeavePage;
    }
    // Reached only by a dialog kind outside the four above; the caller has to handle the empty
    // result.
    return std::nullopt;
}

// An unresponsive renderer counts although its process still runs. Kinds not named here, such as
// the exit of a frame's renderer, give false.
bool TakesThePage(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    return kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
           kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE ||
           kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
}

} // namespace win32platform
