// The XLSX reader on any bytes (a ZIP of any parts): bounded by its limits, and a sheet it reads
// stays inside them.
#include <vector>

#include "FuzzSupport.h"
#include "list/Xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ListLimits limits;
    limits.maxFileBytes = 1u << 20;
    limits.maxUnpackedBytes = 4u << 20;
    limits.maxCellChars = 256;
    limits.maxRows = 500;
    limits.maxColumns = 64;
    const XlsxRead read =
        ReadXlsx(std::string_view(reinterpret_cast<const char*>(data), size), {}, limits);
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty() && read.table.rows.empty());
        return 0;
    }
    // The bounds count rows and columns that hold text; a row ends at its last cell's sheet
    // column at most.
    std::size_t holding = 0;
    std::vector<bool> columns(kSheetColumns);
    std::size_t columnsHolding = 0;
    for (const ListCells& row : read.table.rows) {
        FUZZ_CHECK(row.size() <= kSheetColumns);
        bool any = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            FUZZ_CHECK(row[c].size() <= limits.maxCellChars);
            if (row[c].empty())
                continue;
            any = true;
            if (!columns[c]) {
                columns[c] = true;
                ++columnsHolding;
            }
        }
        holding += any;
    }
    FUZZ_CHECK(read.table.rows.size() <= kSheetRows);
    FUZZ_CHECK(read.table.rows.empty() || !read.table.rows.back().empty());
    FUZZ_CHECK(holding <= limits.maxRows);
    return 0;
}
