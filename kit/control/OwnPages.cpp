/*
 * Holds the process-wide pointer to the installed pages, null until set and not owned here.
 */
#include "kit/control/OwnPages.h"

namespace kit {
namespace {

IOwnPages* g_pages = nullptr;

} // namespace

void SetOwnPages(IOwnPages* pages) {
    g_pages = pages;
}

IOwnPages* GetOwnPages() {
    return g_pages;
}

} // namespace kit
