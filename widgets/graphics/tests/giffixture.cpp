/*
 * Assembles an animated GIF byte by byte. animation writes the header, the colour table and the
 * loop block, then for each frame a delay block and an image whose pixels lzwPixels encodes. A
 * frame's number doubles as its index in the four-colour table, so frames after the fourth are
 * left out. Sizes and delays go through putShort, low byte first as the format requires.
 */
#include "giffixture.h"

namespace {

void putShort(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// LZW data for `count` pixels of colour `index`, with a clear code before
// every pair so that the codes stay 3 bits wide.
QByteArray lzwPixels(int index, int count)
{
    // With a minimum code size of 2, codes 0 to 3 are colours, and the next two are the clear and
    // end codes.
    const int clear = 4;
    const int end = 5;
    QByteArray bytes;
    quint32 accumulator = 0;
    int bits = 0;
    const auto put = [&](int code) {
        // Codes fill a byte from its lowest bit: clear (4) followed by index 1 gives 4 + 8 = 12 in
        // the low six bits.
        accumulator |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            bytes.append(char(accumulator & 0xff));
            accumulator >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            put(clear);
        put(index);
    }
    put(end);
    if (bits > 0)
        bytes.append(char(accumulator & 0xff));
    return bytes;
}

} // namespace

namespace GifFixture {

QByteArray animation(const QSize &size, const QList<QColor> &frames, int delayCentiseconds)
{
    QByteArray out("GIF89a");
    putShort(out, size.width());
    putShort(out, size.height());
    out.append(char(0xf1));  // global table of 4 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 4; ++i) {
        // The table always has four entries, so unused ones are filled with black.
        const QColor colour = i < frames.size() ? frames.at(i) : QColor(Qt::black);
        out.append(char(colour.red()));
        out.append(char(colour.green()));
        out.append(char(colour.blue()));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < frames.size() && f < 4; ++f) {
        out.append("\x21\xf9\x04\x00", 4);
        putShort(out, delayCentiseconds);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, size.width());
        putShort(out, size.height());
        out.append(char(0));
        out.append(char(2));  // minimum code size
        const QByteArray data = lzwPixels(f, size.width() * size.height());
        // A sub-block states its length in one byte, which limits it to 255 bytes; the zero length
        // written after the loop ends the chain.
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

} // namespace GifFixture
