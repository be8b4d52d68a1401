/*
 * Shows the advertisement window modally over the owner and, when it closes with OK, hands its
 * search text back to the caller.
 */
#include "openingadswindow.h"

#include "forms/openingads/tacilisreklam.h"
#include "utils/dialoghost.h"

#include <QDialog>

namespace ravel {

bool OpeningAdsWindow::offer(QWidget *owner, QString *searchText)
{
    const auto window = Tacilisreklam::Ac(owner, m_bagc, m_sbilgi);
    if (dialogs().showModal(window.get()) != QDialog::Accepted)
        return false;
    if (searchText)
        *searchText = window->arama;
    return true;
}

} // namespace ravel
