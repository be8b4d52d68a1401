#pragma once
// The workbook's formatting records: fonts, number formats, cell formats
// (XF) and the Normal style. Every column gets the XF that carries its
// number format, so numbers and dates keep their display in Excel.

#include "xlsworkbook.h"

#include <QList>
#include <QStringList>

namespace ravel {

class XlsRecordWriter;

class XlsStyles {
public:
    explicit XlsStyles(const QList<XlsColumn> &columns);

    // The format code a column's cells carry; empty for General.
    static QString effectiveFormat(const XlsColumn &column);

    quint16 captionXf() const;
    quint16 columnXf(int column) const { return m_columnXf.at(column); }

    // FONT, FORMAT, XF and STYLE records, in the order the globals need.
    void write(XlsRecordWriter &out) const;

private:
    QStringList m_formats;         // custom formats, numbered from 164
    QList<quint16> m_columnXf;
};

} // namespace ravel
