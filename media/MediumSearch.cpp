#include "media/MediumSearch.h"

#include <algorithm>

#include "classify/NumberText.h"

namespace {

std::u16string Number(std::size_t n) { return ToU16(std::to_string(n)); }

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

MediumRow MessageRow(std::u16string_view text)
{
    return {std::u16string(), std::u16string(text), std::u16string(), std::nullopt, false};
}

// A row of one list, showing that list's class alone.
MediumRow ListRow(std::u16string number, std::u16string_view name, MediumClass list)
{
    const bool explosive = list == MediumClass::Explosive;
    return {std::move(number), std::u16string(name), std::u16string(ClassText(list)),
            explosive ? std::nullopt : std::optional<MediumClass>(list), explosive};
}

} // namespace

std::vector<MediumRow> ClassListing(MediumClass list)
{
    const auto names = MediumNames(list);
    std::vector<MediumRow> rows;
    rows.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back(ListRow(Number(i + 1), names[i], list));
    return rows;
}

std::vector<MediumRow> SearchMedia(std::u16string_view text)
{
    const std::u16string_view keyword = TrimWideSpace(text);
    if (keyword.empty())
        return KeywordPromptRows();

    std::vector<MediumRow> rows;
    for (MediumClass list : kToxicityClasses) {
        for (std::u16string_view name : MediumNames(list)) {
            if (Contains(name, keyword))
                rows.push_back(ListRow(Number(rows.size() + 1), name, list));
        }
    }

    // A toxic medium that is also explosive stays one row. Its explosive name contains the
    // keyword exactly when the toxic one does, so only toxic matches need comparing.
    const auto toxicEnd = static_cast<std::ptrdiff_t>(rows.size());
    for (std::u16string_view name : MediumNames(MediumClass::Explosive)) {
        if (!Contains(name, keyword))
            continue;
        const auto toxic = std::find_if(rows.begin(), rows.begin() + toxicEnd,
                                        [name](const MediumRow& r) { return r.name == name; });
        if (toxic != rows.begin() + toxicEnd) {
            toxic->attribute += u", 易爆";
            toxic->explosive = true;
        } else {
            rows.push_back(ListRow(Number(rows.size() + 1), name, MediumClass::Explosive));
        }
    }

    if (rows.empty())
        rows.push_back(MessageRow(kNotFoundText));

    // The star row repeats the first row whose name is the keyword itself. The message row takes
    // part like any other: a keyword of exactly "未找到!" is starred too.
    const auto exact = std::find_if(rows.begin(), rows.end(),
                                    [keyword](const MediumRow& r) { return r.name == keyword; });
    if (exact != rows.end()) {
        MediumRow star = *exact;
        star.number = u"★";
        rows.insert(rows.begin(), std::move(star));
    }
    return rows;
}

std::vector<MediumRow> KeywordPromptRows() { return {MessageRow(kEnterKeywordText)}; }

MediumGroup PickedGroup(const MediumRow& row)
{
    if (row.explosive || row.toxicity == MediumClass::Extreme || row.toxicity == MediumClass::High)
        return MediumGroup::First;
    if (row.toxicity == MediumClass::Moderate)
        return MediumGroup::Second;
    return MediumGroup::None;
}

MediumGroup PickedGroup(std::u16string_view attribute)
{
    if (Contains(attribute, u"极度") || Contains(attribute, u"高度")
        || Contains(attribute, u"易爆"))
        return MediumGroup::First;
    if (Contains(attribute, u"中度"))
        return MediumGroup::Second;
    return MediumGroup::None;
}
