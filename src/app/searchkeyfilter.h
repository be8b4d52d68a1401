#pragma once
// The key filter of the search box araedit: a typed Turkish letter becomes
// its plain Latin capital before it reaches the box, the box upper-cases
// what is typed, and Enter starts the search. Pasted text and text set by
// code pass unfiltered.

#include <QObject>

class QLineEdit;

namespace ravel {

// "ğ" -> "g", "Ş" -> "S", "ı" -> "I", ...; any other character unchanged.
QChar PlainLatinLetter(QChar c);

class SearchKeyFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on the box (and is owned by it).
    explicit SearchKeyFilter(QLineEdit *box);

signals:
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_box;
};

} // namespace ravel
