// A fuzzer built without libFuzzer: feeds each file it is given to the fuzzer's entry once, as
// libFuzzer does with files, so that the seeds run in the unit tests under their sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kUsage = 2;
constexpr int kUnreadable = 1;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return kUsage;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::vector<char> bytes(std::istreambuf_iterator<char>(file), {});
        if (!file.is_open() || file.bad()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return kUnreadable;
        }
        // A buffer of the input's exact size, as libFuzzer gives, so that reading past the end is
        // caught by AddressSanitizer.
        const auto input = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), input.get());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
        std::printf("%s: %zu bytes\n", argv[i], bytes.size());
    }
    return 0;
}
