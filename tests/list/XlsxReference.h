/*
 * Reads a workbook from a map of part names to bytes and gives one sheet as an XlsxRead. ReadXlsx
 * goes from xl/workbook.xml to the sheet names and relation ids, from the relations part to the
 * sheet's own part, then through the shared strings, and last streams rows, cells and merges into
 * SheetCells. The order matters: the sheet is picked before its part can be named, and cells of
 * type "s" need the shared strings loaded. Problems come back as text in error, and ok is set just
 * before the successful return.
 */
#pragma once

// The XLSX reader as it was before its own XML scanner: Qt's QXmlStreamReader over the book's
// parts, each whole. Kept for the tests alone, as the reference the scanner must agree with on
// every sheet: the same cells, merges, sheets, what is not kept, and errors.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "list/ListText.h"
#include "list/Xlsx.h"

namespace reference {

using Parts = std::map<std::string, QByteArray>;

// The length is passed along with the pointer, so a zero character inside the text does not cut it
// short.
inline std::u16string U16(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

inline std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

// A missing optional part counts as success with `out` empty and `error` untouched, so callers
// test the bytes and not the result alone. A missing required part sets `error` and returns false.
inline bool Part(const Parts& parts, const char* name, QByteArray& out, std::u16string& error,
                 bool optional = false)
{
    out.clear();
    const auto found = parts.find(name);
    if (found == parts.end()) {
        if (!optional)
            error = u"XLSX 文件缺少 " + Utf8ToU16(name) + u"，不是完整的工作簿";
        return optional;
    }
    out = found->second;
    return true;
}

struct SheetEntry
{
    QString name;
    // Matched with the Id of a Relationship to find the part that holds this sheet.
    QString relId;
};

// To be asked after a read loop: atEnd() is true on a parse error as well as at the end of the
// document, so the loop alone cannot tell a broken part from a whole one.
inline bool XmlError(const QXmlStreamReader& xml, const char* part, std::u16string& error)
{
    if (!xml.hasError())
        return false;
    error = u"XLSX 中的 " + Utf8ToU16(part) + u" 不是有效的 XML：" + U16(xml.errorString());
    return true;
}

// "AB12" -> column 27 (from 0) and row 11; false for text that is no cell reference.
inline bool ParseRef(QStringView ref, std::size_t& column, std::size_t& row)
{
    column = 0;
    row = 0;
    qsizetype i = 0;
    std::size_t letters = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z') {
        // Letters are digits of base 26 that run from 1 to 26: for "AB", A gives 1, then B gives 1
        // * 26 + 2 = 28, and the decrement at the end makes it 27.
        column = column * 26 + static_cast<std::size_t>(ref[i].unicode() - u'A' + 1);
        ++i;
        // At most three letters and seven digits are taken, so neither sum can overflow however
        // long the text is.
        if (++letters > 3)
            return false;
    }
    std::size_t digits = 0;
    while (i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9') {
        row = row * 10 + static_cast<std::size_t>(ref[i].unicode() - u'0');
        ++i;
        if (++digits > 7)
            return false;
    }
    // Both kinds must be there with nothing after them, and row 0 is refused because the decrement
    // below would wrap. On false the two outputs may hold a part of the sum.
    if (letters == 0 || digits == 0 || i != ref.size() || row == 0)
        return false;
    --column;
    --row;
    return true;
}

// A number cell as Excel shows it: 15 significant digits, so that 0.30000000000000004 reads
// "0.3" as the user typed it.
inline std::u16string NumberText(const QString& v)
{
    const QByteArray b = v.trimmed().toLatin1();
    char* end = nullptr;
    const double d = std::strtod(b.constData(), &end);
    // strtod must use up the whole trimmed text. Otherwise it is no plain number, such as "12 kg",
    // and the cell keeps the text as it was, blanks included.
    if (b.isEmpty() || end != b.constData() + b.size())
        return U16(v);
    char out[40];
    std::snprintf(out, sizeof out, "%.15g", d);
    return Utf8ToU16(out);
}

// A text as the file spells it: "_x0001_" is the character U+0001 (XML cannot hold it), and
// "_x005F_" an underscore that keeps a literal "_x0041_" from being read as "A".
inline std::u16string XString(const QString& text)
{
    std::u16string out = U16(text);
    if (out.find(u"_x") == std::u16string::npos)
        return out;
    auto hex = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    };
    std::u16string decoded;
    decoded.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // An escape is seven characters, "_x", four hex digits and "_", so the last one at i + 6
        // must still be inside the text. Anything shorter is copied as it stands.
        if (out[i] == u'_' && i + 6 < out.size() && out[i + 1] == u'x' && out[i + 6] == u'_') {
            int v = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6 && ok; ++k) {
                const int h = hex(out[i + k]);
                ok = h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                decoded.push_back(static_cast<char16_t>(v));
                // Six here and one from the loop pass the whole escape, its closing underscore
                // too. So "_x005F_x0041_" gives "_" and goes on at "x0041_", which no longer opens
                // with an underscore and stays literal.
                i += 6;
                continue;
            }
        }
        decoded.push_back(out[i]);
    }
    return decoded;
}

// The book of `parts` read as the reader read it.
inline XlsxRead ReadXlsx(const Parts& parts, std::u16string_view sheet,
                         const ListLimits& limits = {})
{
    XlsxRead r;
    QByteArray data;
    // The sheets and where they are.
    if (!Part(parts, "xl/workbook.xml", data, r.error))
        return r;
    std::vector<SheetEntry> sheets;
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                QString rel;
                // The attribute is found by its local name, so the prefix the book gives to the
                // relations namespace does not matter.
                for (const auto& attr : xml.attributes())
                    if (attr.name() == u"id")
                        rel = attr.value().toString();
                sheets.push_back(
                    {xml.attributes().value(QLatin1StringView("name")).toString(), rel});
                // r.sheets runs parallel to `sheets`: the chosen index is used in both.
                r.sheets.push_back(U16(sheets.back().name));
            }
        }
        if (XmlError(xml, "workbook.xml", r.error))
            return r;
    }
    if (sheets.empty()) {
        r.error = u"XLSX 工作簿中没有工作表";
        return r;
    }
    std::size_t chosen = 0;
    if (!sheet.empty()) {
        // One past the end stands for "not found". The search does not stop at a match, so of two
        // sheets with the same name the last is taken.
        chosen = sheets.size();
        for (std::size_t i = 0; i < sheets.size(); ++i)
            if (U16(sheets[i].name) == sheet)
                chosen = i;
        if (chosen == sheets.size()) {
            r.error = u"没有名为“" + std::u16string(sheet) + u"”的工作表；工作表有：";
            for (std::size_t i = 0; i < r.sheets.size(); ++i)
                r.error += (i ? u"、" : u"") + r.sheets[i];
            return r;
        }
    }
    r.sheet = r.sheets[chosen];
    if (sheets.size() > 1)
        r.unkept.push_back(u"其他工作表");

    // This default holds when the book has no relations part or none of its entries has the
    // sheet's id.
    QString target = QStringLiteral("xl/worksheets/sheet1.xml");
    Part(parts, "xl/_rels/workbook.xml.rels", data, r.error, true);
    if (!data.isEmpty()) {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship"
                && xml.attributes().value(QLatin1StringView("Id")) == sheets[chosen].relId) {
                QString t = xml.attributes().value(QLatin1StringView("Target")).toString();
                // A target with a leading slash counts from the root of the package, and part
                // names here have no such slash. Other targets are relative to xl/, so
                // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
                if (t.startsWith(u'/'))
                    target = t.mid(1);
                else
                    target = QStringLiteral("xl/") + t;
            }
        }
        if (XmlError(xml, "workbook.xml.rels", r.error))
            return r;
    }

    // Shared strings: plain or rich text runs; phonetic runs are not the cell's text.
    std::vector<std::u16string> shared;
    if (Part(parts, "xl/sharedStrings.xml", data, r.error, true) && !data.isEmpty()) {
        QXmlStreamReader xml(data);
        std::u16string current;
        bool inSi = false;
        // Depth inside rPh elements; a `t` is taken as the item's text only at depth 0.
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"si") {
                    inSi = true;
                    current.clear();
                } else if (xml.name() == u"rPh") {
                    ++phonetic;
                } else if (xml.name() == u"t" && inSi && phonetic == 0) {
                    current += XString(xml.readElementText());
                    // Checked after each run, so an item of many short runs is refused as soon as
                    // their sum passes the bound.
                    if (current.size() > limits.maxCellChars) {
                        r.error = u"XLSX 中有一个文本超过 " + Number(limits.maxCellChars)
                                  + u" 个字符（上限），未读取";
                        return r;
                    }
                }
            } else if (xml.isEndElement()) {
                if (xml.name() == u"si") {
                    // An item without text is stored too, since cells refer to shared strings by
                    // position and a skipped one would shift those after it.
                    shared.push_back(std::move(current));
                    current.clear();
                    inSi = false;
                } else if (xml.name() == u"rPh") {
                    --phonetic;
                }
            }
        }
        if (XmlError(xml, "sharedStrings.xml", r.error))
            return r;
    }

    // Keeps the UTF-8 bytes alive while Part uses the pointer to them.
    const QByteArray targetName = target.toUtf8();
    // The sheet is parsed as it is unpacked: its bound is the rows and cells it holds, and the
    // book's unpacked share.
    if (!Part(parts, targetName.constData(), data, r.error))
        return r;
    QXmlStreamReader xml(data);
    SheetCells cells(limits);
    // Where a row or cell goes when it does not say: one after the last. After a row with r="5",
    // rowIndex is 4 and a row without r gets 5, the sixth.
    std::size_t nextRow = 0;
    std::size_t nextColumn = 0;
    std::size_t rowIndex = 0;
    bool formulas = false, styled = false;
    // Failures from here on go through this, so that no partly read table is returned beside an
    // error.
    auto fail = [&](std::u16string message) {
        r.error = std::move(message);
        r.table = ListTable{};
        return r;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"row") {
            const QString rr = xml.attributes().value(QLatin1StringView("r")).toString();
            bool okNumber = false;
            const qulonglong n = rr.toULongLong(&okNumber);
            // The file counts rows from 1, the table from 0. A missing, unreadable, zero or too
            // large number falls back to the next row in order.
            rowIndex =
                okNumber && n > 0 && n <= 0xFFFFFFF ? static_cast<std::size_t>(n - 1) : nextRow;
            nextRow = rowIndex + 1;
            nextColumn = 0;
        } else if (name == u"c") {
            const auto a = xml.attributes();
            std::size_t column = nextColumn, row = rowIndex;
            const QStringView ref = a.value(QLatin1StringView("r"));
            // A reference sets both column and row for this cell alone and wins over the row
            // element's number; rowIndex stays as it was for the cells that follow.
            if (!ref.isEmpty() && !ParseRef(ref, column, row))
                return fail(u"工作表中有无效的单元格位置“" + U16(ref.toString()) + u"”");
            nextColumn = column + 1;
            // Copied into a string of its own, as it is compared after the reader has moved on to
            // the cell's children.
            const QString type = a.value(QLatin1StringView("t")).toString();
            const QStringView style = a.value(QLatin1StringView("s"));
            styled = styled || (!style.isEmpty() && style != u"0");
            std::u16string text;
            // The cell's children: its formula, its value or its inline string.
            while (xml.readNextStartElement()) {
                const auto child = xml.name();
                if (child == u"f") {
                    formulas = true;
                    xml.skipCurrentElement();
                } else if (child == u"v") {
                    const QString v = xml.readElementText();
                    if (static_cast<std::size_t>(v.size()) > limits.maxCellChars)
                        return fail(u"第 " + Number(row + 1) + u" 行有单元格超过 "
                                    + Number(limits.maxCellChars) + u" 个字符（上限），未读取");
                    if (type == u"s") {
                        bool okIndex = false;
                        const qulonglong k = v.trimmed().toULongLong(&okIndex);
                        // Shared strings are counted from 0, so an index equal to their number is
                        // already outside.
                        if (!okIndex || k >= shared.size())
                            return fail(u"第 " + Number(row + 1)
                                        + u" 行的单元格指向不存在的共享文本");
                        text = shared[static_cast<std::size_t>(k)];
                    } else if (type == u"b") {
                        text = v.trimmed() == u"1" ? u"TRUE" : u"FALSE";
                    } else if (type == u"str" || type == u"e") {
                        text = U16(v);
                    } else {
                        // A cell without a type, or of a type not named above, is taken as a
                        // number; NumberText gives back what it cannot read as one.
                        text = NumberText(v);
                    }
                } else if (child == u"is") {
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"t") {
                            text += XString(xml.readElementText());
                        } else if (xml.name() == u"r") {
                            // A rich text run: its `t` is joined to the text so far, its
                            // formatting is passed over.
                            while (xml.readNextStartElement()) {
                                if (xml.name() == u"t")
                                    text += XString(xml.readElementText());
                                else
                                    xml.skipCurrentElement();
                            }
                        } else {
                            xml.skipCurrentElement();
                        }
                        if (text.size() > limits.maxCellChars)
                            return fail(u"第 " + Number(row + 1) + u" 行有单元格超过 "
                                        + Number(limits.maxCellChars) + u" 个字符（上限），未读取");
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Empty rows and cells of formatting alone count for nothing.
            std::u16string why;
            if (!cells.Add(row, column, std::move(text), why))
                return fail(why);
        } else if (name == u"mergeCell") {
            const QString ref = xml.attributes().value(QLatin1StringView("ref")).toString();
            const auto parts = ref.split(u':');
            CellRange m;
            // A range of a single cell, with bad references or with its corners reversed is passed
            // over without an error; "A1:C2" gives columns 0 to 2 and rows 0 to 1.
            if (parts.size() == 2 && ParseRef(parts[0], m.column0, m.row0)
                && ParseRef(parts[1], m.column1, m.row1) && m.column0 <= m.column1
                && m.row0 <= m.row1) {
                std::u16string why;
                if (!cells.AddMerge(m, why))
                    return fail(why);
            }
        }
    }
    // An error inside one of the inner loops ends those loops as well, so this one check covers
    // the whole sheet.
    if (XmlError(xml, "工作表", r.error))
        return fail(r.error);
    r.table = cells.Finish();
    if (r.table.droppedCells > 0)
        r.unkept.push_back(u"表头右侧的 " + Number(r.table.droppedCells) + u" 个单元格");
    if (formulas)
        r.unkept.push_back(u"公式（只保留其值）");
    if (styled)
        r.unkept.push_back(u"格式");
    r.ok = true;
    return r;
}

} // namespace reference
