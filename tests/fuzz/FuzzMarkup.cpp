// Feeds arbitrary bytes to the markup reader, as UTF-8 and as UTF-16, and reads back every
// element it kept: names, text, lines and attributes.
#include "kit/markup/CMarkup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const int encoding : {kit::XMLFILE_ENCODING_UTF8, kit::XMLFILE_ENCODING_UNICODE}) {
        kit::CMarkup markup;
        if (!markup.LoadFromMem(data, size, encoding)) {
            continue;
        }
        // An explicit stack: deeply nested input must not cost the walk any recursion.
        std::vector<kit::CMarkupNode> pending{markup.GetRoot()};
        while (!pending.empty()) {
            const kit::CMarkupNode node = pending.back();
            pending.pop_back();
            const kit::CDuiString name = node.GetName();
            node.GetValue();
            node.GetLine();
            node.GetParent();
            node.GetChild(name.View());
            // One index past the last too: it must read as the empty text.
            for (int i = 0; i <= node.GetAttributeCount(); ++i) {
                node.GetAttributeValue(node.GetAttributeName(i).View());
                node.GetAttributeValue(i);
            }
            for (auto child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
                pending.push_back(child);
            }
        }
    }
    return 0;
}
