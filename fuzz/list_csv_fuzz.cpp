// The equipment list's CSV reader on any bytes: bounded, read as the reader it replaced reads
// them, and what it reads writes back and reads again the same; the header search and the
// classification take whatever it read.
#include "CsvReference.h"
#include "FuzzSupport.h"
#include "SheetBounds.h"
#include "list/Csv.h"
#include "list/EquipmentList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ListLimits limits;
    limits.maxCellChars = 256;
    limits.maxRecordChars = 2048;
    limits.maxRows = 200;
    limits.maxColumns = 32;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CsvRead read = ReadCsv(bytes, limits);
    const CsvRead reference = ReferenceReadCsv(bytes, limits);
    FUZZ_CHECK(read.ok == reference.ok && read.error == reference.error);
    FUZZ_CHECK(read.encoding == reference.encoding && read.separator == reference.separator);
    FUZZ_CHECK(read.table.rows == reference.table.rows
               && read.table.droppedCells == reference.table.droppedCells);
    const std::optional<SheetHolding> holding = CheckSheetRead(read, limits);
    if (!holding)
        return 0;
    // The bounds count columns that hold text too.
    FUZZ_CHECK(holding->columns <= limits.maxColumns);

    const std::string written = WriteCsv(read.table);
    ListLimits wide;
    const CsvRead again = ReadCsv(written, wide);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.separator == u',');
    FUZZ_CHECK(again.table.rows == read.table.rows);

    const ListHeader header = FindHeader(read.table);
    const EquipmentList list = MakeEquipmentList(read.table, header);
    const ClassifiedList classified = ClassifyList(list, Regulation::TSG21_2016);
    FUZZ_CHECK(classified.rows.size() == list.rows.size());
    for (const RowVerdict& row : classified.rows) {
        // A row without a category says why.
        FUZZ_CHECK(row.classified || !row.reason.empty());
        for (const CellMark& mark : row.marks)
            FUZZ_CHECK(mark.column < header.keys.size() && !mark.reason.empty());
    }
    if (header.found)
        FUZZ_CHECK(ResultTable(list, classified).rows.size()
                   == list.preamble.size() + list.headerCells.size() + list.rows.size());
    return 0;
}
