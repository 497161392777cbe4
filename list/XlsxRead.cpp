#include "list/Xlsx.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <zip.h>

#include "list/ListText.h"

const char16_t* const kXlsxUnavailable = u"";

bool XlsxAvailable() { return true; }

bool LooksLikeZip(std::string_view bytes)
{
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

namespace {

std::u16string U16(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

struct ZipCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The book's parts, each unpacked at most to its limit; the sum of what was unpacked is bounded
// too, so that a ZIP bomb stops at the first part beyond its share.
class Book
{
public:
    Book(std::string_view bytes, const ListLimits& limits) : m_limits(limits)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            m_zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }

    bool Open() const { return m_zip != nullptr; }

    // The part's bytes; false with `error` set when it is missing, damaged or too large.
    bool Read(const char* name, std::size_t limit, QByteArray& out, std::u16string& error,
              bool optional = false)
    {
        out.clear();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip.get(), name, 0, &st) != 0) {
            if (!optional)
                error = u"XLSX 文件缺少 " + Utf8ToU16(name) + u"，不是完整的工作簿";
            return optional;
        }
        const std::size_t cap = std::min(limit, m_limits.maxUnpackedBytes - m_unpacked);
        auto tooLarge = [&] {
            error = u"XLSX 中的 " + Utf8ToU16(name) + u" 解压后超过 " + LimitText(cap)
                    + u"（上限），未读取";
            return false;
        };
        if ((st.valid & ZIP_STAT_SIZE) && st.size > cap)
            return tooLarge();
        zip_file_t* file = zip_fopen(m_zip.get(), name, 0);
        if (!file) {
            error = u"XLSX 中的 " + Utf8ToU16(name) + u" 无法解压";
            return false;
        }
        // The stated size may lie: read at most one byte beyond the cap.
        char buffer[65536];
        while (true) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                error = u"XLSX 中的 " + Utf8ToU16(name) + u" 已损坏，无法解压";
                return false;
            }
            if (n == 0)
                break;
            if (static_cast<std::size_t>(out.size()) + static_cast<std::size_t>(n) > cap) {
                zip_fclose(file);
                out.clear();
                return tooLarge();
            }
            out.append(buffer, static_cast<qsizetype>(n));
        }
        zip_fclose(file);
        m_unpacked += static_cast<std::size_t>(out.size());
        return true;
    }

private:
    ListLimits m_limits;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    std::size_t m_unpacked = 0;
};

struct SheetEntry
{
    QString name;
    QString relId;
};

bool XmlError(const QXmlStreamReader& xml, const char* part, std::u16string& error)
{
    if (!xml.hasError())
        return false;
    error = u"XLSX 中的 " + Utf8ToU16(part) + u" 不是有效的 XML：" + U16(xml.errorString());
    return true;
}

// "AB12" -> column 27 (from 0) and row 11; false for text that is no cell reference.
bool ParseRef(QStringView ref, std::size_t& column, std::size_t& row)
{
    column = 0;
    row = 0;
    qsizetype i = 0;
    std::size_t letters = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z') {
        column = column * 26 + static_cast<std::size_t>(ref[i].unicode() - u'A' + 1);
        ++i;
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
    if (letters == 0 || digits == 0 || i != ref.size() || row == 0)
        return false;
    --column;
    --row;
    return true;
}

// A number cell as Excel shows it: 15 significant digits, so that 0.30000000000000004 reads
// "0.3" as the user typed it.
std::u16string NumberText(const QString& v)
{
    const QByteArray b = v.trimmed().toLatin1();
    char* end = nullptr;
    const double d = std::strtod(b.constData(), &end);
    if (b.isEmpty() || end != b.constData() + b.size())
        return U16(v);
    char out[40];
    std::snprintf(out, sizeof out, "%.15g", d);
    return Utf8ToU16(out);
}

} // namespace

XlsxRead ReadXlsx(std::string_view bytes, std::u16string_view sheet, const ListLimits& limits)
{
    XlsxRead r;
    if (bytes.size() > limits.maxFileBytes) {
        r.error = u"文件超过 " + LimitText(limits.maxFileBytes) + u"，未读取";
        return r;
    }
    Book book(bytes, limits);
    if (!book.Open()) {
        r.error = u"不是有效的 XLSX 文件（ZIP 结构已损坏）";
        return r;
    }
    QByteArray data;
    // The sheets and where they are.
    if (!book.Read("xl/workbook.xml", 4u << 20, data, r.error))
        return r;
    std::vector<SheetEntry> sheets;
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                QString rel;
                for (const auto& attr : xml.attributes())
                    if (attr.name() == u"id")
                        rel = attr.value().toString();
                sheets.push_back(
                    {xml.attributes().value(QLatin1StringView("name")).toString(), rel});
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

    QString target = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!book.Read("xl/_rels/workbook.xml.rels", 4u << 20, data, r.error, true))
        return r;
    if (!data.isEmpty()) {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship"
                && xml.attributes().value(QLatin1StringView("Id")) == sheets[chosen].relId) {
                QString t = xml.attributes().value(QLatin1StringView("Target")).toString();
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
    if (!book.Read("xl/sharedStrings.xml", limits.maxFileBytes, data, r.error, true))
        return r;
    if (!data.isEmpty()) {
        QXmlStreamReader xml(data);
        std::u16string current;
        bool inSi = false;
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
                    current += U16(xml.readElementText());
                    if (current.size() > limits.maxCellChars) {
                        r.error = u"XLSX 中有一个文本超过 " + Number(limits.maxCellChars)
                                  + u" 个字符（上限），未读取";
                        return r;
                    }
                }
            } else if (xml.isEndElement()) {
                if (xml.name() == u"si") {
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

    const QByteArray targetName = target.toUtf8();
    if (!book.Read(targetName.constData(), limits.maxFileBytes, data, r.error))
        return r;
    QXmlStreamReader xml(data);
    std::vector<ListCells>& rows = r.table.rows;
    std::size_t nextRow = 0;
    std::size_t nextColumn = 0;
    std::size_t rowIndex = 0;
    bool formulas = false, styled = false;
    std::vector<std::pair<std::size_t, std::size_t>> mergeFrom, mergeTo;
    auto fail = [&](std::u16string message) {
        r.error = std::move(message);
        r.table.rows.clear();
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
            rowIndex =
                okNumber && n > 0 && n <= 0xFFFFFFF ? static_cast<std::size_t>(n - 1) : nextRow;
            nextRow = rowIndex + 1;
            nextColumn = 0;
        } else if (name == u"c") {
            const auto a = xml.attributes();
            std::size_t column = nextColumn, row = rowIndex;
            const QStringView ref = a.value(QLatin1StringView("r"));
            if (!ref.isEmpty() && !ParseRef(ref, column, row))
                return fail(u"工作表中有无效的单元格位置“" + U16(ref.toString()) + u"”");
            nextColumn = column + 1;
            const QString type = a.value(QLatin1StringView("t")).toString();
            const QStringView style = a.value(QLatin1StringView("s"));
            styled = styled || (!style.isEmpty() && style != u"0");
            std::u16string text;
            bool haveValue = false;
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
                    haveValue = true;
                    if (type == u"s") {
                        bool okIndex = false;
                        const qulonglong k = v.trimmed().toULongLong(&okIndex);
                        if (!okIndex || k >= shared.size())
                            return fail(u"第 " + Number(row + 1)
                                        + u" 行的单元格指向不存在的共享文本");
                        text = shared[static_cast<std::size_t>(k)];
                    } else if (type == u"b") {
                        text = v.trimmed() == u"1" ? u"TRUE" : u"FALSE";
                    } else if (type == u"str" || type == u"e") {
                        text = U16(v);
                    } else {
                        text = NumberText(v);
                    }
                } else if (child == u"is") {
                    haveValue = true;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"t") {
                            text += U16(xml.readElementText());
                        } else if (xml.name() == u"r") {
                            while (xml.readNextStartElement()) {
                                if (xml.name() == u"t")
                                    text += U16(xml.readElementText());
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
            if (!haveValue || text.empty())
                continue;
            // Empty rows and columns of formatting alone do not count against the limits.
            if (row >= limits.maxRows)
                return fail(u"工作表超过 " + Number(limits.maxRows) + u" 行（上限），未读取");
            if (column >= limits.maxColumns)
                return fail(u"工作表超过 " + Number(limits.maxColumns) + u" 列（上限），未读取");
            if (rows.size() <= row)
                rows.resize(row + 1);
            if (rows[row].size() <= column)
                rows[row].resize(column + 1);
            rows[row][column] = std::move(text);
        } else if (name == u"mergeCell") {
            const QString ref = xml.attributes().value(QLatin1StringView("ref")).toString();
            const auto parts = ref.split(u':');
            std::size_t c0, r0, c1, r1;
            if (parts.size() == 2 && ParseRef(parts[0], c0, r0) && ParseRef(parts[1], c1, r1)
                && c0 <= c1 && r0 <= r1) {
                mergeFrom.emplace_back(r0, c0);
                mergeTo.emplace_back(r1, c1);
            }
        }
    }
    if (XmlError(xml, "工作表", r.error)) {
        r.table.rows.clear();
        return r;
    }
    // A merged area reads as its first cell's text in every cell, so that a header merged over
    // two rows or two columns is found in each.
    for (std::size_t m = 0; m < mergeFrom.size(); ++m) {
        const auto [r0, c0] = mergeFrom[m];
        const auto [r1, c1] = mergeTo[m];
        if (r0 >= rows.size() || c0 >= rows[r0].size() || rows[r0][c0].empty())
            continue;
        // Only merges inside what the sheet holds are filled: a merge over a whole column
        // would otherwise make a million rows.
        const std::size_t rEnd = std::min(r1, std::max<std::size_t>(rows.size(), 1) - 1);
        const std::size_t cEnd = std::min(c1, limits.maxColumns - 1);
        if ((rEnd - r0 + 1) * (cEnd - c0 + 1) > 100000)
            continue;
        const std::u16string text = rows[r0][c0];
        for (std::size_t rr = r0; rr <= rEnd; ++rr) {
            if (rows[rr].size() <= cEnd)
                rows[rr].resize(cEnd + 1);
            for (std::size_t cc = c0; cc <= cEnd; ++cc)
                if (rows[rr][cc].empty())
                    rows[rr][cc] = text;
        }
    }
    if (!mergeFrom.empty())
        r.unkept.push_back(u"合并单元格");
    if (formulas)
        r.unkept.push_back(u"公式（只保留其值）");
    if (styled)
        r.unkept.push_back(u"格式");
    r.ok = true;
    return r;
}
