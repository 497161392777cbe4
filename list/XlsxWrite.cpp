#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <xlsxwriter.h>

#include "classify/NumberText.h"
#include "files/SafeFile.h"
#include "list/ListText.h"
#include "list/Xlsx.h"

namespace {

// A cell written as a number only when the number writes back as the same text, so that a tag
// "0012" or a pressure "1.60" keeps its text.
bool AsNumber(const std::u16string& text, double& value)
{
    if (text.empty() || text.size() > 24)
        return false;
    const FieldReading r = ReadFieldNumber(text);
    if (r.start != 0 || !ReadsWhole(text, r) || r.end != text.size())
        return false;
    char out[40];
    std::snprintf(out, sizeof out, "%.15g", r.value);
    if (Utf8ToU16(out) != text)
        return false;
    value = r.value;
    return true;
}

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

std::string SheetName(std::u16string_view name)
{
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
    const std::filesystem::path target(path);
    const std::filesystem::path folder = MakeTemporaryFolder(target);
    if (folder.empty())
        return u"无法建立临时文件夹";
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
    format_set_bold(head);
    format_set_bg_color(head, 0xD9D9D9);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_text_wrap(head);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    std::vector<std::size_t> widths;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const bool isHeader = r >= headerRow && r < headerRow + headerRows;
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size() && c < 16384; ++c) {
            const std::u16string& text = row[c];
            if (widths.size() <= c)
                widths.resize(c + 1, 6);
            if (r >= headerRow)
                widths[c] = std::max(widths[c], std::min<std::size_t>(Width(text), 60));
            if (text.empty() && !isHeader)
                continue;
            const auto rr = static_cast<lxw_row_t>(r);
            const auto cc = static_cast<lxw_col_t>(c);
            double value = 0;
            if (!isHeader && AsNumber(text, value))
                worksheet_write_number(sheet, rr, cc, value, nullptr);
            else
                worksheet_write_string(sheet, rr, cc, U16ToUtf8(text).c_str(),
                                       isHeader ? head : nullptr);
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             static_cast<double>(widths[c]) + 2, nullptr);
    if (headerRows > 0)
        worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(headerRow + headerRows), 0);
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        return u"写入 XLSX 失败：" + Utf8ToU16(lxw_strerror(e));
    // The workbook takes the target's place through the one whole-file writer: flushed to the
    // disk, its size checked, and only over a regular file of the user's.
    std::string bytes;
    {
        std::ifstream in(temp, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return u"无法读回刚写出的临时文件";
    }
    const WholeFileResult written = WriteFileWhole(target, bytes, WholeFileFolder::UserNamed);
    return written.ok ? std::u16string() : Utf8ToU16(written.reason);
}
