# Writes an N-frame GIF of W x H flat-colour frames without any imaging library:
# python3 gifgen.py out.gif N W H  (frames cycle through red, green, blue).
import struct, sys
out, n, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
def lzw(index, count):
    # 3-bit codes with a clear code before each pixel: the table never grows.
    codes = []
    for _ in range(count):
        codes += [4, index]
    codes.append(5)
    bits, nbits, data = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xFF); bits >>= 8; nbits -= 8
    if nbits: data.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes([2]) + bytes(blocks) + b"\x00"
g = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0) + palette)
g += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
for i in range(n):
    g += b"\x21\xF9\x04\x04" + struct.pack("<H", 10) + b"\x00\x00"
    g += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0) + lzw(i % 3, w * h)
g += b"\x3B"
open(out, "wb").write(g)
