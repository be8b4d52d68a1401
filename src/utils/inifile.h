#pragma once
// A small UTF-8 INI file ("ayar.ini"). Keys and values are written exactly
// as given (non-ASCII keys such as "hatırla" stay readable, unlike
// QSettings' escaping); sections, keys and comments that the program does
// not touch are kept as they were.

#include <QString>
#include <QStringList>

#include <vector>

namespace ravel {

class IniFile {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

    // Section and key names compare without regard to case; values are
    // trimmed. A missing key gives the default.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // Writes the file through a temporary file that replaces the old one
    // only when complete. False, with errorString(), when it cannot.
    bool save();
    QString errorString() const { return m_error; }

private:
    struct Line {
        enum Kind { Section, Entry, Other } kind = Other;
        QString text;  // the line as read (Other, Section)
        QString name;  // section name or key
        QString value; // entry value
    };

    qsizetype findSection(const QString &section) const;
    qsizetype findEntry(const QString &section, const QString &key) const;
    qsizetype sectionEnd(qsizetype sectionLine) const;

    QString m_path;
    QString m_error;
    QString m_newline = QStringLiteral("\n");
    std::vector<Line> m_lines;
};

} // namespace ravel
