#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include <xlsxwriter.h>

#include "classify/NumberText.h"
#include "files/SafeFile.h"
#include "list/ListFile.h"
#include "list/ListText.h"
#include "list/Xlsx.h"

namespace {

// A cell written as a number only when the number writes back as the same text, so that a tag
// "0012" or a pressure "1.60" keeps its text.
bool AsNumber(const std::u16string& text, double& value)
{
    if (text.empty() || text.size() > 24)
        return false;
    // The number must span the whole text, from its first character to its last; a number with
    // anything around it stays text.
    const FieldReading r = ReadFieldNumber(text);
    if (r.start != 0 || !ReadsWhole(text, r) || r.end != text.size())
        return false;
    char out[40];
    // Fifteen significant digits also guard long codes: "12345678901234567" would come back as
    // "1.23456789012346e+16", so it is kept as text with its digits intact.
    std::snprintf(out, sizeof out, "%.15g", r.value);
    if (Utf8ToU16(out) != text)
        return false;
    value = r.value;
    return true;
}

// Measures the longest line, not the whole text, with code units from U+2E80 up counted as two
// columns: "ab\n介质" gives 2, then 4, so 4.
std::size_t Width(std::u16string_view s)
{
    std::size_t w = 0, line = 0;
    for (char16_t c : s) {
        if (c == u'\n') {
            w = std::max(w, line);
            line = 0;
            continue;
        }
        line += c >= 0x2E80 ? 2 : 1;
    }
    return std::max(w, line);
}

// The text as the book spells it: a literal "_x0041_" would read back as "A", so its underscore
// is written "_x005F_"; control characters the library writes as "_x0001_" itself.
std::string BookText(std::u16string_view text)
{
    auto hex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && hex(text[i + 2])
            && hex(text[i + 3]) && hex(text[i + 4]) && hex(text[i + 5]) && text[i + 6] == u'_') {
            out += u"_x005F_";
            continue;
        }
        out.push_back(text[i]);
    }
    return U16ToUtf8(out);
}

std::string SheetName(std::u16string_view name)
{
    // Excel refuses these characters in a sheet name, and names over 31 characters or empty ones,
    // hence the three steps.
    std::u16string s;
    for (char16_t c : name)
        if (std::u16string_view(u"[]:*?/\\").find(c) == std::u16string_view::npos)
            s.push_back(c);
    if (s.size() > 31)
        s.resize(31);
    if (s.empty())
        s = u"Sheet1";
    return U16ToUtf8(s);
}

} // namespace

std::u16string WriteXlsx(const std::string& path, const ListTable& table, std::size_t headerRow,
                         std::size_t headerRows, std::u16string_view sheetName)
{
    // The library writes into a private temporary folder of ours beside the target, where no one
    // can plant a link for it to follow and whose name tells a later save to remove it if this
    // process is killed; the bytes then reach the target through WriteFileWhole below.
    const std::filesystem::path target = std::filesystem::u8path(path);
    std::string why;
    const std::filesystem::path folder = MakeTemporaryFolder(target, &why);
    if (folder.empty())
        return u"无法在文件夹 " + target.parent_path().u16string() + u" 中建立临时文件夹："
               + Utf8ToU16(why);
    struct FolderGone
    {
        std::filesystem::path folder;
        ~FolderGone() { RemoveTemporaryFolder(folder); }
    } gone{folder};
    const std::string temp = (folder / "list.xlsx").string();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
    if (!book)
        return u"无法创建文件（文件夹不可写？）";
    const std::string name = SheetName(sheetName);
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
    lxw_format* head = workbook_add_format(book);
    if (!sheet || !head) {
        workbook_close(book);
        return u"写入 XLSX 失败：无法建立工作表";
    }
    format_set_bold(head);
    format_set_bg_color(head, 0xD9D9D9);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_text_wrap(head);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    // The cells a merge covers besides its first: written by the merge, not one by one.
    std::unordered_set<std::uint64_t> covered;
    for (const CellRange& m : table.merges)
        for (std::size_t r = m.row0; r <= m.row1; ++r)
            for (std::size_t c = m.column0; c <= m.column1; ++c)
                if (r != m.row0 || c != m.column0)
                    covered.insert(static_cast<std::uint64_t>(r) << 16 | c);
    // The first refusal of the library, with the cell it was for: a refused cell must not leave
    // a book that looks whole.
    lxw_error failed = LXW_NO_ERROR;
    std::size_t failedRow = 0, failedColumn = 0;
    auto check = [&](lxw_error e, std::size_t r, std::size_t c) {
        if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR) {
            failed = e;
            failedRow = r;
            failedColumn = c;
        }
    };
    auto isHeader = [&](std::size_t r) { return r >= headerRow && r < headerRow + headerRows; };
    auto write = [&](std::size_t r, std::size_t c, const std::u16string& text, lxw_format* f) {
        const auto rr = static_cast<lxw_row_t>(r);
        const auto cc = static_cast<lxw_col_t>(c);
        double value = 0;
        if (!isHeader(r) && AsNumber(text, value))
            check(worksheet_write_number(sheet, rr, cc, value, f), r, c);
        else
            check(worksheet_write_string(sheet, rr, cc, BookText(text).c_str(), f), r, c);
    };
    std::vector<std::size_t> widths;
    for (std::size_t r = 0; r < table.rows.size() && r < kSheetRows; ++r) {
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size() && c < kSheetColumns; ++c) {
            const std::u16string& text = row[c];
            if (widths.size() <= c)
                widths.resize(c + 1, 6);
            if (r >= headerRow)
                widths[c] = std::max(widths[c], std::min<std::size_t>(Width(text), 60));
            if ((text.empty() && !isHeader(r))
                || covered.contains(static_cast<std::uint64_t>(r) << 16 | c))
                continue;
            write(r, c, text, isHeader(r) ? head : nullptr);
        }
    }
    static const std::u16string empty;
    for (const CellRange& m : table.merges) {
        const std::u16string& text =
            m.row0 < table.rows.size() && m.column0 < table.rows[m.row0].size()
                ? table.rows[m.row0][m.column0]
                : empty;
        lxw_format* f = isHeader(m.row0) ? head : nullptr;
        check(worksheet_merge_range(
                  sheet, static_cast<lxw_row_t>(m.row0), static_cast<lxw_col_t>(m.column0),
                  static_cast<lxw_row_t>(m.row1), static_cast<lxw_col_t>(m.column1), "", f),
              m.row0, m.column0);
        // The first cell again, as a number where it is one.
        if (!text.empty())
            write(m.row0, m.column0, text, f);
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                   static_cast<double>(widths[c]) + 2, nullptr),
              0, c);
    if (headerRows > 0)
        worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(headerRow + headerRows), 0);
    if (failed != LXW_NO_ERROR) {
        workbook_close(book);
        return u"写入 XLSX 失败（第 " + Utf8ToU16(std::to_string(failedRow + 1)) + u" 行第 "
               + Utf8ToU16(std::to_string(failedColumn + 1)) + u" 列）："
               + Utf8ToU16(lxw_strerror(failed)) + u"；未写出文件";
    }
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        return u"写入 XLSX 失败：" + Utf8ToU16(lxw_strerror(e));
    // The workbook takes the target's place as every list file does: whole, through the one
    // whole-file writer.
    std::string bytes;
    {
        std::ifstream in(temp, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return u"无法读回刚写出的临时文件";
    }
    return WriteListFile(target, bytes);
}
