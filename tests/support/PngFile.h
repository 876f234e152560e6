// Pixels written as a PNG file, the same way on every platform the tests run on: the golden
// pictures when they are rewritten, and what a mismatch leaves for a person to look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// How the colour of a 0xAARRGGBB pixel is held: as seen (what a PNG file stores), or scaled by
// its alpha, as painters draw.
enum class PixelColour { Straight, Premultiplied };

// Writes width × height pixels, rows without padding, as an 8-bit RGBA PNG file. False with what
// failed in error.
bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const std::uint32_t> pixels, PixelColour colour, std::string& error);
