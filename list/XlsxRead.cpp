/*
 * Reads one sheet of an XLSX workbook from bytes in memory into a ListTable, unpacking with
 * libzip. Control runs in a fixed order: the workbook part gives the sheet names, the relations
 * part leads from the chosen sheet to its XML, the shared strings are loaded, and the sheet is
 * parsed last because its cells refer to those strings by index. The two small parts are unpacked
 * whole for Qt's XML reader, while the shared strings and the sheet are streamed into XmlScan. All
 * of them draw on one unpacking budget kept by the Book. Failures are not thrown but come back as
 * a text in the result, with ok left false.
 */
#include "list/Xlsx.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <zip.h>

#include "list/ListText.h"
#include "list/XmlScan.h"

const char16_t* const kXlsxUnavailable = u"";

bool XlsxAvailable() { return true; }

bool LooksLikeZip(std::string_view bytes)
{
    // The length is given so that exactly four bytes are compared; input shorter than that yields
    // a shorter piece and therefore false. A ZIP without entries begins with another signature and
    // gives false too.
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

namespace {

std::u16string U16(const QString& s)
{
    // utf16() points to 16-bit units, the same size as char16_t; the length is passed along, so
    // the copy does not stop at a zero character.
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

struct ZipCloser
{
    // The archive is opened read-only, so it is dropped without the writing that zip_close would
    // attempt.
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The book's parts, each unpacked at most to its limit; the sum of what was unpacked is bounded
// too, so that a ZIP bomb stops at the first part beyond its share.
class Book
{
public:
    // The bytes are neither copied nor owned (the 0 passed to libzip says not to free them), so
    // they must outlive the Book. A failure to open is not reported here; callers ask Open()
    // before reading.
    Book(std::string_view bytes, const ListLimits& limits) : m_limits(limits)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            // On success the archive takes over the source and frees it itself; on failure the
            // source is still ours, hence the zip_source_free below.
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
        // Cleared first, so that a missing optional part returns true with `out` empty; that is
        // how the caller tells it from one that was read.
        out.clear();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip.get(), name, 0, &st) != 0) {
            if (!optional)
                error = u"XLSX 文件缺少 " + Utf8ToU16(name) + u"，不是完整的工作簿";
            return optional;
        }
        // With a limit of 100 and 30 left of the book's share, the cap is 30.
        const std::size_t cap = std::min(limit, m_limits.maxUnpackedBytes - m_unpacked);
        auto tooLarge = [&] {
            error = TooLargeText(name, cap);
            return false;
        };
        // Turns away an oversized part before anything is unpacked, when the archive states its
        // size.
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
            // Tested before appending, so `out` never holds more than the cap, and the size
            // charged to the book below cannot exceed its share.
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
    // that a sheet of 200,000 rows is parsed without holding its XML.
    class Part : public XmlSource
    {
    public:
        // Takes over the open file and closes it when destroyed, which is why copying is deleted:
        // two owners would close it twice. It keeps a reference to the Book, which must outlive
        // it.
        Part(Book& book, zip_file_t* file, std::size_t cap) : m_book(book), m_file(file), m_cap(cap)
        {}
        ~Part() override { zip_fclose(m_file); }
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;
        bool TooLarge() const { return m_tooLarge; }
        bool Damaged() const { return m_damaged; }
        std::size_t Cap() const { return m_cap; }

        // Gives the number of bytes delivered, 0 at the end of the part, or -1 on failure. The
        // scanner sees the same -1 for a damaged and for an oversized part; the flags keep the
        // reason for PartError.
        std::ptrdiff_t Read(char* data, std::size_t size) override
        {
            // A failure is final: later calls keep failing instead of carrying on from the middle
            // of the part.
            if (m_tooLarge || m_damaged)
                return -1;
            const zip_int64_t n = zip_fread(m_file, data, static_cast<zip_uint64_t>(size));
            if (n < 0) {
                m_damaged = true;
                return -1;
            }
            m_read += static_cast<std::size_t>(n);
            // Charged as the bytes come rather than at the end, so the next part opened finds its
            // share already reduced.
            m_book.m_unpacked += static_cast<std::size_t>(n);
            // The chunk that crosses the cap is not delivered, so no XML beyond it is parsed.
            if (m_read > m_cap) {
                m_tooLarge = true;
                return -1;
            }
            return static_cast<std::ptrdiff_t>(n);
        }

    private:
        Book& m_book;
        zip_file_t* m_file;
        std::size_t m_cap;
        std::size_t m_read = 0;
        bool m_tooLarge = false, m_damaged = false;
    };

    // Null has two meanings: with `error` still empty an optional part is missing, otherwise
    // opening failed. `error` is not cleared here, so the caller has to pass it empty to tell them
    // apart.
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
        // The cap is fixed when the part is opened, so parts must be streamed one after another;
        // two open together would each count the same remaining share as their own. The unsigned
        // subtraction also needs m_unpacked to be within the maximum, so nothing more may be
        // opened once a streamed part has passed its cap.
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
        // To be asked before the scanner's own error, so that a part cut short is reported as too
        // large or damaged and not as bad XML.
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
    // Bytes unpacked so far from all parts, whether read whole or streamed.
    std::size_t m_unpacked = 0;
};

// A sheet as the workbook lists it; relId is the key under which the relations part gives the path
// of its XML. The entries stand in the same order as XlsxRead::sheets, so one index serves both.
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

// A name or attribute as the scanner gives it against the one sought, without a call to compare.
template <std::size_t N> bool Is(std::string_view s, const char (&sought)[N])
{
    // N counts the literal's closing zero, so a name of N - 1 characters is sought.
    if (s.size() != N - 1)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (s[i] != sought[i])
            return false;
    return true;
}

bool XmlError(const XmlScan& xml, const char* part, std::u16string& error)
{
    if (!xml.HasError())
        return false;
    error = u"XLSX 中的 " + Utf8ToU16(part) + u" 不是有效的 XML：" + xml.Error();
    return true;
}

// "AB12" -> column 27 (from 0) and row 11; false for text that is no cell reference.
bool ParseRef(std::string_view ref, std::size_t& column, std::size_t& row)
{
    column = 0;
    row = 0;
    std::size_t i = 0;
    std::size_t letters = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        ++i;
        // Three letters reach at most ZZZ, index 18277, and the digits are held to seven below, so
        // neither sum can overflow.
        if (++letters > 3)
            return false;
    }
    std::size_t digits = 0;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
        row = row * 10 + static_cast<std::size_t>(ref[i] - '0');
        ++i;
        if (++digits > 7)
            return false;
    }
    // Both halves are needed and nothing may follow them: "A", "12" and "A1B" are refused. Row 0
    // is refused as well, since the decrement below would wrap it round to a huge index.
    if (letters == 0 || digits == 0 || i != ref.size() || row == 0)
        return false;
    --column;
    --row;
    return true;
}

// White space as a text's ends drop it: ASCII's and Unicode's spaces and line separators.
bool IsSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

// Returns a view into the caller's text, valid only as long as that text is.
std::u16string_view Trimmed(std::u16string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A count written in decimal: ASCII blanks around it and a '+' allowed, nothing else.
template <typename Char> bool ParseCount(std::basic_string_view<Char> s, std::uint64_t& n)
{
    auto blank = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    n = 0;
    for (const Char c : s) {
        if (c < '0' || c > '9')
            return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since an unsigned overflow would wrap unnoticed:
        // 18446744073709551615 still passes, while the same number ending in 6 is refused.
        if (n > (UINT64_MAX - d) / 10)
            return false;
        n = n * 10 + d;
    }
    return true;
}

// Whether a plain decimal reads back from 15 significant digits as it is written: then it is
// its own text, without the round trip through a double.
bool ShowsAsWritten(std::u16string_view v)
{
    // A lone "-" is not taken for a sign; it then fails for want of digits.
    std::size_t i = v.size() > 1 && v[0] == u'-' ? 1 : 0;
    const std::size_t intBegin = i;
    while (i < v.size() && v[i] >= u'0' && v[i] <= u'9')
        ++i;
    const std::size_t intDigits = i - intBegin;
    // Forms that a number would not be printed in go the long way through NumberText: ".5" becomes
    // "0.5" and "007" becomes "7".
    if (intDigits == 0 || (intDigits > 1 && v[intBegin] == u'0'))
        return false;
    // A whole part of "0" is not significant: "0.00105" has three significant digits after two
    // zeros, whereas the zero in "1.05" counts.
    std::size_t significant = v[intBegin] == u'0' ? 0 : intDigits;
    if (i < v.size()) {
        // A trailing point or trailing zero would be lost in printing, so "1.50" is left to
        // NumberText, which gives "1.5".
        if (v[i] != u'.' || i + 1 == v.size() || v.back() == u'0')
            return false;
        std::size_t zeros = 0; // of a fraction after "0."
        for (std::size_t k = i + 1; k < v.size(); ++k) {
            if (v[k] < u'0' || v[k] > u'9')
                return false;
            if (significant == 0 && v[k] == u'0')
                ++zeros;
            else
                ++significant;
        }
        // Below 0.0001 the number is shown with an exponent.
        if (intDigits == 1 && v[intBegin] == u'0' && zeros >= 4)
            return false;
    }
    return significant <= 15;
}

// A number cell as Excel shows it: 15 significant digits, so that 0.30000000000000004 reads
// "0.3" as the user typed it.
std::u16string NumberText(const std::u16string& v)
{
    const std::u16string_view t = Trimmed(v);
    // The usual case, returned without conversion. Text with blanks around it is excluded, because
    // the number alone has to come out of it.
    if (t.size() == v.size() && ShowsAsWritten(t))
        return v;
    std::string b;
    for (const char16_t c : t) {
        // No number contains such a character, and the narrowing below would turn it into a
        // different one; the text is kept as it is.
        if (c > 0xFF)
            return v;
        b.push_back(static_cast<char>(c));
    }
    char* end = nullptr;
    const double d = std::strtod(b.c_str(), &end);
    // Unless the whole text was read as a number, it is returned unchanged, so "12 mm" does not
    // shrink to "12".
    if (b.empty() || end != b.c_str() + b.size())
        return v;
    char out[40];
    std::snprintf(out, sizeof out, "%.15g", d);
    return Utf8ToU16(out);
}

// A text as the file spells it: "_x0001_" is the character U+0001 (XML cannot hold it), and
// "_x005F_" an underscore that keeps a literal "_x0041_" from being read as "A".
std::u16string XString(std::u16string out)
{
    // Most texts have no such spelling and are handed back without being copied unit by unit.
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
        // Exactly four hex digits between "_x" and "_" count; anything else is copied literally.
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
                // Together with the loop's own step this passes all seven units, and scanning
                // resumes behind them. So "_x005F_x0041_" gives "_" followed by the plain
                // "x0041_", which is not decoded a second time.
                i += 6;
                continue;
            }
        }
        decoded.push_back(out[i]);
    }
    return decoded;
}

// A text of a file spells each "_xHHHH_" in seven units, so one that decodes to at most `cap`
// units is at most this long.
std::size_t SpelledCap(std::size_t cap) { return cap * 7 + 6; }

} // namespace

// Every early return leaves ok false and says why in `error`; names of sheets found by then stay
// in the result, so a caller can offer them when the one asked for does not exist.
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
                // Compares the name without its namespace prefix, so the usual "r:id" is found
                // whatever prefix the book uses; "sheetId" is a different name and does not match.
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
        // The count of sheets stands for "not found". Names are compared exactly, and if two were
        // equal the later one would be taken.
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

    // Stays in force when the relations part is absent or has no entry for the chosen sheet.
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
                // A target with a leading slash counts from the root of the archive, others from
                // "xl/": "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" lead to the same
                // part.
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
    auto tooLongText = [&] {
        r.error =
            u"XLSX 中有一个文本超过 " + Number(limits.maxCellChars) + u" 个字符（上限），未读取";
        return r;
    };
    // A book without shared strings is valid, so the part is optional. It lives only in this block
    // and is closed before the sheet is opened.
    if (auto part = book.Stream("xl/sharedStrings.xml", limits.maxFileBytes, r.error, true)) {
        XmlScan xml(*part);
        std::u16string current, piece;
        bool inSi = false;
        // Depth inside phonetic runs. An entry with the runs "ab" and "c" and a phonetic run "x"
        // gives "abc".
        int phonetic = 0;
        while (!xml.AtEnd()) {
            const XmlScan::Token token = xml.ReadNext();
            if (token == XmlScan::Token::StartElement) {
                if (Is(xml.Name(), "si")) {
                    inSi = true;
                    current.clear();
                } else if (Is(xml.Name(), "rPh")) {
                    ++phonetic;
                } else if (Is(xml.Name(), "t") && inSi && phonetic == 0) {
                    piece.clear();
                    // The first bound is on the spelling, which may be seven times as long as the
                    // text; the exact limit is applied after decoding, to the sum of the entry's
                    // runs.
                    const XmlScan::Text read =
                        xml.ReadElementText(piece, SpelledCap(limits.maxCellChars));
                    if (read == XmlScan::Text::TooLong)
                        return tooLongText();
                    if (read == XmlScan::Text::Failed)
                        break; // said below
                    current += XString(std::move(piece));
                    if (current.size() > limits.maxCellChars)
                        return tooLongText();
                }
            } else if (token == XmlScan::Token::EndElement) {
                if (Is(xml.Name(), "si")) {
                    // An empty entry is stored as well: cells name their text by position, and
                    // leaving one out would shift all that follow.
                    shared.push_back(std::move(current));
                    current.clear();
                    inSi = false;
                } else if (Is(xml.Name(), "rPh")) {
                    --phonetic;
                }
            }
        }
        if (Book::PartError(*part, "xl/sharedStrings.xml", r.error)
            || XmlError(xml, "sharedStrings.xml", r.error))
            return r;
    } else if (!r.error.empty()) {
        // Reached with a null part: an error means it was there but could not be opened; no error
        // means the book has none and `shared` stays empty.
        return r;
    }

    // Kept in a variable because constData() is used again in `stopped`, long after the part was
    // opened.
    const QByteArray targetName = target.toUtf8();
    // The sheet is parsed as it is unpacked: its bound is the rows and cells it holds, and the
    // book's unpacked share.
    auto part = book.Stream(targetName.constData(), limits.maxUnpackedBytes, r.error);
    if (!part)
        return r;
    XmlScan xml(*part);
    SheetCells cells(limits);
    // Positions for rows and cells that do not state their own: the one after the last seen. A row
    // without a number after row 5 (index 4) gets index 5.
    std::size_t nextRow = 0;
    std::size_t nextColumn = 0;
    std::size_t rowIndex = 0;
    bool formulas = false, styled = false;
    auto fail = [&](std::u16string message) {
        r.error = std::move(message);
        r.table = ListTable{};
        return r;
    };
    // The part's or its XML's fault, where it stopped.
    auto stopped = [&] {
        if (!Book::PartError(*part, targetName.constData(), r.error))
            XmlError(xml, "工作表", r.error);
        return fail(r.error);
    };
    // `row` counts from 0, the message from 1 as the user sees it.
    auto tooLong = [&](std::size_t row) {
        return fail(u"第 " + Number(row + 1) + u" 行有单元格超过 " + Number(limits.maxCellChars)
                    + u" 个字符（上限），未读取");
    };
    std::string attr, type;
    std::u16string v, piece;
    while (!xml.AtEnd()) {
        if (xml.ReadNext() != XmlScan::Token::StartElement)
            continue;
        const std::string_view name = xml.Name();
        if (Is(name, "row")) {
            std::uint64_t n = 0;
            const bool okNumber = xml.Attribute("r", attr) && ParseCount(std::string_view(attr), n);
            // A number that is missing, malformed, zero or beyond 0xFFFFFFF is not an error; the
            // row then simply follows the one before.
            rowIndex =
                okNumber && n > 0 && n <= 0xFFFFFFF ? static_cast<std::size_t>(n - 1) : nextRow;
            nextRow = rowIndex + 1;
            nextColumn = 0;
        } else if (Is(name, "c")) {
            // A reference, when given, decides both column and row, even against the enclosing row
            // element. An unreadable one stops the reading, since guessing would put the value in
            // the wrong place.
            std::size_t column = nextColumn, row = rowIndex;
            if (xml.Attribute("r", attr) && !attr.empty() && !ParseRef(attr, column, row))
                return fail(u"工作表中有无效的单元格位置“" + Utf8ToU16(attr) + u"”");
            nextColumn = column + 1;
            // The buffer is shared by all cells, so a missing type must not leave the previous
            // cell's; an empty type ends in the number branch below.
            if (!xml.Attribute("t", type))
                type.clear();
            // Style 0 does not count as formatting. Once one styled cell is found, the attribute
            // is no longer looked up.
            styled = styled || (xml.Attribute("s", attr) && !attr.empty() && !Is(attr, "0"));
            std::u16string text;
            // The cell's children: its formula, its value or its inline string.
            while (xml.ReadNextStartElement()) {
                const std::string_view child = xml.Name();
                if (Is(child, "f")) {
                    // The formula is never computed: the cell's text comes from the value stored
                    // beside it, and stays empty if there is none.
                    formulas = true;
                    xml.SkipCurrentElement();
                } else if (Is(child, "v")) {
                    v.clear();
                    const XmlScan::Text read = xml.ReadElementText(v, limits.maxCellChars);
                    if (read == XmlScan::Text::TooLong)
                        return tooLong(row);
                    if (read == XmlScan::Text::Failed)
                        return stopped();
                    if (Is(type, "s")) {
                        std::uint64_t k = 0;
                        // Indexes count from 0, so with three shared strings 2 is the last valid
                        // one. A wrong index fails the whole reading rather than leaving a cell
                        // silently empty.
                        if (!ParseCount(Trimmed(v), k) || k >= shared.size())
                            return fail(u"第 " + Number(row + 1)
                                        + u" 行的单元格指向不存在的共享文本");
                        text = shared[static_cast<std::size_t>(k)];
                    } else if (Is(type, "b")) {
                        text = Trimmed(v) == u"1" ? u"TRUE" : u"FALSE";
                    } else if (Is(type, "str") || Is(type, "e")) {
                        // Text results of formulas and error values such as "#DIV/0!" are kept
                        // untouched, without passing through the number conversion.
                        text = v;
                    } else {
                        text = NumberText(v);
                    }
                } else if (Is(child, "is")) {
                    // Its text, or its rich text's runs; each run's text bounded as it comes.
                    auto readT = [&] {
                        piece.clear();
                        const XmlScan::Text read =
                            xml.ReadElementText(piece, SpelledCap(limits.maxCellChars));
                        if (read == XmlScan::Text::Read) {
                            text += XString(std::move(piece));
                            if (text.size() > limits.maxCellChars)
                                return XmlScan::Text::TooLong;
                        }
                        return read;
                    };
                    XmlScan::Text read = XmlScan::Text::Read;
                    while (read == XmlScan::Text::Read && xml.ReadNextStartElement()) {
                        if (Is(xml.Name(), "t")) {
                            read = readT();
                        } else if (Is(xml.Name(), "r")) {
                            // The status is tested before the scanner is advanced, so after a
                            // failure or an overlong run nothing more is read and the first reason
                            // survives.
                            while (read == XmlScan::Text::Read && xml.ReadNextStartElement()) {
                                if (!Is(xml.Name(), "t"))
                                    xml.SkipCurrentElement();
                                else
                                    read = readT();
                            }
                        } else {
                            xml.SkipCurrentElement();
                        }
                    }
                    if (read == XmlScan::Text::TooLong)
                        return tooLong(row);
                    if (read == XmlScan::Text::Failed)
                        return stopped();
                } else {
                    xml.SkipCurrentElement();
                }
            }
            // Empty rows and cells of formatting alone count for nothing.
            std::u16string why;
            if (!cells.Add(row, column, std::move(text), why))
                return fail(why);
        } else if (Is(name, "mergeCell")) {
            if (!xml.Attribute("ref", attr))
                attr.clear();
            // "A1:C2" gives columns 0 to 2 and rows 0 to 1. Unlike a bad cell position, a range
            // that is malformed, reversed or without exactly one colon is passed over, because no
            // cell's own text depends on it.
            const std::size_t colon = attr.find(':');
            CellRange m;
            if (colon != std::string::npos && attr.find(':', colon + 1) == std::string::npos
                && ParseRef(std::string_view(attr).substr(0, colon), m.column0, m.row0)
                && ParseRef(std::string_view(attr).substr(colon + 1), m.column1, m.row1)
                && m.column0 <= m.column1 && m.row0 <= m.row1) {
                std::u16string why;
                if (!cells.AddMerge(m, why))
                    return fail(why);
            }
        }
    }
    // The loop also ends when the part or its XML breaks off; without this test the rows read so
    // far would pass for the whole sheet.
    if (xml.HasError() || part->TooLarge() || part->Damaged())
        return stopped();
    // Taken only after the whole sheet, since the merged ranges follow the cells in the XML.
    r.table = cells.Finish();
    if (r.table.droppedCells > 0)
        r.unkept.push_back(u"表头右侧的 " + Number(r.table.droppedCells) + u" 个单元格");
    // The flags yield one note each, however many cells have a formula or a style.
    if (formulas)
        r.unkept.push_back(u"公式（只保留其值）");
    if (styled)
        r.unkept.push_back(u"格式");
    // Set last, so that no earlier return can carry it.
    r.ok = true;
    return r;
}
