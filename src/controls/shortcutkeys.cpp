#include "shortcutkeys.h"

#include <QPushButton>
#include <QShortcut>

namespace ravel {

QString KeyText(const QKeySequence &key)
{
    // The portable text does not follow the desktop's or the translation's
    // names of the keys, so a hint reads the same everywhere.
    return key.toString(QKeySequence::PortableText);
}

QString WithKeyHint(const QString &toolTip, const QString &what, const QString &keys)
{
    const QString line = what + QStringLiteral(": ") + keys;
    return toolTip.isEmpty() ? line : toolTip + QLatin1Char('\n') + line;
}

QKeySequence ExportKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}

void BindExportKey(QPushButton *button)
{
    // A window shortcut on the button itself matches only while the button
    // is visible and enabled, which keeps the hidden tabs' buttons out.
    auto *key = new QShortcut(ExportKey(), button);
    QObject::connect(key, &QShortcut::activated, button, &QPushButton::click);
    button->setToolTip(WithKeyHint(button->toolTip(), QStringLiteral("Kısayol"), KeyText(ExportKey())));
}

} // namespace ravel
