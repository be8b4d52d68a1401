#pragma once
// The workbook's shared-string table: every text cell refers to one entry by
// index. write() emits SST with its CONTINUE records and the EXTSST index.

#include <QHash>
#include <QList>
#include <QString>

namespace ravel {

class XlsRecordWriter;

class XlsSharedStrings {
public:
    // Index of the string in the table, adding it on first use; counts the
    // reference either way.
    quint32 add(const QString &text);

    int uniqueCount() const { return int(m_strings.size()); }
    quint32 referenceCount() const { return m_references; }

    // Writes SST, CONTINUE and EXTSST. The writer's positions must be
    // positions in the workbook stream (EXTSST stores them).
    void write(XlsRecordWriter &out) const;

private:
    QList<QString> m_strings;
    QHash<QString, quint32> m_index;
    quint32 m_references = 0;
};

} // namespace ravel
