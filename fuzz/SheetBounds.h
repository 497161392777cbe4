#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "list/ListTable.h"

// What a read sheet holds, as the readers' bounds count it: rows and columns that hold text.
struct SheetHolding
{
    std::size_t rows = 0;
    std::size_t columns = 0;
};

// Checks what every sheet read keeps to, whichever reader read it (a row ends at its last cell with
// text, within the sheet's columns; no cell past the limit) and counts what it holds.
inline SheetHolding CheckReadSheet(const ListTable& table, const ListLimits& limits)
{
    SheetHolding holding;
    std::vector<bool> columns(kSheetColumns);
    for (const ListCells& row : table.rows) {
        FUZZ_CHECK(row.size() <= kSheetColumns);
        bool any = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            FUZZ_CHECK(row[c].size() <= limits.maxCellChars);
            if (row[c].empty())
                continue;
            any = true;
            if (!columns[c]) {
                columns[c] = true;
                ++holding.columns;
            }
        }
        holding.rows += any;
    }
    FUZZ_CHECK(table.rows.size() <= kSheetRows);
    FUZZ_CHECK(table.rows.empty() || !table.rows.back().empty());
    return holding;
}

// What every reader's answer keeps to: a file refused says why and keeps nothing; a sheet read
// keeps to its bounds, which count rows that hold text. What the sheet holds, none when refused.
template <class Read>
std::optional<SheetHolding> CheckSheetRead(const Read& read, const ListLimits& limits)
{
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty() && read.table.rows.empty());
        return std::nullopt;
    }
    const SheetHolding holding = CheckReadSheet(read.table, limits);
    FUZZ_CHECK(holding.rows <= limits.maxRows);
    return holding;
}
