/*
 * Writes animated GIF files. GifEncoder::addFrame stores frames normalised to one size and to
 * 32-bit RGB. encode() builds a single palette from all stored frames with choosePalette, then
 * writes the header, the global colour table and the optional loop block. For each frame it writes
 * a control block and an image descriptor. PaletteMapper turns the frame's pixels into palette
 * indices, and gifLzwCompress compresses them; the result is split into sub-blocks of at most 255
 * bytes.
 */
#include "gifencoder.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace ravel::server {

namespace {

// GIF codes are at most 12 bits wide, so a dictionary holds at most 4096 codes.
constexpr int kMaxCodes = 4096;

// Writes a 16-bit value low byte first, as every GIF word field requires.
void putWord(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Packs variable-width codes least significant bit first, as GIF wants.
class BitWriter {
public:
    void write(int code, int width)
    {
        // The buffer holds at most 7 leftover bits plus one code of up to 12 bits, so 32 bits are
        // enough.
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_out.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // Zero-pads the last partial byte. m_out itself is not cleared, so a writer is used for
        // one stream only.
        if (m_bits > 0)
            m_out.append(char(m_buffer & 0xff));
        m_buffer = 0;
        m_bits = 0;
        return m_out;
    }

private:
    QByteArray m_out;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

// A 15-bit key of a colour: 5 bits per channel.
int colourBin(QRgb c)
{
    // Drops the low 3 bits of each channel; e.g. (255, 128, 7) gives 31<<10 | 16<<5 | 0 = 32256.
    return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    // A squared distance with channel weights 3, 4 and 2 for red, green and blue.
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// One box of the median cut: a run of histogram bins.
struct ColourBox {
    std::vector<int> bins;
    qint64 pixels = 0;
    // Finds the channel with the widest spread of bin values in the box: 0 for red, 1 for green, 2
    // for blue. The spread itself is stored in *extent.
    int longestAxis(int *extent) const
    {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        for (int b : bins) {
            const int c[3] = {(b >> 10) & 31, (b >> 5) & 31, b & 31};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[axis] - lo[axis])
                axis = k;
        *extent = hi[axis] - lo[axis];
        return axis;
    }
};

// The palette: the exact colours when there are at most 256, else a median
// cut of the 15-bit colour histogram (each box's average colour).
QList<QRgb> choosePalette(const QList<QImage> &images)
{
    QHash<QRgb, qint64> exact;
    bool tooMany = false;
    std::vector<qint64> count(1 << 15, 0), sumR(1 << 15, 0), sumG(1 << 15, 0), sumB(1 << 15, 0);
    for (const QImage &image : images) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Alpha is forced opaque so that alpha differences never split one colour into
                // two.
                const QRgb c = line[x] | 0xff000000u;
                // Exact counting stops as soon as a 257th colour appears. The 15-bit histogram is
                // always filled, because the median cut may need it.
                if (!tooMany) {
                    ++exact[c];
                    tooMany = exact.size() > 256;
                }
                const int bin = colourBin(c);
                ++count[bin];
                sumR[bin] += qRed(c);
                sumG[bin] += qGreen(c);
                sumB[bin] += qBlue(c);
            }
        }
    }
    QList<QRgb> palette;
    if (!tooMany) {
        palette = exact.keys();
        // QHash iteration order is not fixed, so sorting gives the same palette on every run.
        std::sort(palette.begin(), palette.end());   // deterministic order
        // An image with no pixels still gets one black entry, so the colour table is never empty.
        if (palette.isEmpty())
            palette.append(qRgb(0, 0, 0));
        return palette;
    }

    std::vector<ColourBox> boxes(1);
    for (int b = 0; b < (1 << 15); ++b)
        if (count[b] > 0) {
            boxes[0].bins.push_back(b);
            boxes[0].pixels += count[b];
        }
    while (boxes.size() < 256) {
        // Split the box with the most pixels times extent, at its median.
        int best = -1;
        qint64 bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int extent = 0;
            boxes[i].longestAxis(&extent);
            // Boxes holding a single bin cannot be split and score 0. When every box scores 0, the
            // loop ends with fewer than 256 colours.
            const qint64 score = boxes[i].bins.size() > 1 ? boxes[i].pixels * (extent + 1) : 0;
            if (score > bestScore) {
                bestScore = score;
                best = int(i);
            }
        }
        if (best < 0)
            break;
        ColourBox &box = boxes[size_t(best)];
        int extent = 0;
        const int axis = box.longestAxis(&extent);
        // Red sits at bits 10–14 of a bin, green at 5–9 and blue at 0–4, so the shift is 10, 5 or
        // 0.
        const int shift = 10 - axis * 5;
        std::sort(box.bins.begin(), box.bins.end(),
                  [shift](int a, int b) { return ((a >> shift) & 31) < ((b >> shift) & 31) || (((a >> shift) & 31) == ((b >> shift) & 31) && a < b); });
        qint64 half = 0;
        size_t cut = 0;
        // Moves bins into the lower half while its pixel count stays at most half the box's. The
        // cut + 1 bound leaves the upper half at least one bin.
        while (cut + 1 < box.bins.size() && half + count[box.bins[cut]] <= box.pixels / 2)
            half += count[box.bins[cut++]];
        // A cut of at least 1 keeps the lower half non-empty, even when the first bin alone holds
        // more than half the pixels.
        cut = std::max<size_t>(cut, 1);
        ColourBox upper;
        upper.bins.assign(box.bins.begin() + qsizetype(cut), box.bins.end());
        box.bins.resize(cut);
        box.pixels = 0;
        for (int b : box.bins)
            box.pixels += count[b];
        for (int b : upper.bins)
            upper.pixels += count[b];
        boxes.push_back(std::move(upper));
    }
    for (const ColourBox &box : boxes) {
        qint64 r = 0, g = 0, b = 0;
        for (int bin : box.bins) {
            r += sumR[bin];
            g += sumG[bin];
            b += sumB[bin];
        }
        // Each box's colour is the mean of the true pixel values in its bins, not of the bin
        // centres. box.pixels is never zero here, because every bin in a box has a count.
        palette.append(qRgb(int(r / box.pixels), int(g / box.pixels), int(b / box.pixels)));
    }
    return palette;
}

// Maps pixels to palette indices. Colours that are in the palette resolve directly. Any other
// colour gets the nearest entry by distance(), and that answer is cached per 15-bit bin. As a
// result, the first such colour looked up in a bin decides the index for every later non-exact
// colour in that bin.
class PaletteMapper {
public:
    explicit PaletteMapper(const QList<QRgb> &palette) : m_palette(palette), m_binCache(1 << 15, -1)
    {
        for (int i = 0; i < palette.size(); ++i)
            m_exact.insert(palette[i], i);
    }
    int index(QRgb c)
    {
        c |= 0xff000000u;
        const auto hit = m_exact.constFind(c);
        if (hit != m_exact.cend())
            return hit.value();
        int &cached = m_binCache[colourBin(c)];
        if (cached < 0) {
            int best = 0;
            for (int i = 1; i < m_palette.size(); ++i)
                if (distance(c, m_palette[i]) < distance(c, m_palette[best]))
                    best = i;
            cached = best;
        }
        return cached;
    }

private:
    // A reference: the palette list must outlive the mapper, as the local palette does in
    // encode().
    const QList<QRgb> &m_palette;
    QHash<QRgb, int> m_exact;
    std::vector<int> m_binCache;
};

} // namespace

// Dictionary codes start at endCode + 1 and are never 0. Because of that, a zero entry in the
// child table means "no such string yet".
QByteArray gifLzwCompress(const QByteArray &indices, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitWriter bits;
    // Dictionary as a child table: next[code * alphabet + symbol].
    const int alphabet = clearCode;
    // One 16-bit slot per code and symbol; for minCodeSize 8 that is 4096 × 256 entries, about 2
    // MB. Every index must be below the alphabet size or the lookup leaves the table.
    std::vector<quint16> next(size_t(kMaxCodes) * size_t(alphabet), 0);
    int codeSize = minCodeSize + 1;
    int lastCode = endCode;

    // The stream begins with a clear code at the initial width of minCodeSize + 1 bits.
    bits.write(clearCode, codeSize);
    if (indices.isEmpty()) {
        bits.write(endCode, codeSize);
        return bits.finish();
    }
    int current = quint8(indices[0]);
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const int symbol = quint8(indices[i]);
        quint16 &child = next[size_t(current) * size_t(alphabet) + size_t(symbol)];
        // The current string extended by this symbol is already known, so it keeps growing without
        // output.
        if (child) {
            current = child;
            continue;
        }
        bits.write(current, codeSize);
        child = quint16(++lastCode);
        // The width grows once the newest code no longer fits. With minCodeSize 8, codes start at
        // 9 bits and switch to 10 when lastCode reaches 512.
        if (lastCode >= (1 << codeSize))
            ++codeSize;
        // At code 4095 the width is already 12 bits. The clear code is written at that width
        // before the width is reset.
        if (lastCode == kMaxCodes - 1) {
            // Table full: start a fresh one rather than go on with stale codes.
            bits.write(clearCode, codeSize);
            std::fill(next.begin(), next.end(), 0);
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        current = symbol;
    }
    // Flushes the pending string, then the end code, both at the current width.
    bits.write(current, codeSize);
    bits.write(endCode, codeSize);
    return bits.finish();
}

GifEncoder::GifEncoder(QSize size, int loopCount) : m_size(size), m_loopCount(loopCount)
{
}

void GifEncoder::addFrame(const QImage &frame, int delayCentiseconds)
{
    // Scaling ignores the aspect ratio, so every frame exactly fills the logical screen.
    QImage image = frame.size() == m_size
                       ? frame
                       : frame.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 lets encode() read scanlines as QRgb. The delay is clamped to the 16-bit range of the
    // GIF field.
    m_frames.append({image.convertToFormat(QImage::Format_RGB32), qBound(0, delayCentiseconds, 65535)});
}

QByteArray GifEncoder::encode() const
{
    if (m_frames.isEmpty() || m_size.isEmpty())
        return {};
    QList<QImage> images;
    for (const Frame &f : m_frames)
        images.append(f.image);
    const QList<QRgb> palette = choosePalette(images);
    // The smallest power of two that holds the palette, at least 2 entries; e.g. 5 colours gives 3
    // bits and an 8-entry table padded with black.
    int tableBits = 1;
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    // GIF requires a minimum code size of at least 2, even for a 2-colour table.
    const int minCodeSize = std::max(2, tableBits);

    QByteArray out("GIF89a");
    putWord(out, m_size.width());
    putWord(out, m_size.height());
    // 0x80 flags a global table, 7<<4 claims 8 bits per channel, and the low 3 bits encode the
    // table size as 2^(n+1).
    out.append(char(0x80 | (7 << 4) | (tableBits - 1)));   // global table, 8-bit colour resolution
    out.append(char(0));                                  // background colour index
    out.append(char(0));                                  // square pixels
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (m_loopCount >= 0) {
        // Application extension: 0x21 0xff, then an 11-byte identifier, then a 3-byte sub-block of
        // 1 and the 16-bit loop count, then a terminator.
        out.append("\x21\xff\x0b", 3);
        out.append("NETSCAPE2.0");
        out.append("\x03\x01", 2);
        putWord(out, m_loopCount);
        out.append(char(0));
    }

    PaletteMapper mapper(palette);
    for (const Frame &frame : m_frames) {
        // Graphic control extension of 4 bytes. Bits 2–4 of the packed byte hold the disposal
        // method, so 1 << 2 selects method 1.
        out.append("\x21\xf9\x04", 3);
        out.append(char(1 << 2));           // disposal: leave the frame in place
        putWord(out, frame.delay);
        out.append(char(0));                // no transparent colour
        out.append(char(0));

        // The image descriptor covers the whole screen at (0, 0).
        out.append(char(0x2c));
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, m_size.width());
        putWord(out, m_size.height());
        out.append(char(0));                // no local table, not interlaced

        QByteArray indices;
        indices.reserve(qsizetype(m_size.width()) * m_size.height());
        for (int y = 0; y < m_size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.image.constScanLine(y));
            for (int x = 0; x < m_size.width(); ++x)
                indices.append(char(mapper.index(line[x])));
        }
        const QByteArray data = gifLzwCompress(indices, minCodeSize);
        out.append(char(minCodeSize));
        // Data sub-blocks each start with a length byte of at most 255. A zero-length block ends
        // the frame's data.
        for (qsizetype pos = 0; pos < data.size(); pos += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - pos);
            out.append(char(n));
            out.append(data.constData() + pos, n);
        }
        out.append(char(0));
    }
    // The GIF trailer byte closes the file.
    out.append(char(0x3b));
    return out;
}

} // namespace ravel::server
