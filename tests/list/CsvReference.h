#pragma once

// The CSV reader as it was before it read in blocks on every core: the whole file decoded, then
// read character by character into SheetCells. Kept unchanged as the reference the block reader
// must match on every input.

#include <string>
#include <string_view>

#include "list/Csv.h"
#include "list/ListTable.h"
#include "list/ListText.h"

inline std::u16string ReferenceNumber(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

inline CsvRead ReferenceReadCsv(std::string_view bytes, const ListLimits& limits = {})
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
            r.error = u"第 " + ReferenceNumber(recordLine) + u" 行：" + why;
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
            return failed(u"第 " + ReferenceNumber(recordLine) + u" 行的记录超过 "
                          + ReferenceNumber(limits.maxRecordChars) + u" 个字符，未读取");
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
            return failed(u"第 " + ReferenceNumber(recordLine) + u" 行的单元格超过 "
                          + ReferenceNumber(limits.maxCellChars) + u" 个字符，未读取");
    }
    if (quoted)
        return failed(u"第 " + ReferenceNumber(recordLine) + u" 行的引号没有结束");
    if (!endRecord())
        return failed(r.error);
    r.table = cells.Finish();
    r.ok = true;
    return r;
}
