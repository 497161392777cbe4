#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classify/Category.h"
#include "classify/Vessel.h"
#include "media/MediaTable.h"
#include "media/OwnMedia.h"

// One row of the medium list: number text ("1", "2", ..., "★" or empty), name, attribute, and
// beside the attribute text the hazard classes it shows. A class listing shows a name's own class
// only, a search also the explosive class; a message row shows none. A row of the user's own
// media is numbered "自1", "自2"…, and may show a mild hazard or none.
struct MediumRow
{
    std::u16string number;
    std::u16string name;
    std::u16string attribute;
    std::optional<MediumClass> toxicity; // Extreme, High or Moderate
    bool explosive = false;
    bool own = false;
    bool mild = false;     // an own medium's mild toxic hazard (轻度)
    std::u16string source; // an own medium's source note
    // An own medium's place in the list searched, and whether the table has its name too.
    std::size_t ownIndex = 0;
    bool besideTable = false;
    // A hint's or a message's tooltip: its reasons (an own row's is OwnRowNote).
    std::u16string note;
    // The keyword a row was found by where the row's name is another form of it: "氢气" of the
    // row 氢, shown as "氢气 → 氢".
    std::u16string typed;
    // One of the plainly second-group media the table does not list (水, 蒸汽, 空气…).
    bool plainSecond = false;
    // The state its name implies (液氨: a liquefied gas); 未指定 where it says nothing.
    MediumState proposedState = MediumState::Unspecified;

    bool operator==(const MediumRow&) const = default;
};

inline constexpr std::u16string_view kNotFoundText = u"未找到!";
inline constexpr std::u16string_view kEnterKeywordText = u"请输入关键词!";

// Every entry of one list, numbered from 1, each with the list's bare class text.
std::vector<MediumRow> ClassListing(MediumClass list);

// The same, then the user's own media of that class (a toxic hazard of that degree, or
// explosive for the explosive list), numbered on with "自" as a search numbers them; an own
// medium of a name the list holds says so in its tooltip.
std::vector<MediumRow> ClassListing(MediumClass list, std::span<const OwnMedium> own);

// The rows for the keyword box's text. The text is trimmed of white space at both ends (the
// ideographic space included); an empty keyword gives the single row "请输入关键词!". Names that
// contain the keyword (exact code units, case-sensitive) come in list order, the three toxicity
// lists first, a toxic name also held by the explosive list with ", 易爆" after its class; then
// the names found only in the explosive list. A name equal to the keyword is repeated on top
// as a "★" row. Nothing found gives the single row "未找到!".
std::vector<MediumRow> SearchMedia(std::u16string_view text);

// The same search over the built-in table and the user's own media: the table's rows first as
// above, then the own media whose name or other names hold the keyword, numbered on with "自",
// then the plainly second-group media it names (水, 蒸汽, 空气, 氮…), numbered "常". A keyword
// that names a medium in another form (氢气, 液氨, "甲醇" of two entries) has that medium's row
// on top as "★", shown as "氢气 → 氢". A search that finds nothing says what to do next; a
// keyword naming a common medium of no fixed group (氧, 二氧化碳, 制冷剂) adds a row of its usual
// group and why, which cannot be picked.
std::vector<MediumRow> SearchMedia(std::u16string_view text, std::span<const OwnMedium> own);

// Lists of the table's shape: the search's work over a larger table (benchmarks) is that of
// SearchMedia over the built-in one.
struct MediaLists
{
    std::span<const std::u16string_view> extreme, high, moderate, explosive;
};
// The table's rows for a trimmed, non-empty keyword, without message or star rows.
std::vector<MediumRow> TableMatches(std::u16string_view keyword, const MediaLists& lists);

// The row of own medium `index` of a list, numbered `number`.
MediumRow OwnMediumRow(std::u16string number, const OwnMedium& medium, std::size_t index);

// A row's tooltip: for an own medium its source, other names and, beside a table medium of its
// name, which is which, from the list the row was found in; otherwise the row's note. Made only
// when shown, not for every row of a search.
std::u16string OwnRowNote(const MediumRow& row, std::span<const OwnMedium> own);

// The rows of the common media the table lacks that the keyword names; none for other keywords.
std::vector<MediumRow> CommonMediumHints(std::u16string_view keyword);
// The same hint for a list's medium cell: the usual group of a medium `name` calls and why, for
// a group to be written beside it ("无毒、本身不燃（助燃），气态通常按第二组；…"); empty when it
// calls none of them.
std::u16string CommonMediumNote(std::u16string_view name);

// The row after "未找到!", and its tooltip.
inline constexpr std::u16string_view kNotFoundAdvice = u"请手选组别或自定义介质";
inline constexpr std::u16string_view kNotFoundAdviceNote =
    u"表中无此介质：可在主窗口手选介质组别，或点“自定义介质…”按其毒性与易爆性添加，"
    u"添加后即可在此搜索并选用。";

// The single row shown when the keyword box is entered blank.
std::vector<MediumRow> KeywordPromptRows();

// The row's name as the list shows it: "氢气 → 氢" for a row found by another form of the
// keyword, the name otherwise.
std::u16string ShownName(const MediumRow& row);

// The medium a picked row gives a chamber; none for a row without a medium (a message or a
// hint). A row of the table takes the hazards of every entry of its substance (TableMedium).
std::optional<ChamberMedium> MediumOfRow(const MediumRow& row);

// The group of that medium: first for any explosive, extreme or high hazard, second for a
// moderate hazard alone, a plainly second-group medium or an own medium without those, none for
// any other row.
MediumGroup PickedGroup(const MediumRow& row);

// The same read from an attribute text as the list shows it ("中度, 易爆"); none for text that
// names no hazard.
MediumGroup PickedGroup(std::u16string_view attribute);
