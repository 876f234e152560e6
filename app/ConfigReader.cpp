#include "app/ConfigReader.h"

#include "kit/control/AttributeValues.h"
#include "kit/core/CPaintManagerUI.h"

#include <array>
#include <variant>

using kit::CDuiString;

void LoadConfigResource(kit::CMarkup& document, int id) {
    const kit::ResourceModule* module = kit::CPaintManagerUI::GetResourceDll();
    if (module == nullptr) {
        return;
    }
    const auto bytes = module->Find("xml", id);
    if (!bytes) {
        return;
    }
    document.LoadFromMem(bytes->data(), bytes->size(), kit::XMLFILE_ENCODING_UTF8);
}

std::string DescribeConfigFailure(const kit::CMarkup& document) {
    std::string line = "the configuration resource (XML " + std::to_string(kConfigResourceId) + ")";
    const kit::ReadFailure& failure = document.GetLastFailure();
    if (failure.what.empty()) {
        line += " is missing";
    } else {
        // "line 0" stays for a document refused as a whole, which Describe would write bare.
        line += " does not parse: line " + std::to_string(failure.line) + ": " + failure.what;
    }
    return line + "; every setting keeps its default";
}

bool ReadClientConfig(const kit::CMarkup& document, ClientConfig& config) {
    if (!document.IsValid()) {
        return false;
    }
    for (auto node = document.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling()) {
        // Only the first attribute counts: an element whose first attribute is not "value" is
        // skipped.
        if (node.GetAttributeName(0) == u"value") {
            SetConfigValue(config, node.GetName(), node.GetAttributeValue(0));
        }
    }
    return true;
}

namespace {

using TextField = CDuiString ClientConfig::*;
using RectField = kit::RECT ClientConfig::*;
using SizeField = kit::SIZE ClientConfig::*;
using Field = std::variant<TextField, RectField, SizeField>;

struct Key {
    std::u16string_view name;
    Field field;
};

// The order in which keys are tried; the first exact match decides.
const std::array<Key, 12> kKeys{{
    {u"loginWebRect", &ClientConfig::loginWebRect},
    {u"closeRect", &ClientConfig::closeRect},
    {u"miniRect", &ClientConfig::miniRect},
    {u"loginFrameSize", &ClientConfig::loginFrameSize},
    {u"loginURL", &ClientConfig::loginURL},
    {u"playGamekeyWord", &ClientConfig::playGamekeyWord},
    {u"clientName", &ClientConfig::clientName},
    {u"gwRect", &ClientConfig::gwRect},
    {u"czRect", &ClientConfig::czRect},
    {u"ltRect", &ClientConfig::ltRect},
    {u"kfRect", &ClientConfig::kfRect},
    {u"webEngine", &ClientConfig::webEngine},
}};

template <class... Ts> struct Overloaded : Ts... {
    // Each lambda's call, as one overload set.
    using Ts::operator()...;
};
// Spelled out for clang before 17, which does not deduce aggregate template arguments.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

void SetConfigValue(ClientConfig& config, const CDuiString& key, const CDuiString& value) {
    for (const auto& candidate : kKeys) {
        if (key != candidate.name) {
            continue;
        }
        std::visit(Overloaded{
                       [&](TextField text) { config.*text = value; },
                       [&](RectField rect) { ParseRect(value, config.*rect); },
                       [&](SizeField size) { ParseSize(value, config.*size); },
                   },
                   candidate.field);
        return;
    }
}

// Settings read their numbers as the layout language does.
void ParseRect(const CDuiString& value, kit::RECT& rect) {
    rect = kit::ParseRectValue(value);
}

void ParseSize(const CDuiString& value, kit::SIZE& size) {
    size = kit::ParseSizeValue(value);
}
