// Addresses between the kit and Qt WebEngine: what the engine reports, and how it reads an
// address the launcher gives it.
#pragma once

#include "kit/string/CDuiString.h"

#include <optional>
#include <string>

class QUrl;

namespace qtplatform {

// An address the engine reports, as the engine's own serialisation as far as Qt keeps it: fully
// encoded, the host in ASCII form (Qt's pretty form shows some hosts in Unicode). Qt WebEngine
// hands over only a QUrl, already read by QUrl's rules.
kit::CDuiString EngineAddress(const QUrl& url);

// The host the engine loads for url: the text converted to a QUrl strictly (as the view loads
// it), then read as the engine reads the QUrl's serialisation. Nothing when QUrl refuses the text.
std::optional<std::u16string> EngineHostOf(const kit::CDuiString& url);

} // namespace qtplatform
