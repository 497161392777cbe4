#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "list/ListTable.h"

// XLSX lists: read with a ZIP reader (libzip), the sheet and its shared strings through an XML
// scanner of their own as they are unpacked (XmlScan; Qt's XML reader for the book's small
// parts), written with libxlsxwriter. A build without those libraries still has these functions:
// XlsxAvailable() is false and every call says that XLSX is not available.

bool XlsxAvailable();
extern const char16_t* const kXlsxUnavailable;

struct XlsxRead
{
    bool ok = false;
    ListTable table;                    // merged cells filled with their first cell's text
    std::u16string sheet;               // the sheet read
    std::vector<std::u16string> sheets; // every sheet of the book, in order
    // What writing the list back would not keep: other sheets, formulas, formatting.
    std::vector<std::u16string> unkept;
    std::u16string error;
};

// The sheet named `sheet`, or the first sheet when it is empty. At most limits.maxFileBytes of the
// file, of a sheet's unpacked XML and of the shared strings, limits.maxUnpackedBytes together,
// limits.maxCellChars a cell, limits.maxRows rows and limits.maxColumns columns.
XlsxRead ReadXlsx(std::string_view bytes, std::u16string_view sheet, const ListLimits& limits = {});

// The table as one sheet: the header row(s) in bold on a grey ground and frozen, column widths
// from the texts, cells that read wholly as numbers written as numbers. Empty on success,
// otherwise why nothing was written.
std::u16string WriteXlsx(const std::string& path, const ListTable& table, std::size_t headerRow,
                         std::size_t headerRows, std::u16string_view sheetName = u"设备一览表");

// Whether the bytes begin as a ZIP file does.
bool LooksLikeZip(std::string_view bytes);
