// The control's download manager: reports each download the page starts and lets none happen.
#pragma once

#include "platform/win32/OleHeaders.h"

namespace win32platform {

class OleControlSite;

// Made with a count of one, which its maker takes over; holds its site while it lives.
class DownloadHook final : public IDownloadManager {
public:
    explicit DownloadHook(OleControlSite& site);
    DownloadHook(const DownloadHook&) = delete;
    DownloadHook& operator=(const DownloadHook&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Download(IMoniker* moniker, IBindCtx* context, DWORD bindVerb,
                                       LONG bindFlags, BINDINFO* bindInfo, LPCOLESTR headers,
                                       LPCOLESTR redirect, UINT codePage) override;

private:
    ~DownloadHook();

    ULONG m_references = 1;
    OleControlSite& m_site;
};

} // namespace win32platform
