#pragma once
// Keyboard shortcuts as the user meets them: the line a tooltip gives to a
// key, and Ctrl+E, which presses a window's "Excel Kaydet".

#include <QKeySequence>
#include <QString>

class QPushButton;

namespace ravel {

// The key as tooltips write it ("Ctrl+E", "F5"), the same on every desktop.
QString KeyText(const QKeySequence &key);

// The tooltip with the line "<what>: <keys>" appended; an empty tooltip
// becomes that line alone, any text already there is kept above it.
QString WithKeyHint(const QString &toolTip, const QString &what, const QString &keys);

// Ctrl+E.
QKeySequence ExportKey();
// Ctrl+E presses the button while it is visible and enabled in the active
// window (a tab page's button only while its tab is shown); the button's
// tooltip names the key. The binding lives as long as the button.
void BindExportKey(QPushButton *button);

} // namespace ravel
