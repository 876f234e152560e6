#include "platform/win32/OwnPageAddress.h"

#include <cstdio>
#include <string>

namespace win32platform {

kit::CDuiString OwnPageAddress(const kit::CDuiString& html) {
    std::u16string address = u"data:text/html;charset=utf-8,";
    for (const unsigned char byte : html.ToUtf8()) {
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
            address += static_cast<char16_t>(byte);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            address.append(escaped, escaped + 3);
        }
    }
    return kit::CDuiString(std::move(address));
}

} // namespace win32platform
