// The XLSX reader on any bytes (a ZIP of any parts): bounded by its limits, and a sheet it reads
// stays inside them.
#include "FuzzSupport.h"
#include "SheetBounds.h"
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
    CheckSheetRead(read, limits);
    return 0;
}
