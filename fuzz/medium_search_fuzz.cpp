// The medium panel's keyword search on any typed text: the rows it lists are exactly the media
// whose names hold the keyword, numbered from 1, with the star row and the messages in place.
#include "FuzzSupport.h"
#include "classify/NumberText.h"
#include "media/MediaTable.h"
#include "media/MediumSearch.h"

#include <algorithm>

namespace {

constexpr MediumClass kAllLists[] = {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate,
                                     MediumClass::Explosive};

bool Holds(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

void CheckSearch(const std::u16string& text)
{
    const std::vector<MediumRow> rows = SearchMedia(text);
    FUZZ_CHECK(!rows.empty());
    const std::u16string_view keyword = TrimWideSpace(text);
    if (keyword.empty()) {
        FUZZ_CHECK(rows == KeywordPromptRows());
        return;
    }

    std::size_t start = 0;
    if (rows[0].number == u"★") {
        // The star row is the keyword's own medium: a row named as typed, or the medium another
        // form of the keyword stands for (氢气 → 氢), which then names what was typed.
        if (rows[0].typed.empty())
            FUZZ_CHECK(rows[0].name == keyword);
        else
            FUZZ_CHECK(rows[0].typed == keyword);
        start = 1;
    }
    if (rows.size() == start + 1 && rows[start].number.empty()) {
        FUZZ_CHECK(rows[start].name == kNotFoundText && rows[start].attribute.empty());
        FUZZ_CHECK(PickedGroup(rows[start]) == MediumGroup::None);
        for (MediumClass list : kAllLists)
            for (std::u16string_view name : MediumNames(list))
                FUZZ_CHECK(!Holds(name, keyword));
        return;
    }

    // Numbered rows: 1, 2, ..., each a name holding the keyword, each name once.
    for (std::size_t i = start; i < rows.size(); ++i) {
        FUZZ_CHECK(rows[i].number == ToU16(std::to_string(i - start + 1)));
        FUZZ_CHECK(Holds(rows[i].name, keyword));
        const MediumGroup group = PickedGroup(rows[i]);
        FUZZ_CHECK(IsChosen(group));
        // A pick takes the hazards of every entry of its substance: never a lower group than
        // the row's own hazards give.
        const MediumGroup own = PickedGroup(rows[i].attribute);
        FUZZ_CHECK(own == MediumGroup::None || group == own || group == MediumGroup::First);
        for (std::size_t k = start; k < i; ++k)
            FUZZ_CHECK(rows[k].name != rows[i].name);
    }
    // And every medium whose name holds the keyword is there.
    for (MediumClass list : kAllLists)
        for (std::u16string_view name : MediumNames(list))
            if (Holds(name, keyword))
                FUZZ_CHECK(std::any_of(rows.begin() + start, rows.end(),
                                       [name](const MediumRow& r) { return r.name == name; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckSearch(BytesAsUtf8(data, size));
    CheckSearch(BytesAsUtf16(data, size));
    PickedGroup(BytesAsUtf8(data, size));
    return 0;
}
