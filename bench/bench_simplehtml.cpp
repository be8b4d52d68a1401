// Rendering one markup item of the scrolling strip (about 2 KB of markup)
// into an image, as the strip prepares it: parse, measure, draw, collect the
// links. Against measuring and drawing the same text without markup with
// QPainter::drawText in the same run (the markup may cost at most 2x).

#include "benchsupport.h"

#include "controls/simplehtml/simplehtml.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace ravel;

namespace {

QString markupItem()
{
    const QString segments[] = {
        "<b>Kampanya:</b> <font color=#C00000>Fren balatalarında %1 indirim</font> &bull; ",
        "<a href=\"https://www.example.com/kampanya?id=%1&amp;k=2\">Ayrıntılar için tıklayın</a> &mdash; ",
        "<i>Yeni ürünler</i> <font size=+2 color=navy>Debriyaj seti</font> stoklarda &nbsp; ",
        "Amortisör &amp; yay <u>%1 TL</u>'den başlayan fiyatlarla <sup>*</sup> &raquo; ",
        "<font face=\"DejaVu Serif\" bgcolor=#FFFFE0>Yağ filtresi</font> <s>eski fiyat</s> ",
    };
    QString markup;
    for (int i = 0; markup.size() < 2000; ++i)
        markup += QString(segments[i % std::size(segments)]).replace(QLatin1String("%1"), QString::number(10 + i));
    return markup;
}

// The text the markup shows, without tags.
void appendText(const TSimpleHTMLNode &n, QString &out)
{
    out += n.text();
    for (int i = 0; i < n.childCount(); ++i)
        appendText(*n.child(i), out);
}

QFont itemFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    return f;
}

// A painter as the strip gives it: its font and text colour.
void prepare(QPainter &p)
{
    p.setFont(itemFont());
    p.setPen(Qt::black);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString markup = markupItem();
    QString plain;
    appendText(TSimpleHTML(markup), plain);
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);

    QSize markupSize, plainSize;
    int linkCount = 0;
    const auto drawPlain = [&] {
        const QFontMetricsF fm(itemFont(), &scratch);
        plainSize = QSize(qCeil(fm.horizontalAdvance(plain)), qCeil(fm.height()));
        QImage image(plainSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        prepare(p);
        p.drawText(QPointF(0, fm.ascent()), plain);
    };
    const auto drawMarkup = [&] {
        const TSimpleHTML doc(markup);
        {
            QPainter measure(&scratch);
            prepare(measure);
            markupSize = doc.Extend(measure);
        }
        QImage image(markupSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        prepare(p);
        doc.Draw(p, image.rect());
        QList<HtmlLinkRegion> links;
        doc.CollectLinks(p, image.rect(), links);
        linkCount = int(links.size());
    };
    const auto [plainMs, markupMs] = bench::pairedMediansMs(201, drawPlain, drawMarkup);
    std::printf("markup %lld characters, text %lld characters; images %dx%d and %dx%d, %d links\n",
                qlonglong(markup.size()), qlonglong(plain.size()), markupSize.width(),
                markupSize.height(), plainSize.width(), plainSize.height(), linkCount);
    bench::report("2 KB markup item (parse, measure, draw, links)", markupMs,
                  "same text with drawText", plainMs, 2.0);
    return 0;
}
