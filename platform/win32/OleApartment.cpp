#include <windows.h>

#include "platform/win32/OleApartment.h"

#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32Diagnostics.h"

#include <ole2.h>

namespace win32platform {

OleApartment::~OleApartment() {
    if (m_ole) {
        OleUninitialize();
    }
    if (m_com) {
        CoUninitialize();
    }
}

bool OleApartment::Start() {
    if (m_tried) {
        return m_ole;
    }
    m_tried = true;
    const HRESULT com = CoInitialize(nullptr);
    m_com = SUCCEEDED(com);
    const HRESULT ole = OleInitialize(nullptr);
    m_ole = SUCCEEDED(ole);
    if (!m_ole) {
        kit::Warn(kit::kWebDiagnostics, "OleInitialize failed (" + DescribeResult(ole) +
                                            "; CoInitialize gave " + DescribeResult(com) +
                                            "): the web pages cannot be shown in this process");
    }
    return m_ole;
}

} // namespace win32platform
