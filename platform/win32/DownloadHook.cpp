// The control's download manager: reports each download the page starts and lets none happen.
#include "platform/win32/DownloadHook.h"

#include "platform/win32/ComValues.h"
#include "platform/win32/OleControlSite.h"
#include "platform/win32/Win32Diagnostics.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"

namespace win32platform {

DownloadHook::DownloadHook(OleControlSite& site) : m_site(site) {
    m_site.AddRef();
}

DownloadHook::~DownloadHook() {
    m_site.Release();
}

HRESULT STDMETHODCALLTYPE DownloadHook::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDownloadManager)) {
        *object = static_cast<IDownloadManager*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DownloadHook::AddRef() {
    return ++m_references;
}

ULONG STDMETHODCALLTYPE DownloadHook::Release() {
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

// S_OK tells the control the download is taken care of: it fetches nothing. The control names
// neither the file nor its type before fetching, so only the address is reported.
HRESULT STDMETHODCALLTYPE DownloadHook::Download(IMoniker* moniker, IBindCtx* context,
                                                 DWORD /*bindVerb*/, LONG /*bindFlags*/,
                                                 BINDINFO* /*bindInfo*/, LPCOLESTR /*headers*/,
                                                 LPCOLESTR /*redirect*/, UINT /*codePage*/) {
    kit::BrowserDownload download;
    if (moniker != nullptr) {
        LPOLESTR name = nullptr;
        const HRESULT result = moniker->GetDisplayName(context, nullptr, &name);
        if (SUCCEEDED(result)) {
            download.url = FromWide(name);
            ::CoTaskMemFree(name);
        } else {
            kit::Warn(kit::kWebDiagnostics,
                      "IMoniker::GetDisplayName failed for a download: " + DescribeResult(result));
        }
    }
    if (kit::IBrowserEvents* events = m_site.Events()) {
        events->OnDownloadRequested(download);
    }
    return S_OK;
}

} // namespace win32platform
