// microclient-skinpack: packs a skin folder into the zip archive compiled into a launcher.
#include "resources/packer/FileReplacement.h"
#include "resources/packer/SkinFolder.h"

#include <iostream>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: microclient-skinpack OUT.zip FOLDER\n"
                     "  packs every file directly in FOLDER, except *.png_bak, into OUT.zip\n";
        return kExitUsage;
    }
    std::string error;
    const auto archive = PackSkinFolder(argv[2], error);
    // Written beside the target and renamed over it, so an interrupted build leaves no half
    // archive.
    if (!archive || !ReplaceFile(argv[1], *archive, error)) {
        std::cerr << "microclient-skinpack: " << error << '\n';
        return kExitFailure;
    }
    return 0;
}
