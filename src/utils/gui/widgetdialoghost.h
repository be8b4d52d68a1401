#pragma once
// The program's dialog host: real message boxes, file dialogs and modal
// windows.

#include "utils/dialoghost.h"

namespace ravel {

class WidgetDialogHost final : public DialogHost {
public:
    int messageDialog(const QString &text, MsgKind kind, const QList<MsgButton> &buttons,
                      MsgButton focused) override;
    void plainMessage(const QString &text) override;
    void standardWarning(const QString &text) override;
    QString saveFileName(const QString &title, const QString &filter,
                         const QString &suggested) override;
    QString openFileName(const QString &title, const QString &filter) override;
    int showModal(QObject *window) override;
};

} // namespace ravel
