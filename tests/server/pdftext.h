#pragma once
// Reads a PDF back with poppler's pdftotext and pdfinfo (not with Qt), for
// tests of the documents the server makes.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

namespace ravel::test {

struct PdfFacts {
    int pages = 0;
    QString text;   // whitespace collapsed to single blanks
};

inline bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// Empty text when poppler-utils is missing. `path`: where to put the file.
inline PdfFacts readPdf(const QByteArray &pdf, const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    PdfFacts facts;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (text.waitForFinished(20000))
        facts.text = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (info.waitForFinished(20000)) {
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
        facts.pages = m.captured(1).toInt();
    }
    return facts;
}

} // namespace ravel::test
