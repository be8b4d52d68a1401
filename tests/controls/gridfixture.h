#pragma once
// A small stock table and its grid, shared by the grid tests.

#include "controls/grid/datagrid.h"
#include "service/memtable.h"

#include <memory>

namespace gridtest {

// Columns: DURUM (state), BARKOD, ADI, MARKA, MIKTAR (int), FIYAT (float,
// "#,###,##0.00"), TARIH (date), OEM1 (hidden, offered), STOK_STOKNO
// (hidden, never offered). Rows as given by the test.
struct Fixture {
    ravel::MemTable table;
    std::unique_ptr<ravel::DataGrid> grid;

    Fixture();
    void addRow(int durum, const QString &barkod, const QString &adi, const QString &marka, int miktar,
                double fiyat);
    int col(const QString &field) const { return grid->findColumn(field); }
};

} // namespace gridtest
