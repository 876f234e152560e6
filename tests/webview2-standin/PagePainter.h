// How the stand-in shows a page, so that screenshots tell pages apart: the page's colour over the
// whole view, its rectangles, and its address (or a given page's title) in the top-left corner in
// black or white, whichever reads on that colour.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct PageRectangle {
    COLORREF colour;
    RECT area; // in page pixels
};

struct PageLook {
    COLORREF background = RGB(255, 255, 255);
    std::vector<PageRectangle> rectangles;
    std::wstring text;
};

// A colour of the address's own, the same every time.
COLORREF AddressColour(std::wstring_view address);

void PaintPage(HDC dc, SIZE size, const PageLook& look);

// The look at that size as a PNG written to the stream, through WIC (COM must be ready).
HRESULT WritePagePng(const PageLook& look, SIZE size, IStream* stream);

} // namespace standin
