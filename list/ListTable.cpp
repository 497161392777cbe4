/*
 * Gathers the cells a reader finds and lays them out as a ListTable within the bounds of
 * ListLimits. SheetCells::Add passes a cell that holds text through SheetBounds and stores it
 * sparsely by row, while AddMerge just collects areas. Finish then sorts the rows, copies merged
 * texts, measures the header and lets RowExtent settle how long each row becomes. Finish moves the
 * texts and merges out of the object, so it comes once, after the last cell and merge.
 */
#include "list/ListTable.h"

#include <algorithm>

#include "list/ListColumns.h"
#include "list/ListText.h"

namespace {

std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

} // namespace

SheetBounds::SheetBounds(const ListLimits& limits) : m_limits(limits) {}

// The counters go up before they are compared, so a cell refused for its row or column count
// leaves a counter one past its limit. Reading has to end there: TakeAll subtracts the counters
// from the limits and relies on them not being larger.
bool SheetBounds::Take(std::size_t row, std::size_t column, bool first, std::u16string& error)
{
    if (row >= kSheetRows) {
        error = u"第 " + Number(row + 1) + u" 行超出工作表的范围，未读取";
        return false;
    }
    if (column >= kSheetColumns) {
        error = u"第 " + Number(column + 1) + u" 列超出工作表的范围，未读取";
        return false;
    }
    // With maxRows at 200000 the 200000th row holding text passes and the next is refused. `first`
    // has to be true exactly once per row, or the count no longer matches the rows.
    if (first && ++m_rowsUsed > m_limits.maxRows) {
        error = u"工作表超过 " + Number(m_limits.maxRows) + u" 行（上限），未读取";
        return false;
    }
    if (m_columnUsed.size() <= column)
        m_columnUsed.resize(column + 1);
    if (!m_columnUsed[column]) {
        if (++m_columnsUsed > m_limits.maxColumns) {
            error = u"工作表超过 " + Number(m_limits.maxColumns) + u" 列（上限），未读取";
            return false;
        }
        m_columnUsed[column] = true;
    }
    return true;
}

bool SheetBounds::TakeAll(std::size_t rows, std::size_t endRow,
                          const std::vector<std::uint32_t>& columns)
{
    // Compared by subtraction so that a huge `rows` cannot overflow a sum. With 199990 rows used
    // of 200000, a batch of 10 passes and one of 11 does not.
    if (endRow > kSheetRows || rows > m_limits.maxRows - m_rowsUsed)
        return false;
    std::size_t added = 0;
    // A column past the end of m_columnUsed has not been seen yet and counts as new; a column
    // listed twice would be counted twice.
    for (std::uint32_t c : columns)
        added += c >= m_columnUsed.size() || !m_columnUsed[c];
    if (added > m_limits.maxColumns - m_columnsUsed)
        return false;
    // The last check before the first write: a false return leaves the bounds as they were, and
    // the caller can still take the cells one by one.
    for (std::uint32_t c : columns) {
        if (c >= kSheetColumns)
            return false;
    }
    for (std::uint32_t c : columns) {
        if (m_columnUsed.size() <= c)
            m_columnUsed.resize(c + 1);
        m_columnUsed[c] = true;
    }
    m_rowsUsed += rows;
    m_columnsUsed += added;
    return true;
}

std::size_t HeaderWidth(const ListTable& firstRows)
{
    const ListHeader header = FindHeader(firstRows, kHeaderSearchRows);
    return header.found ? header.keys.size() : 0;
}

RowExtent::RowExtent(std::size_t width, std::size_t paddingBudget)
    : m_width(width), m_budget(paddingBudget)
{}

// With a width of 10, a row whose last text is at index 14 (`last` 15) and which has 2 cells
// beyond the header needs 15 - 10 - 2 = 3 empty cells. If the budget still has 3, the row keeps 15
// cells; otherwise it keeps 10 and 2 are counted as dropped.
std::size_t RowExtent::Keep(std::size_t last, std::size_t beyond)
{
    if (last <= m_width)
        return last;
    // The empty cells this row needs right of the header to keep its cells there.
    const std::size_t empty = last - m_width - beyond;
    // m_padding stays at or below m_budget, so the difference cannot wrap. A refused row is
    // charged nothing, and a later row that needs less may still be kept.
    if (empty > m_budget - m_padding) {
        m_dropped += beyond;
        return m_width;
    }
    m_padding += empty;
    return last;
}

SheetCells::SheetCells(const ListLimits& limits) : m_limits(limits), m_bounds(limits) {}

bool SheetCells::Add(std::size_t row, std::size_t column, std::u16string text,
                     std::u16string& error)
{
    if (text.empty())
        return true;
    // resize fills gaps with empty rows, so a row can exist before its first cell comes; its lack
    // of cells tells, not its index.
    const bool first = row >= m_rows.size() || m_rows[row].cells.empty();
    if (!m_bounds.Take(row, column, first, error))
        return false;
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    m_rows[row].cells.emplace_back(static_cast<std::uint32_t>(column), std::move(text));
    return true;
}

bool SheetCells::AddMerge(const CellRange& range, std::u16string& error)
{
    if (m_merges.size() >= m_limits.maxMerges) {
        error = u"工作表的合并单元格超过 " + Number(m_limits.maxMerges) + u" 处（上限），未读取";
        return false;
    }
    // A reversed area or one past the sheet's extent is passed over without an error. Finish
    // relies on this when it subtracts column0 from column1.
    if (range.row0 <= range.row1 && range.column0 <= range.column1 && range.row1 < kSheetRows
        && range.column1 < kSheetColumns)
        m_merges.push_back(range);
    return true;
}

ListTable SheetCells::Finish()
{
    ListTable table;
    auto byColumn = [](const auto& a, const auto& b) { return a.first < b.first; };
    for (Row& row : m_rows) {
        // Of two cells at one place the first read stays.
        std::stable_sort(row.cells.begin(), row.cells.end(), byColumn);
        row.cells.erase(
            std::unique(row.cells.begin(), row.cells.end(),
                        [](const auto& a, const auto& b) { return a.first == b.first; }),
            row.cells.end());
    }
    // A binary search, so the rows must be sorted by now. It returns a pointer into the row's
    // cells, which is why the copies wait in `pending` instead of being added while merges are
    // still looked up.
    auto find = [&](std::size_t r, std::size_t c) -> const std::u16string* {
        if (r >= m_rows.size())
            return nullptr;
        const auto& cells = m_rows[r].cells;
        const auto it = std::lower_bound(cells.begin(), cells.end(),
                                         std::pair<std::uint32_t, std::u16string>(
                                             static_cast<std::uint32_t>(c), std::u16string()),
                                         byColumn);
        return it != cells.end() && it->first == c ? &it->second : nullptr;
    };
    // A merged area reads as its first cell's text in each of its cells that rows holding text
    // have, so that a header merged over two rows or a 位号 merged down is found in each; the
    // copies are bounded together, and a merge past the bound keeps its text in its first cell.
    std::size_t copies = 0, chars = 0;
    std::vector<std::size_t> touched;
    std::vector<std::pair<std::size_t, std::pair<std::uint32_t, std::u16string>>> pending;
    for (const CellRange& m : m_merges) {
        const std::u16string* first = find(m.row0, m.column0);
        if (!first)
            continue;
        // A first cell was found, so m_rows is not empty and size() - 1 does not wrap.
        const std::size_t rEnd = std::min(m.row1, m_rows.size() - 1);
        std::size_t need = 0;
        // A merge of 3 rows by 2 columns with one row empty needs 2 * 2 = 4 copies, its first cell
        // included. Counting stops once the limit is passed, so a very tall merge costs little.
        for (std::size_t r = m.row0; r <= rEnd && need <= m_limits.maxMergeCopies; ++r)
            if (!m_rows[r].cells.empty())
                need += m.column1 - m.column0 + 1;
        if (need > m_limits.maxMergeCopies - copies
            || need * first->size() > m_limits.maxMergeChars - chars)
            continue;
        copies += need;
        chars += need * first->size();
        for (std::size_t r = m.row0; r <= rEnd; ++r) {
            if (m_rows[r].cells.empty())
                continue;
            for (std::size_t c = m.column0; c <= m.column1; ++c)
                pending.push_back({r, {static_cast<std::uint32_t>(c), *first}});
        }
    }
    // Added after every merge was looked at, so that each finds the cells as read.
    for (auto& [r, cell] : pending) {
        // Put behind the cells that were read: the stable sort below keeps that order, and unique
        // then drops the copy wherever the sheet had a text of its own.
        m_rows[r].cells.push_back(std::move(cell));
        if (touched.empty() || touched.back() != r)
            touched.push_back(r);
    }
    pending = {};
    // The check against back() removes repeats in a run only; merges side by side can name the
    // same rows again later.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (std::size_t r : touched) {
        auto& cells = m_rows[r].cells;
        std::stable_sort(cells.begin(), cells.end(), byColumn);
        cells.erase(std::unique(cells.begin(), cells.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    cells.end());
    }
    auto layOut = [](Row& row, std::size_t width, ListCells& out) {
        out.assign(width, std::u16string());
        for (auto& [c, text] : row.cells)
            if (c < width)
                out[c] = std::move(text);
    };
    // The header among the first rows: its width is what every row may take without counting.
    std::size_t width = 0;
    {
        ListTable head;
        for (std::size_t r = 0; r < m_rows.size() && r < kHeaderSearchRows; ++r) {
            const auto& cells = m_rows[r].cells;
            ListCells row(cells.empty() ? 0 : cells.back().first + 1);
            // Copied, not moved: the same texts are laid out from m_rows further down.
            for (const auto& [c, text] : cells)
                row[c] = text;
            head.rows.push_back(std::move(row));
        }
        width = HeaderWidth(head);
    }
    RowExtent extent(width, m_limits.maxPaddingCells);
    table.rows.resize(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        if (row.cells.empty())
            continue;
        const std::size_t last = row.cells.back().first + 1;
        std::size_t beyond = 0;
        if (last > width)
            for (const auto& cell : row.cells)
                beyond += cell.first >= width;
        layOut(row, extent.Keep(last, beyond), table.rows[r]);
        // The row's sparse cells are freed as soon as it is laid out, so the sheet does not stand
        // in memory twice.
        row = Row{};
    }
    table.droppedCells = extent.Dropped();
    // Trailing rows that hold nothing are no rows.
    while (!table.rows.empty() && table.rows.back().empty())
        table.rows.pop_back();
    table.merges = std::move(m_merges);
    m_rows.clear();
    return table;
}
