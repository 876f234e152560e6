// microclient-pack config FILE
#include "app/ConfigReader.h"
#include "app/SkinContract.h"
#include "kit/platform/EngineChoice.h"
#include "tools/pack/Commands.h"
#include "tools/pack/FileIo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace {

nlohmann::ordered_json Rect(const kit::RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// What a client build asks before it compiles a document in: that the launcher reads it, and
// that it has the keys the launcher cannot do without. Quiet when all is well.
// The document's bytes, or nothing after saying why. One byte past the reader's limit is enough
// to have an over-sized document refused.
std::optional<std::vector<std::uint8_t>> ReadDocument(const std::string& path, std::ostream& err) {
    std::string error;
    auto bytes = ReadFileBytes(path, kit::CMarkup::kMaxDocumentBytes + 1, error);
    if (!bytes) {
        err << "microclient-pack: " << error << "\n";
    }
    return bytes;
}

int CheckConfig(const std::string& path, std::ostream& err) {
    const auto bytes = ReadDocument(path, err);
    if (!bytes) {
        return kExitFailure;
    }
    kit::CMarkup document;
    if (bytes->size() > kit::CMarkup::kMaxDocumentBytes) {
        err << path << ": the document is larger than 4 MiB\n";
        return kExitFailure;
    }
    if (!document.LoadFromMem(bytes->data(), bytes->size(), kit::XMLFILE_ENCODING_UTF8)) {
        // ":0" stays for a document refused as a whole, which Describe would leave out.
        const kit::ReadFailure& failure = document.GetLastFailure();
        err << path << ":" << failure.line << ": " << failure.what
            << " (the launcher would use no setting)\n";
        return kExitFailure;
    }
    int missing = 0;
    for (const std::string_view key : kRequiredConfigKeys) {
        bool found = false;
        for (auto node = document.GetRoot().GetChild(); node.IsValid() && !found;
             node = node.GetSibling()) {
            found = node.GetName().ToUtf8() == key && node.GetAttributeName(0) == u"value";
        }
        if (!found) {
            err << path << ": no " << key << " element with a value attribute\n";
            ++missing;
        }
    }
    // A publisher's misspelt engine would silently become the automatic choice at run time.
    for (auto node = document.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (node.GetName() == u"webEngine" && node.GetAttributeName(0) == u"value" &&
            !kit::ParseBrowserEngineChoice(node.GetAttributeValue(0).View())) {
            err << path << ": webEngine \"" << node.GetAttributeValue(0).ToUtf8()
                << "\" is none of auto, webview2, webbrowser\n";
            ++missing;
        }
    }
    return missing == 0 ? 0 : kExitFailure;
}

} // namespace

int RunConfigCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 2 && args[0] == "check") {
        return CheckConfig(args[1], err);
    }
    if (args.size() != 1) {
        err << "usage: microclient-pack config FILE | config check FILE\n";
        return kExitUsage;
    }
    const std::string& path = args[0];
    const auto bytes = ReadDocument(path, err);
    if (!bytes) {
        return kExitFailure;
    }

    kit::CMarkup document;
    ClientConfig config;
    // Only the first bytes of a large file were read, so the reader could not tell its real size.
    const bool oversized = bytes->size() > kit::CMarkup::kMaxDocumentBytes;
    if (!oversized) {
        document.LoadFromMem(bytes->data(), bytes->size(), kit::XMLFILE_ENCODING_UTF8);
    }
    const bool valid = ReadClientConfig(document, config);

    nlohmann::ordered_json json;
    json["valid"] = valid;
    json["loginURL"] = config.loginURL.ToUtf8();
    json["playGamekeyWord"] = config.playGamekeyWord.ToUtf8();
    json["clientName"] = config.clientName.ToUtf8();
    json["closeRect"] = Rect(config.closeRect);
    json["miniRect"] = Rect(config.miniRect);
    json["loginWebRect"] = Rect(config.loginWebRect);
    json["loginFrameSize"] = {config.loginFrameSize.cx, config.loginFrameSize.cy};
    json["gwRect"] = Rect(config.gwRect);
    json["czRect"] = Rect(config.czRect);
    json["ltRect"] = Rect(config.ltRect);
    json["kfRect"] = Rect(config.kfRect);
    json["webEngine"] = config.webEngine.ToUtf8();
    out << json.dump(2) << "\n";

    if (!valid) {
        const kit::ReadFailure failure = oversized
                                             ? kit::ReadFailure{"the document is larger than 4 MiB"}
                                             : document.GetLastFailure();
        err << "microclient-pack: " << failure.Describe(path)
            << " (the launcher would use no setting)\n";
        return kExitFailure;
    }
    return 0;
}
