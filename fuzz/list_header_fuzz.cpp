// Header recognition on any text: a unit is only ever one of the meaning's own family, and a
// table of such headers (cells by tab, rows by line) is searched without fault.
#include "FuzzSupport.h"
#include "list/ListColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = BytesAsUtf16(data, size);
    const ColumnKey key = RecognizeHeader(text);
    const UnitFamily family = MeaningInfo(key.meaning).units;
    if (key.meaning == ColumnMeaning::None)
        FUZZ_CHECK(key.unit == ListUnit::None && key.side == ColumnSide::Any);
    switch (key.unit) {
    case ListUnit::MPa:
    case ListUnit::kPa:
    case ListUnit::bar:
        FUZZ_CHECK(family == UnitFamily::Pressure);
        break;
    case ListUnit::CubicMetre:
    case ListUnit::Litre:
        FUZZ_CHECK(family == UnitFamily::Volume);
        break;
    case ListUnit::Millimetre:
        FUZZ_CHECK(family == UnitFamily::Length);
        break;
    case ListUnit::Unknown:
        FUZZ_CHECK(family != UnitFamily::None);
        break;
    case ListUnit::None:
        break;
    }
    // The name compared is the folded text, so folding it again changes nothing.
    const std::u16string normal = NormalizeHeader(text);
    FUZZ_CHECK(normal.size() <= text.size() * 2 + 2);

    ListTable table;
    table.rows.emplace_back();
    for (char16_t c : text) {
        if (c == u'\n') {
            table.rows.emplace_back();
        } else if (c == u'\t' || table.rows.back().empty()) {
            table.rows.back().emplace_back();
            if (c != u'\t')
                table.rows.back().back().push_back(c);
        } else {
            table.rows.back().back().push_back(c);
        }
    }
    const ListHeader header = FindHeader(table);
    if (header.found) {
        FUZZ_CHECK(header.row + header.rows <= table.rows.size());
        FUZZ_CHECK(header.keys.size() == header.texts.size());
        FUZZ_CHECK(header.Usable() == HeaderProblem(header).empty());
    }
    return 0;
}
