#pragma once

// Workbooks made in the test, for sheets too big or too hostile to keep as files: a ZIP of the
// few parts the reader needs, each deflated (through zlib, by qCompress).

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace books {

inline std::uint32_t Crc32(const QByteArray& bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline void Put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline QByteArray Zip(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    QByteArray out, directory;
    for (const auto& part : parts) {
        // Named, not bound, so that the lambda below may take them (clang 14).
        const QByteArray& name = part.first;
        const QByteArray& data = part.second;
        // qCompress: a 4-byte size, then a zlib stream of a 2-byte head, deflate and a 4-byte sum.
        const QByteArray z = qCompress(data, 6);
        const QByteArray deflated = z.mid(6, z.size() - 10);
        const std::uint32_t crc = Crc32(data);
        const auto offset = static_cast<std::uint32_t>(out.size());
        auto head = [&](QByteArray& h, bool central) {
            Put32(h, central ? 0x02014b50 : 0x04034b50);
            if (central)
                Put16(h, 20);
            Put16(h, 20);
            Put16(h, 0x0800); // UTF-8 names
            Put16(h, 8);      // deflated
            Put32(h, 0);      // time and date
            Put32(h, crc);
            Put32(h, static_cast<std::uint32_t>(deflated.size()));
            Put32(h, static_cast<std::uint32_t>(data.size()));
            Put16(h, static_cast<std::uint32_t>(name.size()));
            Put16(h, 0);
            if (central) {
                Put16(h, 0);
                Put16(h, 0);
                Put16(h, 0);
                Put32(h, 0);
                Put32(h, offset);
            }
            h += name;
        };
        head(out, false);
        out += deflated;
        head(directory, true);
    }
    const auto start = static_cast<std::uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put32(out, 0);
    Put16(out, static_cast<std::uint32_t>(parts.size()));
    Put16(out, static_cast<std::uint32_t>(parts.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, start);
    Put16(out, 0);
    return out;
}

// "A", "Z", "AA", "XFD" for columns from 0.
inline QByteArray ColumnName(std::size_t c)
{
    QByteArray s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(char('A' + (c - 1) % 26));
    return s;
}

inline QByteArray Ref(std::size_t row, std::size_t column)
{
    return ColumnName(column) + QByteArray::number(qulonglong(row + 1));
}

inline QByteArray InlineCell(std::size_t row, std::size_t column, const QString& text)
{
    return "<c r=\"" + Ref(row, column) + "\" t=\"inlineStr\"><is><t>"
           + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
}

inline QByteArray NumberCell(std::size_t row, std::size_t column, double value)
{
    return "<c r=\"" + Ref(row, column) + "\"><v>" + QByteArray::number(value) + "</v></c>";
}

// A book of one sheet whose <sheetData> is `rows` and whose <mergeCells> (when any) `merges`.
inline QByteArray Book(const QByteArray& rows, const QByteArray& merges = {})
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns
        + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>"
                       + rows + "</sheetData>";
    if (!merges.isEmpty())
        sheet += "<mergeCells>" + merges + "</mergeCells>";
    sheet += "</worksheet>";
    return Zip({{"xl/workbook.xml", workbook}, {"xl/worksheets/sheet1.xml", sheet}});
}

} // namespace books
