// Pictures and banners drawn by the server: decodable, of the promised
// size and format, deterministic, and different where they should differ.
#include "server/assets/banners.h"
#include "server/assets/gifencoder.h"
#include "server/assets/pictures.h"

#include "filledpicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QRandomGenerator>
#include <QtTest>

using namespace ravel::server;
using ravel::test::DecodedPicture;

namespace {

// Mean absolute difference per channel, 0..255.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both images are converted to RGB32 so that each scanline can be read as a plain QRgb array,
    // whatever format the decoder returned. When the sizes differ the result is the maximum, 255,
    // so every "greater than" check passes and every "less than" check fails.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return 255;
    // Each pixel adds at most 3 × 255 = 765. A plain int would overflow at about 2.8 million
    // pixels, so the sum is kept 64-bit.
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += qAbs(qRed(p[col]) - qRed(q[col])) + qAbs(qGreen(p[col]) - qGreen(q[col]))
                   + qAbs(qBlue(p[col]) - qBlue(q[col]));
    }
    // The sum is divided by three channels per pixel. For example, 2×1 images that differ by 30 in
    // the red of one pixel give 30 / 6 = 5.
    return double(sum) / (3.0 * x.width() * x.height());
}

// The frame count and loop count come from QMovie, the frames from QImageReader, and the size from
// the first decoded frame. The size stays invalid when nothing decodes.
struct Movie {
    int frames = 0;
    int loops = 0;
    QSize size;
    QList<QImage> images;
};

// Each reader gets its own buffer over the same bytes, so QImageReader starts at offset zero no
// matter how far QMovie has read.
Movie readMovie(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QMovie movie(&buffer, "gif");
    Movie m;
    // For a GIF that repeats forever, QMovie reports a loop count of -1. The banner test relies on
    // this.
    m.frames = movie.frameCount();
    m.loops = movie.loopCount();
    QBuffer again;
    again.setData(bytes);
    again.open(QIODevice::ReadOnly);
    QImageReader reader(&again, "gif");
    // read() returns a null image at the end of the stream or on a decode error. Either one ends
    // the loop, so images may hold fewer entries than frames.
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        m.images.append(frame);
    if (!m.images.isEmpty())
        m.size = m.images.first().size();
    return m;
}

// The group names are written in upper case, with Turkish dotted İ and other non-ASCII letters.
// They serve as data rows and as the set for the pairwise comparison.
const QStringList kGroups = {
    QStringLiteral("FİLTRE"), QStringLiteral("FREN"), QStringLiteral("DEBRİYAJ"), QStringLiteral("SÜSPANSİYON"),
    QStringLiteral("DİREKSİYON"), QStringLiteral("MOTOR"), QStringLiteral("SOĞUTMA"), QStringLiteral("ELEKTRİK"),
    QStringLiteral("ATEŞLEME"), QStringLiteral("AYDINLATMA"), QStringLiteral("SENSÖR"), QStringLiteral("EGZOZ"),
    QStringLiteral("KLİMA"), QStringLiteral("YAĞ"), QStringLiteral("AKTARMA"), QStringLiteral("AKSESUAR"),
    QStringLiteral("BİLİNMEYEN GRUP"),
};

} // namespace

class TestServerAssets : public QObject {
    Q_OBJECT
private slots:
    void stockPictureIsSquareJpeg_data();
    void stockPictureIsSquareJpeg();
    void stockPictureFormats_data();
    void stockPictureFormats();
    void bitmapRunsKeepEveryPixel();
    void stockPicturesDifferBetweenGroups();
    void stockPictureIsDeterministic();
    void groupNamesIgnoreTurkishCase();
    void promotionPictures_data();
    void promotionPictures();
    void advertShowsItsTarget();
    void hexTextRoundTrips();
    void gifKeepsExactColours_data();
    void gifKeepsExactColours();
    void gifWithManyColoursStaysClose();
    void gifWithoutFramesIsEmpty();
    void animatedBanners_data();
    void animatedBanners();
    void lowerBannerIsBitmap();
    void scrollingTextIsBalancedMarkup();
};

// Each row is named by the UTF-8 text of its group, so a failure names the group.
void TestServerAssets::stockPictureIsSquareJpeg_data()
{
    QTest::addColumn<QString>("group");
    for (const QString &g : kGroups)
        QTest::newRow(g.toUtf8().constData()) << g;
}

void TestServerAssets::stockPictureIsSquareJpeg()
{
    QFETCH(QString, group);
    const QByteArray bytes = StockPicture(4711, QStringLiteral("Ön Fren Balatası"), QStringLiteral("KORVEX"), group);
    // A JPEG stream opens with the FF D8 start-of-image marker. The size check prints the actual
    // byte count when it fails.
    QVERIFY(bytes.startsWith("\xff\xd8"));
    QVERIFY2(bytes.size() < 60 * 1024, qPrintable(QString::number(bytes.size())));
    QByteArray format;
    const QImage image = DecodedPicture(bytes, &format);
    QCOMPARE(format, QByteArray("jpeg"));
    QCOMPARE(image.size(), QSize(kStockPictureSize, kStockPictureSize));
}

void TestServerAssets::stockPictureFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("maxBytes");
    // All four formats share the same 40 KiB ceiling.
    QTest::newRow("jpeg") << int(PictureFormat::Jpeg) << QByteArray("jpeg") << 40 * 1024;
    QTest::newRow("png") << int(PictureFormat::Png) << QByteArray("png") << 40 * 1024;
    QTest::newRow("gif") << int(PictureFormat::Gif) << QByteArray("gif") << 40 * 1024;
    QTest::newRow("bmp") << int(PictureFormat::Bmp) << QByteArray("bmp") << 40 * 1024;
}

// Every format decodes to the same drawing; none makes a list much heavier.
void TestServerAssets::stockPictureFormats()
{
    QFETCH(int, format);
    QFETCH(QByteArray, name);
    QFETCH(int, maxBytes);
    const auto draw = [](PictureFormat f) {
        return StockPicture(4711, QStringLiteral("Ön Fren Balatası"), QStringLiteral("KORVEX"), QStringLiteral("FREN"), f);
    };
    const QByteArray bytes = draw(PictureFormat(format));
    QVERIFY2(bytes.size() < maxBytes, qPrintable(QString::number(bytes.size())));
    QByteArray read;
    const QImage image = DecodedPicture(bytes, &read);
    QCOMPARE(read, name);
    QCOMPARE(image.size(), QSize(kStockPictureSize, kStockPictureSize));
    // The image is compared with the JPEG encoding of the same arguments. A mean of 12 out of 255
    // allows for compression and palette loss but not for a different drawing.
    QVERIFY(meanDifference(image, DecodedPicture(draw(PictureFormat::Jpeg))) < 12.0);
}

// The run-length bitmap and the palette PNG share the palette reduction, so
// they must decode to the very same pixels, also for noise (absolute runs)
// and odd widths (padding).
void TestServerAssets::bitmapRunsKeepEveryPixel()
{
    // The odd width of 37 forces row padding. The solid red first 9 columns give long runs, and
    // the seeded noise after them gives runs of single pixels, the same on every test run.
    QImage noisy(37, 23, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, x < 9 ? qRgb(200, 10, 10) : qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    // The second input is a real announcement drawing, decoded back to an image.
    for (const QImage &image : {noisy, DecodedPicture(AnnouncementPicture(3, QStringLiteral("Duyuru")))}) {
        const QImage bmp = DecodedPicture(EncodePicture(image, PictureFormat::Bmp));
        const QImage png = DecodedPicture(EncodePicture(image, PictureFormat::Png));
        QCOMPARE(bmp.size(), image.size());
        // The mean difference must be exactly zero: any lost pixel fails the test.
        QCOMPARE(meanDifference(bmp, png), 0.0);
    }
}

void TestServerAssets::stockPicturesDifferBetweenGroups()
{
    // Same stock number, name and brand: only the drawing of the group differs.
    QList<QImage> images;
    for (const QString &g : kGroups)
        images.append(DecodedPicture(StockPicture(1, QStringLiteral("Parça"), QStringLiteral("MARKA"), g)));
    // Every pair is checked: 17 groups give 136 comparisons, and each pair must differ by more
    // than 4.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            QVERIFY2(meanDifference(images[i], images[j]) > 4.0,
                     qPrintable(kGroups[i] + QStringLiteral(" looks like ") + kGroups[j]));
}

void TestServerAssets::stockPictureIsDeterministic()
{
    const auto make = [](int no) {
        return StockPicture(no, QStringLiteral("Yağ Filtresi"), QStringLiteral("FILTRA"), QStringLiteral("FİLTRE"));
    };
    // The same arguments must give identical bytes. Changing only the stock number must change
    // them.
    QCOMPARE(make(12), make(12));
    QVERIFY(make(12) != make(13));
}

void TestServerAssets::groupNamesIgnoreTurkishCase()
{
    // The group text under the drawing differs, the drawing must not.
    const QImage upper = DecodedPicture(StockPicture(5, QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("SÜSPANSİYON")));
    const QImage lower = DecodedPicture(StockPicture(5, QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("süspansiyon")));
    const QImage other = DecodedPicture(StockPicture(5, QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("EGZOZ")));
    // The rectangle covers x 60–239 and y 60–229, the area checked for the drawing apart from the
    // text beneath it.
    const QRect drawing(60, 60, 180, 170);
    // Upper- and lower-case spellings, including İ against i, must pick the same drawing, within
    // 1. A different group must differ by more than 4.
    QVERIFY(meanDifference(upper.copy(drawing), lower.copy(drawing)) < 1.0);
    QVERIFY(meanDifference(upper.copy(drawing), other.copy(drawing)) > 4.0);
}

void TestServerAssets::promotionPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("announcement") << AnnouncementPicture(1, QStringLiteral("Yeni sezon ürünleri geldi"));
    // The title is repeated ten times. The picture must still keep the fixed announcement size.
    QTest::newRow("announcement, long title")
        << AnnouncementPicture(7, QStringLiteral("Çok uzun bir başlık ").repeated(10));
    QTest::newRow("advert, campaign") << AdvertJpeg(1, QStringLiteral("Kampanya"), QStringLiteral("#KAMPANYA#"));
    // An empty target is passed.
    QTest::newRow("advert, no target") << AdvertJpeg(2, QStringLiteral("Bilgi"), QString());
}

void TestServerAssets::promotionPictures()
{
    QFETCH(QByteArray, bytes);
    QByteArray format;
    const QImage image = DecodedPicture(bytes, &format);
    QCOMPARE(format, QByteArray("jpeg"));
    QCOMPARE(image.size(), QSize(kAnnouncementWidth, kAnnouncementHeight));
}

void TestServerAssets::advertShowsItsTarget()
{
    const QString title = QStringLiteral("Fırsat");
    const QImage campaign = DecodedPicture(AdvertJpeg(3, title, QStringLiteral("#KAMPANYA#")));
    const QImage fresh = DecodedPicture(AdvertJpeg(3, title, QStringLiteral("#YENİ#")));
    const QImage none = DecodedPicture(AdvertJpeg(3, title, QStringLiteral("   ")));
    // Different targets must change the picture a little, by more than 0.2. A blank target of
    // spaces must change it more, by more than 1.0, compared with a campaign target.
    QVERIFY(meanDifference(campaign, fresh) > 0.2);
    QVERIFY(meanDifference(campaign, none) > 1.0);
    QVERIFY(AnnouncementPicture(1, title) != AnnouncementPicture(2, title));
}

void TestServerAssets::hexTextRoundTrips()
{
    const QByteArray bytes = AnnouncementPicture(4, QStringLiteral("Duyuru"));
    const QString hex = PictureHexText(bytes);
    // Each byte becomes two hex digits, so the text is exactly twice the byte count. The text is
    // upper case and starts with the JPEG marker FFD8. Empty input gives an empty string.
    QCOMPARE(hex.size(), bytes.size() * 2);
    QVERIFY(hex.startsWith(QLatin1String("FFD8")));
    QCOMPARE(hex, hex.toUpper());
    QCOMPARE(QByteArray::fromHex(hex.toLatin1()), bytes);
    QCOMPARE(PictureHexText({}), QString());
}

void TestServerAssets::gifKeepsExactColours_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<QSize>("size");
    QTest::newRow("one colour") << 1 << QSize(17, 9);
    QTest::newRow("two colours") << 2 << QSize(64, 64);
    // Five colours need 3 bits, since 2³ = 8 ≥ 5.
    QTest::newRow("5 colours, 3-bit table") << 5 << QSize(31, 47);
    // Noise over 256 colours fills the 4096-code table many times over.
    QTest::newRow("256 colours, table resets") << 256 << QSize(400, 300);
}

void TestServerAssets::gifKeepsExactColours()
{
    QFETCH(int, colours);
    QFETCH(QSize, size);
    // Seeding with the colour count keeps each row's noise the same on every run.
    QRandomGenerator random(colours);
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.append(qRgb(i, (i * 7) % 256, 255 - i));
    QList<QImage> frames;
    for (int f = 0; f < 2; ++f) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, palette[(x + y) % 3 == 0 ? int(random.bounded(colours)) : (x * y + f) % colours]);
        frames.append(image);
    }
    GifEncoder encoder(size);
    for (const QImage &frame : frames)
        encoder.addFrame(frame, 10);
    const QByteArray gif = encoder.encode();
    // A GIF89a file must start with its signature and end with the ';' trailer byte.
    QVERIFY(gif.startsWith("GIF89a"));
    QVERIFY(gif.endsWith(';'));

    const Movie movie = readMovie(gif);
    QCOMPARE(movie.frames, 2);
    for (int f = 0; f < 2; ++f) {
        // value() returns a null image for a frame that is missing, so the size comparison fails
        // instead of indexing out of range.
        const QImage back = movie.images.value(f).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (back.pixel(x, y) != frames[f].pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("frame %1 pixel %2,%3 differs").arg(f).arg(x).arg(y)));
    }
}

void TestServerAssets::gifWithManyColoursStaysClose()
{
    // Red follows x over 0–255 while green and blue vary too, so the image holds far more than 256
    // colours. The encoder must therefore reduce them, and only closeness, under 8, is required.
    QImage gradient(256, 128, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x, y * 2, (x + y) % 256));
    GifEncoder encoder(gradient.size(), -1);
    encoder.addFrame(gradient, 0);
    const Movie movie = readMovie(encoder.encode());
    QCOMPARE(movie.frames, 1);
    QVERIFY(meanDifference(movie.images.value(0), gradient) < 8.0);
}

void TestServerAssets::gifWithoutFramesIsEmpty()
{
    // An encoder that was given no frames produces no bytes at all, not even a header.
    QVERIFY(GifEncoder(QSize(10, 10)).encode().isEmpty());
}

void TestServerAssets::animatedBanners_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<QSize>("size");
    QTest::newRow("top banner") << TopBannerGif() << QSize(kTopBannerWidth, kTopBannerHeight);
    QTest::newRow("banner strip") << BannerStripGif() << QSize(kBannerStripWidth, kBannerStripHeight);
}

void TestServerAssets::animatedBanners()
{
    QFETCH(QByteArray, gif);
    QFETCH(QSize, size);
    const Movie movie = readMovie(gif);
    // More than one frame is required, otherwise the banner would not be animated. The count is
    // printed on failure.
    QVERIFY2(movie.frames > 1, qPrintable(QString::number(movie.frames)));
    QCOMPARE(movie.loops, -1);   // loops forever
    QCOMPARE(movie.size, size);
    // The first frame and the middle one must visibly differ. For 8 frames, the middle one is
    // index 4.
    QVERIFY(meanDifference(movie.images.first(), movie.images.at(movie.frames / 2)) > 0.5);
    // Each banner must stay under 400 KiB.
    QVERIFY(gif.size() < 400 * 1024);
}

void TestServerAssets::lowerBannerIsBitmap()
{
    const QByteArray bmp = LowerBannerBmp();
    // A BMP file starts with the "BM" signature.
    QVERIFY(bmp.startsWith("BM"));
    QVERIFY(bmp.size() >= 11);
    QByteArray format;
    const QImage image = DecodedPicture(bmp, &format);
    QCOMPARE(format, QByteArray("bmp"));
    QCOMPARE(image.size(), QSize(kLowerBannerWidth, kLowerBannerHeight));
    // A second call must return identical bytes.
    QCOMPARE(LowerBannerBmp(), bmp);
}

void TestServerAssets::scrollingTextIsBalancedMarkup()
{
    // The client's renderer stops at the first unbalanced closing tag and
    // drops the rest, so every element must be closed in order.
    const QString text = ScrollingText();
    // The text must be non-empty and fit on one line.
    QVERIFY(!text.trimmed().isEmpty());
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QStringList open;
    // Group 1 holds the slash of a closing tag and group 2 the tag name. Attributes are skipped up
    // to the closing bracket.
    const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z0-9]+)[^>]*>"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(2).toUpper();
        if (m.captured(1).isEmpty()) {
            open.append(name);
        } else {
            QVERIFY2(!open.isEmpty() && open.last() == name, qPrintable(name));
            open.removeLast();
        }
    }
    // A tag left open at the end also fails.
    QVERIFY(open.isEmpty());
    // Only these tag names may appear, compared in upper case.
    const QStringList known = {QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("FONT"),
                               QStringLiteral("A")};
    for (auto it = tag.globalMatch(text); it.hasNext();)
        QVERIFY(known.contains(it.next().captured(2).toUpper()));
    // What the strip is there to show: bold, a colour and the firm's site.
    QVERIFY(text.contains(QStringLiteral("<B>")));
    QVERIFY(text.contains(QStringLiteral("<FONT COLOR=")));
    // The link must be a double-quoted HREF to the firm's site, exactly as written.
    QVERIFY(text.contains(QStringLiteral("<A HREF=\"%1\">").arg(QString::fromLatin1(kFirmSite))));
}

QTEST_MAIN(TestServerAssets)
#include "test_server_assets.moc"
