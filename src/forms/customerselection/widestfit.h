#pragma once
// Best fit for long lists without measuring every row: per shown column the
// few longest cell texts (by characters; for numbers the largest and the
// smallest value) are measured with the grid's font, and the column gets
// the wider of them and its header. Walking the values costs no font work,
// so a list of thousands of rows fits in about the time of a screenful.

namespace ravel {

class DataGrid;

void FitColumnsToWidestTexts(DataGrid &grid);

} // namespace ravel
