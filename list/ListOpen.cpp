#include "list/ListOpen.h"

#include <algorithm>

#include "list/Csv.h"
#include "list/ListFile.h"
#include "list/RowBlocks.h"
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

// Excel keeps a workbook with a password to open as an OLE compound file holding the encrypted
// package beside its EncryptionInfo stream; the stream names are UTF-16 in its directory.
bool LooksEncrypted(std::string_view bytes)
{
    static const std::string name = [] {
        std::string n;
        for (char c : std::string_view("EncryptionInfo")) {
            n.push_back(c);
            n.push_back('\0');
        }
        return n;
    }();
    return LooksLikeOldXls(bytes) && bytes.find(name) != std::string_view::npos;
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
    } else if (LooksEncrypted(file.bytes)) {
        o.error = u"这是加密（设有打开密码）的 XLSX 文件，无法读取；请在 Excel 中取消密码后另存";
        return o;
    } else if (LooksLikeOldXls(file.bytes)) {
        o.error = u"这是旧式 XLS（Excel 97-2003）文件，请在 Excel 中另存为 XLSX 或 CSV";
        return o;
    } else {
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
        if (o.table.droppedCells > 0)
            o.unkept.push_back(u"表头右侧的 " + Utf8ToU16(std::to_string(o.table.droppedCells))
                               + u" 个单元格");
    }
    o.header = FindHeader(o.table);
    o.ok = true;
    return o;
}

namespace {

std::u16string SaveXlsx(const std::filesystem::path& path, const ListTable& table,
                        const EquipmentList& shape)
{
    return WriteXlsx(U16ToUtf8(path.u16string()), table, shape.preamble.size(),
                     shape.headerCells.size());
}

} // namespace

std::u16string SaveList(const std::filesystem::path& path, ListFormat format,
                        const EquipmentList& list, const ClassifiedList& classified)
{
    if (format == ListFormat::Csv) {
        // The file's lines made in blocks of rows on every core, each block in a part of its
        // own, and written part after part: no table of copies beside the list, no copy of the
        // whole file.
        const std::size_t rows = ResultRowCount(list);
        const ResultPlaces places = PlacesOfResults(list);
        std::vector<std::string> parts((rows + kRowBlock - 1) / kRowBlock);
        ForEachBlock(rows, [&](std::size_t begin, std::size_t end) {
            std::string& part = parts[begin / kRowBlock];
            ForEachResultRow(
                list, classified,
                [&](std::span<const std::u16string_view> row) { AppendCsvRow(part, row); }, begin,
                end, &places);
        });
        std::vector<std::string_view> pieces{"\xEF\xBB\xBF"}; // the byte-order mark
        pieces.insert(pieces.end(), parts.begin(), parts.end());
        return WriteListFile(path, pieces);
    }
    return SaveXlsx(path, ResultTable(list, classified), list);
}

std::u16string SaveList(const std::filesystem::path& path, ListFormat format, EquipmentList&& list,
                        const ClassifiedList& classified)
{
    const EquipmentList& shape = list;
    if (format == ListFormat::Csv)
        return SaveList(path, format, shape, classified);
    const ListTable table = ResultTable(std::move(list), classified);
    return SaveXlsx(path, table, shape);
}

ClassifiedCsv ClassifyToCsv(const EquipmentList& list, Regulation regulation)
{
    ClassifiedCsv out;
    // The rows above the data first, as SaveList writes them.
    const ClassifiedList none;
    std::string head = "\xEF\xBB\xBF";
    ForEachResultRow(
        list, none, [&](std::span<const std::u16string_view> row) { AppendCsvRow(head, row); }, 0,
        list.preamble.size() + list.headerCells.size());
    // Each block of vessels makes its rows' lines in its own part; each row's line is found by
    // its part, where it starts there and its length. The file is then the lines in the rows'
    // order, each run of lines that lie one after another in a part written as one piece.
    struct Line
    {
        std::uint32_t part = 0, size = 0;
        std::size_t at = 0;
    };
    const std::size_t n = list.rows.size();
    std::vector<Line> lines(n);
    std::vector<std::vector<std::pair<std::size_t, std::u16string>>> reasons;
    // A plant list's line with its results is about 200 bytes: a part seldom grows again.
    constexpr std::size_t kLineGuess = 256;
    ForEachClassifiedRow(
        list, regulation,
        [&](std::size_t blocks) {
            out.parts.resize(blocks + 1);
            reasons.resize(blocks);
        },
        [&](std::size_t block, std::size_t row, std::span<const std::u16string_view> cells,
            const RowVerdict& verdict) {
            std::string& part = out.parts[block + 1];
            if (part.empty())
                part.reserve(kRowBlock * kLineGuess);
            const std::size_t at = part.size();
            AppendCsvRow(part, cells);
            lines[row] = {static_cast<std::uint32_t>(block + 1),
                          static_cast<std::uint32_t>(part.size() - at), at};
            if (!verdict.classified)
                reasons[block].emplace_back(row, verdict.reason);
        });
    if (out.parts.empty())
        out.parts.resize(1);
    out.parts[0] = std::move(head);
    out.pieces.emplace_back(out.parts[0]);
    for (std::size_t r = 0; r < n; ++r) {
        const Line& l = lines[r];
        const char* from = out.parts[l.part].data() + l.at;
        std::string_view& last = out.pieces.back();
        if (last.data() + last.size() == from)
            last = std::string_view(last.data(), last.size() + l.size);
        else
            out.pieces.emplace_back(from, l.size);
    }
    for (auto& r : reasons)
        for (auto& one : r)
            out.reasons.push_back(std::move(one));
    std::sort(out.reasons.begin(), out.reasons.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.unclassified = out.reasons.size();
    return out;
}

std::string ClassifiedCsv::Bytes() const
{
    std::string bytes;
    for (std::string_view p : pieces)
        bytes += p;
    return bytes;
}

std::vector<std::u16string> WriteBackLosses(const OpenedList& opened)
{
    std::vector<std::u16string> losses = opened.unkept;
    // A CSV is written back as UTF-8 with a BOM, comma separated.
    if (opened.format == ListFormat::Csv
        && (opened.encoding == ListEncoding::Gb18030 || opened.encoding == ListEncoding::Gbk))
        losses.push_back(std::u16string(EncodingName(opened.encoding)) + u" 编码（将写为 UTF-8）");
    if (opened.format == ListFormat::Csv && opened.separator != u',')
        losses.push_back(opened.separator == u';' ? u"分号分隔（将写为逗号分隔）"
                                                  : u"制表符分隔（将写为逗号分隔）");
    return losses;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    // A file not there yet is the same when its name, made absolute, is.
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return false;
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

std::filesystem::path NewFileName(const std::filesystem::path& path)
{
    const std::u16string stem = path.stem().u16string();
    const std::u16string ext = path.extension().u16string();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::u16string mark = n == 1 ? std::u16string(u"（判定）")
                                           : u"（判定 " + Utf8ToU16(std::to_string(n)) + u"）";
        std::filesystem::path candidate = path;
        candidate.replace_filename(std::filesystem::path(stem + mark + ext));
        if (!std::filesystem::exists(candidate, ec) && !ec)
            return candidate;
    }
    return path;
}
