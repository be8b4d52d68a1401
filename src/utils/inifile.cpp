/*
 * Keeps an INI file as a list of parsed lines so everything it does not edit is written back with
 * its original text. The constructor classifies each line as a section header, a key=value entry
 * or other text. Reads find the first matching section, then the first matching key before the
 * next header. Writes change an entry's value in place or insert a new entry, and section, into
 * the list; save() regenerates only the entry lines and replaces the file through QSaveFile.
 */
#include "inifile.h"

#include <QFile>
#include <QSaveFile>

namespace ravel {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A file that cannot be opened leaves the list empty, so reads give defaults and save writes a
// fresh file.
IniFile::IniFile(const QString &path)
    : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    // A UTF-8 byte-order mark is dropped and is not written back by save().
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // One CRLF anywhere makes save write every line with CRLF.
    if (bytes.contains("\r\n"))
        m_newline = QStringLiteral("\r\n");

    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Splitting leaves an empty last item after a final newline; dropping it keeps each save from
    // adding one more blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString text : lines) {
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const QString trimmed = text.trimmed();
        Line line;
        line.text = text;
        // The name is trimmed inside the brackets: "[ Genel ]" names Genel.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = trimmed.mid(1, trimmed.size() - 2).trimmed();
        } else if (const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
                   eq > 0 && !trimmed.startsWith(QLatin1Char(';'))
                   && !trimmed.startsWith(QLatin1Char('#'))) {
            // The key needs at least one character before "=": "=x" stays other text, and ";a=b"
            // or "#a=b" are comments.
            line.kind = Line::Entry;
            line.name = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        // Every line is kept, comments and blanks too, so save can write them back.
        m_lines.push_back(line);
    }
}

// With duplicate headers only the first section is ever found.
qsizetype IniFile::findSection(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return qsizetype(i);
    }
    return -1;
}

// One past the section's last line: the next header's index, or the line count for the last
// section.
qsizetype IniFile::sectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < qsizetype(m_lines.size()) && m_lines[size_t(i)].kind != Line::Section)
        ++i;
    return i;
}

qsizetype IniFile::findEntry(const QString &section, const QString &key) const
{
    const qsizetype start = findSection(section);
    if (start < 0)
        return -1;
    const qsizetype end = sectionEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
        const Line &line = m_lines[size_t(i)];
        if (line.kind == Line::Entry && sameName(line.name, key))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const qsizetype i = findEntry(section, key);
    return i < 0 ? defaultValue : m_lines[size_t(i)].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as empty text, which fails toInt and gives the default, as any
    // non-integer text does.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind == Line::Section)
            names << line.name;
    }
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const qsizetype existing = findEntry(section, key);
    if (existing >= 0) {
        // Only the value changes; the key keeps its spelling and case from the file.
        m_lines[size_t(existing)].value = value;
        return;
    }
    Line entry;
    entry.kind = Line::Entry;
    entry.name = key;
    entry.value = value;

    // A missing section is appended at the end of the file, followed by the new key.
    qsizetype start = findSection(section);
    if (start < 0) {
        // A blank line keeps the new section apart from what stands before.
        if (!m_lines.empty())
            m_lines.push_back(Line{});
        Line header;
        header.kind = Line::Section;
        header.name = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.push_back(header);
        m_lines.push_back(entry);
        return;
    }
    // After the section's last entry, before any blank lines that separate
    // it from the next section.
    qsizetype insertAt = start + 1;
    const qsizetype end = sectionEnd(start);
    // Given "[A]", "x=1", ";note", blank, "[B]", the new entry goes right after "x=1", so the
    // comment and blank stay below it.
    for (qsizetype i = start + 1; i < end; ++i) {
        if (m_lines[size_t(i)].kind == Line::Entry)
            insertAt = i + 1;
    }
    m_lines.insert(m_lines.begin() + insertAt, entry);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

bool IniFile::save()
{
    QString text;
    for (const Line &line : m_lines) {
        // Entries are rebuilt as name=value, so any spacing around "=" in the file is not kept;
        // other lines go out as stored.
        if (line.kind == Line::Entry)
            text += line.name + QLatin1Char('=') + line.value;
        else
            text += line.text;
        text += m_newline;
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        m_error = file.errorString();
        // Discards the temporary file so the old file stays as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    // A successful save clears the error text from an earlier failed one.
    m_error.clear();
    return true;
}

} // namespace ravel
