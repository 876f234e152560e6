// microclient-pack site check HOME PAY
#include "kit/string/Utf.h"
#include "tools/pack/AddressCheck.h"
#include "tools/pack/Commands.h"

#include <ostream>

namespace {

// The site's pages feed the publisher's hosts and open in the desktop's browser: every reader on
// the way must read the same host there, as for the link entries.
struct SiteAddress {
    const char* what;
    const std::string* address;
};

} // namespace

int RunSiteCommand(const Arguments& args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 3 || args[0] != "check") {
        err << "usage: microclient-pack site check HOME PAY\n";
        return kExitUsage;
    }
    int refused = 0;
    for (const SiteAddress& site : {SiteAddress{"the site's home page (SITE_HOME)", &args[1]},
                                    SiteAddress{"the site's payment page (SITE_PAY)", &args[2]}}) {
        if (const auto why = AmbiguousWebAddress(*site.address)) {
            // Bytes that are not UTF-8 are shown as U+FFFD, as the launcher would convert them.
            err << "microclient-pack: " << site.what << " \""
                << kit::Utf16ToUtf8(kit::Utf8ToUtf16(*site.address)) << "\" is refused: " << *why
                << "\n";
            ++refused;
        }
    }
    return refused == 0 ? 0 : kExitFailure;
}
