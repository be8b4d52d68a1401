/*
 * Defines the quick order's preview grid columns and the fields of its lines table. Both lists
 * name the same ten fields in the same order, so a column added to one needs its field in the
 * other.
 */
#include "quickordercolumns.h"

#include "controls/grid/columntable.h"
#include "service/memtable.h"

namespace ravel {

using namespace columntable;

const QList<GridColumn> &QuickOrderColumns()
{
    // Built once on the first call; the reference returned stays valid for the rest of the
    // program.
    static const QList<GridColumn> columns{
        shown("SATIR", "Satır", 3, N),
        shown("KOD", "Yazılan Kod", 4),
        shown("SONUC", "Sonuç", 5),
        shown("DURUM", "Durum", 3, CellKind::StockState),
        shown("BARKOD", "Kod", 4),
        shown("ADI", "Açıklama", 9),
        shown("MARKA", "Marka", 4),
        shown("MIKTAR", "Miktar", 3, N),
        shown("NETFIYAT", "Net Fiyat", 4, N),
        shown("TUTAR", "Net Tutar", 4, N),
    };
    return columns;
}

void SetQuickOrderFields(MemTable &lines)
{
    // The same two-decimal format is shared by the net price and the net amount.
    const QString money = QStringLiteral("#,###,##0.00");
    lines.setFields({
        FieldDef{QStringLiteral("SATIR"), FieldType::Integer, {}},
        FieldDef{QStringLiteral("KOD"), FieldType::String, {}},
        FieldDef{QStringLiteral("SONUC"), FieldType::String, {}},
        FieldDef{QStringLiteral("DURUM"), FieldType::Integer, {}},
        FieldDef{QStringLiteral("BARKOD"), FieldType::String, {}},
        FieldDef{QStringLiteral("ADI"), FieldType::String, {}},
        FieldDef{QStringLiteral("MARKA"), FieldType::String, {}},
        FieldDef{QStringLiteral("MIKTAR"), FieldType::Float, QStringLiteral("#,###,##0.##")},
        FieldDef{QStringLiteral("NETFIYAT"), FieldType::Float, money},
        FieldDef{QStringLiteral("TUTAR"), FieldType::Float, money},
    });
    // The table is opened only after its fields are set.
    lines.open();
}

} // namespace ravel
