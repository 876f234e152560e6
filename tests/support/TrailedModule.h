// A copy of the running program with a link trailer appended, standing in as the running
// executable while it lives: its image ends where the running one's does, so the trailer reads
// as a shipped build's.
#pragma once

#include "kit/platform/Module.h"

#include <filesystem>
#include <string_view>

class TrailedModule final : public kit::IModule {
public:
    // Installs itself as the kit's module; the previous one comes back on destruction.
    explicit TrailedModule(std::string_view trailer);
    ~TrailedModule() override;
    TrailedModule(const TrailedModule&) = delete;
    TrailedModule& operator=(const TrailedModule&) = delete;

    kit::CDuiString GetFileName() const override;
    kit::CDuiString GetImagePath() const override { return GetFileName(); }

private:
    std::filesystem::path m_path;
    kit::IModule* m_previous;
};

// The trailer of the builds the in-memory runs stand for: the login page, then customer service.
inline constexpr std::string_view kShippedTrailer =
    "http://h.test/client/login.shtml|http://h.test/service.htm";
