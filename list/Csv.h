#pragma once

#include <span>
#include <string>
#include <string_view>

#include "list/ListTable.h"
#include "list/ListText.h"

// CSV as Excel and LibreOffice write it: fields separated by a comma, a semicolon or a tab (the
// one found, or given by a first line "sep=;"), a field in double quotes may hold separators,
// line breaks and doubled quotes; records end at CR LF, LF or CR.

struct CsvRead
{
    bool ok = false;
    ListTable table;
    ListEncoding encoding = ListEncoding::Utf8;
    char16_t separator = u',';
    std::u16string error; // why nothing was read; empty when ok
};

CsvRead ReadCsv(std::string_view bytes, const ListLimits& limits = {});

// The separator that splits the first records most evenly: the one found in every one of them
// the most times, by comma, semicolon, tab when equal; quoted text does not count.
char16_t DetectSeparator(std::u16string_view text);

// The rows as UTF-8 with a byte-order mark (so that Excel opens it as Chinese text), comma
// separated, CR LF line ends, a field quoted when it holds a comma, a quote or a line break or
// begins or ends with white space.
std::string WriteCsv(const ListTable& table);
// One row of that file appended to `out` (which begins with the mark), for a file written row
// by row.
void AppendCsvRow(std::string& out, std::span<const std::u16string_view> row);
