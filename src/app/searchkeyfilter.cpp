/*
 * Rewrites typed keys in the search box. Enter and Return are consumed and reported, a typed
 * printable character is inserted as its plain Latin capital, and every other key goes to the box
 * unchanged.
 */
#include "searchkeyfilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ravel {

QChar PlainLatinLetter(QChar c)
{
    switch (c.unicode()) {
    case 0x011F: return QLatin1Char('g');   // ğ
    case 0x00FC: return QLatin1Char('u');   // ü
    case 0x015F: return QLatin1Char('s');   // ş
    case 0x00F6: return QLatin1Char('o');   // ö
    case 0x00E7: return QLatin1Char('c');   // ç
    case 0x011E: return QLatin1Char('G');   // Ğ
    case 0x00DC: return QLatin1Char('U');   // Ü
    case 0x015E: return QLatin1Char('S');   // Ş
    case 0x0130: return QLatin1Char('I');   // İ
    case 0x00D6: return QLatin1Char('O');   // Ö
    case 0x00C7: return QLatin1Char('C');   // Ç
    // Dotless ı and dotted İ both become I.
    case 0x0131: return QLatin1Char('I');   // ı
    default: return c;
    }
}

SearchKeyFilter::SearchKeyFilter(QLineEdit *box) : QObject(box), m_box(box)
{
    box->installEventFilter(this);
}

bool SearchKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        emit enterPressed();
        return true;
    }
    const QString text = key->text();
    // Shift is allowed, so capitals type as usual; with Ctrl, Alt or Meta the key is a shortcut,
    // such as paste, and is left to the box.
    const bool typedCharacter = text.size() == 1 && text.at(0).isPrint()
                             && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Backspace, arrows and similar keys return false so the box handles them itself.
    if (!typedCharacter)
        return false;
    // The box upper-cases what is typed, as QString::toUpper does ("i" -> "I").
    m_box->insert(QString(PlainLatinLetter(text.at(0))).toUpper());
    return true;
}

} // namespace ravel
