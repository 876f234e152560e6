// Reading the configuration document into a ClientConfig.
#pragma once

#include "app/ClientConfig.h"
#include "kit/markup/CMarkup.h"

#include <string>

// Resource id of the configuration document (type "XML").
inline constexpr int kConfigResourceId = 104;

// Loads the configuration resource of the kit's resource module; the document stays empty when
// there is none or it does not parse.
void LoadConfigResource(kit::CMarkup& document, int id);

// Applies every setting of a parsed document in document order; false, with nothing applied,
// when the document holds nothing.
bool ReadClientConfig(const kit::CMarkup& document, ClientConfig& config);

// Stores one setting; an unknown key is ignored.
void SetConfigValue(ClientConfig& config, const kit::CDuiString& key, const kit::CDuiString& value);

void ParseRect(const kit::CDuiString& value, kit::RECT& rect);
void ParseSize(const kit::CDuiString& value, kit::SIZE& size);

// Why the configuration resource gave no settings, as one line.
std::string DescribeConfigFailure(const kit::CMarkup& document);
