#include "media/MediumSearch.h"

#include <algorithm>

#include "classify/NumberText.h"

namespace {

std::u16string Number(std::size_t n)
{
    return ToU16(std::to_string(n));
}

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

MediumRow MessageRow(std::u16string_view text)
{
    return {std::u16string(), std::u16string(text), std::u16string()};
}

} // namespace

std::vector<MediumRow> ClassListing(MediumClass list)
{
    const auto names = MediumNames(list);
    const std::u16string attribute(ClassText(list));
    std::vector<MediumRow> rows;
    rows.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({Number(i + 1), std::u16string(names[i]), attribute});
    return rows;
}

std::vector<MediumRow> SearchMedia(std::u16string_view text)
{
    const std::u16string_view keyword = TrimWideSpace(text);
    if (keyword.empty())
        return KeywordPromptRows();

    std::vector<MediumRow> rows;
    for (MediumClass list : kToxicityClasses) {
        const std::u16string attribute(ClassText(list));
        for (std::u16string_view name : MediumNames(list)) {
            if (Contains(name, keyword))
                rows.push_back({Number(rows.size() + 1), std::u16string(name), attribute});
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
        if (toxic != rows.begin() + toxicEnd)
            toxic->attribute += u", 易爆";
        else
            rows.push_back({Number(rows.size() + 1), std::u16string(name), u"易爆"});
    }

    if (rows.empty())
        rows.push_back(MessageRow(kNotFoundText));

    // The star row repeats the first row whose name is the keyword itself. The message row takes
    // part like any other: a keyword of exactly "未找到!" is starred too.
    const auto exact = std::find_if(rows.begin(), rows.end(),
                                    [keyword](const MediumRow& r) { return r.name == keyword; });
    if (exact != rows.end()) {
        MediumRow star{u"★", exact->name, exact->attribute};
        rows.insert(rows.begin(), std::move(star));
    }
    return rows;
}

std::vector<MediumRow> KeywordPromptRows()
{
    return {MessageRow(kEnterKeywordText)};
}

int PickedGroup(std::u16string_view attribute)
{
    if (Contains(attribute, u"极度") || Contains(attribute, u"高度") || Contains(attribute, u"易爆"))
        return 1;
    if (Contains(attribute, u"中度"))
        return 2;
    return 0;
}
