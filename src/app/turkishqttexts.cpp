/*
 * Loads Qt's `qtbase_tr` catalogue from Qt's translations folder; the translator's parent is the
 * application, so it lives as long as the application does.
 */
#include "turkishqttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ravel {

bool InstallTurkishQtTexts(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        qWarning("ravel: Qt's Turkish texts are not installed; standard dialogs stay in English");
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace ravel
