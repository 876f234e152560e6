// What the control tells its host about a script error on the page, read into one line for the
// kit's diagnostics.
#pragma once

#include "platform/win32/OleHeaders.h"

#include <string>

namespace win32platform {

// The error that the control's script-error command describes: its document comes in `in`, and the
// document's current event carries the message, line, character and address. What cannot be read
// is left out; a document that cannot be read at all gives a line that says so.
std::string DescribeScriptError(const VARIANT* in);

} // namespace win32platform
