// Web links handed to the user's default browser.
#pragma once

#include "kit/string/CDuiString.h"

// True for an http or https address with a host, read as the engines read addresses.
bool IsWebAddress(const kit::CDuiString& address);

// Opens an http or https address in the user's default browser; any other address is not opened.
void OpenWebLink(const kit::CDuiString& address);
