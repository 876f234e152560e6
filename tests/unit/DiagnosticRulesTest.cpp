// Which categories' notes MICROCLIENT_LOGGING turns on: the same reading on every platform.
#include "kit/platform/DiagnosticRules.h"

#include <gtest/gtest.h>

namespace {

// The rules text is a list split at semicolons and commas, with blanks around a name dropped and
// empty items matching nothing. An item matches a category exactly or, if it ends in ".*", matches
// names that continue past the dot: "microclient.*" shows "microclient.web" but neither
// "microclient" nor "microclientx.web".
TEST(DiagnosticRules, FullNamesAndPrefixesEndingInDotStar) {
    const struct {
        const char* rules;
        const char* category;
        bool shown;
    } cases[] = {
        {"", "microclient.web", false},
        {"microclient.web", "microclient.web", true},
        {"microclient.web", "microclient.webx", false},
        {"microclient.web", "microclient", false},
        {"microclient.*", "microclient.web", true},
        {"microclient.*", "microclient.win32", true},
        {"microclient.*", "microclient", false}, // as Qt's rules read it
        {"microclient.*", "microclientx.web", false},
        {"microclient*", "microclient.web", false}, // only ".*" is a wildcard
        {".*", "microclient.web", false},
        {"*", "microclient.web", false},
        {" microclient.config ; microclient.links,", "microclient.links", true},
        {" microclient.config ; microclient.links,", "microclient.config", true},
        {",;, ,", "microclient.web", false},
        {"MICROCLIENT.WEB", "microclient.web", false}, // names are exact
    };
    // Rules are parsed anew for each row, so no row can pass on rules left by another.
    for (const auto& c : cases) {
        EXPECT_EQ(kit::DiagnosticRules(c.rules).NotesShown(c.category), c.shown)
            << '"' << c.rules << "\" for " << c.category;
    }
}

} // namespace
