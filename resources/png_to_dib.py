#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Turns a PNG picture into a ready bitmap: a packed device-independent bitmap
# (BITMAPINFOHEADER, then the pixels), 32 bits a pixel in blue, green, red,
# alpha order with the colours premultiplied by alpha, rows from the top
# down. The program compiles these in and makes its pictures and its icon
# from them without decoding anything when it starts:
#   png_to_dib.py <picture.png> <picture.dib>
# Reads the PNGs of this project: 8 bits a sample, RGB or RGB with alpha, not
# interlaced; any other picture is refused with a message.
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Colour types, and the samples a pixel has in each.
RGB = 2
RGB_ALPHA = 6
CHANNELS = {RGB: 3, RGB_ALPHA: 4}


class PictureError(Exception):
    pass


def chunks(data):
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        if len(body) != length:
            raise PictureError("a chunk is cut short")
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise PictureError("chunk %s fails its check sum" % kind.decode("latin-1"))
        yield kind, body
        at += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    to_left = abs(estimate - left)
    to_up = abs(estimate - up)
    to_up_left = abs(estimate - up_left)
    if to_left <= to_up and to_left <= to_up_left:
        return left
    if to_up <= to_up_left:
        return up
    return up_left


def unfilter(raw, width, height, channels):
    """The rows of samples, each row's filter undone."""
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        if at + 1 + stride > len(raw):
            raise PictureError("the pixel data is cut short")
        kind = raw[at]
        row = bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        if kind == 0:
            pass
        elif kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up_left = previous[i - channels] if i >= channels else 0
                row[i] = (row[i] + paeth(left, previous[i], up_left)) & 0xFF
        else:
            raise PictureError("unknown row filter %d" % kind)
        rows.append(row)
        previous = row
    return rows


def convert(data):
    if not data.startswith(SIGNATURE):
        raise PictureError("not a PNG picture")
    header = None
    compressed = bytearray()
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"PLTE" or kind == b"tRNS":
            raise PictureError("palettes and transparency chunks are not read")
        elif kind == b"IEND":
            break
    if header is None:
        raise PictureError("no header")
    width, height, depth, colour, method, filtering, interlace = header
    if depth != 8 or colour not in CHANNELS or method != 0 or filtering != 0 or interlace != 0:
        raise PictureError(
            "only 8-bit RGB pictures, with or without alpha, without interlace are read "
            "(depth %d, colour type %d, interlace %d)" % (depth, colour, interlace)
        )
    if width == 0 or height == 0:
        raise PictureError("an empty picture")
    channels = CHANNELS[colour]
    rows = unfilter(zlib.decompress(bytes(compressed)), width, height, channels)
    pixels = bytearray()
    for row in rows:
        for i in range(0, len(row), channels):
            alpha = row[i + 3] if channels == 4 else 255
            # Each colour times alpha / 255, rounded to the nearest.
            red, green, blue = ((sample * alpha + 127) // 255 for sample in row[i : i + 3])
            pixels += bytes((blue, green, red, alpha))
    # BITMAPINFOHEADER: a negative height is a top-down bitmap; BI_RGB.
    info = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    return info + bytes(pixels)


def main(arguments):
    if len(arguments) != 3:
        sys.stderr.write("usage: png_to_dib.py <picture.png> <picture.dib>\n")
        return 2
    source, target = arguments[1], arguments[2]
    try:
        with open(source, "rb") as file:
            bitmap = convert(file.read())
    except (OSError, PictureError, zlib.error, struct.error) as error:
        sys.stderr.write("png_to_dib.py: %s: %s\n" % (source, error))
        return 1
    with open(target, "wb") as file:
        file.write(bitmap)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
