// The XLSX reader's XML scanner on any sheet or shared strings: the bytes are the sheet's XML (or,
// after a leading 'S', its shared strings beside a sheet that shows them) in a well-made book, so
// that every input reaches the scanner rather than the ZIP reader. Bounded, and a sheet it reads
// stays inside its limits.
#include "FuzzSupport.h"
#include "ListBooks.h"
#include "SheetBounds.h"
#include "list/Xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray part(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray sharedStrings = part.startsWith('S') ? part.mid(1) : QByteArray();
    const QByteArray sheet =
        sharedStrings.isNull()
            ? part
            : "<worksheet xmlns=\"" + main
                  + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                    "t=\"s\"><v>1</v></c></row></sheetData></worksheet>";
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + main
             + "\"><sheets><sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>"},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (!sharedStrings.isNull())
        parts.push_back({"xl/sharedStrings.xml", sharedStrings});
    const QByteArray book = books::Zip(parts);

    ListLimits limits;
    limits.maxCellChars = 256;
    limits.maxRows = 500;
    limits.maxColumns = 64;
    const XlsxRead read =
        ReadXlsx(std::string_view(book.constData(), std::size_t(book.size())), {}, limits);
    CheckSheetRead(read, limits);
    return 0;
}
