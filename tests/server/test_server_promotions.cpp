// The start page and promotions against the real server: the badge row read
// by position, announcements and opening advertisements with their
// hexadecimal pictures, the three banner streams, the scrolling text, the
// new and campaign lists with their pictures, and single stock pictures.

#include "accountsfixture.h"
#include "server/assets/banners.h"
#include "server/methoddispatcher.h"
#include "service/streamreading.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <climits>
#include <cmath>
#include <functional>

using namespace ravel;
using namespace ravel::test;

namespace {

// What every promoted list carries for its grid and the stock detail dialog,
// with the types the client relies on; the campaign list adds its own.
struct ExpectedColumn {
    const char *name;
    FieldType type;
};

const QList<ExpectedColumn> kPromotedColumns{
    {"RESIMVER", FieldType::Blob},       {"STOK_STOKNO", FieldType::Integer}, {"BARKOD", FieldType::String},
    {"ADI", FieldType::String},          {"MARKA", FieldType::String},        {"MODEL", FieldType::String},
    {"FINISHKOD", FieldType::String},    {"OEM1", FieldType::String},         {"OEM2", FieldType::String},
    {"OEM3", FieldType::String},         {"OEM4", FieldType::String},         {"OEMNO", FieldType::String},
    {"DPKOD", FieldType::String},        {"URETICIKODU", FieldType::String},  {"DIGERADI", FieldType::String},
    {"ANAGRUP", FieldType::String},      {"OZELKOD", FieldType::String},      {"PKOD", FieldType::String},
    {"BARKOD_BARKODNO", FieldType::String}, {"BIRIM", FieldType::String},     {"K", FieldType::Integer},
    {"KDV", FieldType::Float},           {"FIYAT", FieldType::Float},         {"LISTEFIYAT1", FieldType::Float},
    {"KAMPFIYAT", FieldType::Float},     {"NETFIYAT", FieldType::Float},      {"KDVDAHIL", FieldType::Float},
    {"INDIRIMYAZI", FieldType::String},  {"IND1", FieldType::Float},          {"IND2", FieldType::Float},
    {"IND3", FieldType::Float},          {"IND4", FieldType::Float},          {"INDIRIM", FieldType::Float},
    {"KALAN", FieldType::Float},         {"ALINANSIPARIS", FieldType::Float}, {"VERILENSIPARIS", FieldType::Float},
};

const QList<ExpectedColumn> kCampaignOnlyColumns{
    {"ESKIFIYAT", FieldType::Float}, {"RESIM", FieldType::Integer}, {"Y", FieldType::Integer}, {"DURUM", FieldType::Integer},
};

const QString kNewItems = QStringLiteral("YenilerVer2Resimli");
const QString kCampaignItems = QStringLiteral("KampanyaliVer2Resimli");

struct Picture {
    QImage image;
    QByteArray format;
    int frames = 0;
};

// Wraps the bytes in a read-only buffer so QImageReader detects the format from the content alone.
// The format and frame count are read before the image. Empty or undecodable bytes leave a null
// image and an empty format, which the callers' checks then reject.
Picture decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Picture p;
    p.format = reader.format();
    p.frames = reader.imageCount();
    p.image = reader.read();
    return p;
}

// Start and end markers: a JPEG cut short still decodes, but not whole.
bool isWholeJpeg(const QByteArray &bytes)
{
    // All three tests must hold, so an empty array fails at the first one, and bytes that merely
    // carry the markers fail unless Qt also recognises them as JPEG.
    return bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9") && decode(bytes).format == "jpeg";
}

// The formats the client's picture cells recognise from the bytes.
const QSet<QByteArray> kCellFormats{"jpeg", "png", "gif", "bmp"};

// Either letter case is accepted. An odd length is refused because two digits make one byte:
// "0aFF" passes, "0aF" fails on length and "0g" fails on the character. An empty string passes, so
// callers that need a picture rely on the later decode to reject it.
bool isHexText(const QString &text)
{
    for (QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return text.size() % 2 == 0;
}

// A stream result as the client consumes it: the announced size, every byte
// delivered, and whether the client's chunked reader accepts it.
struct Delivered {
    // Stays -1 only when the caller's stream call never wrote the size.
    qint64 announced = -1;
    QByteArray bytes;
    // True when the client's announced-stream reader returns exactly what was read directly, or
    // returns nothing when zero was announced.
    bool accepted = false;
};

// Reads the stream twice, once directly and once through the client's reader, so the two results
// can be compared. A null stream leaves the bytes empty and is still passed to the reader.
Delivered delivered(QIODevice *stream, qint64 announced)
{
    Delivered d;
    d.announced = announced;
    if (stream) {
        // Rewinds so readAll starts at the first byte even if the call left the position
        // elsewhere.
        stream->reset();
        d.bytes = stream->readAll();
        // Rewinds again; otherwise ReadAnnouncedStream would start at the end and find nothing.
        stream->reset();
    }
    const std::optional<QByteArray> read = ReadAnnouncedStream(stream, announced);
    // With zero announced, the reader must yield no value at all. With any other size, its result
    // must equal every byte read directly, so a short or padded stream fails.
    d.accepted = announced == 0 ? !read.has_value() : read == d.bytes;
    return d;
}

using StreamMethod = QIODevice *(TServerMethods1Client::*)(qint64 &);

// Chooses one of the three banner calls by name through a table of member pointers. The call fills
// the size through its reference argument, and the stream and that size are then checked together.
Delivered banner(TServerMethods1Client &client, const QString &method)
{
    // Built once, on the first call, and shared by every data row of the banner test.
    static const QHash<QString, StreamMethod> methods{
        {QStringLiteral("BannerResimVer"), &TServerMethods1Client::BannerResimVer},
        {QStringLiteral("BannerResimVer2"), &TServerMethods1Client::BannerResimVer2},
        {QStringLiteral("BannerResimVer3"), &TServerMethods1Client::BannerResimVer3},
    };
    qint64 size = -1;
    QIODevice *stream = (client.*methods.value(method))(size);
    return delivered(stream, size);
}

Delivered stockPicture(TServerMethods1Client &client, int stock)
{
    qint64 size = -1;
    // The same call the detail dialog uses. The announced size comes back through the reference,
    // as with the banners.
    QIODevice *stream = client.ResimVer5(stock, size);
    return delivered(stream, size);
}

// An argument of the parameter's type that fits the catalogue.
WireValue placeholder(const ParamInfo &p)
{
    switch (p.type) {
    case ParamType::String: return WireValue::string(QString());
    case ParamType::Int32: return WireValue::int32(0);
    case ParamType::Double: return WireValue::real(0);
    case ParamType::Int64: return WireValue::int64(0);
    case ParamType::Bool: return WireValue::boolean(false);
    // Object parameters get a marshalled default-constructed TSonucBilgisi, the record type the
    // login calls use.
    case ParamType::Object: return WireValue::obj(Marshal(TSonucBilgisi()));
    }
    return WireValue::null();
}

// Returns the exception's text, or an empty string when the call completes. Only exceptions
// derived from std::exception are caught; anything else leaves the test.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

} // namespace

class TestServerPromotions : public QObject {
    Q_OBJECT

private:
    // Started once in initTestCase and shared by every test. cleanupTestCase checks that it is
    // still running after all of them.
    AppServerProcess m_server;
    // Stays 0 until initTestCase finds a customer; the check at the end of initTestCase stops the
    // run if none qualifies.
    int m_account = 0;   // a customer of WS-R2 with basket lines and open balances

    // WS-R2 acting for m_account, as the client sends it after the choice.
    TServerMethods1Client::User actingFor(ServiceConnection &c, int account)
    {
        // Starts from WS-R2's own record and only replaces CARINO. Passing 0 gives the state
        // before any customer is chosen.
        TSonucBilgisi rep = userRecord(c, QStringLiteral("WS-R2"));
        rep.CARINO = account;
        return copyOf(rep);
    }

    MemTable promotedList(ServiceConnection &c, const QString &method, int account)
    {
        TServerMethods1Client client(c);
        // Any method name other than kNewItems goes to the campaign call, with 2 as its second
        // argument.
        const TServerMethods1Client::Packet packet =
            method == kNewItems ? client.YenilerVer2Resimli(account) : client.KampanyaliVer2Resimli(account, 2);
        // Throwing lets errorOf turn a missing packet into a message in the refusal test, instead
        // of dereferencing an empty result.
        if (!packet)
            throw std::runtime_error("no packet");
        return *packet;
    }

    QList<TAcilisEkran> announcements(ServiceConnection &c)
    {
        TServerMethods1Client client(c);
        const TAcilisEkranlariki *all = client.AcilisEkranlarVer2();
        // A null result becomes an empty list, so a count comparison against it still runs.
        return all ? all->Ekranlar : QList<TAcilisEkran>();
    }

private slots:
    // Finds a customer of WS-R2 that has at least one basket line (SEPET) and at least one balance
    // row. The badge test needs both figures to be non-zero to show that they are tied to the
    // chosen customer.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        TServerMethods1Client client(*c);
        MemTable customers;
        // The customer search runs with WS-R2's own record and an empty search text.
        customers.copyFromReader(*client.CariAra(copyOf(userRecord(*c, QStringLiteral("WS-R2"))), QString()));
        // The loop stops at the first qualifying customer, because m_account becomes non-zero.
        for (int r = 0; r < customers.recordCount() && !m_account; ++r) {
            const int account = customers.value(r, "CARINO").toInt();
            TServerMethods1Client probe(*c);
            if (customers.value(r, "SEPET").toInt() > 0 && probe.BakiyelerVer2(account)->recordCount() > 0)
                m_account = account;
        }
        QVERIFY2(m_account, "a representative's customer has basket lines and open balances");
    }

    void refusedBeforeLogin_data()
    {
        QTest::addColumn<QString>("method");
        // One row for each promotion method that must refuse callers who have not logged in.
        for (const char *m : {"AcilisEkranlarVer2", "AcilisREklamVer", "AcilisReklamAdet", "BalonGetir", "BannerResimVer",
                              "BannerResimVer2", "BannerResimVer3", "KampanyaliVer2Resimli", "YenilerVer2Resimli",
                              "KayanYaziGetir", "ResimVer5"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }

    // Builds arguments from the method catalogue so that each call is well formed, then calls it
    // on a connection that is opened but never logged in. The expected error is the dispatcher's
    // own not-logged-in text, so no method may answer before the login check.
    void refusedBeforeLogin()
    {
        QFETCH(QString, method);
        const MethodInfo *info = findMethod(method);
        QVERIFY(info);
        QList<WireValue> args;
        for (const ParamInfo &p : info->params)
            args.append(placeholder(p));
        ServiceConnection c;
        m_server.configure(c);
        c.Open();
        TServerMethods1Client client(c);
        QCOMPARE(errorOf([&] { client.Call(method, args); }), server::MethodDispatcher::notLoggedInMessage());
    }

    // The client reads the row by position: basket, new, campaign,
    // announcements, balances. Each figure must match the list it stands for.
    void badgeRowByPositionMatchesTheLists()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        MemTable badges;
        {
            TServerMethods1Client client(*c);
            badges.copyFromReader(*client.BalonGetir(actingFor(*c, m_account)));
        }
        // At least five columns: four integers and a float, in the order the client reads them.
        QVERIFY(badges.fieldCount() >= 5);
        const FieldType types[] = {FieldType::Integer, FieldType::Integer, FieldType::Integer, FieldType::Integer,
                                   FieldType::Float};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(badges.fields().at(i).type, types[i]);
        // The client reads only the first row, so exactly one is expected.
        QCOMPARE(badges.recordCount(), 1);

        TServerMethods1Client client(*c);
        QCOMPARE(badges.value(0, 0).toInt(), client.SepetVer2(m_account)->recordCount());
        // Guards against a match of zero with zero, which would not show the basket count is tied
        // to the customer.
        QVERIFY(badges.value(0, 0).toInt() > 0);
        QCOMPARE(badges.value(0, 1).toInt(), promotedList(*c, kNewItems, m_account).recordCount());
        QCOMPARE(badges.value(0, 2).toInt(), promotedList(*c, kCampaignItems, m_account).recordCount());
        QCOMPARE(badges.value(0, 3).toInt(), int(announcements(*c).size()));
        MemTable open;
        open.copyFromReader(*client.BakiyelerVer2(m_account));
        // Sums KALAN over the open balances. For example, rows of 150.25 and 49.75 must give a
        // fifth badge of 200 within 1e-6.
        double remaining = 0;
        for (int r = 0; r < open.recordCount(); ++r)
            remaining += open.value(r, "KALAN").toDouble();
        QVERIFY(remaining > 0);
        QVERIFY2(std::fabs(badges.value(0, 4).toDouble() - remaining) < 1e-6,
                 qPrintable(QStringLiteral("%1 != %2").arg(badges.value(0, 4).toDouble()).arg(remaining)));

        // Before a customer is chosen there is no basket and no balance.
        MemTable none;
        {
            TServerMethods1Client again(*c);
            // Account 0 stands for no chosen customer; the basket and balance figures must then be
            // zero.
            none.copyFromReader(*again.BalonGetir(actingFor(*c, 0)));
        }
        QCOMPARE(none.recordCount(), 1);
        QCOMPARE(none.value(0, 0).toInt(), 0);
        // The count of new items does not depend on the customer, so it must match the one shown
        // with a customer chosen.
        QCOMPARE(none.value(0, 1).toInt(), badges.value(0, 1).toInt());
        QCOMPARE(none.value(0, 4).toDouble(), 0.0);
    }

    void foreignAccountIsRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("badges") << "BalonGetir";
        QTest::newRow("new items") << kNewItems;
        QTest::newRow("campaign items") << kCampaignItems;
    }

    // Uses WS-E's own account as the foreign one and sends it as WS-D. The first check makes sure
    // the two accounts really differ. The server's refusal text must come back for the badges and
    // for both promoted lists.
    void foreignAccountIsRefused()
    {
        QFETCH(QString, method);
        auto other = loggedIn(m_server, QStringLiteral("WS-E"));
        // WS-E logs in only so that its record, and with it its account number, can be read.
        const int foreign = userRecord(*other, QStringLiteral("WS-E")).CARINO;
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TSonucBilgisi dealer = userRecord(*c, QStringLiteral("WS-D"));
        QVERIFY(foreign > 0 && foreign != dealer.CARINO);
        dealer.CARINO = foreign;
        TServerMethods1Client client(*c);
        const QString error = errorOf([&] {
            if (method == QLatin1String("BalonGetir"))
                client.BalonGetir(copyOf(dealer));
            else
                promotedList(*c, method, foreign);
        });
        QCOMPARE(error, QStringLiteral("Bu cari hesaba erişim yetkiniz yok."));
    }

    void announcementsCarryDecodablePictures()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        const QList<TAcilisEkran> all = announcements(*c);
        // More than one, so the order and uniqueness checks have something to compare.
        QVERIFY(all.size() > 1);
        QSet<int> numbers;
        QSet<QByteArray> formats;
        for (const TAcilisEkran &a : all) {
            QVERIFY(!a.Baslik.trimmed().isEmpty());
            // SiraNo must be unique, because the advertisement test finds announcements by this
            // number.
            QVERIFY2(!numbers.contains(a.SiraNo), qPrintable(QString::number(a.SiraNo)));
            numbers.insert(a.SiraNo);
            QVERIFY2(isHexText(a.Resim), qPrintable(a.Baslik));
            // A picture must decode into one of the formats the cells accept, and the hex check
            // above ensures the text converts to whole bytes.
            const Picture p = decode(DecodeHexPicture(a.Resim));
            QVERIFY2(!p.image.isNull(), qPrintable(a.Baslik));
            QVERIFY2(kCellFormats.contains(p.format), p.format.constData());
            formats.insert(p.format);
        }
        // The tab takes more than the advertisements' JPEG.
        QVERIFY(formats.contains("png"));
        QVERIFY(formats.contains("gif"));
    }

    // The window asks for the count, then pages 0 .. count-1: every one of
    // those must arrive, be a JPEG and be one of the announcements, in the
    // announcements' order.
    void advertisementsMatchTheirCount()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        const QList<TAcilisEkran> all = announcements(*c);
        TServerMethods1Client client(*c);
        // The count must not exceed the announcements, since every advertisement must be one of
        // them.
        const int count = client.AcilisReklamAdet();
        QVERIFY(count > 0);
        QVERIFY(count <= all.size());
        int previous = -1;
        QStringList targets;
        for (int sira = 0; sira < count; ++sira) {
            const TAcilisEkran *ad = client.AcilisREklamVer(sira);
            QVERIFY(ad);
            QVERIFY(!ad->Baslik.trimmed().isEmpty());
            QVERIFY(isHexText(ad->Resim));
            const QByteArray bytes = DecodeHexPicture(ad->Resim);
            QVERIFY(isWholeJpeg(bytes));
            QVERIFY(!decode(bytes).image.isNull());
            // Stays -1 when no announcement has the advertisement's SiraNo, so the order check
            // below also fails for an advertisement that is missing.
            int at = -1;
            for (int i = 0; i < all.size() && at < 0; ++i)
                at = all[i].SiraNo == ad->SiraNo ? i : -1;
            // Positions must strictly increase, so the advertisements form an ordered subsequence
            // of the announcements with no repeats.
            QVERIFY2(at > previous, qPrintable(QStringLiteral("advertisement %1 out of order").arg(sira)));
            previous = at;
            QCOMPARE(ad->Baslik, all[at].Baslik);
            QCOMPARE(ad->Arama, all[at].Arama);
            QCOMPARE(ad->Resim, all[at].Resim);
            targets.append(ad->Arama);
        }
        // The markers arrive exactly, dotted capital included.
        QVERIFY(targets.contains(QStringLiteral("#KAMPANYA#")));
        QVERIFY(targets.contains(QStringLiteral("#YENİ#")));
    }

    void advertisementOutOfRange_data()
    {
        // With fromCount set, the offset is added to the server's count. With a count of 4, "the
        // count itself" asks for page 4 and "past the count" asks for page 9. Other rows use the
        // offset directly, including both integer limits.
        QTest::addColumn<bool>("fromCount");
        QTest::addColumn<int>("offset");
        QTest::newRow("minus one") << false << -1;
        QTest::newRow("most negative") << false << INT_MIN;
        QTest::newRow("the count itself") << true << 0;
        QTest::newRow("past the count") << true << 5;
        QTest::newRow("largest") << false << INT_MAX;
    }

    // An error the client's guarded load swallows, on a connection that
    // still serves the next page.
    void advertisementOutOfRange()
    {
        QFETCH(bool, fromCount);
        QFETCH(int, offset);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        const int count = client.AcilisReklamAdet();
        // Adding 0 or 5 to a positive count stays within int; the extreme values are only used
        // directly.
        const int sira = fromCount ? count + offset : offset;
        const QString error = errorOf([&] { client.AcilisREklamVer(sira); });
        // The message carries the requested page back, so the caller can tell which load failed.
        QCOMPARE(error, QStringLiteral("Açılış reklamı yok: %1").arg(sira));
        // After the error, the same connection must still answer both the count and page 0, and
        // the server process must still run.
        QVERIFY(c->Connected());
        QCOMPARE(client.AcilisReklamAdet(), count);
        const TAcilisEkran *first = client.AcilisREklamVer(0);
        QVERIFY(first && !first->Resim.isEmpty());
        QVERIFY(m_server.running());
    }

    void bannerStreams_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QSize>("size");
        // The expected dimensions come from the server's banner constants, so the test follows
        // them if they change.
        QTest::newRow("top banner") << "BannerResimVer" << QByteArray("gif") << true
                                    << QSize(server::kTopBannerWidth, server::kTopBannerHeight);
        QTest::newRow("upper strip") << "BannerResimVer2" << QByteArray("gif") << true
                                     << QSize(server::kBannerStripWidth, server::kBannerStripHeight);
        QTest::newRow("lower strip") << "BannerResimVer3" << QByteArray("bmp") << false
                                     << QSize(server::kLowerBannerWidth, server::kLowerBannerHeight);
    }

    void bannerStreams()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, format);
        QFETCH(bool, animated);
        QFETCH(QSize, size);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        const Delivered d = banner(client, method);
        // The announced size must be positive and equal the bytes actually delivered, and the
        // client's reader must accept the stream.
        QVERIFY(d.announced > 0);
        QCOMPARE(qint64(d.bytes.size()), d.announced);
        QVERIFY(d.accepted);
        QVERIFY(d.bytes.size() >= 11);   // the client ignores a shorter lower banner
        const Picture p = decode(d.bytes);
        QCOMPARE(p.format, format);
        QCOMPARE(p.image.size(), size);
        // Only the GIF banners need more than one frame; the BMP's frame count is not checked.
        if (animated)
            QVERIFY2(p.frames > 1, qPrintable(QString::number(p.frames)));
        // A second call delivers the same picture.
        QCOMPARE(banner(client, method).bytes, d.bytes);
    }

    void scrollingTextArrivesUnchanged()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        const QString text = client.KayanYaziGetir();
        QVERIFY(!text.trimmed().isEmpty());
        // A single line: the text must not contain a newline.
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // Must equal the server's ScrollingText exactly, with nothing trimmed or re-encoded on the
        // way.
        QCOMPARE(text, server::ScrollingText());
    }

    void promotedLists_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("new items") << kNewItems;
        QTest::newRow("campaign items") << kCampaignItems;
    }

    // Columns, order and types the grids and the detail dialog read; both
    // lists share one leading layout, the campaign list adds after it.
    void promotedLists()
    {
        QFETCH(QString, method);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        const int account = userRecord(*c, QStringLiteral("WS-D")).CARINO;
        const MemTable list = promotedList(*c, method, account);
        QList<ExpectedColumn> expected = kPromotedColumns;
        if (method == kCampaignItems)
            expected += kCampaignOnlyColumns;
        for (const ExpectedColumn &e : expected) {
            const QString name = QString::fromLatin1(e.name);
            QVERIFY2(list.fieldIndex(name) >= 0, e.name);
            QVERIFY2(columnType(list, name) == e.type, e.name);
        }
        QCOMPARE(list.fields().first().name, QStringLiteral("RESIMVER"));
        const QStringList newColumns = columnNames(promotedList(*c, kNewItems, account));
        // Comparing a prefix of equal length; for the new list this compares the list with itself.
        QCOMPARE(columnNames(list).mid(0, newColumns.size()), newColumns);

        QVERIFY(list.recordCount() > 0);
        for (int r = 0; r < list.recordCount(); ++r) {
            const QString row = QStringLiteral("row %1").arg(r);
            if (method == kNewItems) {
                QCOMPARE(list.value(r, "Y").toInt(), 1);
            } else {
                QVERIFY(list.value(r, "K").toInt() > 0);
                // FIYAT is the campaign price, ESKIFIYAT the list price before it.
                QVERIFY2(list.value(r, "FIYAT").toDouble() < list.value(r, "ESKIFIYAT").toDouble(), qPrintable(row));
                QCOMPARE(list.value(r, "ESKIFIYAT").toDouble(), list.value(r, "LISTEFIYAT1").toDouble());
            }
            const double net = list.value(r, "NETFIYAT").toDouble();
            // NETFIYAT must be positive and at most FIYAT plus half a cent, which allows rounding.
            QVERIFY2(net > 0 && net <= list.value(r, "FIYAT").toDouble() + 0.005, qPrintable(row));
            // For example, NETFIYAT 100 with KDV 20 gives 120, and KDVDAHIL must lie within one
            // cent of that.
            const double gross = net * (1 + list.value(r, "KDV").toDouble() / 100);
            QVERIFY2(std::fabs(list.value(r, "KDVDAHIL").toDouble() - gross) <= 0.01, qPrintable(row));
        }
    }

    // RESIMVER decodes for rows flagged with a picture, is empty otherwise;
    // each list shows all four cell formats. The detail dialog fetches the
    // same picture as JPEG, the only format it decodes.
    void promotedListPictures_data() { promotedLists_data(); }

    // For each row, RESIM equal to 1 must go with a non-empty RESIMVER, and an empty RESIMVER must
    // go with a stream that announces zero. A non-empty cell must decode, and its stream must be a
    // whole JPEG. A JPEG cell must match the stream byte for byte; any other format must match its
    // size in pixels.
    void promotedListPictures()
    {
        QFETCH(QString, method);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        const int account = userRecord(*c, QStringLiteral("WS-D")).CARINO;
        const MemTable list = promotedList(*c, method, account);
        QSet<QByteArray> formats;
        TServerMethods1Client client(*c);
        for (int r = 0; r < list.recordCount(); ++r) {
            const int stock = list.value(r, "STOK_STOKNO").toInt();
            const QByteArray bytes = list.value(r, "RESIMVER").toByteArray();
            const QByteArray what = QByteArray("stock ") + QByteArray::number(stock);
            QCOMPARE(list.value(r, "RESIM").toInt() == 1, !bytes.isEmpty());
            // Fetched for every row, whether or not it has a picture, so that the no-picture case
            // is checked as well.
            const Delivered detail = stockPicture(client, stock);
            if (bytes.isEmpty()) {
                QCOMPARE(detail.announced, qint64(0));
                continue;
            }
            const Picture p = decode(bytes);
            QVERIFY2(!p.image.isNull(), what.constData());
            QVERIFY2(kCellFormats.contains(p.format), what.constData());
            formats.insert(p.format);
            QVERIFY2(isWholeJpeg(detail.bytes), what.constData());
            if (p.format == "jpeg")
                QCOMPARE(detail.bytes, bytes);
            else
                QCOMPARE(decode(detail.bytes).image.size(), p.image.size());
        }
        // Every one of the four cell formats must appear somewhere in the list.
        QCOMPARE(formats, kCellFormats);
    }

    // The detail dialog fills from whichever list the row came from: the
    // prices and codes must be those of the stock list for the same account.
    void promotedRowsPricedLikeTheStockList_data() { promotedLists_data(); }

    // Searches the stock list by each row's BARKOD for the same dealer, then finds the matching
    // STOK_STOKNO among the results, since one barcode can return several rows. Every field of
    // that stock row must equal the value of the same name in the promoted row. At most the first
    // three rows are compared, and an empty list compares none.
    void promotedRowsPricedLikeTheStockList()
    {
        QFETCH(QString, method);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        const TSonucBilgisi dealer = userRecord(*c, QStringLiteral("WS-D"));
        const MemTable list = promotedList(*c, method, dealer.CARINO);
        for (int r = 0; r < qMin(3, list.recordCount()); ++r) {
            TServerMethods1Client client(*c);
            const TServerMethods1Client::Packet found = client.StokAraGetir(list.value(r, "BARKOD").toString(), copyOf(dealer));
            QVERIFY(found && found->recordCount() > 0);
            QVERIFY(found->locate(QStringLiteral("STOK_STOKNO"), list.value(r, "STOK_STOKNO")));
            // recNo gives the row that locate moved to.
            const int at = found->recNo();
            for (const FieldDef &f : found->fields())
                QVERIFY2(found->value(at, f.name) == list.value(r, f.name), qPrintable(f.name));
        }
    }

    void stockPictureStream_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("with picture") << "with" << true;
        QTest::newRow("without picture") << "without" << false;
        QTest::newRow("unknown stock") << "unknown" << false;
        QTest::newRow("negative number") << "negative" << false;
    }

    void stockPictureStream()
    {
        QFETCH(QString, which);
        QFETCH(bool, hasPicture);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        // An unknown stock gets 99999999 and a negative one gets -5. The two cases with real stock
        // overwrite this below.
        int stock = which == QLatin1String("unknown") ? 99999999 : -5;
        if (which == QLatin1String("with") || which == QLatin1String("without")) {
            TServerMethods1Client client(*c);
            // Searches the whole stock list with a single space, then takes the first row whose
            // RESIM is 1 or 0 as the case requires.
            const TServerMethods1Client::Packet all = client.StokAraGetir(QStringLiteral(" "), copyOf(userRecord(*c, QStringLiteral("WS-D"))));
            QVERIFY(all);
            QVERIFY(all->locate(QStringLiteral("RESIM"), hasPicture ? 1 : 0));
            // fieldValue reads the current record, the one locate moved to.
            stock = all->fieldValue(QStringLiteral("STOK_STOKNO")).toInt();
        }
        TServerMethods1Client client(*c);
        const Delivered d = stockPicture(client, stock);
        // The delivered size must equal the announced size in every case, including zero for stock
        // without a picture and for unknown stock.
        QCOMPARE(qint64(d.bytes.size()), d.announced);
        QVERIFY(d.accepted);
        if (!hasPicture) {
            QCOMPARE(d.announced, qint64(0));
            return;
        }
        QVERIFY(d.announced > 0);
        QVERIFY(isWholeJpeg(d.bytes));   // the dialog decodes it as JPEG
        QVERIFY(!decode(d.bytes).image.isNull());
    }

    // Confirms that none of the calls, including those out of range, stopped the server.
    void cleanupTestCase() { QVERIFY(m_server.running()); }
};

QTEST_MAIN(TestServerPromotions)
#include "test_server_promotions.moc"
