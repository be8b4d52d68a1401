/*
 * Builds and fills the invoice detail window. A grid over the lines table shows a count and a
 * quantity sum in its footer, and below it the header values and totals sit as label pairs beside
 * the close and export buttons. load fills the lines and the totals with two separate server calls
 * and moves the lines' cursor to the last row. EnIyile then reads the labels from the current rows
 * of both tables, places the window and fits the columns, and FaturaAyrintiAc runs these in that
 * order before showing the window modally.
 */
#include "tayrinti_fatura.h"

#include "documentgrid.h"

#include "controls/grid/cellformat.h"
#include "controls/grid/datagrid.h"
#include "service/servicecall.h"
#include "utils/dialoghost.h"
#include "utils/formats.h"
#include "utils/openreporter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

namespace {

// Totals use this fixed number format instead of the field's own display format.
const QString kTotalFormat = QStringLiteral("#,###,##0.00");

const QList<GridColumn> &invoiceLineColumns()
{
    // S shows a column, O leaves it hidden but offered, H hides it and keeps it out of the offer;
    // the list order is the grid's column order.
    constexpr Offer S = Offer::Shown, O = Offer::Offered, H = Offer::Hidden;
    // Built once on first use and shared by every window; the entries with empty captions are all
    // Hidden.
    static const QList<GridColumn> columns{
        documentColumn("OEMNO", "Oem No", S),
        documentColumn("STOKADI", "Açıklama", S),
        documentColumn("FINISHKOD", "Finish Kod", S),
        documentColumn("MARKA", "Marka", S),
        documentColumn("MODEL", "Model", S),
        documentColumn("ANAGRUP", "Ana Grup", S),
        documentColumn("BIRIM", "Birim", S),
        documentColumn("STOKHAR_MIKTAR", "Miktar", S),
        documentColumn("STOKHAR_TLBIRIMFIYATI", "Birim Fiyat", S),
        documentColumn("STOKHAR_TLTUTAR", "Tutar", S),
        documentColumn("STOKHAR_INDIRIM1", "%İnd1 ", S),
        documentColumn("STOKHAR_INDIRIM2", "%İnd2", S),
        documentColumn("KDV", "Kdv", S),
        documentColumn("STOKHAR_TOPLAMINDIRIM", "İndirim Tutarı", S),
        documentColumn("STOKHAR_TOPLAMMASRAF", "Masraf Toplamı", S),
        documentColumn("STOKHAR_NETTLBIRIMFIYATI", "Net Birim Fiyat", S),
        documentColumn("STOKHAR_NETTLTUTAR", "Net Tutar", S),
        documentColumn("OZELKOD", "Özel Kod", O),
        documentColumn("BARKOD", "Barkod", O),
        documentColumn("STOKHAR_HAREKETTARIHI", "Tarih", O),
        documentColumn("STOKHAR_HAREKETTIPI2", "Türü", O),
        documentColumn("EVRAKNO", "Evrak No", O),
        documentColumn("STOKHAR_TLVERGI", "Vergi", O),
        documentColumn("IRSALIYEEVRAKNO", "İrsaliye No", O),
        documentColumn("STOKHAR_IRSTARIHI", "İrsaliye Tarihi", O),
        documentColumn("SATIRACIKLMASI", "Açıklama", O),
        documentColumn("STOKHAR_SAAT", "Saat", O),
        documentColumn("STOKHAR_VADE", "Vade(Gün)", O),
        documentColumn("SIPARISEVRAKNO", "Sipariş EvrakNo", O),
        documentColumn("SIPARISTARIHI", "Sipariş Tarihi", O),
        documentColumn("IRSALIYETIP2", "İrsaliye Tipi", O),
        documentColumn("STOKHAR_INDIRIM3", "%İnd3", H),
        documentColumn("STOKHAR_INDIRIM4", "%İnd4", H),
        documentColumn("STOKHAR_INDIRIM5", "%İnd5", H),
        documentColumn("STOKHAR_INDIRIM6", "%İnd6", H),
        documentColumn("STOKHAR_INDIRIM7", "%İnd7", H),
        documentColumn("STOKHAR_INDIRIM8", "%İnd8", H),
        documentColumn("STOKHAR_DOVIZBIRIMFIYATI", "Döviz Birim Fiyat", H),
        documentColumn("STOKHAR_DOVIZVERGI", "Döviz Vergi", H),
        documentColumn("STOKHAR_DOVIZTUTAR", "Döviz Tutar", H),
        documentColumn("STOKHAR_PARTI", "Parti", H),
        documentColumn("STOKHAR_BEDEN", "Beden", H),
        documentColumn("STOKHAR_RENK", "Renk", H),
        documentColumn("STOKHAR_MASRAF1", "%Masraf1", H),
        documentColumn("STOKHAR_MASRAF2", "%Masraf2", H),
        documentColumn("STOKHAR_DOVIZTOPLAMINDIRIM", "Döviz İndirim Tutar", H),
        documentColumn("STOKHAR_DOVIZTOPLAMMASRAF", "Döviz Masraf Tutarı", H),
        documentColumn("STOKHAR_NETDOVIZBIRIMFIYATI", "Net Döviz Birim Fiyat", H),
        documentColumn("STOKHAR_NETDOVIZTUTAR", "Net Döviz Tutar", H),
        documentColumn("STOKHAR_KURTL", "KurTL", H),
        documentColumn("SATICIADI", "Satıcısı", H),
        documentColumn("SIPARISTIPI", "", H),
        documentColumn("IRSALIYETIPINO", "", H),
        documentColumn("STOKCARIKOD", "", H),
        documentColumn("SUBE_NO", "", H),
        documentColumn("STOKHAR_CARINO", "", H),
        documentColumn("KUR_KURSIMGE", "", H),
        documentColumn("URETICIKODU", "", H),
        documentColumn("DPKOD", "", H),
        documentColumn("ENADI", "", H),
        documentColumn("PKOD", "", H),
        documentColumn("BELGENO", "", H),
        documentColumn("IDNO", "", H),
    };
    return columns;
}

// Value labels are selectable with the mouse and at least 120 pixels wide; vertical centring is
// added to the caller's horizontal alignment.
QLabel *valueLabel(const char *name, QWidget *parent, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(120);
    return l;
}

// Caption and value labels, one pair per row.
void addRows(QGridLayout *grid, QWidget *parent, const char *const captions[], const char *const names[],
             QLabel **const values[], int count, Qt::Alignment align)
{
    // captions, names and values are parallel arrays, and count must not exceed their length; each
    // values entry points at a member pointer, which receives the new label so later code can set
    // its text.
    for (int i = 0; i < count; ++i) {
        *values[i] = valueLabel(names[i], parent, align);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), parent), i, 0, align | Qt::AlignVCenter);
        grid->addWidget(*values[i], i, 1);
    }
}

// A field's display text in the current row ("" when the table is empty).
QString currentText(const MemTable &t, const char *field)
{
    // A field the table lacks also gives an empty string, so a label stays blank rather than
    // failing when a result misses a column.
    const int c = t.fieldIndex(QString::fromLatin1(field));
    if (c < 0 || t.eof())
        return QString();
    const FieldDef &f = t.fields()[c];
    // Formatted with the field's type and display format as they are at the moment of the call.
    return FormatCellText(t.value(t.recNo(), c), f.type, f.displayFormat);
}

QString currentTotal(const MemTable &t, const char *field)
{
    const int c = t.fieldIndex(QString::fromLatin1(field));
    if (c < 0 || t.eof())
        return QString();
    // The value is read as a double whatever the field's type; a missing field or an empty table
    // gives an empty string.
    return FormatFloat(kTotalFormat, t.value(t.recNo(), c).toDouble());
}

// Copies one reader result into a table (columns of its first fill kept).
template <typename Call>
bool fill(ServiceConnection &con, MemTable &into, Call call)
{
    // Opens the service call with the options shown; when it does not open, into is left untouched
    // and false is returned.
    ServiceCall sc(con, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!sc)
        return false;
    try {
        // The result goes into a copy of into that is moved back only at the end, so an exception
        // halfway leaves into as it was; a null reader leaves it unchanged too.
        MemTable filled = into;
        if (MemTable *reader = call(sc.client()))
            filled.copyFromReader(*reader);
        into = std::move(filled);
    } catch (const std::exception &e) {
        // On an exception the call is closed before the message, and false reports the failed
        // load.
        sc.close();
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        return false;
    }
    return true;
}

} // namespace

Tayrinti_fatura::Tayrinti_fatura(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    auto *root = new QVBoxLayout(this);
    grid = documentGrid("cxGridDBTableView1", invoiceLineColumns(), this);
    // The footer counts lines by OEMNO and sums STOKHAR_MIKTAR.
    grid->setSummaries({GridSummary{QStringLiteral("OEMNO"), SummaryKind::Count},
                        GridSummary{QStringLiteral("STOKHAR_MIKTAR"), SummaryKind::Sum}});
    // The grid reads m_fatura through this pointer, so load replaces the table's content and calls
    // refresh rather than handing the grid a new table.
    grid->setTable(&m_fatura);
    root->addWidget(grid, 1);
    root->addWidget(buildBottom());
}

QWidget *Tayrinti_fatura::buildBottom()
{
    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 4, 0, 0);

    auto *bilgi = new QGroupBox(QStringLiteral("Evrak Bilgileri"), bottom);
    bilgi->setObjectName(QStringLiteral("evrakbilgileri"));
    auto *header = new QGridLayout(bilgi);
    const char *const headerCaptions[] = {"Tarih:", "Evrak Cinsi:", "Temsilci:", "Evrak No:", "Vade (Gün):"};
    const char *const headerNames[] = {"lbltarih", "lblcins", "lbltemsilci", "lblevrakno", "lblvade"};
    QLabel **const headerValues[] = {&lbltarih, &lblcins, &lbltemsilci, &lblevrakno, &lblvade};
    addRows(header, bilgi, headerCaptions, headerNames, headerValues, 5, Qt::AlignLeft);
    row->addWidget(bilgi);

    auto *toplamlar = new QWidget(bottom);
    toplamlar->setObjectName(QStringLiteral("toplamlar"));
    auto *totals = new QGridLayout(toplamlar);
    const char *const totalCaptions[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    const char *const totalNames[] = {"lbltoplam", "lblindirimtoplam", "lblaratoplam", "lblvergi", "lblgeneltoplam"};
    QLabel **const totalValues[] = {&lbltoplam, &lblindirimtoplam, &lblaratoplam, &lblvergi, &lblgeneltoplam};
    addRows(totals, toplamlar, totalCaptions, totalNames, totalValues, 5, Qt::AlignRight);
    row->addWidget(toplamlar);
    // The stretch pushes the button stack to the right edge, away from the header and totals.
    row->addStretch(1);

    row->addLayout(documentCloseAndExport(this, grid, bottom, Kapat, ExcelKaydet));
    return bottom;
}

bool Tayrinti_fatura::load(ServiceConnection &con, int carino, int idno)
{
    // Both calls run even when the first fails, since each result is kept in its own variable.
    const bool lines = fill(con, m_fatura, [&](TServerMethods1Client &c) { return c.FaturaGetir(carino, idno); });
    const bool totals = fill(con, m_alt, [&](TServerMethods1Client &c) { return c.FaturaAltGetir(idno); });
    // Every line carries the same header values; they are read from the last.
    m_fatura.setRecNo(m_fatura.recordCount() - 1);
    grid->refresh();
    // The window's content is left as loaded even on false; only the result tells the caller that
    // a call failed.
    return lines && totals;
}

void Tayrinti_fatura::EnIyile()
{
    // Totals come from the current row of m_alt, and header values from the current row of
    // m_fatura, which load set to the last line.
    lbltoplam->setText(currentTotal(m_alt, "TOPLAM"));
    lblindirimtoplam->setText(currentTotal(m_alt, "TOPLAMINDIRIM"));
    lblaratoplam->setText(currentTotal(m_alt, "MATRAH"));
    lblvergi->setText(currentTotal(m_alt, "KDVTUTAR"));
    lblgeneltoplam->setText(currentTotal(m_alt, "KDVDAHIL"));
    lbltarih->setText(currentText(m_fatura, "STOKHAR_HAREKETTARIHI"));
    lblcins->setText(currentText(m_fatura, "STOKHAR_HAREKETTIPI2"));
    lbltemsilci->setText(currentText(m_fatura, "SATICIADI"));
    lblevrakno->setText(currentText(m_fatura, "EVRAKNO"));
    lblvade->setText(currentText(m_fatura, "STOKHAR_VADE"));

    if (const QScreen *s = screen()) {
        const QRect r = s->availableGeometry();
        // Margins are 40 pixels at the sides and 75 at top and bottom: on a 1920×1040 available
        // area the window is 1840×890 at (40, 75) from the area's corner.
        setGeometry(r.left() + 40, r.top() + 75, r.width() - 80, r.height() - 150);   // centred vertically
    }
    // The labels above were filled before this call, so they show the display formats the fields
    // had before it.
    ApplyFloatDisplayFormat(m_fatura);
    grid->refresh();
    grid->bestFit();
}

void FaturaAyrintiAc(QWidget *owner, ServiceConnection &bagc, int carino, int idno)
{
    // The window lives on the stack and is destroyed when this function returns, so it must stay
    // modal until it is closed.
    Tayrinti_fatura window(owner);
    // load's result is not checked; a failed call still shows the window with whatever its tables
    // hold.
    window.load(bagc, carino, idno);
    window.EnIyile();
    dialogs().showModal(&window);
}

} // namespace ravel
