/*
 * Builds a nine-field memory table and an 800 by 400 DataGrid with a footer and ten columns, which
 * grid tests fill through addRow. Columns find their table fields by name, and YOKALAN names no
 * field of the table.
 */
#include "gridfixture.h"

#include <QDate>

using namespace ravel;

namespace gridtest {

Fixture::Fixture()
{
    table.setFields({{"DURUM", FieldType::Integer, {}},
                     {"BARKOD", FieldType::String, {}},
                     {"ADI", FieldType::String, {}},
                     {"MARKA", FieldType::String, {}},
                     {"MIKTAR", FieldType::Integer, {}},
                     {"FIYAT", FieldType::Float, {}},
                     {"TARIH", FieldType::Date, {}},
                     {"OEM1", FieldType::String, {}},
                     {"STOK_STOKNO", FieldType::Integer, {}}});
    table.open();
    grid = std::make_unique<DataGrid>();
    GridOptions o;
    o.footer = true;
    grid->setOptions(o);
    grid->setColumns({
        {"DURUM", "Durum", true, true, 1, CellKind::StockState},
        {"BARKOD", "Kod", true, true, 2},
        {"ADI", "Açıklama", true, true, 3, CellKind::WrappedText},
        {"MARKA", "Marka", true, true, 2},
        {"MIKTAR", "Miktar", true, true, 1, CellKind::Number},
        {"FIYAT", "Fiyat", true, true, 2, CellKind::Number},
        {"TARIH", "Tarih", true, true, 1},
        {"OEM1", "Oem1", false, true, 2},
        {"STOK_STOKNO", QString(), false, false, 1},
        {"YOKALAN", "Yok Alan", false, true, 1},
    });
    grid->resize(800, 400);
}

void Fixture::addRow(int durum, const QString &barkod, const QString &adi, const QString &marka, int miktar,
                     double fiyat)
{
    const int n = table.recordCount();
    // The date, OEM code and stock number come from the row count n: n = 2 gives the base date
    // plus two days, OE2 and 1002.
    table.appendRow({durum, barkod, adi, marka, miktar, fiyat, QDate(2024, 1, 1).addDays(n), QString("OE%1").arg(n), 1000 + n});
    // Reapplied after every append, so each newly added row is covered too.
    ApplyFloatDisplayFormat(table);
}

} // namespace gridtest
