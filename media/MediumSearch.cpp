#include "media/MediumSearch.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "classify/NumberText.h"
#include "media/MediumLookUp.h"

namespace {

std::u16string Number(std::size_t n) { return ToU16(std::to_string(n)); }

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// A pick of one entry of a substance the table lists more than once takes the hazards of all:
// the row's tooltip says so.
void NoteMergedEntries(std::vector<MediumRow>& rows)
{
    for (MediumRow& r : rows)
        r.note = MergedEntriesNote(ChamberMedium{r.name});
}

// With no toxicity, not explosive and not own, such a row gives no group when picked.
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
    NoteMergedEntries(rows);
    return rows;
}

namespace {

// Common media the table does not list, with the group designers usually give them and why. Not
// a grading of the table: the row says so and cannot be picked.
struct CommonMedium
{
    // Shown in the row's name and again at the start of its note.
    std::u16string_view shown;
    std::u16string_view names[4]; // what a keyword may call it
    // Goes into the attribute column; it contains none of the class texts, so it is not read as a
    // grading.
    std::u16string_view group;
    std::u16string_view why;
};

constexpr CommonMedium kCommonMedia[] = {
    {u"氧",
     {u"氧", u"氧气", u"液氧", u"oxygen"},
     u"通常第二组",
     u"无毒、本身不燃（助燃），气态通常按第二组；液氧为液化气体，属第一组。"},
    {u"二氧化碳",
     {u"二氧化碳", u"CO2", u"co2", u"干冰"},
     u"通常第二组",
     u"无毒、不燃，气态通常按第二组；液态二氧化碳为液化气体，属第一组。"},
    {u"制冷剂",
     {u"制冷剂", u"冷媒", u"氟利昂", u"R"},
     u"多为第一组",
     u"在容器中多以液化气体存在，属第一组；仅为气体时按其毒性与易爆性定组（如 R717 即氨，R290 "
     u"即丙烷，易爆）。"},
};

// Whether a keyword names a medium known by `names`.
bool Names(std::span<const std::u16string_view> names, std::u16string_view keyword)
{
    for (std::u16string_view name : names) {
        if (name.empty())
            continue;
        // "R" alone would match every keyword with an R in it: only a refrigerant number.
        if (name == u"R") {
            if (keyword.size() >= 2 && (keyword[0] == u'R' || keyword[0] == u'r')
                && keyword[1] >= u'0' && keyword[1] <= u'9')
                return true;
            continue;
        }
        // A one-character name only as the whole keyword: 氨水 is not about water.
        if (keyword == name || (name.size() >= 2 && Contains(keyword, name))
            || name.substr(0, keyword.size()) == keyword)
            return true;
    }
    return false;
}

MediumRow HintRow(const CommonMedium& m)
{
    MediumRow row = MessageRow(std::u16string(m.shown) + u"（表中无）");
    row.attribute = m.group;
    row.note = std::u16string(m.shown) + u"：HG 20660-2000 表中无此介质。" + std::u16string(m.why)
               + u"此为常见做法，非表中分级：请按实际状态与设计条件手选组别。";
    return row;
}

MediumRow PlainRow(std::u16string number, const PlainMedium& m)
{
    MediumRow row;
    row.number = std::move(number);
    row.name = m.name;
    row.attribute = kPlainSecondHazards;
    row.plainSecond = true;
    row.proposedState = m.state;
    row.note = std::u16string(m.name) + u"：HG 20660-2000 表中无此介质，无毒、不燃，按第二组。";
    if (m.state == MediumState::LiquidAtOrAboveBoiling)
        row.note += u"最高工作温度低于标准沸点（常压下 100 ℃）的水不在适用范围内，可在介质状态中"
                    u"选“液体（最高工作温度 < 标准沸点）”。";
    else
        row.note += u"液化时为液化气体，属第一组。";
    return row;
}

// The row of a medium found in another form of the keyword, or of a substance the table has
// under several entries: its hazards as the classes it shows.
MediumRow MatchRow(const MediumMatch& match, std::u16string_view keyword)
{
    MediumRow row;
    if (match.found == MediumFound::PlainSecond) {
        for (const PlainMedium& m : PlainSecondMedia())
            if (m.name == match.medium.name)
                row = PlainRow({}, m);
    } else {
        const std::u16string& h = match.medium.hazards;
        for (MediumClass c : kToxicityClasses)
            if (Contains(h, ClassText(c)) && !row.toxicity) {
                row.toxicity = c;
                row.attribute = ClassText(c);
            }
        row.explosive = Contains(h, u"爆炸");
        if (row.explosive)
            row.attribute += row.attribute.empty() ? u"易爆" : u", 易爆";
        row.name = match.medium.name;
        row.note = MergedEntriesNote(match.medium);
    }
    row.number = u"★";
    row.proposedState = match.proposedState;
    if (match.medium.name != keyword)
        row.typed = keyword;
    return row;
}

// The star row of the medium the keyword stands for, where the keyword is not itself a row's
// name: another form of it (氢气, 液氨), or a substance of several entries (甲醇).
bool StarMatch(std::vector<MediumRow>& rows, std::u16string_view keyword)
{
    const std::optional<MediumMatch> match = FindMedium(keyword);
    if (!match
        || (match->medium.name == keyword
            && std::any_of(rows.begin(), rows.end(),
                           [keyword](const MediumRow& r) { return r.name == keyword; })))
        return false;
    // Nothing else found: the star row is the answer.
    if (!rows.empty() && rows.front().name == kNotFoundText)
        rows.clear();
    rows.insert(rows.begin(), MatchRow(*match, keyword));
    return true;
}

// Toxicity comes first, then 易爆 after a comma, in the form the table rows use. An explosive medium
// without toxicity reads just "易爆", and one with neither reads "无毒性".
std::u16string OwnAttribute(const OwnMedium& m)
{
    std::u16string a;
    if (m.toxicity != OwnToxicity::None)
        a = OwnToxicityText(m.toxicity);
    if (m.explosive)
        a += a.empty() ? u"易爆" : u", 易爆";
    return a.empty() ? u"无毒性" : a;
}

// A hit on an alias still shows the medium under its name, so a row need not contain the keyword.
bool OwnMatches(const OwnMedium& m, std::u16string_view keyword)
{
    if (Contains(m.name, keyword))
        return true;
    return std::any_of(m.aliases.begin(), m.aliases.end(),
                       [keyword](const std::u16string& a) { return Contains(a, keyword); });
}

void StarExact(std::vector<MediumRow>& rows, std::u16string_view keyword)
{
    // The star row repeats the first row whose name is the keyword itself. The message row takes
    // part like any other: a keyword of exactly "未找到!" is starred too.
    const auto exact = std::find_if(rows.begin(), rows.end(),
                                    [keyword](const MediumRow& r) { return r.name == keyword; });
    if (exact != rows.end()) {
        // Copied before the insert, which moves the rows and would leave the iterator dangling.
        // The original keeps its place and number, and the copy keeps the flags and own index, so
        // it picks and explains itself like the original.
        MediumRow star = *exact;
        star.number = star.own ? u"★自" : u"★";
        rows.insert(rows.begin(), std::move(star));
    }
}

} // namespace

// Rows come in the order extreme, high, moderate, explosive, numbered from 1 across all of them.
// An empty keyword is contained in every name and would return the whole table; the searches below
// turn it away first.
std::vector<MediumRow> TableMatches(std::u16string_view keyword, const MediaLists& lists)
{
    std::vector<MediumRow> rows;
    // Toxic matches by name, to find a toxic medium that is also explosive in one look-up.
    std::unordered_map<std::u16string_view, std::size_t> toxicRow;
    const std::pair<MediumClass, std::span<const std::u16string_view>> toxicLists[] = {
        {MediumClass::Extreme, lists.extreme},
        {MediumClass::High, lists.high},
        {MediumClass::Moderate, lists.moderate}};
    for (const auto& [list, names] : toxicLists) {
        for (std::u16string_view name : names) {
            if (Contains(name, keyword)) {
                // The size before the push is the new row's index. A name found in two toxicity
                // lists keeps its first row here. The keys view the lists' names, not the rows'
                // strings, so growth of the vector does not harm them.
                toxicRow.emplace(name, rows.size());
                rows.push_back(ListRow(Number(rows.size() + 1), name, list));
            }
        }
    }

    // A toxic medium that is also explosive stays one row. Its explosive name contains the
    // keyword exactly when the toxic one does, so only toxic matches need looking up.
    for (std::u16string_view name : lists.explosive) {
        if (!Contains(name, keyword))
            continue;
        // A name in both the high and the explosive list turns its row from "高度" into "高度, 易爆" and
        // takes no number of its own.
        const auto toxic = toxicRow.find(name);
        if (toxic != toxicRow.end()) {
            MediumRow& row = rows[toxic->second];
            row.attribute += u", 易爆";
            row.explosive = true;
        } else {
            rows.push_back(ListRow(Number(rows.size() + 1), name, MediumClass::Explosive));
        }
    }
    return rows;
}

namespace {

// The same search over the four built-in lists.
std::vector<MediumRow> TableMatches(std::u16string_view keyword)
{
    return TableMatches(keyword, MediaLists{MediumNames(MediumClass::Extreme),
                                            MediumNames(MediumClass::High),
                                            MediumNames(MediumClass::Moderate),
                                            MediumNames(MediumClass::Explosive)});
}

} // namespace

MediumRow OwnMediumRow(std::u16string number, const OwnMedium& medium, std::size_t index)
{
    MediumRow row;
    row.number = std::move(number);
    row.name = medium.name;
    row.attribute = OwnAttribute(medium);
    // Mild and no toxicity have no class in the table, so the row's toxicity stays unset for them;
    // the mild flag below tells the two apart.
    if (medium.toxicity == OwnToxicity::Extreme)
        row.toxicity = MediumClass::Extreme;
    else if (medium.toxicity == OwnToxicity::High)
        row.toxicity = MediumClass::High;
    else if (medium.toxicity == OwnToxicity::Moderate)
        row.toxicity = MediumClass::Moderate;
    row.mild = medium.toxicity == OwnToxicity::Mild;
    row.explosive = medium.explosive;
    row.own = true;
    row.source = medium.source;
    // The place in the own list, by which the tooltip finds the aliases; it holds only for the
    // list the row was built from.
    row.ownIndex = index;
    return row;
}

std::u16string OwnRowNote(const MediumRow& row, std::span<const OwnMedium> own)
{
    // A table or message row, or an index past the list given, falls back to the note stored in
    // the row.
    if (!row.own || row.ownIndex >= own.size())
        return row.note;
    const OwnMedium& medium = own[row.ownIndex];
    std::u16string note = u"自定义介质";
    if (!medium.source.empty())
        note += u"，来源：" + medium.source;
    if (!medium.aliases.empty()) {
        note += u"\n别名：";
        for (std::size_t i = 0; i < medium.aliases.size(); ++i)
            note += (i ? u"、" : u"") + medium.aliases[i];
    }
    if (row.besideTable)
        note += u"\n与 HG 20660-2000 表中的同名介质并存：无“自”者为表中分级";
    return note;
}

std::vector<MediumRow> CommonMediumHints(std::u16string_view keyword)
{
    std::vector<MediumRow> rows;
    if (keyword.empty())
        return rows;
    for (const CommonMedium& m : kCommonMedia)
        if (Names(m.names, keyword))
            rows.push_back(HintRow(m));
    return rows;
}

std::u16string CommonMediumNote(std::u16string_view name)
{
    for (const CommonMedium& m : kCommonMedia)
        if (Names(m.names, name))
            return std::u16string(m.why)
                   + u"此为常见做法，非表中分级：请按实际状态与设计条件填写介质组别";
    return {};
}

// Own media of the class follow the table's rows and continue their count: after the 20 extreme
// names the first is "自21". A medium both toxic and explosive is listed under either class.
std::vector<MediumRow> ClassListing(MediumClass list, std::span<const OwnMedium> own)
{
    std::vector<MediumRow> rows = ClassListing(list);
    const std::size_t tableRows = rows.size();
    const auto inClass = [list](const OwnMedium& m) {
        switch (list) {
        case MediumClass::Extreme:
            return m.toxicity == OwnToxicity::Extreme;
        case MediumClass::High:
            return m.toxicity == OwnToxicity::High;
        case MediumClass::Moderate:
            return m.toxicity == OwnToxicity::Moderate;
        case MediumClass::Explosive:
            return m.explosive;
        }
        return false;
    };
    for (std::size_t i = 0; i < own.size(); ++i)
        if (inClass(own[i]))
            rows.push_back(OwnMediumRow(u"自" + Number(rows.size() + 1), own[i], i));
    // The name set is built only when own rows were added. It holds this class's names alone, so a
    // same-named entry of another class does not mark the row.
    if (rows.size() > tableRows) {
        const std::unordered_set<std::u16string_view> tableNames(MediumNames(list).begin(),
                                                                 MediumNames(list).end());
        for (std::size_t i = tableRows; i < rows.size(); ++i)
            rows[i].besideTable = tableNames.count(rows[i].name) > 0;
    }
    return rows;
}

std::vector<MediumRow> SearchMedia(std::u16string_view text, std::span<const OwnMedium> own)
{
    const std::u16string_view keyword = TrimWideSpace(text);
    if (keyword.empty())
        return KeywordPromptRows();
    std::vector<MediumRow> rows = TableMatches(keyword);
    NoteMergedEntries(rows);
    const std::size_t tableRows = rows.size();
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (OwnMatches(own[i], keyword))
            matches.push_back(i);
    rows.reserve(tableRows + matches.size() + 1);
    for (std::size_t i : matches)
        rows.push_back(OwnMediumRow(u"自" + Number(rows.size() + 1), own[i], i));
    // An own medium of a table medium's name stands beside it; each row says which it is.
    if (tableRows > 0 && !matches.empty()) {
        std::unordered_set<std::u16string_view> tableNames;
        for (std::size_t i = 0; i < tableRows; ++i)
            tableNames.insert(rows[i].name);
        for (std::size_t i = tableRows; i < rows.size(); ++i)
            rows[i].besideTable = tableNames.count(rows[i].name) > 0;
    }
    for (const PlainMedium& m : PlainSecondMedia())
        if (Names(m.names, keyword))
            rows.push_back(PlainRow(u"常", m));
    if (rows.empty()) {
        rows.push_back(MessageRow(kNotFoundText));
        MediumRow advice = MessageRow(kNotFoundAdvice);
        advice.note = kNotFoundAdviceNote;
        rows.push_back(std::move(advice));
    }
    if (!StarMatch(rows, keyword))
        StarExact(rows, keyword);
    for (MediumRow& hint : CommonMediumHints(keyword))
        rows.push_back(std::move(hint));
    return rows;
}

std::vector<MediumRow> SearchMedia(std::u16string_view text)
{
    const std::u16string_view keyword = TrimWideSpace(text);
    if (keyword.empty())
        return KeywordPromptRows();
    std::vector<MediumRow> rows = TableMatches(keyword);
    NoteMergedEntries(rows);
    if (rows.empty())
        rows.push_back(MessageRow(kNotFoundText));
    if (!StarMatch(rows, keyword))
        StarExact(rows, keyword);
    return rows;
}

std::vector<MediumRow> KeywordPromptRows() { return {MessageRow(kEnterKeywordText)}; }

std::u16string ShownName(const MediumRow& row)
{
    return row.typed.empty() ? row.name : row.typed + u" → " + row.name;
}

std::optional<ChamberMedium> MediumOfRow(const MediumRow& row)
{
    if (row.plainSecond)
        return ChamberMedium{row.name, std::u16string(kPlainSecondHazards), MediumGroup::Second};
    if (!row.own)
        return row.toxicity || row.explosive ? std::optional(TableMedium(row.name)) : std::nullopt;
    std::u16string hazards;
    // The toxic class as the panel names its list ("中度"), as a hazard.
    if (row.toxicity)
        hazards = std::u16string(ClassText(*row.toxicity)) + u"危害";
    else if (row.mild)
        hazards = u"轻度危害";
    if (row.explosive)
        hazards += (hazards.empty() ? u"" : u"、") + std::u16string(u"爆炸危害");
    const bool first =
        row.explosive || row.toxicity == MediumClass::Extreme || row.toxicity == MediumClass::High;
    return ChamberMedium{row.name, hazards, first ? MediumGroup::First : MediumGroup::Second, true,
                         row.source};
}

MediumGroup PickedGroup(const MediumRow& row)
{
    const std::optional<ChamberMedium> medium = MediumOfRow(row);
    return medium ? medium->group : MediumGroup::None;
}

// Judges by the text alone: "中度, 易爆" gives the first group because 易爆 is looked for before 中度. An
// own medium's "无毒性" gives none here, unlike the overload above, which sees that the row is own.
MediumGroup PickedGroup(std::u16string_view attribute)
{
    if (Contains(attribute, u"极度") || Contains(attribute, u"高度")
        || Contains(attribute, u"易爆"))
        return MediumGroup::First;
    if (Contains(attribute, u"中度"))
        return MediumGroup::Second;
    return MediumGroup::None;
}
