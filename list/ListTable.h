#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sheet as it was read: rows of cell texts. A row is as long as its last cell holding text, or
// as the header where the header is wider; cells past the header are kept while the padding they
// need stays within a budget (see droppedCells).
using ListCells = std::vector<std::u16string>;

// A merged area of a sheet, rows and columns from 0, both ends included.
struct CellRange
{
    std::size_t row0 = 0, column0 = 0, row1 = 0, column1 = 0;

    bool operator==(const CellRange&) const = default;
};

struct ListTable
{
    std::vector<ListCells> rows;
    // Merged areas, written back as merges. A merge's first cell's text is also copied into each
    // cell of the area (so that a header or a 位号 merged down reads in every row) while the
    // copies stay within their budget; a merge beyond it keeps its text in its first cell alone.
    std::vector<CellRange> merges;
    // Cells right of the header that were not kept: far-away cells of a sheet would otherwise
    // take the memory of every empty cell before them.
    std::size_t droppedCells = 0;
};

// An Excel sheet's own extent: a cell beyond it is no cell.
constexpr std::size_t kSheetRows = 1048576;
constexpr std::size_t kSheetColumns = 16384;

// How much of a file is read at most. A list of 200,000 chambers fits well inside; beyond these a
// file is refused with a message that names the limit, so that a ZIP bomb or a 100 MB cell cannot
// take the memory. The row and column bounds count rows and columns that hold text: formatting
// alone (an empty row at the sheet's end, a column formatted whole) counts for nothing.
struct ListLimits
{
    std::size_t maxFileBytes = 64u << 20;      // the file, or an XLSX's shared strings unpacked
    std::size_t maxUnpackedBytes = 256u << 20; // every part of an XLSX together, unpacked
    std::size_t maxCellChars = 32767;          // one cell, as Excel allows
    std::size_t maxRecordChars = 1u << 20;     // one CSV record (line)
    std::size_t maxRows = 200000;
    std::size_t maxColumns = 512;
    std::size_t maxMerges = 400000;
    // What merged areas may copy of their first cell: cells and characters, over the sheet.
    std::size_t maxMergeCopies = 1u << 20;
    std::size_t maxMergeChars = 8u << 20;
    // The empty cells a sheet's rows may carry right of the header to keep a cell past it.
    std::size_t maxPaddingCells = 4u << 20;
};

// "64 MB", "32 KB": a limit as a message names it.
std::u16string LimitText(std::size_t bytes);

// The bounds on the cells holding text that a reader finds, checked in the order it finds them:
// the sheet's extent, and the rows and columns holding text (ListLimits).
class SheetBounds
{
public:
    explicit SheetBounds(const ListLimits& limits);

    // False with `error` set when the cell at (row, column), `first` of its row, passes a bound.
    bool Take(std::size_t row, std::size_t column, bool first, std::u16string& error);
    // True, and taken, when cells in `rows` rows holding text from `firstRow` up to `endRow`
    // (excluded), in `columns` (each once), pass no bound whatever their order; false, and
    // nothing taken, when they might: then each is taken alone.
    bool TakeAll(std::size_t rows, std::size_t endRow, const std::vector<std::uint32_t>& columns);

private:
    ListLimits m_limits;
    std::vector<bool> m_columnUsed;
    std::size_t m_rowsUsed = 0, m_columnsUsed = 0;
};

// The rows among which a sheet's header is looked for.
constexpr std::size_t kHeaderSearchRows = 30;

// The width of the header found among a sheet's first rows: what every row may take without
// counting its padding; 0 without a header.
std::size_t HeaderWidth(const ListTable& firstRows);

// How many cells each row keeps, row after row: a row as long as its last cell holding text,
// unless the empty cells it needs right of `width` would take the padding budget past its end;
// then it keeps `width` cells and its cells beyond are counted as dropped.
class RowExtent
{
public:
    RowExtent(std::size_t width, std::size_t paddingBudget);

    std::size_t Width() const { return m_width; }
    // The cells kept of a row whose last cell holding text is at `last` - 1 and which holds
    // `beyond` cells holding text at `Width()` or right of it.
    std::size_t Keep(std::size_t last, std::size_t beyond);
    std::size_t Dropped() const { return m_dropped; }

private:
    std::size_t m_width, m_budget, m_padding = 0, m_dropped = 0;
};

// The cells a reader finds, held by row with only the cells that hold text, then laid out as a
// table: so that a cell far to the right or far down costs what it holds, not the empty cells
// before it. Cells come in any order; of two at one place the first stays.
class SheetCells
{
public:
    explicit SheetCells(const ListLimits& limits);

    // False with `error` set when the cell passes a bound (rows or columns holding text, the
    // sheet's extent). An empty text is no cell.
    bool Add(std::size_t row, std::size_t column, std::u16string text, std::u16string& error);
    // False with `error` set beyond limits.maxMerges.
    bool AddMerge(const CellRange& range, std::u16string& error);

    // The table: merges copied within their budget, the header found among the first rows, and
    // each row laid out (see ListTable).
    ListTable Finish();

private:
    struct Row
    {
        std::vector<std::pair<std::uint32_t, std::u16string>> cells;
    };
    ListLimits m_limits;
    std::vector<Row> m_rows;
    std::vector<CellRange> m_merges;
    SheetBounds m_bounds;
};
