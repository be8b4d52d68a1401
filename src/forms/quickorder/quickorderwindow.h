#pragma once
// "Hızlı Sipariş": the dealer pastes a list of codes and quantities (or
// opens a list file), the codes are looked up through the stock search on
// workers, and the preview grid shows what each line came to: one stock,
// none, or several to choose from. The quantity of a line can be changed
// and a stock picked for a line with several; "Sepete Ekle" puts the lines
// with a stock into the basket and keeps the others for correction.

#include "codematch.h"
#include "quickorderlines.h"

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class QuickOrderWindow : public QDialog {
    Q_OBJECT
public:
    // Works on clones of `bagc`; makes no call until the user asks.
    QuickOrderWindow(const ServiceConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent = nullptr);
    ~QuickOrderWindow() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Lines put into the basket while the window was open.
    int addedCount() const { return m_addedCount; }
    // The preview grid's table, one row per line.
    const MemTable &lines() const { return m_table; }
    // Whether a search or an add is running.
    bool isBusy() const { return m_busy; }
    // Stock searches the last resolve sent.
    int lastSearchCount() const { return m_lastCalls; }

    // The buttons' actions.
    void openFile();
    void resolve();
    void addToBasket();
    // The stock of a line with several matches (its index among them), and
    // a line's quantity; by the line's row in the grid's table.
    void choose(int row, int candidate);
    void setQuantity(int row, double quantity);

    QPlainTextEdit *pasteBox;
    QPushButton *openFileButton;
    QPushButton *resolveButton;
    QProgressBar *busyIndicator;
    QLabel *statusLabel;
    DataGrid *grid;
    QDoubleSpinBox *quantityBox;
    QComboBox *choiceBox;
    QPushButton *addButton;
    QPushButton *closeButton;

signals:
    // The lines of a resolve are on screen (also after a failed one).
    void resolved();
    // An add has finished and its message has been shown.
    void addFinished();

private:
    struct Line {
        QuickOrderLine input;
        QString key;   // NormalisedCode of the typed code
    };

    void resolveLines(const QList<QuickOrderLine> &input, const QStringList &rejected);
    void showLines();
    void fillRow(int row);
    QList<QuickOrderLine> inputLines() const;
    // The typed code of a line that orders the stock.
    QString codeOfStock(int stokno) const;
    const CodeMatch *matchOf(int row) const;
    bool hasStock(int row) const;
    void syncEditors();
    void setBusy(bool busy, const QString &status);
    QString summary() const;

    std::unique_ptr<ServiceConnection> m_bagc;
    TSonucBilgisi m_sbilgi;
    QList<Line> m_lines;
    QHash<QString, CodeMatch> m_matches;   // by NormalisedCode
    QString m_resolvedText;                // the paste the lines were made from
    QStringList m_rejected;
    MemTable m_table;
    int m_addedCount = 0;
    int m_lastCalls = 0;
    bool m_busy = false;
    bool m_adding = false;
    bool m_syncing = false;
};

} // namespace ravel
