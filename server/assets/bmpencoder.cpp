/*
 * Turns an image into a run-length compressed 8-bit Windows bitmap. EncodeRle8Bmp first reduces
 * the image to an indexed palette. It then compresses every row with encodeRow, bottom row first.
 * The headers are written last because the file size and data size fields need the compressed
 * length.
 */
#include "bmpencoder.h"

namespace ravel::server {

namespace {

// Writes the low `bytes` bytes of value, least significant first; e.g. 0x1234 with 2 bytes gives
// 0x34 then 0x12.
void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// One row: repeats as (count, index), stretches of 3 or more differing
// pixels in absolute mode (0, count, indices, padded to a word), then the
// end-of-line marker.
void encodeRow(QByteArray &out, const uchar *row, int width)
{
    int i = 0;
    while (i < width) {
        int run = 1;
        // A run stops at 255 because its count is a single byte.
        while (i + run < width && run < 255 && row[i + run] == row[i])
            ++run;
        // Two or more equal pixels become one run; e.g. 5,5,5,7 yields (3,5), and the 7 is handled
        // on the next pass.
        if (run >= 2) {
            out.append(char(run));
            out.append(char(row[i]));
            i += run;
            continue;
        }
        int end = i;
        // Gathers pixels up to, but not including, the start of the next pair of equal pixels, so
        // that pair can go out as a run.
        while (end < width && end - i < 255 && !(end + 1 < width && row[end] == row[end + 1]))
            ++end;
        const int count = end - i;
        // After a zero byte, the counts 0 to 2 are escape codes, so absolute mode needs at least 3
        // pixels; shorter stretches are sent as runs of one.
        if (count >= 3) {
            out.append(char(0));
            out.append(char(count));
            out.append(reinterpret_cast<const char *>(row + i), count);
            // Absolute data must end on a 16-bit boundary, so an odd count gets one padding byte.
            if (count % 2)
                out.append(char(0));
        } else {
            for (int k = i; k < end; ++k) {
                out.append(char(1));
                out.append(char(row[k]));
            }
        }
        i = end;
    }
    out.append(char(0));
    out.append(char(0));
}

} // namespace

QByteArray EncodeRle8Bmp(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage indexed = image.format() == QImage::Format_Indexed8
                               ? image
                               : image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::PreferDither);
    const QList<QRgb> colours = indexed.colorTable();

    QByteArray pixels;
    // A positive height in the header means the rows are stored bottom-up.
    for (int y = indexed.height() - 1; y >= 0; --y)
        encodeRow(pixels, indexed.constScanLine(y), indexed.width());
    pixels.append(char(0));
    pixels.append(char(1));   // end of bitmap

    constexpr int kFileHeader = 14, kInfoHeader = 40;
    // Each palette entry takes four bytes, so pixel data starts at 14 + 40 + 4 × colours; e.g.
    // 1078 for 256 colours.
    const int paletteBytes = int(colours.size()) * 4;
    const int offset = kFileHeader + kInfoHeader + paletteBytes;
    QByteArray out;
    out.reserve(offset + pixels.size());
    out.append("BM", 2);
    putLe(out, quint32(offset + pixels.size()), 4);
    putLe(out, 0, 4);
    putLe(out, quint32(offset), 4);
    putLe(out, kInfoHeader, 4);
    putLe(out, quint32(indexed.width()), 4);
    putLe(out, quint32(indexed.height()), 4);
    putLe(out, 1, 2);                          // planes
    putLe(out, 8, 2);                          // bits a pixel
    putLe(out, 1, 4);                          // BI_RLE8
    putLe(out, quint32(pixels.size()), 4);
    // 2835 pixels a metre.
    putLe(out, 2835, 4);                       // 72 dpi
    putLe(out, 2835, 4);
    putLe(out, quint32(colours.size()), 4);
    putLe(out, 0, 4);
    for (QRgb c : colours) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    out.append(pixels);
    return out;
}

} // namespace ravel::server
