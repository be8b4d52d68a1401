#pragma once
// Windows bitmap writer with run-length compression (BI_RLE8): 8 bits a
// pixel with a palette of up to 256 colours. Qt writes BMP uncompressed
// only, which makes a 300 x 300 stock picture 90 KB in every list that
// carries it; the flat areas of the drawings shrink to a fraction of that.

#include <QByteArray>
#include <QImage>

namespace ravel::server {

// The image reduced to 256 colours (no dithering, which would break the
// runs) and written bottom-up as RLE8. Empty for a null image.
QByteArray EncodeRle8Bmp(const QImage &image);

} // namespace ravel::server
