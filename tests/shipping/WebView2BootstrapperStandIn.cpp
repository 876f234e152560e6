// Stands in for Microsoft's WebView2 bootstrapper in the installer's tests: appends its arguments
// as one line to the file that MICROCLIENT_STANDIN_LOG names, then fails with the exit code that
// MICROCLIENT_STANDIN_EXIT_CODE gives, or registers a runtime per machine as the real one does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kClientKey[] =
    "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr char kVersion[] = "120.0.2210.91";
// Exit codes of the stand-in itself, apart from those it is told to give.
constexpr int kNoLog = 2;
constexpr int kNoRegistration = 3;

bool AppendArguments(const char* log, int argc, char** argv) {
    std::FILE* out = std::fopen(log, "a");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot append to %s\n", log);
        return false;
    }
    for (int i = 1; i < argc; ++i) {
        std::fprintf(out, i == 1 ? "%s" : " %s", argv[i]);
    }
    std::fputc('\n', out);
    return std::fclose(out) == 0;
}

bool RegisterRuntime() {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kClientKey, 0, nullptr, 0,
                                  KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "RegCreateKeyExA(%s) failed: %ld\n", kClientKey, status);
        return false;
    }
    status = RegSetValueExA(key, "pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(kVersion),
                            sizeof kVersion);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "RegSetValueExA(pv) failed: %ld\n", status);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const char* log = std::getenv("MICROCLIENT_STANDIN_LOG");
    if (log == nullptr) {
        std::fputs("MICROCLIENT_STANDIN_LOG names no file\n", stderr);
        return kNoLog;
    }
    if (!AppendArguments(log, argc, argv)) {
        return kNoLog;
    }
    const char* exit_code = std::getenv("MICROCLIENT_STANDIN_EXIT_CODE");
    if (exit_code != nullptr && exit_code[0] != '\0') {
        return std::atoi(exit_code);
    }
    return RegisterRuntime() ? 0 : kNoRegistration;
}
