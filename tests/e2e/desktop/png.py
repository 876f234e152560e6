"""Pictures read back: a decoder of PNG files (the screenshots are saved as PNG) and their pixels."""

import struct
import zlib
from collections import Counter
from pathlib import Path

from .waiting import HarnessError


def pixel(png, x, y):
    """(red, green, blue) of one pixel of a PNG file."""
    return read_png(png).pixel(x, y)


def read_png(path):
    return Image(path)


class Image:
    """An 8-bit, non-interlaced PNG (grey, RGB, palette, with or without alpha). Rows are
    unfiltered on first use: a pixel near the top of a screenshot costs only the rows above it."""

    CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

    def __init__(self, path):
        self.path = str(path)
        try:
            data = Path(path).read_bytes()
        except OSError as error:
            raise HarnessError(f"cannot read {path}: {error.strerror}") from None
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise HarnessError(f"{path} is not a PNG file")
        header, palette, alpha, compressed = None, None, b"", []
        position = 8
        while True:
            if position + 8 > len(data):
                raise HarnessError(f"{path}: PNG ends before its IEND chunk")
            length, kind = struct.unpack(">I4s", data[position:position + 8])
            body = data[position + 8:position + 8 + length]
            crc = data[position + 8 + length:position + 12 + length]
            if len(body) != length or len(crc) != 4:
                raise HarnessError(f"{path}: {kind!r} chunk is cut short")
            if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
                raise HarnessError(f"{path}: {kind!r} chunk fails its checksum")
            position += 12 + length
            if kind == b"IHDR":
                if length != 13:
                    raise HarnessError(f"{path}: IHDR chunk has {length} bytes, not 13")
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"PLTE":
                palette = body
            elif kind == b"tRNS":
                alpha = body
            elif kind == b"IDAT":
                compressed.append(body)
            elif kind == b"IEND":
                break
        if header is None:
            raise HarnessError(f"{path}: PNG has no IHDR chunk")
        self.width, self.height, depth, colour, _, _, interlace = header
        if depth != 8 or colour not in self.CHANNELS or interlace != 0:
            raise HarnessError(f"{path}: only 8-bit non-interlaced PNGs are read here "
                               f"(bit depth {depth}, colour type {colour}, interlace {interlace})")
        if colour == 3 and palette is None:
            raise HarnessError(f"{path}: palette PNG without a PLTE chunk")
        if not (0 < self.width <= 1 << 16 and 0 < self.height <= 1 << 16):
            raise HarnessError(f"{path}: size {self.width}x{self.height} is out of range")
        self.colour = colour
        self.channels = self.CHANNELS[colour]
        self.stride = self.width * self.channels
        expected = self.height * (1 + self.stride)
        inflater = zlib.decompressobj()
        try:
            self.raw = inflater.decompress(b"".join(compressed), expected + 1)
        except zlib.error as error:
            raise HarnessError(f"{path}: pixel data does not inflate: {error}") from None
        if len(self.raw) != expected:
            raise HarnessError(f"{path}: pixel data holds {len(self.raw)} bytes, not {expected}")
        self.palette = palette
        self.palette_alpha = alpha
        self.rows = []

    def _row(self, y):
        while len(self.rows) <= y:
            index = len(self.rows)
            start = index * (1 + self.stride)
            kind = self.raw[start]
            line = self.raw[start + 1:start + 1 + self.stride]
            previous = self.rows[-1] if self.rows else bytes(self.stride)
            self.rows.append(self._unfilter(kind, line, previous, index))
        return self.rows[y]

    def _unfilter(self, kind, line, previous, index):
        step = max(1, self.channels)
        if kind == 0:
            return line
        if kind == 2:
            return bytes((a + b) & 0xFF for a, b in zip(line, previous))
        out = bytearray(line)
        if kind == 1:
            for i in range(step, len(out)):
                out[i] = (out[i] + out[i - step]) & 0xFF
        elif kind == 3:
            for i in range(len(out)):
                left = out[i - step] if i >= step else 0
                out[i] = (out[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(len(out)):
                a = out[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                out[i] = (out[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        else:
            raise HarnessError(f"{self.path}: row {index} has unknown filter type {kind}")
        return bytes(out)

    def rgba(self, x, y):
        """(red, green, blue, alpha) of one pixel; alpha is 255 where the file has none."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise HarnessError(f"pixel ({x}, {y}) lies outside the {self.width}x{self.height} "
                               f"picture {self.path}")
        row = self._row(y)
        i = x * self.channels
        if self.colour == 2:
            return (*row[i:i + 3], 255)
        if self.colour == 6:
            return tuple(row[i:i + 4])
        if self.colour == 0:
            return (row[i],) * 3 + (255,)
        if self.colour == 4:
            return (row[i],) * 3 + (row[i + 1],)
        entry = row[i]
        if 3 * entry + 3 > len(self.palette):
            raise HarnessError(f"{self.path}: pixel ({x}, {y}) names palette entry {entry}, "
                               "beyond the palette")
        alpha = self.palette_alpha[entry] if entry < len(self.palette_alpha) else 255
        return (*self.palette[3 * entry:3 * entry + 3], alpha)

    def pixel(self, x, y):
        """(red, green, blue) of one pixel."""
        return self.rgba(x, y)[:3]

    def commonest(self, left, top, right, bottom):
        """The colour most pixels of a box share: a background read past the text drawn on it."""
        counts = Counter(self.pixel(x, y) for y in range(top, bottom) for x in range(left, right))
        return counts.most_common(1)[0][0]
