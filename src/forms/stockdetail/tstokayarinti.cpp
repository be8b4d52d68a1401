/*
 * Builds the "Sepete Ekle" dialog in code and keeps its line total in step with the quantity and
 * the price fields. The constructor lays out the header captions, the picture panel and the bottom
 * panel, then wires the editing signals and the event filter. fill() copies a StockDetailFill into
 * the widgets and sets the opening total from its kdvlifiyat. After that, recomputeTotal() derives
 * the total from the quantity text and the kdvdahiltutar field, on each quantity change and on
 * each key released in a price field. ResimGetir() can replace the drawn placeholder with the
 * stock's picture from the service, and quantity(), unitPrice() and lineTotal() expose the result.
 */
#include "tstokayarinti.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/streamreading.h"
#include "utils/dialoghost.h"
#include "utils/formats.h"
#include "utils/openreporter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ravel {

namespace {

// Pattern that setPrice hands to FormatFloat for every price field; fieldValue parses these texts
// back after stripping QLocale's group separator.
const QString kPriceFormat = QStringLiteral("#,###,##0.00");

// A bold header value that the user can select with the mouse, so a barcode or code can be copied;
// the object name lets it be found by name.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Every price field starts read-only and right-aligned; fill() decides whether birimfiyat becomes
// editable.
QLineEdit *priceField(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(160);
    return e;
}

// Placeholder picture kept until ResimGetir loads one: a light grey 320x240 frame with "Resim Yok"
// centred in it.
QPixmap defaultPicture()
{
    QPixmap pm(320, 240);
    pm.fill(QColor(0xF2, 0xF4, 0xF6));
    QPainter p(&pm);
    p.setPen(QColor(0xB0, 0xB8, 0xC0));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    QFont f = p.font();
    f.setPointSize(16);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Resim Yok"));
    return pm;
}

} // namespace

// The order matters: connectEditing needs adet and the price fields that buildBottom creates, and
// the four setPrice calls replace the empty text with formatted zeros before any fill().
Tstokayarinti::Tstokayarinti(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setFixedSize(550, 631);

    auto *root = new QVBoxLayout(this);
    root->addWidget(buildHeader());
    root->addWidget(buildPicture(), 1);
    root->addWidget(buildBottom());
    connectEditing();
    setPrice(birimfiyat, 0);
    setPrice(indtutar, 0);
    setPrice(kdvdahiltutar, 0);
    setPrice(geneltutar, 0);
    adet->setFocus();
}

// The captions with the stock's codes and names.
QWidget *Tstokayarinti::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("ustpanel"));
    auto *hg = new QGridLayout(header);
    hg->setContentsMargins(4, 4, 4, 4);
    barkod = valueLabel("barkod", header);
    adi = valueLabel("adi", header);
    adi->setWordWrap(true);
    finishkod = valueLabel("finishkod", header);
    marka = valueLabel("marka", header);
    model = valueLabel("model", header);
    // Caption/value pairs; the loop puts each pair on its own grid row, caption in column 0, value
    // in column 1, and column 1 takes all the extra width.
    const std::pair<const char *, QLabel *> rows[] = {
        {"Barkod:", barkod}, {"Açıklama:", adi}, {"Finish Kod:", finishkod}, {"Marka:", marka}, {"Model:", model}};
    int r = 0;
    for (const auto &[caption, value] : rows) {
        hg->addWidget(new QLabel(QString::fromUtf8(caption), header), r, 0, Qt::AlignLeft | Qt::AlignTop);
        hg->addWidget(value, r++, 1);
    }
    hg->setColumnStretch(1, 1);
    return header;
}

QWidget *Tstokayarinti::buildPicture()
{
    // The label itself is the picture panel; the root layout gives it stretch 1, so it takes the
    // height left between the header and the bottom panel.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(200);
    Image1->setPixmap(defaultPicture());
    return Image1;
}

// Quantity and prices at the left, the two buttons at the right.
QWidget *Tstokayarinti::buildBottom()
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("altpanel"));
    auto *bl = new QHBoxLayout(bottom);
    bl->addLayout(buildFields(bottom));
    bl->addStretch(1);
    bl->addLayout(buildButtons(bottom));
    return bottom;
}

QLayout *Tstokayarinti::buildFields(QWidget *bottom)
{
    auto *fields = new QGridLayout;
    adet = new QSpinBox(bottom);
    adet->setObjectName(QStringLiteral("adet"));
    // The spin box only holds values from 1 to 10000, but its text can still be emptied, which is
    // why quantity() parses cleanText instead of reading value().
    adet->setRange(1, 10000);
    adet->setValue(1);
    adet->setAlignment(Qt::AlignRight);
    // Label2 and indirimoran keep these default captions unless fill() gets pricesFilled.
    Label2 = new QLabel(QStringLiteral("Fiyat:"), bottom);
    Label2->setObjectName(QStringLiteral("Label2"));
    birimfiyat = priceField("birimfiyat", bottom);
    indirimoran = new QLabel(QStringLiteral("İndirim:"), bottom);
    indirimoran->setObjectName(QStringLiteral("indirimoran"));
    indtutar = priceField("indtutar", bottom);
    kdvdahiltutar = priceField("kdvdahiltutar", bottom);
    geneltutar = priceField("geneltutar", bottom);
    QFont bold = geneltutar->font();
    bold.setBold(true);
    geneltutar->setFont(bold);
    fields->addWidget(new QLabel(QStringLiteral("Adet:"), bottom), 0, 0);
    fields->addWidget(adet, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(birimfiyat, 1, 1);
    fields->addWidget(indirimoran, 2, 0);
    fields->addWidget(indtutar, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("KDV Dahil:"), bottom), 3, 0);
    fields->addWidget(kdvdahiltutar, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Tutar:"), bottom), 4, 0);
    fields->addWidget(geneltutar, 4, 1);
    return fields;
}

QLayout *Tstokayarinti::buildButtons(QWidget *bottom)
{
    auto *buttons = new QVBoxLayout;
    siparisEkle = new QPushButton(QStringLiteral("Sipariş ekle"), bottom);
    siparisEkle->setObjectName(QStringLiteral("siparisekle"));
    vazgec = new QPushButton(QStringLiteral("Vazgeç"), bottom);
    vazgec->setObjectName(QStringLiteral("vazgec"));
    for (QPushButton *b : {siparisEkle, vazgec}) {
        // With autoDefault off, Enter never presses a button by itself; eventFilter decides what
        // Enter does in the fields.
        b->setAutoDefault(false);
        b->setMinimumSize(130, 44);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    // "Sipariş ekle" goes through confirm, which checks the quantity first; "Vazgeç" rejects at
    // once.
    connect(siparisEkle, &QPushButton::clicked, this, &Tstokayarinti::confirm);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// The total follows the quantity and every key released in a price field;
// Enter in the quantity confirms.
void Tstokayarinti::connectEditing()
{
    connect(adet, &QSpinBox::valueChanged, this, &Tstokayarinti::recomputeTotal);
    // An emptied field changes no value, but the total then counts 1.
    connect(adet->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, &Tstokayarinti::recomputeTotal);
    // For adet, the filter turns Enter into confirm. For the price fields, each key release
    // recomputes the total.
    adet->installEventFilter(this);
    for (QLineEdit *e : {birimfiyat, indtutar, kdvdahiltutar, geneltutar})
        e->installEventFilter(this);
}

void Tstokayarinti::fill(const StockDetailFill &v)
{
    barkod->setText(v.barkod);
    adi->setText(v.adi);
    finishkod->setText(v.finishkod);
    marka->setText(v.marka);
    model->setText(v.model);
    {
        // Blocking signals stops valueChanged from recomputing the total from the old
        // kdvdahiltutar text before the new prices are written.
        const QSignalBlocker block(adet);
        adet->setValue(v.adet);
    }
    // When pricesFilled is false, the captions, the price fields and m_kdvlifiyat keep what they
    // had: on a fresh dialog that is the default captions and zeros.
    if (v.pricesFilled) {
        Label2->setText(v.priceCaption);
        indirimoran->setText(v.discountCaption);
        setPrice(birimfiyat, v.birimfiyat);
        setPrice(indtutar, v.indtutar);
        setPrice(kdvdahiltutar, v.kdvdahiltutar);
        m_kdvlifiyat = v.kdvlifiyat;
    }
    birimfiyat->setReadOnly(!v.priceEditable);
    // The opening total follows kdvlifiyat; every later change follows the field.
    m_total = LineTotal(adet->value(), m_kdvlifiyat);
    // Example: adet 3 and kdvlifiyat 11.80 give LineTotal(3, 11.80), which is R2 of 35.40.
    setPrice(geneltutar, m_total);
}

void Tstokayarinti::setPrice(QLineEdit *field, double value)
{
    field->setText(FormatFloat(kPriceFormat, value));
}

// The text that does not parse, an empty field included, reads as 0, so it makes the total 0.
// Example: with a locale that groups with "." and uses a "," decimal point, "1.234,50" becomes
// "1234,50" and reads as 1234.5.
double Tstokayarinti::fieldValue(const QLineEdit *field)
{
    QString t = field->text();
    t.remove(QLocale().groupSeparator());
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    return ok ? v : 0.0;
}

double Tstokayarinti::unitPrice() const
{
    return fieldValue(birimfiyat);
}

// cleanText is used so that a field the user has emptied reports false rather than the spin box's
// last valid value. A null pointer only checks the text.
bool Tstokayarinti::quantity(double *value) const
{
    bool ok = false;
    const double v = QLocale().toDouble(adet->cleanText(), &ok);
    if (ok && value)
        *value = v;
    return ok;
}

void Tstokayarinti::recomputeTotal()
{
    // Text that is not a number counts as quantity 1, as the comment in connectEditing says.
    double q = 1;
    if (!quantity(&q))
        q = 1;
    // The total now follows whatever the kdvdahiltutar field shows, not m_kdvlifiyat.
    m_total = LineTotal(q, fieldValue(kdvdahiltutar));
    setPrice(geneltutar, m_total);
}

void Tstokayarinti::confirm()
{
    // An invalid quantity shows an error that quotes the text, and the dialog stays open.
    if (!quantity(nullptr)) {
        ShowMessage(QStringLiteral("'%1' geçerli bir sayı değil.").arg(adet->cleanText()), MsgKind::Error);
        return;
    }
    accept();
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the quantity is consumed here, so it confirms once and does nothing else.
        if (enter && watched == adet) {
            confirm();
            return true;
        }
        // Enter in birimfiyat is consumed and does nothing.
        if (enter && watched == birimfiyat)
            return true;
    } else if (event->type() == QEvent::KeyRelease && watched != adet) {
        recomputeTotal();
    }
    return QDialog::eventFilter(watched, event);
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus and selection on each show, so that the first digit typed replaces the quantity.
    adet->setFocus();
    adet->selectAll();
}

void Tstokayarinti::ResimGetir(ServiceConnection &connection, int stokno)
{
    // If the call cannot be opened, the method returns and the placeholder stays.
    ServiceCall call(connection, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    try {
        qint64 boy = 0;
        QIODevice *stream = call.client().ResimVer5(stokno, boy);
        // A length of zero means the stock has no picture, and the placeholder stays.
        if (boy != 0) {
            const std::optional<QByteArray> bytes = ReadAnnouncedStream(stream, boy);
            if (bytes) {
                QImage image;
                // JPEG is tried first, then any format Qt can detect. If both fail, the thrown
                // error ends in the std::exception handler with the "EJPEG:" prefix.
                if (!image.loadFromData(*bytes, "JPEG") && !image.loadFromData(*bytes))
                    throw std::runtime_error("JPEG error #53");
                // Scaled to fit inside 520x330 with its aspect ratio kept; m_hasPicture is set
                // only after a picture has really been shown.
                Image1->setPixmap(QPixmap::fromImage(image.scaled(QSize(520, 330), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                m_hasPicture = true;
            }
        }
    } catch (const ServiceError &e) {
        // Each error ends here as a message, with its own prefix from the first handler that
        // matches, and is not passed on to the caller.
        dialogs().plainMessage(QStringLiteral("ServiceError: ") + QString::fromUtf8(e.what()));
    } catch (const ConnectionError &e) {
        dialogs().plainMessage(QStringLiteral("ConnectionError: ") + QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        dialogs().plainMessage(QStringLiteral("EJPEG: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace ravel
