#include "platform/win32/Win32Fonts.h"

#include "platform/win32/Win32CallFailure.h"
#include "platform/win32/Win32Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace win32platform {
namespace {

constexpr int kDefaultFontSize = 12;   // the kit's TFontInfo default, for sizes that make no sense
constexpr WORD kMissingGlyph = 0xFFFF; // GetGlyphIndicesW's mark, with GGI_MARK_NONEXISTING_GLYPHS

HFONT StockGuiFont() {
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// The character set whose fonts show the character: the scripts a publisher's skin may use.
// DEFAULT_CHARSET where no stand-in is looked for.
BYTE CharsetOf(char16_t c) {
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) {
        return SHIFTJIS_CHARSET; // kana
    }
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) ||
        (c >= 0x3130 && c <= 0x318F)) {
        return HANGUL_CHARSET;
    }
    // Han characters, CJK punctuation and full-width forms: the launcher's own texts are
    // Simplified Chinese.
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF)) {
        return GB2312_CHARSET;
    }
    if (c >= 0x0400 && c <= 0x04FF) {
        return RUSSIAN_CHARSET;
    }
    if (c >= 0x0370 && c <= 0x03FF) {
        return GREEK_CHARSET;
    }
    return DEFAULT_CHARSET;
}

// The first character of the text the selected font has no glyph for, or 0.
char16_t FirstMissing(HDC dc, std::u16string_view text) {
    std::vector<WORD> glyphs(text.size());
    const DWORD done = ::GetGlyphIndicesW(dc, reinterpret_cast<const wchar_t*>(text.data()),
                                          static_cast<int>(text.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS);
    if (done == GDI_ERROR) {
        return 0;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == kMissingGlyph && text[i] > 0x7F) {
            return text[i];
        }
    }
    return 0;
}

} // namespace

Win32Fonts::~Win32Fonts() {
    for (const auto& [key, font] : m_fonts) {
        if (font != StockGuiFont()) {
            ::DeleteObject(font);
        }
    }
}

HFONT Win32Fonts::Get(const kit::TFontInfo* font, BYTE charset) {
    const int height =
        font == nullptr
            ? 0
            : std::max(1, static_cast<int>(std::lround(
                              (font->iSize > 0 ? font->iSize : kDefaultFontSize) * m_scale)));
    const Key key = font == nullptr ? Key(u"", 0, false, false, false, charset)
                                    : Key(font->sFontName.Str(), height, font->bBold, font->bItalic,
                                          font->bUnderline, charset);
    if (const auto found = m_fonts.find(key); found != m_fonts.end()) {
        return found->second;
    }
    LOGFONTW description{};
    if (font == nullptr) {
        // The default GUI font, made for the system's DPI, at the window's.
        ::GetObjectW(StockGuiFont(), sizeof(description), &description);
        description.lfHeight =
            static_cast<LONG>(std::lround(description.lfHeight * m_scale / SystemScale()));
    } else {
        description.lfHeight = -height; // negative: the characters' height, as the kit means it
        description.lfWeight = font->bBold ? FW_BOLD : FW_NORMAL;
        description.lfItalic = font->bItalic ? TRUE : FALSE;
        description.lfUnderline = font->bUnderline ? TRUE : FALSE;
        const std::size_t length =
            std::min<std::size_t>(font->sFontName.Str().size(), LF_FACESIZE - 1);
        std::memcpy(description.lfFaceName, font->sFontName.GetData(), length * sizeof(wchar_t));
    }
    if (charset != DEFAULT_CHARSET) {
        description.lfFaceName[0] = L'\0'; // a stand-in: whichever face the script's fonts offer
    }
    // Grey antialiasing: the painter takes the glyphs' coverage as the text's alpha, which
    // sub-pixel colours would not give.
    description.lfCharSet = charset;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = ANTIALIASED_QUALITY;
    HFONT made = ::CreateFontIndirectW(&description);
    if (made == nullptr) {
        ReportCallFailure("CreateFontIndirectW",
                          font != nullptr ? "font " + font->sFontName.ToUtf8() : "the GUI font");
        made = StockGuiFont(); // drawn in the default GUI font instead
    }
    m_fonts.emplace(key, made);
    return made;
}

void Win32Fonts::Select(HDC dc, const kit::TFontInfo* font, std::u16string_view text) {
    ::SelectObject(dc, Get(font, DEFAULT_CHARSET));
    const char16_t missing = FirstMissing(dc, text);
    const BYTE charset = missing != 0 ? CharsetOf(missing) : DEFAULT_CHARSET;
    if (charset == DEFAULT_CHARSET) {
        return;
    }
    const HGDIOBJ named = ::SelectObject(dc, Get(font, charset));
    // The stand-in only where it does show that character.
    if (FirstMissing(dc, std::u16string_view(&missing, 1)) != 0) {
        ::SelectObject(dc, named);
    }
}

} // namespace win32platform
