// Addresses between the kit and Qt WebEngine: what the engine reports, and how it reads an
// address the launcher gives it.
#pragma once

#include "kit/string/CDuiString.h"

#include <functional>
#include <optional>
#include <string>

class QUrl;
class QWebEnginePage;

namespace qtplatform {

// An address the engine reports, as the engine's own serialisation as far as Qt keeps it: fully
// encoded, the host in ASCII form (Qt's pretty form shows some hosts in Unicode). Qt WebEngine
// hands over only a QUrl, already read by QUrl's rules.
kit::CDuiString EngineAddress(const QUrl& url);

// The host the engine loads for url: the text converted to a QUrl strictly (as the view loads
// it), then read as the engine reads the QUrl's serialisation. Nothing when QUrl refuses the text.
std::optional<std::u16string> EngineHostOf(const kit::CDuiString& url);

// The engine's own text of the address of the page's main-frame document that Qt reported as
// reported: what location says, read in a world of the launcher's own, which the page's scripts
// cannot reach. done is not called where the document there now is on another scheme, host or port
// by QUrl's reading (a later one came, an error page stands in) or the page gives no answer.
void ReadEngineAddress(QWebEnginePage& page, const QUrl& reported,
                       std::function<void(const kit::CDuiString&)> done);

} // namespace qtplatform
