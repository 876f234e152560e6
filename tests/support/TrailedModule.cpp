#include "support/TrailedModule.h"

#include "platform/posix/PosixModule.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TrailedModule::TrailedModule(std::string_view trailer) : m_previous(kit::GetModule()) {
    static std::atomic<int> copies{0};
    m_path = fs::temp_directory_path() /
             ("trailed-" + std::to_string(::getpid()) + "-" + std::to_string(copies++));
    const posixplatform::PosixModule running;
    fs::copy_file(running.GetImagePath().ToUtf8(), m_path, fs::copy_options::overwrite_existing);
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
