/*
 * Answers both XLSX reading and writing with one fixed error message, so callers still link and
 * can show why nothing happened; only the check for ZIP's four-byte signature looks at its input.
 */
#include "list/Xlsx.h"

// The build found no ZIP or XLSX-writing library.

const char16_t* const kXlsxUnavailable =
    u"此版本不支持 XLSX（构建时未找到 libzip 或 libxlsxwriter），请另存为 CSV";

bool XlsxAvailable() { return false; }

XlsxRead ReadXlsx(std::string_view, std::u16string_view, const ListLimits&)
{
    XlsxRead r;
    r.error = kXlsxUnavailable;
    return r;
}

std::u16string WriteXlsx(const std::string&, const ListTable&, std::size_t, std::size_t,
                         std::u16string_view)
{
    return kXlsxUnavailable;
}

bool LooksLikeZip(std::string_view bytes)
{
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}
