// The fonts a painter draws the kit's text in: made from the kit's font descriptions at the
// window's scale, kept for the painter's life, and a stand-in for text the named font cannot show.
#pragma once

#include <windows.h>

#include "kit/platform/Painter.h"

#include <map>
#include <string_view>
#include <tuple>

namespace win32platform {

class Win32Fonts {
public:
    // Heights in kit units become device pixels at scale.
    explicit Win32Fonts(double scale) : m_scale(scale) {}
    ~Win32Fonts();
    Win32Fonts(const Win32Fonts&) = delete;
    Win32Fonts& operator=(const Win32Fonts&) = delete;

    // Selects into dc the font the kit describes (null: the default GUI font). Where it lacks a
    // character of the text (GDI's font linking lends glyphs on Windows, not under Wine), the
    // same size and style in a font of that character's script is selected instead, when one has
    // it: Chinese text in a skin font that is missing still shows.
    void Select(HDC dc, const kit::TFontInfo* font, std::u16string_view text);

private:
    // Name, height in device pixels, bold, italic, underline, character set. The default GUI font
    // has an empty name and height 0.
    using Key = std::tuple<std::u16string, int, bool, bool, bool, BYTE>;

    HFONT Get(const kit::TFontInfo* font, BYTE charset);

    double m_scale;
    std::map<Key, HFONT> m_fonts;
};

} // namespace win32platform
