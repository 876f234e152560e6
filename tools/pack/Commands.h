// The pack tool's commands. Each prints its result to out, its complaints to err, and returns
// the process exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int RunConfigCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunLinksCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunSiteCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunSkinCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int RunIconCommand(const Arguments& args, std::ostream& out, std::ostream& err);

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
