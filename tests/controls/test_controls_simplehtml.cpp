// The markup renderer of the scrolling strip: the tree the parser builds,
// character references, the styles and colours of the elements, the one-line
// layout as it is drawn, link regions, inline pictures, and random markup.

#include "controls/simplehtml/htmlcolor.h"
#include "controls/simplehtml/htmlreferences.h"
#include "controls/simplehtml/simplehtml.h"
#include "controls/simplehtml/simplehtmllayout.h"
#include "controls/simplehtml/simplehtmlparser.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace ravel;

namespace {

// Tests the one-line markup renderer end to end. Markup strings go into TSimpleHTML, and the tests
// then check four things: the parsed tree through a compact dump, the Layout runs for text, style,
// placement and position, the results of Extend and CollectLinks against font metrics, and Draw
// through pixels read from an offscreen image. The helpers fix a 20-point base font, paint black
// text into a white image (400 by 60 by default) and probe it for dark or strong red pixels, so
// most expected numbers derive from that base size. Pictures come either from a provider callback
// or from files in a temporary directory. The last test pushes ten thousand random and cut-off
// fragments through parsing, measuring, drawing and link collection.
constexpr int kBasePoints = 20;

QFont baseFont()
{
    // Every expected size in styles_data scales from this base, e.g. small gives 20 × 0.75 = 15
    // points.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(kBasePoints);
    return f;
}

// A white image and a painter with the base font and black text.
struct Canvas {
    // Declared before the painter, so it is built first and destroyed last, after the painter that
    // was begun on it.
    QImage image;
    QPainter painter;

    // The painter stays active after construction; the tests end it before probing or comparing
    // the image.
    explicit Canvas(QSize size = QSize(400, 60), Qt::LayoutDirection direction = Qt::LeftToRight)
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setFont(baseFont());
        painter.setPen(Qt::black);
        painter.setLayoutDirection(direction);
    }
};

// Ends the painter before returning, so two renders of the same markup give equal images that can
// be compared with == or !=.
QImage render(const QString &markup, QSize size = QSize(400, 60))
{
    TSimpleHTML doc(markup);
    Canvas c(size);
    doc.Draw(c.painter, c.image.rect());
    c.painter.end();
    return c.image;
}

// The tree in a compact form: TAG{name=value,...}("own text")[children],
// text nodes as "text".
QString dump(const TSimpleHTMLNode &n)
{
    // Text nodes are written in quotes, so they can be told apart from an element's own text,
    // which appears in parentheses.
    if (n.isText())
        return '"' + n.text() + '"';
    QString s = n.tagName();
    if (!n.attributes().isEmpty()) {
        QStringList pairs;
        // Attributes appear in the order the node yields them; the parse rows expect document
        // order, e.g. {color=#F00,size=+2,face=Arial}.
        for (const auto &[name, value] : n.attributes())
            pairs << name + '=' + value;
        s += '{' + pairs.join(',') + '}';
    }
    // Own text follows the attributes and comes before the children.
    if (!n.text().isEmpty())
        s += "(\"" + n.text() + "\")";
    if (n.childCount() > 0) {
        QStringList children;
        for (int i = 0; i < n.childCount(); ++i)
            children << dump(*n.child(i));
        s += '[' + children.join(',') + ']';
    }
    return s;
}

// A null area, the default, means the whole image; both bounds are inclusive, as QRect's right()
// and bottom() are.
bool hasPixel(const QImage &image, const std::function<bool(QRgb)> &test, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// A grey level below 128 counts as ink, so faint antialiased edges do not.
bool isInk(QRgb p) { return qGray(p) < 128; }
// Only strong red passes, so text edges blended from black and white never count as red.
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// The rows that hold ink: first and last.
QPair<int, int> inkRows(const QImage &image)
{
    // Stays -1 for both when no row holds ink.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (hasPixel(image, isInk, QRect(0, y, image.width(), 1))) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

QImage solidPicture(QSize size, QColor color)
{
    // Filled opaque, so every pixel of a drawn picture tests red.
    QImage p(size, QImage::Format_ARGB32);
    p.fill(color);
    return p;
}

} // namespace

// Qt Test fixture: each private slot is one test, and a slot named X_data supplies the rows that
// QFETCH reads in slot X.
class TestSimpleHtml : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs markup with the expected dump. Text is an element's own text only while the
    // element has no child element; otherwise it becomes text children. Malformed input such as a
    // lone <, an unterminated quote or a nameless attribute leaves the root empty. An unclosed
    // element or a mismatched closing tag keeps the elements seen so far but drops their pending
    // text.
    void parse_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("tree");
        QTest::newRow("empty") << "" << "HTML";
        QTest::newRow("plain text is the root's own text") << "plain" << "HTML(\"plain\")";
        QTest::newRow("bold then plain") << "<b>a</b>b" << "HTML[B(\"a\"),\"b\"]";
        QTest::newRow("text before an element") << "a<b>c</b>" << "HTML[\"a\",B(\"c\")]";
        QTest::newRow("own text only when childless")
            << "<b><i>x</i>y</b>" << "HTML[B[I(\"x\"),\"y\"]]";
        QTest::newRow("nested with text around")
            << "<b>a<i>c</i>d</b>" << "HTML[B[\"a\",I(\"c\"),\"d\"]]";
        QTest::newRow("unclosed element shows nothing") << "<b>a" << "HTML[B]";
        QTest::newRow("tag names upper case, any case closes") << "<FoNt>x</fOnT>" << "HTML[FONT(\"x\")]";
        QTest::newRow("digits in names") << "<h1>x</h1>" << "HTML[H1(\"x\")]";
        QTest::newRow("blanks after names") << "<b\n\t x = 1 >y</b >" << "HTML[B{x=1}(\"y\")]";
        QTest::newRow("quoted and unquoted attributes")
            << "<font color=\"#F00\" size='+2' face=Arial>x</font>"
            << "HTML[FONT{color=#F00,size=+2,face=Arial}(\"x\")]";
        QTest::newRow("quotes keep blanks and >")
            << "<a href='a b>c' title=\"it's\">x</a>" << "HTML[A{href=a b>c,title=it's}(\"x\")]";
        QTest::newRow("attribute without value") << "<a href>x</a>" << "HTML[A{href=}(\"x\")]";
        QTest::newRow("references in values")
            << "<a href=\"?a=1&amp;b=2&#65;\">x</a>" << "HTML[A{href=?a=1&b=2A}(\"x\")]";
        QTest::newRow("empty element") << "a<br/>b" << "HTML[\"a\",BR,\"b\"]";
        QTest::newRow("empty element with attributes")
            << "<img src=\"p.png\" width=5 />x" << "HTML[IMG{src=p.png,width=5},\"x\"]";
        // An unquoted value runs up to a blank or >, so the slash belongs to the value. The IMG
        // therefore never closes, and the following x is dropped like other unclosed content.
        QTest::newRow("unquoted value takes the slash, element stays open")
            << "<img src=p.png/>x" << "HTML[IMG{src=p.png/}]";
        QTest::newRow("comment skipped") << "a<!-- <b>not a tag</b> -->b" << "HTML[\"a\",\"b\"]";
        QTest::newRow("comment inside element") << "<b><!--x-->a</b>" << "HTML[B(\"a\")]";
        QTest::newRow("unterminated comment ends the text") << "a<!-- b" << "HTML[\"a\"]";
        QTest::newRow("mismatched closing tag drops the text") << "<b>a</i>b" << "HTML[B]";
        QTest::newRow("mismatched closing tag at the root stops")
            << "x<b>a</b></i>tail" << "HTML[\"x\",B(\"a\")]";
        // A < that starts no tag makes the whole document malformed, so even the leading a is
        // gone.
        QTest::newRow("lone < is malformed") << "a < b" << "HTML";
        // A trailing < discards the pending text c but keeps the completed B.
        QTest::newRow("< at the end drops the text before") << "<b>a</b>c<" << "HTML[B(\"a\")]";
        QTest::newRow("unterminated quote") << "<b x='1>a</b>" << "HTML";
        QTest::newRow("slash without >") << "<b/ >a" << "HTML";
        QTest::newRow("closing tag without name") << "a</>" << "HTML";
        QTest::newRow("closing tag without >") << "<b>a</b" << "HTML[B]";
        QTest::newRow("attribute without name") << "<b =1>a</b>" << "HTML";
        QTest::newRow("unquoted value up to the end") << "<b x=1" << "HTML";
        QTest::newRow("non-ASCII tag name is malformed") << "ok<ğ>x</ğ>" << "HTML";
        // Closing html at the root ends reading, so the later B is never parsed.
        QTest::newRow("closing the document stops reading")
            << "a</html><b>x</b>" << "HTML(\"a\")";
        QTest::newRow("text after the last tag at the root")
            << "<b>a</b>tail &amp; end" << "HTML[B(\"a\"),\"tail & end\"]";
    }

    void parse()
    {
        QFETCH(QString, markup);
        QFETCH(QString, tree);
        const TSimpleHTML doc(markup);
        QCOMPARE(dump(doc), tree);
    }

    // Only named and decimal references are decoded. Hexadecimal forms, zero, surrogate codes,
    // values past U+10FFFF, overlong digit runs, unknown names and references without a semicolon
    // all stay as literal text.
    void references_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("text");
        QTest::newRow("amp") << "&amp;" << "&";
        QTest::newRow("names are case-sensitive") << "&AMP;" << "&AMP;";
        QTest::newRow("hexadecimal stays") << "&#x41;" << "&#x41;";
        QTest::newRow("decimal") << "&#65;" << "A";
        QTest::newRow("decimal 0 stays") << "&#0;" << "&#0;";
        QTest::newRow("beyond Unicode stays") << "&#1114112;" << "&#1114112;";
        QTest::newRow("surrogate code stays") << "&#55296;" << "&#55296;";
        // 128512 is 0x1F600, beyond 16 bits, so the expected QString holds a surrogate pair.
        QTest::newRow("outside the basic plane") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("too many digits stay") << "&#000000065;" << "&#000000065;";
        QTest::newRow("without semicolon") << "&amp x" << "&amp x";
        QTest::newRow("unknown name") << "&bogus;" << "&bogus;";
        QTest::newRow("Dagger and dagger differ") << "&Dagger;&dagger;" << QString::fromUcs4(U"\u2021\u2020");
        QTest::newRow("nbsp euro frac12") << "&nbsp;&euro;&frac12;" << QString::fromUcs4(U"\u00A0\u20AC\u00BD");
        QTest::newRow("less and greater are text") << "&lt;b&gt;x" << "<b>x";
        QTest::newRow("ampersand at the end") << "a&" << "a&";
        // Decoding is a single pass: &amp; becomes &, the following amp; is not read again, and
        // the result is &amp;.
        QTest::newRow("reference right after another") << "&amp;amp;" << "&amp;";
    }

    // Markup without elements keeps its decoded text as the root's own text, so the root has no
    // children.
    void references()
    {
        QFETCH(QString, markup);
        QFETCH(QString, text);
        const TSimpleHTML doc(markup);
        QCOMPARE(doc.childCount(), 0);
        QCOMPARE(doc.text(), text);
    }

    // The list must match kHtmlNamedReferenceCount exactly, each name must map to a non-zero code
    // point, and all the code points must be distinct. So a table entry that is added, lost or
    // duplicated fails here. Zero is the not-found answer, and lookup is case-sensitive: Euro
    // fails while euro passes.
    void everyNamedReferenceIsKnown()
    {
        const char *names[] = {
            "nbsp", "copy", "reg", "trade", "sup1", "sup2", "sup3", "quot", "amp", "lt", "gt",
            "ndash", "mdash", "lsquo", "rsquo", "ldquo", "rdquo", "bull", "dagger", "Dagger",
            "prime", "Prime", "lsaquo", "rsaquo", "tilde", "circ", "spades", "clubs", "hearts",
            "diams", "loz", "larr", "rarr", "uarr", "darr", "harr", "not", "frac14", "frac12",
            "frac34", "plusmn", "laquo", "raquo", "deg", "ordf", "ordm", "iexcl", "iquest", "euro",
            "cent", "pound", "yen", "curren", "sect", "para", "macr", "middot", "micro", "times",
            "divide"};
        QCOMPARE(int(std::size(names)), kHtmlNamedReferenceCount);
        QSet<char32_t> characters;
        for (const char *name : names) {
            const char32_t c = HtmlNamedReference(QString::fromLatin1(name));
            QVERIFY2(c != 0, name);
            characters.insert(c);
        }
        QCOMPARE(int(characters.size()), kHtmlNamedReferenceCount);
        QCOMPARE(HtmlNamedReference(u"trade"), char32_t(0x2122));
        QCOMPARE(HtmlNamedReference(u"Euro"), char32_t(0));
    }

    // Attribute names match regardless of case, both in the markup and in the query; a missing
    // attribute yields a null QString.
    void attributeNamesIgnoreCase()
    {
        const TSimpleHTML doc("<a HrEf=x Title=t>y</a>");
        const TSimpleHTMLNode *a = doc.child(0);
        QVERIFY(a->hasAttribute(u"href"));
        QVERIFY(a->hasAttribute(u"HREF"));
        QCOMPARE(a->attribute(u"TITLE"), QString("t"));
        QVERIFY(!a->hasAttribute(u"src"));
        QCOMPARE(a->attribute(u"src"), QString());
    }

    // Deep nesting stops at a fixed depth, so measuring and drawing, which
    // recurse, cannot run out of stack.
    void deepNestingIsBounded()
    {
        const int levels = 100000;
        const QString markup = QString("<b>").repeated(levels) + "x" + QString("</b>").repeated(levels);
        const TSimpleHTML doc(markup);
        const TSimpleHTMLNode *n = &doc;
        // Counts the levels below the root; each level must hold exactly one child until the chain
        // ends.
        int depth = 0;
        while (n->childCount() > 0) {
            QCOMPARE(n->childCount(), 1);
            n = n->child(0);
            ++depth;
        }
        // The chain stops at kMaxDepth, and the innermost node has lost its x, so Extend measures
        // nothing and gives 0 by 0.
        QCOMPARE(depth, SimpleHtmlParser::kMaxDepth);
        QVERIFY(n->text().isEmpty());
        Canvas c;
        QCOMPARE(doc.Extend(c.painter), QSize(0, 0));
        doc.Draw(c.painter, c.image.rect());

        // Exactly kMaxDepth levels still keep the text, so only nesting beyond the limit is cut.
        const QString atLimit = QString("<i>").repeated(SimpleHtmlParser::kMaxDepth) + "x"
                              + QString("</i>").repeated(SimpleHtmlParser::kMaxDepth);
        QVERIFY(TSimpleHTML(atLimit).Extend(c.painter).width() > 0);
    }

    // A bold "a" and a plain "b": drawn exactly as the two runs drawn by hand,
    // and unlike the same letters both plain.
    void boldThenPlain()
    {
        const TSimpleHTML doc("<b>a</b>b");
        Canvas c;
        const HtmlLayout layout = doc.Layout(c.painter);
        QCOMPARE(layout.runs.size(), 2);
        QCOMPARE(layout.runs[0].text, QString("a"));
        QVERIFY(layout.runs[0].style.font.bold());
        QCOMPARE(layout.runs[1].text, QString("b"));
        QVERIFY(!layout.runs[1].style.font.bold());

        QFont bold = baseFont();
        bold.setBold(true);
        // Metrics are built on the image device, so they match what the painter measures for that
        // image.
        const QFontMetricsF boldMetrics(bold, &c.image), plainMetrics(baseFont(), &c.image);
        // Extend rounds the summed advances up, e.g. 12.3 + 11.6 = 23.9 gives 24.
        QCOMPARE(doc.Extend(c.painter).width(),
                 qCeil(boldMetrics.horizontalAdvance("a") + plainMetrics.horizontalAdvance("b")));

        doc.Draw(c.painter, c.image.rect());
        c.painter.end();

        // Reference drawing: each run's baseline centres its own font's height in the canvas, y =
        // (h − height)/2 + ascent, and b starts at the bold advance of a.
        Canvas reference;
        const qreal h = c.image.height();
        reference.painter.setFont(bold);
        reference.painter.drawText(QPointF(0, (h - boldMetrics.height()) / 2 + boldMetrics.ascent()), "a");
        reference.painter.setFont(baseFont());
        reference.painter.drawText(QPointF(boldMetrics.horizontalAdvance("a"),
                                           (h - plainMetrics.height()) / 2 + plainMetrics.ascent()), "b");
        reference.painter.end();
        QCOMPARE(c.image, reference.image);
        // Ensures the exact match above is not merely because bold made no visible difference.
        QVERIFY(c.image != render("ab"));
    }

    void unclosedElementDrawsNothing()
    {
        // The parse keeps B but not its text, so nothing is measured and no ink is drawn.
        const TSimpleHTML doc("<b>a");
        Canvas c;
        QCOMPARE(doc.Extend(c.painter), QSize(0, 0));
        doc.Draw(c.painter, c.image.rect());
        c.painter.end();
        QVERIFY(!hasPixel(c.image, isInk));
    }

    void referencesAsDrawn()
    {
        // &#38; is the decimal form of &, so all three draw alike; &AMP; stays undecoded and draws
        // as its literal characters.
        QCOMPARE(render("&amp;"), render("&"));
        QCOMPARE(render("&amp;"), render("&#38;"));
        QCOMPARE(render("&#65;"), render("A"));
        QVERIFY(render("&AMP;") != render("&"));
    }

    // Text of one style is measured and drawn as one run, whatever elements
    // without a style of their own stand between; links split runs.
    void runsOfOneStyleMerge()
    {
        // q and p carry no style of their own, so x, y, z and w join one run. Its width is the
        // advance of the whole string measured at once, not a sum of pieces.
        Canvas c;
        const HtmlLayout merged = TSimpleHTML("x<q>y<p>z</p></q>w").Layout(c.painter);
        QCOMPARE(merged.runs.size(), 1);
        QCOMPARE(merged.runs[0].text, QString("xyzw"));
        QCOMPARE(merged.width, QFontMetricsF(baseFont(), &c.image).horizontalAdvance("xyzw"));

        // A link splits runs even without a style change, and the runs still follow each other
        // with no gap.
        const HtmlLayout linked = TSimpleHTML("a<a href=h>b</a>c").Layout(c.painter);
        QCOMPARE(linked.runs.size(), 3);
        QCOMPARE(linked.runs[1].x, linked.runs[0].width);
        QCOMPARE(linked.runs[2].x, linked.runs[1].x + linked.runs[1].width);
    }

    void lineBreaksShowAsBlanks()
    {
        Canvas c;
        // CR LF collapses to one blank, and tab and LF each become one blank, giving "a b c d".
        const HtmlLayout layout = TSimpleHTML("a\r\nb\tc\nd").Layout(c.painter);
        QCOMPARE(layout.runs.size(), 1);
        QCOMPARE(layout.runs[0].text, QString("a b c d"));
    }

    // Sizes derive from the 20-point base: small scales by 0.75 (15), big by 1.25 (25), and the
    // two nested give 18.75. sup and sub scale by 0.7 (14), and sub inside sup gives 14 × 0.7 =
    // 9.8, placed by the innermost. A signed size adds to the inherited size (+2 → 22, −3 → 17)
    // and an unsigned one is absolute. A non-integer size leaves 20, and any result is held
    // between 1 and 400.
    void styles_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QString>("flags");   // b i u s
        QTest::addColumn<int>("placement");
        const int centre = int(HtmlPlacement::Centre);
        QTest::newRow("b") << "<b>x</b>" << 20.0 << "b" << centre;
        QTest::newRow("strong") << "<strong>x</strong>" << 20.0 << "b" << centre;
        QTest::newRow("i") << "<i>x</i>" << 20.0 << "i" << centre;
        QTest::newRow("u") << "<u>x</u>" << 20.0 << "u" << centre;
        QTest::newRow("s") << "<s>x</s>" << 20.0 << "s" << centre;
        QTest::newRow("strike") << "<strike>x</strike>" << 20.0 << "s" << centre;
        QTest::newRow("all nested") << "<b><i><u><s>x</s></u></i></b>" << 20.0 << "bius" << centre;
        QTest::newRow("sup") << "<sup>x</sup>" << 14.0 << "" << int(HtmlPlacement::Top);
        QTest::newRow("sub") << "<sub>x</sub>" << 14.0 << "" << int(HtmlPlacement::Bottom);
        QTest::newRow("small") << "<small>x</small>" << 15.0 << "" << centre;
        QTest::newRow("big") << "<big>x</big>" << 25.0 << "" << centre;
        QTest::newRow("big small") << "<big><small>x</small></big>" << 18.75 << "" << centre;
        QTest::newRow("size +2") << "<font size=+2>x</font>" << 22.0 << "" << centre;
        QTest::newRow("size -3") << "<font size=\"-3\">x</font>" << 17.0 << "" << centre;
        QTest::newRow("size absolute") << "<font size=12>x</font>" << 12.0 << "" << centre;
        QTest::newRow("size unreadable") << "<font size=abc>x</font>" << 20.0 << "" << centre;
        QTest::newRow("size fraction unreadable") << "<font size=10.5>x</font>" << 20.0 << "" << centre;
        QTest::newRow("size +x unreadable") << "<font size=+x>x</font>" << 20.0 << "" << centre;
        QTest::newRow("size 0 is the smallest") << "<font size=0>x</font>" << 1.0 << "" << centre;
        QTest::newRow("size -99 is the smallest") << "<font size=-99>x</font>" << 1.0 << "" << centre;
        QTest::newRow("huge size is bounded") << "<font size=99999>x</font>" << 400.0 << "" << centre;
        QTest::newRow("style ends with the element") << "<b>y</b>x" << 20.0 << "" << centre;
        QTest::newRow("sub inside sup") << "<sup><sub>x</sub></sup>" << 9.8 << "" << int(HtmlPlacement::Bottom);
        QTest::newRow("a has no style") << "<a href=h>x</a>" << 20.0 << "" << centre;
    }

    void styles()
    {
        QFETCH(QString, markup);
        QFETCH(qreal, points);
        QFETCH(QString, flags);
        QFETCH(int, placement);
        Canvas c;
        const HtmlLayout layout = TSimpleHTML(markup).Layout(c.painter);
        QVERIFY(!layout.runs.isEmpty());
        // The last run is checked because one row puts a bold y before the plain x.
        const HtmlRun &run = layout.runs.last();
        QCOMPARE(run.text, QString("x"));
        QCOMPARE(run.style.font.pointSizeF(), points);
        QCOMPARE(run.style.font.bold(), flags.contains('b'));
        QCOMPARE(run.style.font.italic(), flags.contains('i'));
        QCOMPARE(run.style.font.underline(), flags.contains('u'));
        QCOMPARE(run.style.font.strikeOut(), flags.contains('s'));
        QCOMPARE(int(run.style.placement), placement);
    }

    void fontFace()
    {
        Canvas c;
        // The face attribute replaces the family of the run's font.
        const HtmlLayout layout = TSimpleHTML("<font face='DejaVu Serif'>x</font>").Layout(c.painter);
        QCOMPARE(layout.runs[0].style.font.family(), QString("DejaVu Serif"));
    }

    // With a pixel-sized painter font, scaling stays in pixels: +2 on 20 px gives 22 px, and small
    // gives 20 × 0.75 = 15 px.
    void fontSizeInPixels()
    {
        Canvas c;
        QFont f = baseFont();
        f.setPixelSize(20);
        c.painter.setFont(f);
        const HtmlLayout layout = TSimpleHTML("<font size=+2>a</font><small>b</small>").Layout(c.painter);
        QCOMPARE(layout.runs[0].style.font.pixelSize(), 22);
        QCOMPARE(layout.runs[1].style.font.pixelSize(), 15);
    }

    // The height of a one-run line is the enlarged font's height rounded up, here the height at 22
    // points.
    void sizePlusTwoEnlarges()
    {
        Canvas c;
        const TSimpleHTML plain("x"), larger("<font size=+2>x</font>");
        const QSize a = plain.Extend(c.painter), b = larger.Extend(c.painter);
        QVERIFY(b.width() > a.width());
        QVERIFY(b.height() > a.height());
        QFont f = baseFont();
        f.setPointSize(kBasePoints + 2);
        QCOMPARE(b.height(), qCeil(QFontMetricsF(f, &c.image).height()));
    }

    // Accepted forms are # with 3 or 6 hex digits (the 3-digit form doubles each digit, so #1a9
    // becomes 11 AA 99) and colour names in any case. Other digit counts, non-hex digits, a
    // missing # and the empty string are refused. An invalid QColor in a row marks a refusal.
    void colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");   // invalid: kept
        QTest::newRow("#RGB") << "#F00" << QColor(255, 0, 0);
        QTest::newRow("#RGB digits doubled") << "#1a9" << QColor(0x11, 0xAA, 0x99);
        QTest::newRow("#RRGGBB") << "#00ff80" << QColor(0, 255, 128);
        QTest::newRow("name") << "navy" << QColor(0, 0, 128);
        QTest::newRow("name any case") << "Silver" << QColor(192, 192, 192);
        QTest::newRow("five digits") << "#12345" << QColor();
        QTest::newRow("eight digits") << "#80FF0000" << QColor();
        QTest::newRow("not hex") << "#GGG" << QColor();
        QTest::newRow("without #") << "FF0000" << QColor();
        QTest::newRow("unknown name") << "bogus" << QColor();
        QTest::newRow("empty") << "" << QColor();
    }

    void colors()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // ParseHtmlColor returns whether it parsed and writes the colour only on success, so this
        // preset 1,2,3 must survive a refusal.
        const QColor before(1, 2, 3);
        QColor c = before;
        QCOMPARE(ParseHtmlColor(text, c), color.isValid());
        QCOMPARE(c, color.isValid() ? color : before);

        // In the layout, an unreadable color falls back to the painter's pen, here 1,2,3, while an
        // unreadable bgcolor leaves the background invalid.
        Canvas canvas;
        canvas.painter.setPen(before);
        const HtmlLayout layout =
            TSimpleHTML(QString("<font color='%1' bgcolor='%1'>x</font>").arg(text)).Layout(canvas.painter);
        QCOMPARE(layout.runs[0].style.color, color.isValid() ? color : before);
        QCOMPARE(layout.runs[0].style.background, color);
    }

    void redFontDrawsRed()
    {
        // Red text inks red and unstyled text does not; with a red XX followed by a black XX, no
        // red reaches the right half of the canvas.
        QVERIFY(hasPixel(render("<font color=#F00>XXXX</font>"), isRed));
        QVERIFY(!hasPixel(render("XXXX"), isRed));
        QVERIFY(!hasPixel(render("<font color=#F00>XX</font>XX"), isRed, QRect(200, 0, 200, 60)));
    }

    void backgroundFillsTheTextBox()
    {
        // The two blanks have no glyphs, so any red must come from the background. That background
        // covers the text box only and leaves the top five rows of the 60-row canvas white.
        const QImage image = render("a<font bgcolor=red>  </font>");
        QVERIFY(hasPixel(image, isRed));
        QVERIFY(!hasPixel(image, isRed, QRect(0, 0, 400, 5)));
    }

    void supAtTopSubAtBottom()
    {
        // On a 120-row canvas, sup ink stays in the top 30 rows and sub ink starts below row 90.
        // Small text of nearly the same size sits between them.
        const QSize tall(200, 120);
        const auto sup = inkRows(render("<sup>x</sup>", tall));
        const auto plain = inkRows(render("<small>x</small>", tall));
        const auto sub = inkRows(render("<sub>x</sub>", tall));
        QVERIFY(sup.first >= 0 && plain.first >= 0 && sub.first >= 0);
        QVERIFY(sup.second < 30);
        QVERIFY(sub.first > 90);
        QVERIFY(plain.first > sup.second && plain.second < sub.first);
    }

    void rightToLeft()
    {
        // With a right-to-left painter the runs come in visual order, so the plain b is first and
        // starts at x 0.
        Canvas c(QSize(400, 60), Qt::RightToLeft);
        const HtmlLayout layout = TSimpleHTML("<b>a</b>b").Layout(c.painter);
        QCOMPARE(layout.runs.size(), 2);
        QCOMPARE(layout.runs[0].text, QString("b"));
        QCOMPARE(layout.runs[1].text, QString("a"));
        QCOMPARE(layout.runs[0].x, 0.0);

        Canvas ltr;
        // dir is read in any case. The span reverses its children to b|a, the q reverses its
        // children to d|c, and the i keeps its own left-to-right direction.
        const HtmlLayout inner = TSimpleHTML("x<span DIR=Rtl>a<b>b</b></span><q dir=rtl><i dir=ltr>c</i>d</q>").Layout(ltr.painter);
        QStringList order;
        for (const HtmlRun &r : inner.runs)
            order << r.text;
        QCOMPARE(order.join('|'), QString("x|b|a|d|c"));
        QCOMPARE(inner.runs[1].style.direction, Qt::RightToLeft);
        QCOMPARE(inner.runs[4].style.direction, Qt::LeftToRight);
    }

    void rightToLeftDrawsAtTheRightEdge()
    {
        // A right-to-left line is aligned to the right of the rect: the lone x lies in the last 30
        // columns and nothing is drawn in the first 300.
        const TSimpleHTML doc("x");
        Canvas c(QSize(400, 60), Qt::RightToLeft);
        doc.Draw(c.painter, c.image.rect());
        c.painter.end();
        QVERIFY(!hasPixel(c.image, isInk, QRect(0, 0, 300, 60)));
        QVERIFY(hasPixel(c.image, isInk, QRect(370, 0, 30, 60)));
    }

    void decorationsAreDrawn()
    {
        // Underline adds ink below the glyphs, so the last ink row moves down compared with plain
        // text.
        const QImage plain = render("xx"), underlined = render("<u>xx</u>"), struck = render("<s>xx</s>");
        QVERIFY(underlined != plain);
        QVERIFY(struck != plain);
        QVERIFY(struck != underlined);
        QVERIFY(inkRows(underlined).second > inkRows(plain).second);
    }

    void rightToLeftScriptStaysInItsBox()
    {
        const QString arabic = QString::fromUtf8("مرحبا بالعالم");
        const TSimpleHTML doc("<b>" + arabic + "</b>");
        Canvas c(QSize(400, 60), Qt::RightToLeft);
        // The box spans the Extend width measured from the right edge: no ink lies left of it, ink
        // appears within 10 pixels of its left edge, and ink appears in the last 10 columns.
        const int width = doc.Extend(c.painter).width();
        QVERIFY(width > 20);
        doc.Draw(c.painter, c.image.rect());
        c.painter.end();
        QVERIFY(!hasPixel(c.image, isInk, QRect(0, 0, 400 - width - 1, 60)));
        QVERIFY(hasPixel(c.image, isInk, QRect(400 - width, 0, 10, 60)));
        QVERIFY(hasPixel(c.image, isInk, QRect(390, 0, 10, 60)));
    }

    void linkRegions()
    {
        // Regions are appended, so the preset entry stays first. An a without href gives no region
        // but its text still takes space; href='' gives a region with an empty href. Edges round
        // outward from rect.x plus the advances, floor on the left and ceil on the right. Top and
        // height come from the rect.
        const TSimpleHTML doc("ab<a href='http://x/?a=1&amp;b'>cd</a>ef<a>no href</a><a href=''>e</a>");
        Canvas c;
        const QFontMetricsF fm(baseFont(), &c.image);
        QList<HtmlLinkRegion> links{{QRect(1, 1, 1, 1), "kept"}};
        const QRect rect(10, 5, 300, 30);
        doc.CollectLinks(c.painter, rect, links);
        QCOMPARE(links.size(), 3);
        QCOMPARE(links[0].href, QString("kept"));
        QCOMPARE(links[1].href, QString("http://x/?a=1&b"));
        QCOMPARE(links[1].area.left(), qFloor(10 + fm.horizontalAdvance("ab")));
        QCOMPARE(links[1].area.right() + 1, qCeil(10 + fm.horizontalAdvance("abcd")));
        QCOMPARE(links[1].area.top(), 5);
        QCOMPARE(links[1].area.height(), 30);
        QCOMPARE(links[2].href, QString());
        QCOMPARE(links[2].area.left(), qFloor(10 + fm.horizontalAdvance("abcdefno href")));
    }

    void nestedLinksInnerFirst()
    {
        // The inner link is appended before the outer one, so the first region in the list that
        // contains a point is the innermost link.
        const TSimpleHTML doc("<a href=outer>x<a href=inner>y</a>z</a>");
        Canvas c;
        QList<HtmlLinkRegion> links;
        doc.CollectLinks(c.painter, c.image.rect(), links);
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].href, QString("inner"));
        QCOMPARE(links[1].href, QString("outer"));
        QVERIFY(links[1].area.contains(links[0].area));
    }

    void linkRegionsRightToLeft()
    {
        // Right to left, the first link sits at the right: it ends at column 400 and starts at 400
        // minus the advance of ab, rounded down.
        const TSimpleHTML doc("<a href=h>ab</a>cd");
        Canvas c(QSize(400, 60), Qt::RightToLeft);
        const QFontMetricsF fm(baseFont(), &c.image);
        QList<HtmlLinkRegion> links;
        doc.CollectLinks(c.painter, QRect(0, 0, 400, 60), links);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].area.right() + 1, 400);
        QCOMPARE(links[0].area.left(), qFloor(400 - fm.horizontalAdvance("ab")));
    }

    void picturesFromTheProvider()
    {
        QStringList asked;
        // The provider is called once per distinct src, and src is case-sensitive, so Red gets no
        // picture and its run is 0 by 0. hspace and vspace add on both sides (10 + 2·2 = 14, 6 +
        // 2·3 = 12). width and height replace the picture's size, and a negative or unreadable
        // margin adds nothing. Extend sums the widths, 14 + 10 + 0 + 20 = 44, and takes the
        // tallest, 12.
        const auto provider = [&](const QString &src, QImage &picture) {
            asked << src;
            if (src.startsWith("red"))
                picture = solidPicture(QSize(10, 6), Qt::red);
        };
        const TSimpleHTML doc("<img src=red hspace=2 vspace=3 /><img src='red'/><img src=Red />"
                              "<img src=red width=20 height='8' hspace=-1 vspace=x />",
                              provider);
        Canvas c;
        const HtmlLayout layout = doc.Layout(c.painter);
        QCOMPARE(layout.runs.size(), 4);
        QCOMPARE(QSizeF(layout.runs[0].width, layout.runs[0].height), QSizeF(14, 12));
        QCOMPARE(QSizeF(layout.runs[1].width, layout.runs[1].height), QSizeF(10, 6));
        QCOMPARE(QSizeF(layout.runs[2].width, layout.runs[2].height), QSizeF(0, 0));
        QCOMPARE(QSizeF(layout.runs[3].width, layout.runs[3].height), QSizeF(20, 8));
        QCOMPARE(doc.Extend(c.painter), QSize(44, 12));
        QCOMPARE(asked, QStringList({"red", "Red"}));

        // Runs are drawn from x 0. The first picture fills columns 2 to 11 between its margins and
        // the second fills 14 to 23, both centred on rows 27 to 32 of 60; the last ends at column
        // 43. Drawing does not ask the provider again.
        doc.Draw(c.painter, c.image.rect());
        c.painter.end();
        QVERIFY(!hasPixel(c.image, isRed, QRect(0, 0, 2, 60)));
        QVERIFY(isRed(c.image.pixel(2, 30)) && isRed(c.image.pixel(11, 30)));
        QVERIFY(!hasPixel(c.image, isRed, QRect(12, 0, 2, 60)));
        QVERIFY(isRed(c.image.pixel(14, 27)) && isRed(c.image.pixel(14, 32)));
        QVERIFY(!isRed(c.image.pixel(14, 26)) && !isRed(c.image.pixel(14, 33)));
        QVERIFY(isRed(c.image.pixel(43, 30)));
        QVERIFY(!hasPixel(c.image, isRed, QRect(44, 0, 356, 60)));
        QCOMPARE(asked.size(), 2);
    }

    void picturePlacementFollowsSupAndSub()
    {
        // On a 40-row canvas with vspace 3, the sup picture starts at row 3 and the sub picture
        // ends at row 36 (40 − 3 − 1). The sub run starts at x 4, after the 4-pixel sup run.
        const auto provider = [](const QString &, QImage &picture) { picture = solidPicture(QSize(4, 4), Qt::red); };
        const TSimpleHTML doc("<sup><img src=a vspace=3 /></sup><sub><img src=a vspace=3 /></sub>", provider);
        Canvas c(QSize(100, 40));
        doc.Draw(c.painter, c.image.rect());
        c.painter.end();
        QVERIFY(isRed(c.image.pixel(1, 3)) && !isRed(c.image.pixel(1, 2)));
        QVERIFY(isRed(c.image.pixel(5, 36)) && !isRed(c.image.pixel(5, 37)));
    }

    void picturesFromFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("logo.png");
        QVERIFY(solidPicture(QSize(7, 5), Qt::red).save(file));
        // Without a provider, src is read as a file path. A real file loads at 7 by 5, while a
        // missing file and a directory give null pictures that add nothing to Extend.
        const TSimpleHTML doc(QString("<img src='%1'/><img src='%2'/><img src='%3'/>")
                                  .arg(file, dir.filePath("missing.png"), dir.path()));
        Canvas c;
        const HtmlLayout layout = doc.Layout(c.painter);
        QCOMPARE(layout.runs.size(), 3);
        QCOMPARE(layout.runs[0].picture.size(), QSize(7, 5));
        QVERIFY(layout.runs[1].picture.isNull());
        QVERIFY(layout.runs[2].picture.isNull());
        QCOMPARE(doc.Extend(c.painter), QSize(7, 5));

        QFile broken(dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // An undecodable file still yields a run, so hspace=1 gives width 1 + 1 = 2 and height 0.
        QCOMPARE(TSimpleHTML(QString("<img src='%1' hspace=1 />").arg(broken.fileName())).Extend(c.painter), QSize(2, 0));
    }

    void providerIsAskedInsteadOfFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("logo.png");
        QVERIFY(solidPicture(QSize(7, 5), Qt::red).save(file));
        int calls = 0;
        // Given a provider, the existing file is not loaded. The provider leaves the picture null,
        // so nothing is measured, and it is called exactly once.
        const TSimpleHTML doc(QString("<img src='%1'/>").arg(file), [&](const QString &, QImage &) { ++calls; });
        Canvas c;
        QCOMPARE(doc.Extend(c.painter), QSize(0, 0));
        QCOMPARE(calls, 1);
    }

    // Random and cut-off markup: each is parsed, measured, drawn and its links
    // collected, and nothing reads outside the text (run under ASan too).
    void randomMarkup()
    {
        // The pieces mix tag fragments, whole tags, references, attribute names, the non-ASCII ğ
        // and extreme numbers.
        static const char *const pieces[] = {
            "<", ">", "/", "/>", "</", "&", "#", ";", "\"", "'", "=", " ", "\t", "\n", "<!--", "-->",
            "a", "Z", "0", "9", "x", "b", "font", "A", "img", "sup", "sub", "small", "big", "s", "u", "i",
            "strong", "strike", "html", "dir", "rtl", "ltr", "href", "src", "width", "height", "hspace",
            "vspace", "size", "color", "bgcolor", "face", "+", "-", "#F00", "#00ff00", "red", "amp",
            "&amp;", "&#65;", "&#x41;", "&#", "&nbsp;", "ğ", "99999", "-5", "<b>", "</b>", "<a href=x>",
            "</a>", "<img src=p width=3/>", "<font size=+2 color=#F00>", "</font>", "<sup>", "</sup>"};
        const int pieceCount = int(std::size(pieces));
        // A fixed seed makes every run produce the same markup, so a failure reproduces.
        QRandomGenerator random(20261212);
        const QImage picture = solidPicture(QSize(3, 3), Qt::red);
        Canvas c(QSize(300, 40));
        int drawn = 0, linked = 0, styled = 0;
        for (int i = 0; i < 10000; ++i) {
            QString markup;
            const int count = random.bounded(1, 60);
            for (int k = 0; k < count; ++k)
                markup += QString::fromUtf8(pieces[random.bounded(pieceCount)]);
            // Every third string is cut at a random length, possibly its full length, to reach
            // truncated tags, quotes and references.
            if (i % 3 == 0)
                markup.truncate(random.bounded(markup.size() + 1));
            HtmlImageProvider provider;
            // Even-numbered documents get a provider that returns a 3 by 3 picture; the others are
            // left with an empty provider.
            if (i % 2 == 0)
                provider = [&](const QString &, QImage &p) { p = picture; };
            const TSimpleHTML doc(markup, provider);
            // Every fifth document is laid out right to left.
            c.painter.setLayoutDirection(i % 5 == 0 ? Qt::RightToLeft : Qt::LeftToRight);
            const QSize size = doc.Extend(c.painter);
            QVERIFY2(size.width() >= 0 && size.height() >= 0, qPrintable(markup));
            // Drawing is limited to the measured size, clipped to the canvas.
            doc.Draw(c.painter, QRect(QPoint(0, 0), size.boundedTo(QSize(300, 40))));
            QList<HtmlLinkRegion> links;
            doc.CollectLinks(c.painter, c.image.rect(), links);
            // A region of zero width would mean a link with no visible text taking part.
            for (const HtmlLinkRegion &l : links)
                QVERIFY2(l.area.width() > 0, qPrintable(markup));
            drawn += size.width() > 0;
            linked += !links.isEmpty();
            styled += doc.Layout(c.painter).runs.size() > 1;
        }
        // The mix reaches past the first malformed tag often enough.
        QVERIFY(drawn > 2000 && linked > 200 && styled > 500);
    }
};

// Builds a main that runs each private slot of the fixture as a Qt test; the included moc file
// supplies the meta-object that Q_OBJECT requires.
QTEST_MAIN(TestSimpleHtml)
#include "test_controls_simplehtml.moc"
