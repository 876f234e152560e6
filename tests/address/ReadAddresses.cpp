// Prints the portable reading of addresses, one a line: the input is each address's UTF-8 in
// hexadecimal; the output "ok<TAB>scheme<TAB>host<TAB>port" or "fail". The differential test
// compares it with a WHATWG URL parser's.
#include "kit/address/UrlReading.h"
#include "kit/string/Utf.h"

#include <iostream>
#include <string>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool FromHex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

} // namespace

int main() {
    std::string line;
    std::string bytes;
    int number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!FromHex(line, bytes)) {
            std::cerr << "read-addresses: line " << number << " is not hexadecimal\n";
            return 1;
        }
        const auto url = kit::ReadUrl(kit::Utf8ToUtf16(bytes));
        if (!url) {
            std::cout << "fail\n";
            continue;
        }
        std::cout << "ok\t" << kit::Utf16ToUtf8(url->scheme) << '\t'
                  << kit::Utf16ToUtf8(url->host.value_or(std::u16string())) << '\t'
                  << (url->port ? std::to_string(*url->port) : std::string()) << '\n';
    }
    return 0;
}
