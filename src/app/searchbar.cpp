/*
 * Builds the search row and turns its widgets' actions into searchRequested and clearRequested.
 * The box's enabled state is the idle flag that setSearching switches. Every request except Enter
 * in the box checks that flag first.
 */
#include "searchbar.h"

#include "controls/busyindicator.h"
#include "searchkeyfilter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace ravel {

namespace {

QPushButton *speedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(caption);
    return b;
}

} // namespace

QStringList BrandEntries(const QString &answer)
{
    // For example, "A|HEPSİ|B" gives "A", " ", "B", and an empty answer gives one empty entry.
    QStringList entries = answer.split(QLatin1Char('|'));
    for (QString &e : entries)
        if (e.trimmed() == QStringLiteral("HEPSİ"))
            e = QStringLiteral(" ");
    return entries;
}

SearchBar::SearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aramacubugu"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);

    araedit = new QLineEdit(this);
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setPlaceholderText(QStringLiteral("Kod, OEM no veya açıklama"));
    araedit->setMinimumWidth(220);
    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("Ara"), this);
    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("Temizle"), this);
    comdepartman = new QComboBox(this);
    comdepartman->setObjectName(QStringLiteral("comdepartman"));
    comdepartman->setEditable(false);
    comdepartman->setMinimumWidth(160);
    aramaanimasyon = BusyIndicator("aramaanimasyon", this, 48);

    row->addWidget(araedit);
    row->addWidget(SpeedButton2);
    row->addWidget(SpeedButton1);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Markalar:"), this));
    row->addWidget(comdepartman);
    row->addWidget(aramaanimasyon);
    row->addStretch(1);

    // Enter reaches the bar through the key filter, which consumes the key, and it asks for a
    // search without checking idle.
    auto *keys = new SearchKeyFilter(araedit);
    connect(keys, &SearchKeyFilter::enterPressed, this, [this] { emit searchRequested(araedit->text()); });
    connect(SpeedButton2, &QPushButton::clicked, this, &SearchBar::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &SearchBar::SpeedButton1Click);
    // The brand replaces the box's text even while a search runs.
    connect(comdepartman, &QComboBox::activated, this, [this](int index) {
        // Choosing a brand overwrites the box's text and then goes through the idle check of Ara,
        // so during a search only the text changes.
        araedit->setText(comdepartman->itemText(index));
        SpeedButton2Click();
    });
}

bool SearchBar::idle() const
{
    // setSearching disables the box while a search runs, so the box's enabled state is the idle
    // flag.
    return araedit->isEnabled();
}

void SearchBar::SpeedButton2Click()
{
    if (idle())
        emit searchRequested(araedit->text());
}

void SearchBar::SpeedButton1Click()
{
    if (!idle())
        return;
    // The signal goes out before the box is emptied and the first brand is selected.
    emit clearRequested();
    araedit->clear();
    focusBox();
    if (comdepartman->count() > 0)
        comdepartman->setCurrentIndex(0);
}

void SearchBar::searchFor(const QString &text)
{
    araedit->setText(text);
    // click() goes through SpeedButton2Click, so a text set during a search stays in the box and
    // no search starts.
    SpeedButton2->click();
}

void SearchBar::fillBrands(const QStringList &entries)
{
    comdepartman->clear();
    comdepartman->addItems(entries);
    if (comdepartman->count() > 0)
        comdepartman->setCurrentIndex(0);
}

void SearchBar::setSearching(bool searching)
{
    araedit->setEnabled(!searching);
    if (searching) {
        aramaanimasyon->show();
    } else {
        focusBox();
        aramaanimasyon->hide();
    }
}

QProgressBar *SearchBar::addBusyIndicator(const char *objectName)
{
    QProgressBar *busy = BusyIndicator(objectName, this, 48);
    // The cast relies on the layout being the row made in the constructor. Each new animation goes
    // directly after aramaanimasyon, so one added later sits before those added earlier.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(row->indexOf(aramaanimasyon) + 1, busy);
    return busy;
}

void SearchBar::focusBox()
{
    araedit->selectAll();
    araedit->setFocus();
}

} // namespace ravel
