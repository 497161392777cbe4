#include "list/Xlsx.h"

#include <QByteArray>
#include <QIODevice>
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
            error = TooLargeText(name, cap);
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

    // A part read as it is unpacked, at most `limit` bytes and the book's remaining share, so
    // that a sheet of 200,000 rows is parsed without holding its XML. Null with `error` set when
    // the part is missing (and not optional) or cannot be opened.
    class Part : public QIODevice
    {
    public:
        Part(Book& book, zip_file_t* file, std::size_t cap) : m_book(book), m_file(file), m_cap(cap)
        {
            open(QIODevice::ReadOnly);
        }
        ~Part() override { zip_fclose(m_file); }
        bool isSequential() const override { return true; }
        bool TooLarge() const { return m_tooLarge; }
        bool Damaged() const { return m_damaged; }
        std::size_t Cap() const { return m_cap; }

    protected:
        qint64 readData(char* data, qint64 maxSize) override
        {
            if (m_tooLarge || m_damaged)
                return -1;
            const zip_int64_t n = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
            if (n < 0) {
                m_damaged = true;
                return -1;
            }
            m_read += static_cast<std::size_t>(n);
            m_book.m_unpacked += static_cast<std::size_t>(n);
            if (m_read > m_cap) {
                m_tooLarge = true;
                return -1;
            }
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        Book& m_book;
        zip_file_t* m_file;
        std::size_t m_cap;
        std::size_t m_read = 0;
        bool m_tooLarge = false, m_damaged = false;
    };

    std::unique_ptr<Part> Stream(const char* name, std::size_t limit, std::u16string& error,
                                 bool optional = false)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip.get(), name, 0, &st) != 0) {
            if (!optional)
                error = u"XLSX 文件缺少 " + Utf8ToU16(name) + u"，不是完整的工作簿";
            return nullptr;
        }
        const std::size_t cap = std::min(limit, m_limits.maxUnpackedBytes - m_unpacked);
        if ((st.valid & ZIP_STAT_SIZE) && st.size > cap) {
            error = TooLargeText(name, cap);
            return nullptr;
        }
        zip_file_t* file = zip_fopen(m_zip.get(), name, 0);
        if (!file) {
            error = u"XLSX 中的 " + Utf8ToU16(name) + u" 无法解压";
            return nullptr;
        }
        return std::make_unique<Part>(*this, file, cap);
    }

    // Why a streamed part stopped, when it was the part and not its XML.
    static bool PartError(const Part& part, const char* name, std::u16string& error)
    {
        if (part.TooLarge())
            error = TooLargeText(name, part.Cap());
        else if (part.Damaged())
            error = u"XLSX 中的 " + Utf8ToU16(name) + u" 已损坏，无法解压";
        else
            return false;
        return true;
    }

    static std::u16string TooLargeText(const char* name, std::size_t cap)
    {
        return u"XLSX 中的 " + Utf8ToU16(name) + u" 解压后超过 " + LimitText(cap)
               + u"（上限），未读取";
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

// A text as the file spells it: "_x0001_" is the character U+0001 (XML cannot hold it), and
// "_x005F_" an underscore that keeps a literal "_x0041_" from being read as "A".
std::u16string XString(const QString& text)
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
                i += 6;
                continue;
            }
        }
        decoded.push_back(out[i]);
    }
    return decoded;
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
    if (auto part = book.Stream("xl/sharedStrings.xml", limits.maxFileBytes, r.error, true)) {
        QXmlStreamReader xml(part.get());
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
                    current += XString(xml.readElementText());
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
        if (Book::PartError(*part, "xl/sharedStrings.xml", r.error)
            || XmlError(xml, "sharedStrings.xml", r.error))
            return r;
    } else if (!r.error.empty()) {
        return r;
    }

    const QByteArray targetName = target.toUtf8();
    // The sheet is parsed as it is unpacked: its bound is the rows and cells it holds, and the
    // book's unpacked share.
    auto part = book.Stream(targetName.constData(), limits.maxUnpackedBytes, r.error);
    if (!part)
        return r;
    QXmlStreamReader xml(part.get());
    SheetCells cells(limits);
    std::size_t nextRow = 0;
    std::size_t nextColumn = 0;
    std::size_t rowIndex = 0;
    bool formulas = false, styled = false;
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
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"t") {
                            text += XString(xml.readElementText());
                        } else if (xml.name() == u"r") {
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
            if (parts.size() == 2 && ParseRef(parts[0], m.column0, m.row0)
                && ParseRef(parts[1], m.column1, m.row1) && m.column0 <= m.column1
                && m.row0 <= m.row1) {
                std::u16string why;
                if (!cells.AddMerge(m, why))
                    return fail(why);
            }
        }
    }
    if (Book::PartError(*part, targetName.constData(), r.error) || XmlError(xml, "工作表", r.error))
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
