#ifdef _WIN32
#include <windows.h>
#endif

#include "support/TrailedModule.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include "platform/posix/PosixModule.h"
#endif

namespace fs = std::filesystem;

namespace {

// The file the running test program was started from.
fs::path RunningExecutable() {
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    return path;
#else
    return posixplatform::PosixModule().GetImagePath().ToUtf8();
#endif
}

} // namespace

TrailedModule::TrailedModule(std::string_view trailer) : m_previous(kit::GetModule()) {
    static std::atomic<int> copies{0};
    // Named apart from the copies of other test programs running at the same time.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    m_path = fs::temp_directory_path() /
             ("trailed-" + std::to_string(now) + "-" + std::to_string(copies++));
    fs::copy_file(RunningExecutable(), m_path, fs::copy_options::overwrite_existing);
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    if (!file.write(trailer.data(), static_cast<std::streamsize>(trailer.size()))) {
        throw std::runtime_error("cannot append a trailer to " + m_path.string());
    }
    kit::SetModule(this);
}

TrailedModule::~TrailedModule() {
    kit::SetModule(m_previous);
    std::error_code ignored;
    fs::remove(m_path, ignored);
}

kit::CDuiString TrailedModule::GetFileName() const {
    return kit::CDuiString::FromUtf8(m_path.string());
}
