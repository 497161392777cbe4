/*
 * Turns the header text of an equipment list into a meaning, side and unit per column, and
 * converts values between column units and the program's own. A header cell is folded to one
 * spelling, split into name, unit and side, and the name is then looked up in constant tables.
 * FindHeader runs this on the first rows until one looks like a header, joins a second header row
 * where there is one, and ends with CheckHeader, which fills the duplicates and missing meanings
 * that HeaderProblem reports. After keys are changed by hand, CheckHeader must run again before
 * the header is judged or reported. The functions share only constant tables, so no state carries
 * over from one call to the next.
 */
#include "list/ListColumns.h"

#include <array>

#include "list/ListText.h"

namespace {

using namespace std::string_view_literals;

// The name tables are compared with text that has been through Fold, so an entry must be in lower
// case, without spaces or underscores and in half-width characters, or it can never match. Dots
// survive folding, which is why "tagno" and "tagno." are both listed.
constexpr std::u16string_view kTagNames[] = {u"位号"sv,  u"设备位号"sv, u"设备编号"sv, u"tag"sv,
                                             u"tagno"sv, u"tagno."sv,   u"itemno"sv};
constexpr std::u16string_view kNameNames[] = {u"名称"sv, u"设备名称"sv, u"name"sv,
                                              u"equipmentname"sv, u"description"sv};
constexpr std::u16string_view kChamberNames[] = {u"腔"sv,   u"压力腔"sv,  u"程"sv,
                                                 u"腔体"sv, u"chamber"sv, u"side"sv};
constexpr std::u16string_view kMediumNames[] = {u"介质"sv, u"工作介质"sv, u"介质名称"sv,
                                                u"medium"sv, u"fluid"sv};
constexpr std::u16string_view kGroupNames[] = {u"介质组别"sv, u"组别"sv, u"group"sv,
                                               u"mediumgroup"sv, u"fluidgroup"sv};
constexpr std::u16string_view kDesignNames[] = {u"设计压力"sv, u"designpressure"sv};
constexpr std::u16string_view kWorkingNames[] = {
    u"最高工作压力"sv,     u"工作压力"sv,           u"操作压力"sv,
    u"workingpressure"sv,  u"maxworkingpressure"sv, u"maximumworkingpressure"sv,
    u"operatingpressure"sv};
constexpr std::u16string_view kVolumeNames[] = {u"容积"sv, u"体积"sv, u"volume"sv};
// Names as short as "id" and "di" do no harm because MeaningOf compares the whole name: "fluid"
// ends in "id" but is not taken for a diameter.
constexpr std::u16string_view kDiameterNames[] = {
    u"内径"sv, u"筒体内径"sv, u"innerdiameter"sv, u"insidediameter"sv, u"id"sv, u"di"sv};
constexpr std::u16string_view kGradeNames[] = {u"压力等级"sv, u"pressuregrade"sv};
constexpr std::u16string_view kCategoryNames[] = {u"类别"sv, u"容器类别"sv, u"category"sv};
constexpr std::u16string_view kWholeNames[] = {u"整台类别"sv, u"wholecategory"sv,
                                               u"vesselcategory"sv};
constexpr std::u16string_view kBasisNames[] = {u"判定依据"sv, u"basis"sv};
constexpr std::u16string_view kStateNames[] = {u"介质状态"sv, u"状态"sv,        u"相态"sv,
                                               u"介质相态"sv, u"mediumstate"sv, u"fluidstate"sv,
                                               u"state"sv,    u"phase"sv};
constexpr std::u16string_view kGroupBasisNames[] = {u"组别依据"sv, u"groupbasis"sv,
                                                    u"groupreason"sv};
constexpr std::u16string_view kRemarkNames[] = {u"备注"sv, u"remark"sv, u"remarks"sv, u"note"sv,
                                                u"notes"sv};

// Each header to be written is also among its own names, so a list we wrote is recognised when
// read again. The order here is the order in which CheckHeader reports missing meanings. 介质组别 is
// not marked as a result although it is written as one, since it is an input too.
constexpr ColumnMeaningInfo kMeanings[] = {
    {ColumnMeaning::Tag, u"位号", kTagNames, UnitFamily::None, false, false},
    {ColumnMeaning::Name, u"名称", kNameNames, UnitFamily::None, false, false},
    {ColumnMeaning::Chamber, u"腔", kChamberNames, UnitFamily::None, false, false},
    {ColumnMeaning::Medium, u"介质", kMediumNames, UnitFamily::None, false, false},
    {ColumnMeaning::Group, u"介质组别", kGroupNames, UnitFamily::None, false, false},
    {ColumnMeaning::DesignPressure, u"设计压力", kDesignNames, UnitFamily::Pressure, false, true},
    {ColumnMeaning::WorkingPressure, u"最高工作压力", kWorkingNames, UnitFamily::Pressure, false,
     false},
    {ColumnMeaning::Volume, u"容积", kVolumeNames, UnitFamily::Volume, false, true},
    {ColumnMeaning::InnerDiameter, u"内径", kDiameterNames, UnitFamily::Length, false, false},
    {ColumnMeaning::PressureGrade, u"压力等级", kGradeNames, UnitFamily::None, true, false},
    {ColumnMeaning::Category, u"类别", kCategoryNames, UnitFamily::None, true, false},
    {ColumnMeaning::WholeCategory, u"整台类别", kWholeNames, UnitFamily::None, true, false},
    {ColumnMeaning::Basis, u"判定依据", kBasisNames, UnitFamily::None, true, false},
    {ColumnMeaning::Remark, u"备注", kRemarkNames, UnitFamily::None, true, false},
    {ColumnMeaning::MediumState, u"介质状态", kStateNames, UnitFamily::None, false, false},
    {ColumnMeaning::GroupBasis, u"组别依据", kGroupBasisNames, UnitFamily::None, true, false},
};

constexpr ColumnMeaning kResults[] = {ColumnMeaning::Group,         ColumnMeaning::GroupBasis,
                                      ColumnMeaning::PressureGrade, ColumnMeaning::Category,
                                      ColumnMeaning::WholeCategory, ColumnMeaning::Basis,
                                      ColumnMeaning::Remark};

// A further unit needs more than a row in kUnits: FamilyOf, UnitText, the family test in
// RecognizeHeader, and both ToProgramUnit and ProgramUnitExponent have to know it as well.
struct UnitName
{
    std::u16string_view text; // folded
    ListUnit unit;
};
// Longer names first, so that "mpag" is not read as "mpa" with a "g" left over.
constexpr UnitName kUnits[] = {
    {u"mpa(g)", ListUnit::MPa}, {u"mpag", ListUnit::MPa},          {u"mpa.g", ListUnit::MPa},
    {u"mpa", ListUnit::MPa},    {u"kpa(g)", ListUnit::kPa},        {u"kpag", ListUnit::kPa},
    {u"kpa", ListUnit::kPa},    {u"bar(g)", ListUnit::bar},        {u"barg", ListUnit::bar},
    {u"bar", ListUnit::bar},    {u"m3", ListUnit::CubicMetre},     {u"l", ListUnit::Litre},
    {u"升", ListUnit::Litre},   {u"立方米", ListUnit::CubicMetre}, {u"mm", ListUnit::Millimetre},
};

struct SideName
{
    std::u16string_view text;
    ColumnSide side;
};
// "shellside" must stand before "shell" and "tubeside" before "tube", because Split removes the
// first that fits: with "shell" first, "shellsidevolume" would leave "sidevolume", which has no
// meaning.
constexpr SideName kSides[] = {
    {u"壳程", ColumnSide::Shell},      {u"壳侧", ColumnSide::Shell},
    {u"shellside", ColumnSide::Shell}, {u"shell", ColumnSide::Shell},
    {u"管程", ColumnSide::Tube},       {u"管侧", ColumnSide::Tube},
    {u"tubeside", ColumnSide::Tube},   {u"tube", ColumnSide::Tube},
};

// Full-width forms as ASCII, ASCII letters in lower case, white space dropped, "³" as "3",
// "^" dropped, brackets of every kind as round ones.
std::u16string Fold(std::u16string_view text)
{
    std::u16string s;
    s.reserve(text.size());
    for (char16_t c : text) {
        // This step comes first so that the tests below see the ASCII form: a full-width "［"
        // becomes "[" and then "(", and a full-width "Ａ" becomes "A" and then "a".
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = static_cast<char16_t>(c - 0xFF01 + 0x21);
        if (c == u'【' || c == u'[' || c == u'{' || c == u'〔')
            c = u'(';
        if (c == u'】' || c == u']' || c == u'}' || c == u'〕')
            c = u')';
        if (c == u'³')
            c = u'3';
        if (c == u'^' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000
            || c == 0xA0 || c == u'_')
            continue;
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        s.push_back(c);
    }
    return s;
}

// Compares the whole text, so "mpa" is a unit here but "mpa(a)" is not; finding a unit at the end
// of a longer text is left to Split.
std::optional<ListUnit> UnitOf(std::u16string_view folded)
{
    for (const UnitName& u : kUnits)
        if (folded == u.text)
            return u.unit;
    return std::nullopt;
}

std::optional<ColumnSide> SideOf(std::u16string_view folded)
{
    for (const SideName& s : kSides)
        if (folded == s.text)
            return s.side;
    return std::nullopt;
}

// The first entry that matches wins, so a name put under two meanings would count only for the
// earlier one in kMeanings.
ColumnMeaning MeaningOf(std::u16string_view folded)
{
    for (const ColumnMeaningInfo& info : kMeanings)
        for (std::u16string_view name : info.names)
            if (folded == name)
                return info.meaning;
    return ColumnMeaning::None;
}

// Units of other kinds or references ("MPa(A)" absolute, psi, kgf/cm², atm, ft³, gal).
bool IsForeignUnit(std::u16string_view inner)
{
    // The words are looked for anywhere in the text, and "pa" and "bar" also occur in units we do
    // read. Callers must therefore try UnitOf first, or "mpa" would be called foreign.
    for (std::u16string_view word : {u"pa"sv, u"bar"sv, u"psi"sv, u"kgf"sv, u"atm"sv, u"mmhg"sv,
                                     u"ft"sv, u"gal"sv, u"cm"sv, u"dm"sv, u"ml"sv})
        if (inner.find(word) != std::u16string_view::npos)
            return true;
    return false;
}

// Unit and side taken out of the folded text: bracketed parts, then a trailing unit after a
// separator or directly after the name.
struct Parts
{
    std::u16string name;
    std::optional<ListUnit> unit;
    bool unknownUnit = false;
    ColumnSide side = ColumnSide::Any;
};

// Works in a fixed order: gauge marks, brackets, trailing separators, side, and last a unit
// written without brackets. For "壳程设计压力 MPa" the side goes first and leaves "设计压力mpa", from which
// the unit is then cut, giving 设计压力, shell side and MPa.
Parts Split(std::u16string_view text)
{
    std::u16string s = Fold(text);
    // Gauge marks in brackets belong to their unit.
    for (std::u16string_view gauge : {u"mpa(g)"sv, u"kpa(g)"sv, u"bar(g)"sv}) {
        std::size_t at;
        // Ends because the replacement has no bracket and so cannot match again: "设计压力(mpa(g))"
        // becomes "设计压力(mpag)", whose bracket then holds a plain unit name.
        while ((at = s.find(gauge)) != std::u16string::npos)
            s.replace(at, gauge.size(), std::u16string(gauge.substr(0, gauge.size() - 3)) + u"g");
    }
    Parts p;
    std::u16string rest;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == u'(') {
            // Finds the bracket that closes this one, counting nested pairs. When none does, end
            // stops at the length of the text and the rest of the text counts as bracketed.
            std::size_t end = i + 1;
            for (int depth = 1; end < s.size(); ++end) {
                depth += s[end] == u'(' ? 1 : s[end] == u')' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            // Bracketed text never reaches the name, even when it is neither a unit nor a side, so
            // "容积(有效)" is still 容积. With several bracketed units the last one stands.
            const std::u16string inner = s.substr(i + 1, end - i - 1);
            if (auto u = UnitOf(inner))
                p.unit = u;
            else if (auto side = SideOf(inner))
                p.side = *side;
            else if (IsForeignUnit(inner))
                p.unknownUnit = true; // "MPa(A)", "psi": a unit we do not read silently
            i = end + 1;
        } else {
            rest.push_back(s[i]);
            ++i;
        }
    }
    // Fold has already made the full-width comma and colon ASCII, so "设计压力：" arrives here with ":"
    // and loses it.
    while (!rest.empty()
           && (rest.back() == u'/' || rest.back() == u',' || rest.back() == u':'
               || rest.back() == u'，' || rest.back() == u'：'))
        rest.pop_back();
    for (const SideName& side : kSides) {
        // The size test keeps a header that is nothing but a side name, such as "壳程", from being
        // emptied. One side at most is removed, from the front or the end, and it replaces a side
        // found in brackets.
        if (rest.size() > side.text.size() && rest.starts_with(side.text)) {
            p.side = side.side;
            rest.erase(0, side.text.size());
            break;
        }
        if (rest.size() > side.text.size() && rest.ends_with(side.text)) {
            p.side = side.side;
            rest.erase(rest.size() - side.text.size());
            break;
        }
    }
    // A unit in brackets takes precedence, and a name that is already known is not cut.
    if (MeaningOf(rest) == ColumnMeaning::None && !p.unit) {
        for (const UnitName& u : kUnits) {
            if (rest.size() <= u.text.size() || !rest.ends_with(u.text))
                continue;
            std::u16string head = rest.substr(0, rest.size() - u.text.size());
            while (!head.empty()
                   && (head.back() == u'/' || head.back() == u',' || head.back() == u'，'))
                head.pop_back();
            // The unit is cut only when a known name remains. "volumel" gives "volume" and litres,
            // while an unknown name that merely ends in "l" stays whole.
            if (MeaningOf(head) != ColumnMeaning::None) {
                rest = head;
                p.unit = u.unit;
                break;
            }
        }
    }
    p.name = rest;
    return p;
}

} // namespace

std::span<const ColumnMeaningInfo> ColumnMeanings() { return kMeanings; }

const ColumnMeaningInfo& MeaningInfo(ColumnMeaning meaning)
{
    for (const ColumnMeaningInfo& info : kMeanings)
        if (info.meaning == meaning)
            return info;
    // Lets callers look up the key of an unrecognised column without a test: it has no unit family
    // and is not required. It is static because a reference to it is returned.
    static const ColumnMeaningInfo none{ColumnMeaning::None, u"",   {},
                                        UnitFamily::None,    false, false};
    return none;
}

std::span<const ColumnMeaning> ResultColumns() { return kResults; }

// A side name is dropped too, and an unbracketed unit only after a known name: "壳程设计压力 MPa" gives
// "设计压力", but "全容积 m3" gives "全容积m3".
std::u16string NormalizeHeader(std::u16string_view text) { return Split(text).name; }

ColumnKey RecognizeHeader(std::u16string_view text)
{
    const Parts p = Split(text);
    ColumnKey key;
    key.meaning = MeaningOf(p.name);
    // The side and unit of an unrecognised header are not passed on, so the keys of all such
    // columns are equal.
    if (key.meaning == ColumnMeaning::None)
        return key;
    key.side = p.side;
    const UnitFamily family = MeaningInfo(key.meaning).units;
    // A unit beside a column of text ("位号 (mm)") says nothing of its cells.
    if (family == UnitFamily::None)
        return key;
    // Tested before the known unit, so a header that names both, such as "设计压力(MPa)(psi)", is
    // Unknown and not quietly read as MPa.
    if (p.unknownUnit) {
        key.unit = ListUnit::Unknown;
    } else if (p.unit) {
        const ListUnit u = *p.unit;
        // A unit of the wrong family, as in "容积(mm)", becomes Unknown. Leaving it as None would
        // have the cells read in the default unit although the header says otherwise.
        const bool fits =
            (family == UnitFamily::Pressure
             && (u == ListUnit::MPa || u == ListUnit::kPa || u == ListUnit::bar))
            || (family == UnitFamily::Volume && (u == ListUnit::CubicMetre || u == ListUnit::Litre))
            || (family == UnitFamily::Length && u == ListUnit::Millimetre);
        key.unit = fits ? u : ListUnit::Unknown;
    }
    return key;
}

// Only Fold is applied here, not the gauge rewriting of Split, so "MPa(G)" is matched by the
// bracketed entries of kUnits.
std::optional<ListUnit> UnitOfText(std::u16string_view text) { return UnitOf(Fold(text)); }

UnitFamily FamilyOf(ListUnit unit)
{
    switch (unit) {
    case ListUnit::MPa:
    case ListUnit::kPa:
    case ListUnit::bar:
        return UnitFamily::Pressure;
    case ListUnit::CubicMetre:
    case ListUnit::Litre:
        return UnitFamily::Volume;
    case ListUnit::Millimetre:
        return UnitFamily::Length;
    case ListUnit::None:
    case ListUnit::Unknown:
        break;
    }
    return UnitFamily::None;
}

std::u16string_view UnitText(ListUnit unit)
{
    switch (unit) {
    case ListUnit::MPa:
        return u"MPa";
    case ListUnit::kPa:
        return u"kPa";
    case ListUnit::bar:
        return u"bar";
    case ListUnit::CubicMetre:
        return u"m³";
    case ListUnit::Litre:
        return u"L";
    case ListUnit::Millimetre:
        return u"mm";
    case ListUnit::Unknown:
        return u"?";
    case ListUnit::None:
        break;
    }
    return u"";
}

ListUnit DefaultUnit(UnitFamily family)
{
    switch (family) {
    case UnitFamily::Pressure:
        return ListUnit::MPa;
    case UnitFamily::Volume:
        return ListUnit::CubicMetre;
    case UnitFamily::Length:
        return ListUnit::Millimetre;
    case UnitFamily::None:
        break;
    }
    return ListUnit::None;
}

// Must agree with ToProgramUnit unit by unit. None is resolved through the family first, so a
// volume without a unit gives 3, as m³ does, and a pressure without one gives 0, as MPa does.
int ProgramUnitExponent(ListUnit unit, UnitFamily family)
{
    if (unit == ListUnit::None)
        unit = DefaultUnit(family);
    switch (unit) {
    case ListUnit::kPa:
        return -3;
    case ListUnit::bar:
        return -1;
    case ListUnit::CubicMetre:
        return 3;
    default:
        return 0;
    }
}

// 250 kPa gives 0.25, 6 bar gives 0.6 and 1.5 m³ gives 1500. The family matters only when the unit
// is None. Unknown comes back unchanged, so a caller has to rule it out beforehand.
double ToProgramUnit(double value, ListUnit unit, UnitFamily family)
{
    if (unit == ListUnit::None)
        unit = DefaultUnit(family);
    switch (unit) {
    case ListUnit::kPa:
        // Dividing by 1000, which a double holds exactly, rounds once; multiplying by 0.001, which
        // it cannot hold, could end on a neighbouring double.
        return value / 1000.0;
    case ListUnit::bar:
        return value / 10.0;
    case ListUnit::CubicMetre:
        return value * 1000.0;
    default:
        return value;
    }
}

// The side must match exactly: asking for Any does not find a 壳程 or 管程 column, so a caller that
// accepts paired columns has to ask for each side.
std::optional<std::size_t> ListHeader::Column(ColumnMeaning meaning, ColumnSide side) const
{
    for (std::size_t c = 0; c < keys.size(); ++c)
        if (keys[c].meaning == meaning && keys[c].side == side)
            return c;
    return std::nullopt;
}

// Judges the keys alone. The lists are emptied first, so it can be run again after each change of
// the mapping.
void CheckHeader(ListHeader& header)
{
    header.duplicates.clear();
    header.missing.clear();
    for (std::size_t c = 0; c < header.keys.size(); ++c) {
        if (header.keys[c].meaning == ColumnMeaning::None)
            continue;
        // Only the later column is recorded, and once: three columns of one meaning and side at
        // indexes 2, 5 and 7 give duplicates 5 and 7. A column with a side and one without do not
        // clash.
        for (std::size_t d = 0; d < c; ++d)
            if (header.keys[d].meaning == header.keys[c].meaning
                && header.keys[d].side == header.keys[c].side) {
                header.duplicates.push_back(c);
                break;
            }
    }
    for (const ColumnMeaningInfo& info : kMeanings) {
        if (!info.required)
            continue;
        bool have = false;
        // A column of either side is enough, so 壳程设计压力 alone satisfies the need for 设计压力.
        for (const ColumnKey& key : header.keys)
            have = have || key.meaning == info.meaning;
        if (!have)
            header.missing.push_back(info.meaning);
    }
}

namespace {

// Whether a cell under a header row only adds a side or a unit to the cell above.
bool AddsToAbove(std::u16string_view text)
{
    const std::u16string f = Fold(text);
    if (f.empty())
        return true;
    if (SideOf(f) || UnitOf(f))
        return true;
    // More than two characters are needed so that an empty pair of brackets does not count as
    // adding something.
    if (f.size() > 2 && f.front() == u'(' && f.back() == u')') {
        const std::u16string inner = f.substr(1, f.size() - 2);
        return SideOf(inner) || UnitOf(inner);
    }
    return false;
}

std::u16string Cell(const ListCells& row, std::size_t c)
{
    // Rows may differ in length; a cell beyond the end reads as empty.
    return c < row.size() ? row[c] : std::u16string();
}

} // namespace

ListHeader FindHeader(const ListTable& table, std::size_t searchRows)
{
    ListHeader header;
    const std::size_t n = std::min(searchRows, table.rows.size());
    for (std::size_t r = 0; r < n; ++r) {
        const ListCells& row = table.rows[r];
        bool tag = false, measure = false;
        int known = 0;
        for (const std::u16string& cell : row) {
            const ColumnKey key = RecognizeHeader(cell);
            tag = tag || key.meaning == ColumnMeaning::Tag;
            measure = measure || key.meaning == ColumnMeaning::DesignPressure
                      || key.meaning == ColumnMeaning::Volume;
            known += key.meaning != ColumnMeaning::None;
        }
        // A pressure or volume name alone could be a title, so a tag or a second recognised column
        // must stand beside it. A row with 名称 and 容积 passes even without a tag. 最高工作压力 counts
        // towards the second column but not as the measure.
        if (!(measure && (tag || known >= 2)))
            continue;
        header.found = true;
        header.row = r;
        std::size_t width = row.size();
        bool join = false;
        if (r + 1 < table.rows.size()) {
            const ListCells& below = table.rows[r + 1];
            bool adds = true, any = false;
            for (std::size_t c = 0; c < below.size(); ++c) {
                const std::u16string cell = below[c];
                // A cell that repeats the one above, as a vertical merge may be read, says nothing
                // for or against joining.
                if (cell.empty() || cell == Cell(row, c))
                    continue;
                any = true;
                adds = adds && AddsToAbove(cell);
            }
            // One cell that is more than a side or a unit, such as a tag in a first data row,
            // prevents the join. So does a row with nothing new in it, which would otherwise be
            // taken for a header row.
            join = adds && any;
            if (join)
                width = std::max(width, below.size());
        }
        header.rows = join ? 2 : 1;
        std::u16string upper;
        for (std::size_t c = 0; c < width; ++c) {
            const std::u16string above = Cell(row, c);
            // A cell merged across columns is often read with only its first cell filled.
            if (!above.empty() || !join)
                upper = above;
            std::u16string text = upper;
            if (join) {
                const std::u16string lower = Cell(table.rows[r + 1], c);
                // The lower text goes in brackets because Split takes bracketed parts out of the
                // name, also when the upper cell has its own: "设计压力(MPa)(壳程)" gives both unit and
                // side.
                if (!lower.empty() && lower != upper)
                    text = upper + u"(" + lower + u")";
            }
            header.texts.push_back(text);
            header.keys.push_back(RecognizeHeader(text));
        }
        break;
    }
    if (header.found)
        CheckHeader(header);
    return header;
}

namespace {

// The result is a view into the argument and holds only as long as that text does.
std::u16string_view TrimmedText(std::u16string_view text)
{
    while (!text.empty()
           && (text.front() == u' ' || text.front() == u'\n' || text.front() == 0x3000))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\n' || text.back() == 0x3000))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Empty for a header that is usable. Otherwise it relies on CheckHeader having run on the present
// keys, and on texts being as long as keys, since the duplicates index both.
std::u16string HeaderProblem(const ListHeader& header)
{
    // The 30 in the message is the default of searchRows in FindHeader; the two have to be changed
    // together.
    if (!header.found)
        return u"未找到表头：前 30 行中没有同时含“位号”和“设计压力”或“容积”的行";
    std::u16string s;
    if (!header.missing.empty()) {
        s += u"缺少列：";
        for (std::size_t i = 0; i < header.missing.size(); ++i) {
            if (i > 0)
                s += u"、";
            s += MeaningInfo(header.missing[i]).header;
        }
    }
    // The columns it saw, so that a name it does not know ("全容积(m³)") can be told apart.
    if (!header.missing.empty()) {
        s += u"（表头各列：";
        bool any = false;
        for (const std::u16string& text : header.texts) {
            if (TrimmedText(text).empty())
                continue;
            s += (any ? u"、" : u"") + std::u16string(TrimmedText(text));
            any = true;
        }
        s += any ? u"）" : u"无）";
    }
    for (std::size_t c : header.duplicates) {
        if (!s.empty())
            s += u"；";
        std::size_t first = 0;
        // Looks for the earlier column again, since CheckHeader keeps only the later one. Both are
        // shown counted from 1: indexes 4 and 5 read as columns 5 and 6.
        while (first < c
               && !(header.keys[first].meaning == header.keys[c].meaning
                    && header.keys[first].side == header.keys[c].side))
            ++first;
        s += u"两列都表示" + std::u16string(MeaningInfo(header.keys[c].meaning).header) + u"（第 "
             + Utf8ToU16(std::to_string(first + 1)) + u"、" + Utf8ToU16(std::to_string(c + 1))
             + u" 列：“" + header.texts[first] + u"”、“" + header.texts[c] + u"”）";
    }
    return s;
}

std::u16string UnitAssumptions(const ListHeader& header)
{
    std::u16string s;
    for (std::size_t c = 0; c < header.keys.size(); ++c) {
        const ColumnKey& key = header.keys[c];
        const UnitFamily family = MeaningInfo(key.meaning).units;
        // Leaves out columns of text, unrecognised columns and those marked Unknown; for the last
        // no default unit is assumed, so there is nothing to announce.
        if (family == UnitFamily::None || key.unit != ListUnit::None)
            continue;
        if (!s.empty())
            s += u"；";
        s += u"“" + (c < header.texts.size() ? header.texts[c] : std::u16string())
             + u"”未注单位，按 " + std::u16string(UnitText(DefaultUnit(family))) + u" 读取";
    }
    return s;
}
