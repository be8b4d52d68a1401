/*
 * Finds a Chrome-family browser by probing fixed Linux install paths in order, and reports the
 * embedded engine's major version, which is fixed when the program is built.
 */
#include "browser.h"

#include <QFileInfo>

namespace ravel {

QStringList BrowserCandidates()
{
    return {QStringLiteral("/usr/bin/chromium"),
            QStringLiteral("/usr/bin/chromium-browser"),
            QStringLiteral("/usr/bin/google-chrome"),
            QStringLiteral("/usr/bin/google-chrome-stable"),
            QStringLiteral("/opt/google/chrome/chrome")};
}

QString BrowserExecutable(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        // isFile() is false for a missing path and for a directory, so either one is passed over.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString BrowserExecutable()
{
    return BrowserExecutable(BrowserCandidates());
}

int BrowserMajorVersion()
{
#ifdef RAVEL_WEBENGINE_MAJOR
    // The macro comes from the build; without it the answer is 0.
    return RAVEL_WEBENGINE_MAJOR;
#else
    return 0;
#endif
}

} // namespace ravel
