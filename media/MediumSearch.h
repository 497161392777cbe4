#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classify/Category.h"
#include "media/MediaTable.h"

// One row of the medium list: number text ("1", "2", ..., "★" or empty), name, attribute, and
// beside the attribute text the hazard classes it shows. A class listing shows a name's own class
// only, a search also the explosive class; a message row shows none.
struct MediumRow
{
    std::u16string number;
    std::u16string name;
    std::u16string attribute;
    std::optional<MediumClass> toxicity; // Extreme, High or Moderate
    bool explosive = false;

    bool operator==(const MediumRow&) const = default;
};

inline constexpr std::u16string_view kNotFoundText = u"未找到!";
inline constexpr std::u16string_view kEnterKeywordText = u"请输入关键词!";

// Every entry of one list, numbered from 1, each with the list's bare class text.
std::vector<MediumRow> ClassListing(MediumClass list);

// The rows for the keyword box's text. The text is trimmed of white space at both ends (the
// ideographic space included); an empty keyword gives the single row "请输入关键词!". Names that
// contain the keyword (exact code units, case-sensitive) come in list order, the three toxicity
// lists first, a toxic name also held by the explosive list with ", 易爆" after its class; then
// the names found only in the explosive list. A name equal to the keyword is repeated on top
// as a "★" row. Nothing found gives the single row "未找到!".
std::vector<MediumRow> SearchMedia(std::u16string_view text);

// The single row shown when the keyword box is entered blank.
std::vector<MediumRow> KeywordPromptRows();

// The medium group a picked row gives by the classes it shows: first for any explosive, extreme
// or high hazard, second for a moderate hazard alone, none for a row without a hazard (a
// message row).
MediumGroup PickedGroup(const MediumRow& row);

// The same read from an attribute text as the list shows it ("中度, 易爆"); none for text that
// names no hazard.
MediumGroup PickedGroup(std::u16string_view attribute);
