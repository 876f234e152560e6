// The address under which the kit's own pages, shown from text, are reported by the Windows
// engines: the data: address a document made from that text has.
#pragma once

#include "kit/string/CDuiString.h"

namespace win32platform {

kit::CDuiString OwnPageAddress(const kit::CDuiString& html);

} // namespace win32platform
