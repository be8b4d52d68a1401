#pragma once
// Qt's own texts (file dialog, standard buttons, the edit menu of text
// fields) in Turkish, like the rest of the program. Without Qt's Turkish
// catalogue on the machine they stay in English and the program runs on.

class QCoreApplication;

namespace ravel {

bool InstallTurkishQtTexts(QCoreApplication &app);

} // namespace ravel
