#include "list/Csv.h"

#include <algorithm>
#include <array>

std::u16string LimitText(std::size_t bytes)
{
    std::string s;
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        s = std::to_string(bytes >> 20) + " MB";
    else if (bytes >= 1024 && bytes % 1024 == 0)
        s = std::to_string(bytes >> 10) + " KB";
    else
        s = std::to_string(bytes) + " 字节";
    return Utf8ToU16(s);
}

namespace {

std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

} // namespace

char16_t DetectSeparator(std::u16string_view text)
{
    constexpr std::array<char16_t, 3> kCandidates{u',', u';', u'\t'};
    constexpr std::size_t kRecords = 20;
    std::array<std::size_t, 3> least{};
    std::array<std::size_t, 3> total{};
    std::array<std::size_t, 3> current{};
    least.fill(SIZE_MAX);
    std::size_t records = 0;
    bool quoted = false;
    bool any = false;
    auto endRecord = [&] {
        if (!any)
            return;
        for (std::size_t k = 0; k < kCandidates.size(); ++k) {
            least[k] = std::min(least[k], current[k]);
            total[k] += current[k];
        }
        current.fill(0);
        any = false;
        ++records;
    };
    for (std::size_t i = 0; i < text.size() && records < kRecords; ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            endRecord();
        } else if (!quoted) {
            for (std::size_t k = 0; k < kCandidates.size(); ++k)
                if (c == kCandidates[k])
                    ++current[k];
            any = true;
        }
    }
    endRecord();
    std::size_t best = 0;
    for (std::size_t k = 1; k < kCandidates.size(); ++k) {
        const std::size_t lk = least[k] == SIZE_MAX ? 0 : least[k];
        const std::size_t lb = least[best] == SIZE_MAX ? 0 : least[best];
        if (lk > lb || (lk == lb && total[k] > total[best]))
            best = k;
    }
    return kCandidates[best];
}

CsvRead ReadCsv(std::string_view bytes, const ListLimits& limits)
{
    CsvRead r;
    if (bytes.size() > limits.maxFileBytes) {
        r.error = u"文件超过 " + LimitText(limits.maxFileBytes) + u"，未读取";
        return r;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        r.error = u"文件含有零字节，不是 CSV 文本";
        return r;
    }
    DecodedText decoded = DecodeListText(bytes);
    r.encoding = decoded.encoding;
    if (!decoded.ok) {
        r.error = decoded.error;
        return r;
    }
    std::u16string_view text = decoded.text;
    // Excel's own hint of the separator.
    for (char16_t sep : {u',', u';', u'\t', u'|'}) {
        const std::u16string hint = std::u16string(u"sep=") + sep;
        if (text.substr(0, hint.size()) == hint
            && (text.size() == hint.size() || text[hint.size()] == u'\r'
                || text[hint.size()] == u'\n')) {
            r.separator = sep;
            text.remove_prefix(hint.size());
            if (!text.empty() && text.front() == u'\r')
                text.remove_prefix(1);
            if (!text.empty() && text.front() == u'\n')
                text.remove_prefix(1);
            goto parse;
        }
    }
    r.separator = DetectSeparator(text);
parse:
    // Only fields that hold text are kept, so that a line of commas costs nothing.
    SheetCells cells(limits);
    std::u16string field;
    std::size_t column = 0;  // the field's place in its record
    std::size_t records = 0; // records read, blank lines not counted
    bool any = false;        // the record has a character, a quote or a separator
    bool quoted = false;     // inside quotes
    bool wasQuoted = false;  // the field began with a quote
    std::size_t recordChars = 0;
    std::size_t line = 1;
    std::size_t recordLine = 1;
    auto failed = [&](std::u16string message) {
        r.error = std::move(message);
        r.table = ListTable{};
        return r;
    };
    auto endField = [&]() -> bool {
        std::u16string why;
        if (!cells.Add(records, column, std::move(field), why)) {
            r.error = u"第 " + Number(recordLine) + u" 行：" + why;
            return false;
        }
        field.clear();
        ++column;
        wasQuoted = false;
        return true;
    };
    auto endRecord = [&]() -> bool {
        // A blank line is no record.
        if (any) {
            if (!endField())
                return false;
            ++records;
        }
        column = 0;
        any = false;
        recordChars = 0;
        recordLine = line;
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (++recordChars > limits.maxRecordChars)
            return failed(u"第 " + Number(recordLine) + u" 行的记录超过 "
                          + Number(limits.maxRecordChars) + u" 个字符，未读取");
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field.push_back(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.push_back(c);
            }
        } else if (c == u'"' && field.empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            any = true;
        } else if (c == r.separator) {
            any = true;
            if (!endField())
                return failed(r.error);
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
            if (!endRecord())
                return failed(r.error);
        } else {
            any = true;
            field.push_back(c);
        }
        if (field.size() > limits.maxCellChars)
            return failed(u"第 " + Number(recordLine) + u" 行的单元格超过 "
                          + Number(limits.maxCellChars) + u" 个字符，未读取");
    }
    if (quoted)
        return failed(u"第 " + Number(recordLine) + u" 行的引号没有结束");
    if (!endRecord())
        return failed(r.error);
    r.table = cells.Finish();
    r.ok = true;
    return r;
}

namespace {

bool NeedsQuotes(std::u16string_view cell)
{
    if (cell.empty())
        return false;
    // Not to be read back as Excel's separator line.
    if (cell.starts_with(u"sep="))
        return true;
    for (char16_t c : cell)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n' || c == u';' || c == u'\t')
            return true;
    return cell.front() == u' ' || cell.back() == u' ';
}

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::u16string_view> row)
{
    // A row that holds nothing is kept as a row: a blank line would be none.
    if (row.empty())
        out += "\"\"";
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0)
            out.push_back(',');
        const std::u16string_view cell = row[c];
        if (!NeedsQuotes(cell)) {
            AppendUtf8(out, cell);
            continue;
        }
        out.push_back('"');
        for (std::size_t from = 0;;) {
            const std::size_t quote = cell.find(u'"', from);
            AppendUtf8(
                out,
                cell.substr(from, quote == std::u16string_view::npos ? quote : quote + 1 - from));
            if (quote == std::u16string_view::npos)
                break;
            out.push_back('"');
            from = quote + 1;
        }
        out.push_back('"');
    }
    out += "\r\n";
}

std::size_t CsvRowSize(std::span<const std::u16string_view> row)
{
    std::size_t n = row.empty() ? 4 : 2;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const std::u16string_view cell = row[c];
        n += (c > 0) + Utf8Size(cell);
        if (NeedsQuotes(cell))
            n += 2 + static_cast<std::size_t>(std::count(cell.begin(), cell.end(), u'"'));
    }
    return n;
}

std::string WriteCsv(const ListTable& table)
{
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::u16string_view> cells;
    for (const ListCells& row : table.rows) {
        cells.assign(row.begin(), row.end());
        AppendCsvRow(out, cells);
    }
    return out;
}
