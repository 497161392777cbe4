/*
 * Reads a list file into a table with its header found, and writes a classified list back as CSV
 * or XLSX. On opening, the content picks the reader and the file name serves only to refuse a
 * mismatch; on saving, the caller names the format. OpenList returns at the first failure with ok
 * still false and the reason in error.
 */
#include "list/ListOpen.h"

#include "list/Csv.h"
#include "list/ListFile.h"
#include "list/Xlsx.h"

namespace {

bool LooksLikeOldXls(std::string_view bytes)
{
    // A file shorter than the signature yields a shorter piece, which compares unequal.
    return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

// Folds ASCII letters only, which is enough to compare with .xlsx.
std::u16string Lower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

} // namespace

ListFormat FormatOfName(const std::filesystem::path& path)
{
    return Lower(path.extension().u16string()) == u".xlsx" ? ListFormat::Xlsx : ListFormat::Csv;
}

OpenedList OpenList(const std::filesystem::path& path, std::u16string_view sheet,
                    const ListLimits& limits)
{
    OpenedList o;
    ListFileRead file = ReadListFile(path, limits.maxFileBytes);
    if (!file.ok) {
        o.error = file.error;
        return o;
    }
    if (LooksLikeZip(file.bytes)) {
        o.format = ListFormat::Xlsx;
        XlsxRead x = ReadXlsx(file.bytes, sheet, limits);
        if (!x.ok) {
            o.error = x.error;
            return o;
        }
        o.table = std::move(x.table);
        o.sheet = x.sheet;
        o.unkept = x.unkept;
    } else if (LooksLikeOldXls(file.bytes)) {
        o.error = u"这是旧式 XLS（Excel 97-2003）文件，请在 Excel 中另存为 XLSX 或 CSV";
        return o;
    } else {
        // Without this check, text under an .xlsx name would be parsed as CSV.
        if (FormatOfName(path) == ListFormat::Xlsx) {
            o.error = u"文件名为 .xlsx，但内容不是 XLSX（ZIP）文件";
            return o;
        }
        if (!sheet.empty()) {
            o.error = u"CSV 文件没有工作表，--sheet 只用于 XLSX";
            return o;
        }
        CsvRead c = ReadCsv(file.bytes, limits);
        if (!c.ok) {
            o.error = c.error;
            return o;
        }
        o.table = std::move(c.table);
        o.encoding = c.encoding;
        o.separator = c.separator;
    }
    // Reached by both formats. ok reports the reading alone, whatever FindHeader makes of the
    // table.
    o.header = FindHeader(o.table);
    o.ok = true;
    return o;
}

std::u16string SaveList(const std::filesystem::path& path, ListFormat format,
                        const EquipmentList& list, const ClassifiedList& classified)
{
    const ListTable table = ResultTable(list, classified);
    if (format == ListFormat::Xlsx)
        return WriteXlsx(path.string(), table, list.preamble.size(), list.headerCells.size());
    return WriteListFile(path, WriteCsv(table));
}
