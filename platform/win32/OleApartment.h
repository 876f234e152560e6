// COM and OLE for the main thread, started where the first service needs them rather than before
// the first window: the login window's first frame needs neither.
#pragma once

namespace win32platform {

// A single-threaded apartment, as the browser control needs; balanced in reverse order when it
// goes. Every call comes from the main thread.
class OleApartment {
public:
    OleApartment() = default;
    ~OleApartment();
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;

    // COM, then OLE, at the first call; later calls give the first one's answer. False, said once
    // through the diagnostics, where OLE could not start.
    bool Start();

private:
    bool m_tried = false;
    bool m_com = false;
    bool m_ole = false;
};

} // namespace win32platform
