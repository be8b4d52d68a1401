/*
 * A dialog that turns a pasted or file-read list of part codes into basket additions. Each resolve
 * rebuilds m_lines from the input, keyed by NormalisedCode. Only codes that have no answer yet, or
 * whose answer failed, go to ResolveCodes on a worker. The answers are merged into m_matches,
 * which persists across resolves, and showLines rebuilds m_table so that table row r always
 * mirrors m_lines[r]. The quantity and choice editors act on the grid's focused row, and m_syncing
 * keeps their programmatic updates from counting as user edits. addToBasket merges lines per stock
 * number, runs AddToBasket on a worker, then drops the lines the basket took; m_busy blocks
 * re-entry and m_adding blocks closing meanwhile.
 */
#include "quickorderwindow.h"

#include "basketadd.h"
#include "coderesolver.h"
#include "quickordercolumns.h"
#include "spreadsheetrows.h"

#include "controls/busyindicator.h"
#include "controls/grid/datagrid.h"
#include "service/serviceconnection.h"
#include "utils/async.h"
#include "utils/dialoghost.h"
#include "utils/rounding.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

const QString kTitle = QStringLiteral("Hızlı Sipariş");
// Shown after a resolve whose result carries a connection error; a resolve never rewrites the
// paste box, so the typed text is still there.
const QString kConnectionLost = QStringLiteral(
    "Sunucuya ulaşılamadı; bazı kodlar aranamadı.\n"
    "Yazdıklarınız yerinde duruyor: bağlantı düzelince \"Kodları Bul\" ile yeniden deneyin.");
const QString kAddFailed = QStringLiteral("Sepete eklenirken hata oluştu: ");
const QString kAddBroken = QStringLiteral(
    "Sunucu bağlantısı koptu; eklenmeyen satırlar pencerede duruyor: bağlantı düzelince \"Sepete Ekle\" ile "
    "yeniden deneyin.");
const QString kMaybeAdded = QStringLiteral(
    "\"%1\" satırı sepete girmiş olabilir: yeniden eklemeden önce Sepet sekmesinde bakın.");

// Gives each button an object name and the common minimum height of 32.
QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(32);
    return b;
}

// A quantity as the paste box shows it: decimal comma under Turkish
// settings, no grouping, no trailing zeros.
QString quantityText(double q)
{
    // A default-constructed QLocale follows the application's default locale, so the decimal
    // separator does too; FloatingPointShortest drops needless digits, e.g. 2.5 gives "2,5" under
    // Turkish settings and 3.0 gives "3".
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(q, 'f', QLocale::FloatingPointShortest);
}

// Lines as the paste box shows them, one "code<TAB>quantity" a line.
QString pasteText(const QList<QuickOrderLine> &lines)
{
    // Produces the tab form that parseQuickOrderText accepts, so the text can be resolved again as
    // it stands.
    QStringList text;
    for (const QuickOrderLine &l : lines)
        text << l.code + QLatin1Char('\t') + quantityText(l.quantity);
    return text.join(QLatin1Char('\n'));
}

QString candidateText(const MemTable &t, int row)
{
    return t.value(row, QStringLiteral("BARKOD")).toString() + QStringLiteral("  ")
        + t.value(row, QStringLiteral("ADI")).toString() + QStringLiteral("  (")
        + t.value(row, QStringLiteral("MARKA")).toString() + QLatin1Char(')');
}

} // namespace

// The window keeps its own clone of the connection, and every worker gets a further clone of that
// one. Columns and fields are set before setTable, so the fieldIndex lookups in fillRow find their
// fields.
QuickOrderWindow::QuickOrderWindow(const ServiceConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent)
    : QDialog(parent), m_bagc(bagc.Clone()), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("QuickOrder"));
    setWindowTitle(kTitle);
    resize(1100, 700);
    auto *layout = new QVBoxLayout(this);

    auto *hint = new QLabel(QStringLiteral("Kodları ve miktarları yapıştırın: her satıra bir parça "
                                           "(kod miktar, kod;miktar veya kod ile miktar arasında sekme; "
                                           "miktar yoksa 1)."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    pasteBox = new QPlainTextEdit(this);
    pasteBox->setObjectName(QStringLiteral("pasteBox"));
    pasteBox->setPlaceholderText(QStringLiteral("ARM.06.20666 2\nF4055115;1\n840 093 101\t3"));
    pasteBox->setMaximumHeight(160);
    layout->addWidget(pasteBox);

    auto *actions = new QHBoxLayout;
    openFileButton = button("openFileButton", QStringLiteral("Dosyadan Aç..."), this);
    resolveButton = button("resolveButton", QStringLiteral("Kodları Bul"), this);
    busyIndicator = BusyIndicator("busyIndicator", this);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    actions->addWidget(openFileButton);
    actions->addWidget(resolveButton);
    actions->addWidget(busyIndicator);
    actions->addWidget(statusLabel, 1);
    layout->addLayout(actions);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("lines"));
    GridOptions options;
    options.headerHeight = 32;
    options.rowHeight = 28;
    grid->setOptions(options);
    grid->setColumns(QuickOrderColumns());
    SetQuickOrderFields(m_table);
    grid->setTable(&m_table);
    // Lets eventFilter see the grid's resizes.
    grid->installEventFilter(this);
    layout->addWidget(grid, 1);

    auto *editors = new QHBoxLayout;
    auto *quantityCaption = new QLabel(QStringLiteral("Miktar:"), this);
    quantityBox = new QDoubleSpinBox(this);
    quantityBox->setObjectName(QStringLiteral("quantityBox"));
    quantityBox->setDecimals(2);
    // The lower bound of 0.01 keeps the box from ever offering zero; setQuantity also rejects
    // values of zero or less.
    quantityBox->setRange(0.01, 100000);
    // Both editors stay disabled until syncEditors finds a focused line while the window is not
    // busy.
    quantityBox->setEnabled(false);
    auto *choiceCaption = new QLabel(QStringLiteral("Seçim:"), this);
    choiceBox = new QComboBox(this);
    choiceBox->setObjectName(QStringLiteral("choiceBox"));
    choiceBox->setEnabled(false);
    choiceBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choiceBox->setMinimumContentsLength(40);
    addButton = button("addButton", QStringLiteral("Sepete Ekle"), this);
    closeButton = button("closeButton", QStringLiteral("Kapat"), this);
    editors->addWidget(quantityCaption);
    editors->addWidget(quantityBox);
    editors->addSpacing(12);
    editors->addWidget(choiceCaption);
    editors->addWidget(choiceBox, 1);
    editors->addSpacing(12);
    editors->addWidget(addButton);
    editors->addWidget(closeButton);
    layout->addLayout(editors);

    connect(openFileButton, &QPushButton::clicked, this, &QuickOrderWindow::openFile);
    connect(resolveButton, &QPushButton::clicked, this, &QuickOrderWindow::resolve);
    connect(addButton, &QPushButton::clicked, this, &QuickOrderWindow::addToBasket);
    // accept goes through done, which ignores the close while an add is running.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid, &DataGrid::focusedRowChanged, this, [this] { syncEditors(); });
    // Double-clicking opens the choice list only for lines with several matches, and only while
    // the box is enabled, which means not busy.
    connect(grid, &DataGrid::rowDoubleClicked, this, [this](int row) {
        const CodeMatch *m = matchOf(row);
        if (m && m->state == CodeMatch::Several && choiceBox->isEnabled()) {
            choiceBox->setFocus();
            choiceBox->showPopup();
        }
    });
    // setValue in syncEditors emits valueChanged; the guard keeps that loaded value from being
    // written back as a user edit.
    connect(quantityBox, &QDoubleSpinBox::valueChanged, this, [this](double q) {
        if (!m_syncing)
            setQuantity(grid->focusedRow(), q);
    });
    // activated fires only on a user pick. Item 0 is the prompt, so candidates sit one place
    // later: picking item 2 chooses candidate 1.
    connect(choiceBox, &QComboBox::activated, this, [this](int index) {
        if (!m_syncing && index > 0)
            choose(grid->focusedRow(), index - 1);
    });
}

QuickOrderWindow::~QuickOrderWindow() = default;

// The proportional widths follow every resize of the grid.
bool QuickOrderWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::Resize)
        grid->applyProportionalWidths();
    return QDialog::eventFilter(watched, event);
}

// While m_adding is set, any close (the close button, Escape, the window frame) is dropped, not
// deferred; the user closes again once the add has finished.
void QuickOrderWindow::done(int result)
{
    // The basket tab reloads by addedCount() once the window is gone: it
    // stays until the running add has told what the basket took.
    if (!m_adding)
        QDialog::done(result);
}

// Does nothing while busy. The Job is shared by the worker and the completion, and the QPointer
// check skips the completion if the window has gone.
void QuickOrderWindow::openFile()
{
    if (m_busy)
        return;
    const QString path = dialogs().openFileName(QStringLiteral("Liste Aç"),
                                                QStringLiteral("Listeler (*.xls *.xlsx *.csv);;Tüm Dosyalar (*)"));
    if (path.isEmpty())
        return;
    // A long or damaged file is read off the user-interface thread.
    setBusy(true, QStringLiteral("Dosya okunuyor..."));
    struct Job {
        QString path;
        QString error;
        QuickOrderInput input;
    };
    auto job = std::make_shared<Job>();
    job->path = path;
    Async([job] {
        const QList<QStringList> rows = readSpreadsheetRows(job->path, &job->error);
        if (job->error.isEmpty())
            job->input = quickOrderFromRows(rows);
    })->Await([self = QPointer<QuickOrderWindow>(this), job] {
        if (!self)
            return;
        QuickOrderWindow &w = *self;
        // m_busy must be cleared before resolveLines, which does nothing while busy.
        w.setBusy(false, w.summary());
        if (!job->error.isEmpty()) {
            ShowMessage(job->error, MsgKind::Error);
            return;
        }
        // The file's lines go into the paste box, where they can be corrected.
        w.pasteBox->setPlainText(pasteText(job->input.lines));
        w.resolveLines(job->input.lines, job->input.rejected);
    });
}

// Quantities edited in the grid are never written to the paste box, so parsing the unchanged text
// again would undo them; reusing m_lines, and m_rejected with them, keeps those edits.
void QuickOrderWindow::resolve()
{
    const QString text = pasteBox->toPlainText();
    // The same paste again keeps the quantities and choices made in the grid.
    if (text == m_resolvedText && !m_lines.isEmpty()) {
        resolveLines(inputLines(), m_rejected);
        return;
    }
    const QuickOrderInput input = parseQuickOrderText(text);
    resolveLines(input.lines, input.rejected);
}

// m_lines is rebuilt on each call, but m_matches is kept as a cache. A line whose key already has
// a non-Failed answer adds no code to the search. With no lines and no rejected input, no worker
// starts.
void QuickOrderWindow::resolveLines(const QList<QuickOrderLine> &input, const QStringList &rejected)
{
    if (m_busy)
        return;
    // Read from the box rather than from `input`, so the check in resolve compares exactly what
    // the user sees.
    m_resolvedText = pasteBox->toPlainText();
    m_rejected = rejected;
    m_lines.clear();
    QStringList codes;
    for (const QuickOrderLine &l : input) {
        Line line{l, NormalisedCode(l.code)};
        m_lines << line;
        // Answered codes are not searched again; failed ones are.
        const auto known = m_matches.constFind(line.key);
        if (known == m_matches.constEnd() || known->state == CodeMatch::Failed)
            codes << l.code;
    }
    if (m_lines.isEmpty() && rejected.isEmpty()) {
        showLines();
        statusLabel->setText(QStringLiteral("Aranacak kod yok."));
        emit resolved();
        return;
    }
    setBusy(true, QStringLiteral("%1 kod aranıyor...").arg(codes.size()));

    struct Job {
        std::unique_ptr<ServiceConnection> con;
        TSonucBilgisi bilgi;
        QStringList codes;
        ResolvedCodes result;
    };
    auto job = std::make_shared<Job>();
    // The Job owns its connection clone and a copy of m_sbilgi, so the worker never touches the
    // window's members.
    job->con = m_bagc->Clone();
    job->bilgi = m_sbilgi;
    job->codes = codes;
    Async([job] { job->result = ResolveCodes(*job->con, job->bilgi, job->codes); })
        ->Await([self = QPointer<QuickOrderWindow>(this), job] {
            if (!self)
                return;
            QuickOrderWindow &w = *self;
            // insert replaces an earlier entry for the same key, so a retried Failed answer is
            // overwritten by the new one.
            for (auto it = job->result.byCode.begin(); it != job->result.byCode.end(); ++it)
                w.m_matches.insert(it.key(), std::move(it.value()));
            w.m_lastCalls = job->result.calls;
            w.showLines();
            w.setBusy(false, w.summary());
            // The grid is still refreshed: codes left unanswered show "Aranamadı" because their
            // keys are non-empty and have no match.
            if (!job->result.connectionError.isEmpty())
                ShowMessage(kConnectionLost, MsgKind::Error);
            emit w.resolved();
        });
}

QList<QuickOrderLine> QuickOrderWindow::inputLines() const
{
    QList<QuickOrderLine> input;
    for (const Line &l : m_lines)
        input << l.input;
    return input;
}

// Returns the typed code of the first line whose chosen candidate has this STOK_STOKNO, and
// otherwise the number as text. It is called after the taken lines have been removed, so a stock
// whose lines all went shows as its number.
QString QuickOrderWindow::codeOfStock(int stokno) const
{
    for (int r = 0; r < m_lines.size(); ++r) {
        const CodeMatch *m = matchOf(r);
        if (m && m->chosen >= 0 && m->candidates.value(m->chosen, QStringLiteral("STOK_STOKNO")).toInt() == stokno)
            return m_lines.at(r).input.code;
    }
    return QString::number(stokno);
}

// Returns null for rows out of range, such as a focused row of -1, and for keys with no answer
// yet. The pointer points into m_matches and is valid only until that hash next changes.
const CodeMatch *QuickOrderWindow::matchOf(int row) const
{
    if (row < 0 || row >= m_lines.size())
        return nullptr;
    const auto it = m_matches.constFind(m_lines.at(row).key);
    return it == m_matches.constEnd() ? nullptr : &*it;
}

// A line can be added only with a chosen candidate and a positive quantity; a line with quantity 0
// is never sent.
bool QuickOrderWindow::hasStock(int row) const
{
    const CodeMatch *m = matchOf(row);
    return m && m->chosen >= 0 && m_lines.at(row).input.quantity > 0;
}

// Rebuilds every row inside beginUpdate/endUpdate, so table row r is m_lines[r], which choose,
// setQuantity and the grid signals rely on.
void QuickOrderWindow::showLines()
{
    grid->beginUpdate();
    m_table.clearRows();
    m_table.reserveRows(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        m_table.appendRow(MemTable::Row(m_table.fieldCount()));
        fillRow(r);
    }
    grid->endUpdate();
    grid->refresh();
    syncEditors();
}

// Writes one table row from its line and match. The default "Bulunamadı" stays for any match state
// not handled below.
void QuickOrderWindow::fillRow(int row)
{
    const Line &line = m_lines.at(row);
    const CodeMatch *m = matchOf(row);
    auto set = [&](const char *field, const QVariant &v) {
        m_table.setValue(row, m_table.fieldIndex(QString::fromLatin1(field)), v);
    };
    set("SATIR", line.input.sourceLine);
    set("KOD", line.input.code);
    set("MIKTAR", line.input.quantity);
    QString state = QStringLiteral("Bulunamadı");
    if (!m) {
        // An empty key was never searched, so it counts as not found; a non-empty key without an
        // answer was not reached.
        state = line.key.isEmpty() ? QStringLiteral("Bulunamadı") : QStringLiteral("Aranamadı");
    } else if (m->state == CodeMatch::Failed) {
        state = QStringLiteral("Aranamadı");
    } else if (m->state == CodeMatch::Several) {
        state = m->chosen >= 0 ? QStringLiteral("Seçildi")
                               : QStringLiteral("%1 eşleşme: seçin").arg(m->candidates.recordCount());
    } else if (m->state == CodeMatch::Found) {
        state = QStringLiteral("Bulundu");
    }
    set("SONUC", state);
    // Example: NETFIYAT 12.5 and quantity 3 pass 37.5 to IkiHaneYuvarla for TUTAR.
    if (m && m->chosen >= 0) {
        const MemTable &c = m->candidates;
        const double net = c.value(m->chosen, QStringLiteral("NETFIYAT")).toDouble();
        set("DURUM", c.value(m->chosen, QStringLiteral("DURUM")));
        set("BARKOD", c.value(m->chosen, QStringLiteral("BARKOD")));
        set("ADI", c.value(m->chosen, QStringLiteral("ADI")));
        set("MARKA", c.value(m->chosen, QStringLiteral("MARKA")));
        set("NETFIYAT", net);
        set("TUTAR", IkiHaneYuvarla(net * line.input.quantity));
    } else {
        // Rows without a chosen stock carry null values in the stock columns.
        for (const char *field : {"DURUM", "BARKOD", "ADI", "MARKA", "NETFIYAT", "TUTAR"})
            set(field, QVariant());
    }
}

// m_syncing covers every programmatic change below, so neither setQuantity nor choose runs. For
// several matches, item 0 is a prompt and candidates follow at 1..n; setCurrentIndex(chosen + 1)
// shows the prompt while chosen is -1. Any other line shows its chosen stock, if it has one, in a
// disabled box.
void QuickOrderWindow::syncEditors()
{
    m_syncing = true;
    const int row = grid->focusedRow();
    const CodeMatch *m = matchOf(row);
    const bool line = row >= 0 && row < m_lines.size() && !m_busy;
    quantityBox->setEnabled(line);
    if (line)
        quantityBox->setValue(m_lines.at(row).input.quantity);
    choiceBox->clear();
    if (line && m && m->state == CodeMatch::Several) {
        choiceBox->addItem(QStringLiteral("Stok seçin (%1 eşleşme)").arg(m->candidates.recordCount()));
        for (int c = 0; c < m->candidates.recordCount(); ++c)
            choiceBox->addItem(candidateText(m->candidates, c));
        choiceBox->setCurrentIndex(m->chosen + 1);
        choiceBox->setEnabled(true);
    } else {
        if (line && m && m->chosen >= 0)
            choiceBox->addItem(candidateText(m->candidates, m->chosen));
        choiceBox->setEnabled(false);
    }
    m_syncing = false;
}

// Ignores out-of-range rows and candidates. The choice is stored on the shared CodeMatch, so it
// also survives later resolves while the key stays in m_matches.
void QuickOrderWindow::choose(int row, int candidate)
{
    if (row < 0 || row >= m_lines.size())
        return;
    auto it = m_matches.find(m_lines.at(row).key);
    if (it == m_matches.end() || candidate < 0 || candidate >= it->candidates.recordCount())
        return;
    it->chosen = candidate;
    // Every line of that code orders the stock chosen.
    for (int r = 0; r < m_lines.size(); ++r) {
        if (m_lines.at(r).key == it.key()) {
            fillRow(r);
            grid->refreshRow(r);
        }
    }
    statusLabel->setText(summary());
    syncEditors();
}

// Changes only m_lines and its table row, not the paste box. It does not call syncEditors, so the
// spin box being edited is left alone.
void QuickOrderWindow::setQuantity(int row, double quantity)
{
    if (row < 0 || row >= m_lines.size() || quantity <= 0)
        return;
    m_lines[row].input.quantity = quantity;
    fillRow(row);
    grid->refreshRow(row);
}

// byStock maps a stock number to its index in `additions`. For example, lines of stock 7 with
// quantities 2 and 3 become one addition of 5, whose stock row comes from the first of those
// lines.
void QuickOrderWindow::addToBasket()
{
    if (m_busy)
        return;
    // One call per stock: lines of the same stock add up.
    QList<BasketAddition> additions;
    QHash<int, qsizetype> byStock;
    for (int r = 0; r < m_lines.size(); ++r) {
        if (!hasStock(r))
            continue;
        const CodeMatch &m = *matchOf(r);
        const int stokno = m.candidates.value(m.chosen, QStringLiteral("STOK_STOKNO")).toInt();
        const auto at = byStock.constFind(stokno);
        if (at != byStock.constEnd()) {
            additions[*at].miktar += m_lines.at(r).input.quantity;
            continue;
        }
        BasketAddition a;
        a.stokno = stokno;
        a.miktar = m_lines.at(r).input.quantity;
        a.stock.setFields(m.candidates.fields());
        a.stock.appendRow(m.candidates.row(m.chosen));
        byStock.insert(stokno, additions.size());
        additions << a;
    }
    // With nothing to add, no worker starts and busy is never set, but addFinished is still
    // emitted.
    if (additions.isEmpty()) {
        ShowMessage(QStringLiteral("Sepete eklenecek satır yok: önce kodları bulun, birden fazla eşleşen "
                                   "satırlarda stok seçin."),
                    MsgKind::Warning);
        emit addFinished();
        return;
    }
    setBusy(true, QStringLiteral("Sepete ekleniyor..."));
    // m_adding makes done() refuse to close, so the window lives to count addedCount; disabling
    // the button shows that close is blocked.
    m_adding = true;
    closeButton->setEnabled(false);

    struct Job {
        std::unique_ptr<ServiceConnection> con;
        TSonucBilgisi bilgi;
        QList<BasketAddition> additions;
        BasketAddResult result;
    };
    auto job = std::make_shared<Job>();
    job->con = m_bagc->Clone();
    job->bilgi = m_sbilgi;
    job->additions = std::move(additions);
    Async([job] {
        job->result = AddToBasket(*job->con, job->bilgi, job->additions);
        // The clone is released on the worker before the completion runs.
        job->con.reset();
    })->Await([self = QPointer<QuickOrderWindow>(this), job] {
        if (!self)
            return;
        QuickOrderWindow &w = *self;
        w.m_adding = false;
        w.closeButton->setEnabled(true);
        // The lines the basket took leave the window; the rest stay, in the
        // paste box too, to be corrected and tried again.
        QList<Line> kept;
        int added = 0;
        // A line is taken when its stock number is in result.added, so every line merged into that
        // stock's addition goes. `added` counts lines, not stocks: two lines of stock 7 add 2.
        for (int r = 0; r < w.m_lines.size(); ++r) {
            const CodeMatch *m = w.matchOf(r);
            const bool taken = w.hasStock(r)
                && job->result.added.contains(m->candidates.value(m->chosen, QStringLiteral("STOK_STOKNO")).toInt());
            if (taken)
                ++added;
            else
                kept << w.m_lines.at(r);
        }
        w.m_lines = kept;
        w.m_addedCount += added;
        // The box and m_resolvedText now hold only the kept lines, so the next resolve reuses
        // them; m_rejected is cleared because the new text no longer contains those lines.
        w.pasteBox->setPlainText(pasteText(w.inputLines()));
        w.m_resolvedText = w.pasteBox->toPlainText();
        w.m_rejected.clear();
        w.showLines();
        w.setBusy(false, w.summary());
        // No message is shown unless result.opened, but addFinished is emitted either way. The
        // message kind is Error when there is an error text or a lost connection, and an uncertain
        // value of 0 adds no warning.
        if (job->result.opened) {
            QString message = QStringLiteral("%1 satır sepete eklendi.").arg(added);
            if (!w.m_lines.isEmpty())
                message += QStringLiteral("\n%1 satır eklenmedi; pencerede duruyor, düzeltip yeniden deneyin.")
                               .arg(w.m_lines.size());
            if (!job->result.error.isEmpty())
                message += QLatin1Char('\n') + kAddFailed + job->result.error;
            if (job->result.connectionLost)
                message += QLatin1Char('\n') + kAddBroken;
            if (job->result.uncertain != 0)
                message += QLatin1Char('\n') + kMaybeAdded.arg(w.codeOfStock(job->result.uncertain));
            const bool failed = !job->result.error.isEmpty() || job->result.connectionLost;
            ShowMessage(message, failed ? MsgKind::Error : MsgKind::Information);
        }
        emit w.addFinished();
    });
}

// Always ends with syncEditors, so the editors follow m_busy. The paste box is made read-only
// rather than disabled.
void QuickOrderWindow::setBusy(bool busy, const QString &status)
{
    m_busy = busy;
    busyIndicator->setVisible(busy);
    for (QWidget *w : {static_cast<QWidget *>(openFileButton), static_cast<QWidget *>(resolveButton),
                       static_cast<QWidget *>(addButton)})
        w->setEnabled(!busy);
    // The typed lines stay readable, and untouched, while they are looked up.
    pasteBox->setReadOnly(busy);
    statusLabel->setText(status);
    syncEditors();
}

// Each line falls into the first category that applies: a chosen stock, then several matches
// without a choice, then failed (a Failed answer, or a non-empty key with no answer), and
// otherwise missing. A line with several matches and a choice therefore counts as found, and the
// four counts add up to the line count.
QString QuickOrderWindow::summary() const
{
    int found = 0, missing = 0, several = 0, failed = 0;
    for (int r = 0; r < m_lines.size(); ++r) {
        const CodeMatch *m = matchOf(r);
        if (m && m->chosen >= 0)
            ++found;
        else if (m && m->state == CodeMatch::Several)
            ++several;
        else if (m ? m->state == CodeMatch::Failed : !m_lines.at(r).key.isEmpty())
            ++failed;
        else
            ++missing;
    }
    QString text = QStringLiteral("%1 satır: %2 bulundu, %3 bulunamadı, %4 seçim bekliyor")
                       .arg(m_lines.size()).arg(found).arg(missing).arg(several);
    if (failed > 0)
        text += QStringLiteral(", %1 aranamadı").arg(failed);
    if (!m_rejected.isEmpty())
        text += QStringLiteral(". Okunamayan satırlar: ") + m_rejected.join(QStringLiteral("; "));
    return text;
}

} // namespace ravel
