// What all of the launcher's windows answer when the kit asks about them.
#pragma once

#include "kit/window/WindowImplBase.h"

inline constexpr char16_t kWindowClassName[] = u"Quillmere";
// The skin folder the windows name; their layouts come from the archive, so it is never read.
inline constexpr char16_t kSkinFolder[] = u".\\";
inline constexpr kit::UILIB_RESOURCETYPE kSkinResourceType = kit::UILIB_ZIPRESOURCE;
inline constexpr int kSkinResourceId = 101;
inline constexpr kit::UINT kIconResourceId = 103;
