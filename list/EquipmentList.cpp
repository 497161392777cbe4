#include "list/EquipmentList.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "classify/NumberText.h"
#include "list/ListText.h"
#include "list/RowBlocks.h"
#include "media/MediaTable.h"
#include "media/MediumLookUp.h"
#include "media/MediumSearch.h"

namespace {

std::u16string Trimmed(std::u16string_view text) { return std::u16string(TrimWideSpace(text)); }

// A missing column or a short row gives a shared empty string, so callers need no check of their
// own. Otherwise the reference points into the row and lasts no longer than it.
const std::u16string& CellAt(const ListCells& row, std::optional<std::size_t> column)
{
    static const std::u16string empty;
    if (!column || *column >= row.size())
        return empty;
    return row[*column];
}

bool IsBlankRow(const ListCells& row)
{
    for (const std::u16string& cell : row)
        if (!TrimWideSpace(cell).empty())
            return false;
    return true;
}

// "1.6/2.5" as its shell and tube parts: how many parts the slashes make, and the first two,
// trimmed; one part when there is no slash.
struct PairParts
{
    std::size_t count = 0;
    std::array<std::u16string_view, 2> part;

    std::u16string operator[](std::size_t i) const { return std::u16string(part[i]); }
};

PairParts SplitPair(std::u16string_view text)
{
    PairParts parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'/' || text[i] == u'／') {
            if (parts.count < 2)
                parts.part[parts.count] = TrimWideSpace(text.substr(start, i - start));
            ++parts.count;
            start = i + 1;
        }
    }
    return parts;
}

bool IsVacuumWord(std::u16string_view text)
{
    // Dots and spaces are dropped and a to z raised to capitals before the comparison, so "f.v."
    // becomes "FV". 32 is the distance between the two cases in ASCII.
    std::u16string s;
    for (char16_t c : text)
        if (c != u'.' && c != u' ')
            s.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    return s == u"FV" || s == u"真空" || s == u"全真空" || s == u"VAC" || s == u"VACUUM";
}

// Empty is kept apart from Bad because a blank cell may be allowed: ReadValue adds no note to it
// and ReadChamber decides whether the value was required.
enum class Reading { Empty, Number, Vacuum, Bad };

struct ValueRead
{
    Reading reading = Reading::Empty;
    double value = 0.0; // in the program's unit
    std::u16string note;
};

ValueRead Finish(ValueRead v, const FieldReading& r, ListUnit unit, UnitFamily family,
                 std::u16string_view t);

ValueRead ReadValue(std::u16string_view text, const ColumnKey& key)
{
    ValueRead v;
    const std::u16string_view t = TrimWideSpace(text);
    if (t.empty())
        return v;
    const UnitFamily family = MeaningInfo(key.meaning).units;
    if (family == UnitFamily::Pressure && IsVacuumWord(t)) {
        v.reading = Reading::Vacuum;
        return v;
    }
    FieldReading r = ReadFieldNumber(t);
    ListUnit unit = key.unit;
    // A value typed with its unit ("1.6MPa"): read when the unit is the column's, marked when it
    // is another, so that "1600kPa" in a MPa column is never read as 1600 MPa.
    if (!ReadsWhole(t, r) && r.ReadSomething() && r.start == 0 && family != UnitFamily::None) {
        if (const std::optional<ListUnit> typed = UnitOfText(t.substr(r.end))) {
            const ListUnit column = key.unit == ListUnit::None ? DefaultUnit(family) : key.unit;
            const std::u16string_view number = TrimWideSpace(t.substr(0, r.end));
            const FieldReading n = ReadFieldNumber(number);
            if (FamilyOf(*typed) != family) {
                v.reading = Reading::Bad;
                v.note = u"单位 " + std::u16string(UnitText(*typed)) + u" 不是这一列的单位";
                return v;
            }
            if (*typed != column && key.unit != ListUnit::Unknown) {
                v.reading = Reading::Bad;
                v.note = u"单位 " + std::u16string(UnitText(*typed)) + u" 与列的单位 "
                         + std::u16string(UnitText(column)) + u" 不符，未读取";
                return v;
            }
            if (ReadsWhole(number, n)) {
                r = n;
                unit = key.unit;
                return Finish(v, r, unit, family, number);
            }
        }
    }
    return Finish(v, r, unit, family, t);
}

ValueRead Finish(ValueRead v, const FieldReading& r, ListUnit unit, UnitFamily family,
                 std::u16string_view t)
{
    if (!ReadsWhole(t, r)) {
        v.reading = Reading::Bad;
        v.note = ReadingNote(t, r);
        if (v.note.empty())
            v.note = u"不是数字";
        return v;
    }
    if (unit == ListUnit::Unknown) {
        v.reading = Reading::Bad;
        v.note = u"列的单位无法识别，未读取";
        return v;
    }
    v.value = r.value;
    // The digits as written, their point moved: "32.6172" m³ reads as 32617.2 L would, where a
    // product of doubles may land a step beside it.
    if (const int exponent = ProgramUnitExponent(unit, family); exponent != 0) {
        std::u16string digits;
        for (std::size_t i = r.start; i < r.end; ++i)
            if (const char16_t c = AsciiDigitForm(t[i]); c != u',')
                digits += c;
        v.value = ParseFieldNumber(MoveDecimalPoint(digits, exponent));
    }
    if (!std::isfinite(v.value)) {
        v.reading = Reading::Bad;
        v.note = u"数值超出范围";
        return v;
    }
    v.reading = Reading::Number;
    if (family == UnitFamily::Pressure && r.value < 0.0)
        v.reading = Reading::Vacuum;
    return v;
}

bool IsMediaSeparator(char16_t c)
{
    return c == u'、' || c == u',' || c == u'，' || c == u';' || c == u'；' || c == u'+';
}

// The names of a medium cell: split at 、 , ; + outside brackets, where names such as
// "1,2-二溴乙烷" or "二硝基苯(间、邻、对)" hold separators of their own: pieces are joined again
// wherever together they make a name `known` holds, the longest first.
template <class Known>
std::vector<std::u16string> SplitMedia(std::u16string_view text, const Known& known)
{
    // Each piece from one separator to the next, as [start, end) in the text.
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u'\0';
        if (c == u'(' || c == u'（')
            ++depth;
        else if ((c == u')' || c == u'）') && depth > 0)
            --depth;
        if (i == text.size() || (depth == 0 && IsMediaSeparator(c))) {
            pieces.emplace_back(start, i);
            start = i + 1;
        }
    }
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t last = i;
        for (std::size_t j = pieces.size(); j-- > i + 1;) {
            const std::u16string joined =
                Trimmed(text.substr(pieces[i].first, pieces[j].second - pieces[i].first));
            if (known(joined)) {
                last = j;
                break;
            }
        }
        std::u16string name =
            Trimmed(text.substr(pieces[i].first, pieces[last].second - pieces[i].first));
        if (!name.empty())
            names.push_back(std::move(name));
        i = last + 1;
    }
    return names;
}

// Gives the header as the list wrote it, or the standard one where that cell is blank or absent.
// The column must be a valid index into header.keys.
std::u16string Header(const EquipmentList& list, std::size_t column)
{
    if (column < list.header.texts.size() && !list.header.texts[column].empty())
        return list.header.texts[column];
    return std::u16string(MeaningInfo(list.header.keys[column].meaning).header);
}

// A note already found anywhere in the text, even inside a longer one, is left out. Two chambers
// with the same problem therefore report it once.
void AddNote(std::u16string& notes, std::u16string_view note)
{
    if (note.empty() || notes.find(note) != std::u16string::npos)
        return;
    if (!notes.empty())
        notes += u"；";
    notes += note;
}

// What a 介质状态 cell should say: a plain "液体" leaves open whether it works above its boiling
// point, which decides its grading.
std::u16string StateHint(std::u16string_view text)
{
    if (text == u"液体" || text == u"液" || text == u"液相")
        return u"液体须注明最高工作温度是否低于标准沸点：液体≥沸点 或 液体<沸点";
    return u"不是介质状态（应为 气体、液化气体、液体≥沸点 或 液体<沸点）";
}

// What one row says before it is classified.
struct RowInput
{
    std::u16string tag;
    std::vector<RowChamber> chambers;
    std::vector<CellMark> marks;
    // Notes are remarks that leave the result standing; reason tells what kept a chamber from
    // being read.
    std::u16string notes;
    std::u16string reason;
    std::u16string givenGroupText; // the list's own group text, kept when it is the group used
};

struct ChamberCells
{
    std::u16string name;
    std::optional<std::size_t> design, working, volume, diameter, medium, group, state;
    // The part of a "1.6/2.5" cell this chamber takes: -1 the whole cell.
    int part = -1;
    // The part of a shared 介质状态 cell written as a pair ("气体/液化气体"): -1 as `part`.
    int statePart = -1;
};

void ReadChamber(const EquipmentList& list, const ListCells& row, const ChamberCells& cells,
                 RowInput& in)
{
    RowChamber rc;
    rc.chamber.name = cells.name;
    const std::u16string prefix = cells.name.empty() ? std::u16string() : cells.name + u"：";
    auto textOf = [&](std::optional<std::size_t> column, bool strictPair) -> std::u16string {
        const std::u16string& cell = CellAt(row, column);
        if (cells.part < 0)
            return cell;
        const PairParts parts = SplitPair(cell);
        if (parts.count == 2)
            return parts[static_cast<std::size_t>(cells.part)];
        if (parts.count == 1 && (!strictPair || TrimWideSpace(cell).empty()))
            return cell;
        // A pair row gives each side its own value: one value for two chambers, or three, is
        // not read.
        if (cells.part == 0)
            in.marks.push_back({*column, u"壳程/管程应各有一个值，如 1.6/2.5"});
        rc.readable = false;
        AddNote(in.reason, Header(list, *column) + u"应为“壳程/管程”两个值");
        return {};
    };
    auto number = [&](std::optional<std::size_t> column, bool strictPair) -> ValueRead {
        if (!column)
            return {};
        const std::u16string text = textOf(column, strictPair);
        ValueRead v = ReadValue(text, list.header.keys[*column]);
        if (v.reading == Reading::Bad) {
            if (cells.part <= 0 || SplitPair(CellAt(row, column)).count == 2)
                in.marks.push_back({*column, v.note});
            rc.readable = false;
            AddNote(in.reason,
                    prefix + Header(list, *column) + u"“" + Trimmed(text) + u"”" + v.note);
        }
        return v;
    };

    const ValueRead design = number(cells.design, true);
    const ValueRead working = number(cells.working, true);
    const ValueRead volume = number(cells.volume, true);
    const ValueRead diameter = number(cells.diameter, false);

    if (design.reading == Reading::Empty && rc.readable) {
        rc.readable = false;
        AddNote(in.reason, prefix + u"未填设计压力");
    }
    if (volume.reading == Reading::Empty && rc.readable) {
        rc.readable = false;
        AddNote(in.reason, prefix + u"未填容积");
    }
    if (volume.reading == Reading::Number && volume.value < 0.0) {
        in.marks.push_back({*cells.volume, u"容积不能为负"});
        rc.readable = false;
        AddNote(in.reason, prefix + u"容积为负");
    }
    // A vacuum has no internal pressure to classify by: the chamber is classified with none, and
    // its row says it is a vacuum.
    if (design.reading == Reading::Vacuum)
        rc.vacuum = true;
    rc.designMPa = design.reading == Reading::Number ? design.value : 0.0;
    rc.workingMPa = working.reading == Reading::Number ? working.value : -1.0;
    rc.chamber.p = rc.designMPa;
    // The scope is tested with the highest working pressure, the chart with the design pressure.
    if (working.reading == Reading::Number && !rc.vacuum)
        rc.chamber.pWorking = working.value;
    if (working.reading == Reading::Vacuum && !rc.vacuum) {
        rc.chamber.pWorking = 0.0;
        AddNote(in.notes, prefix + u"最高工作压力为真空，按 0 MPa 核对适用范围");
    }
    if (cells.working && rc.chamber.pWorking > rc.chamber.p && design.reading == Reading::Number)
        in.marks.push_back({*cells.working, std::u16string(kWorkingAboveDesign)});
    rc.chamber.v = volume.reading == Reading::Number ? volume.value : 0.0;
    if (diameter.reading == Reading::Number && diameter.value > 0.0)
        rc.chamber.innerDiameterMm = diameter.value;

    // The medium and the group.
    MediumGroup tableGroup = MediumGroup::None;
    std::vector<std::u16string> unknown; // names neither table holds
    // The state a name implies (液氨), where the list does not state one.
    MediumState proposedState = MediumState::Unspecified;
    std::u16string proposedBy;
    if (cells.medium) {
        const std::u16string text = textOf(cells.medium, false);
        const auto known = [&](const std::u16string& name) {
            return FindMedium(name).has_value() || list.ownMedia.Find(name);
        };
        for (const std::u16string& name : SplitMedia(text, known)) {
            const OwnMedium* own = list.ownMedia.Find(name);
            const std::optional<MediumMatch> found = FindMedium(name);
            std::optional<ChamberMedium> m;
            if (found) {
                m = found->medium;
                if (const std::u16string shown = MatchShown(name, *found); !shown.empty())
                    AddNote(in.notes, u"介质按“" + shown + u"”");
                if (proposedState == MediumState::Unspecified
                    && found->proposedState != MediumState::Unspecified) {
                    proposedState = found->proposedState;
                    proposedBy = name;
                }
            }
            if (m && own)
                AddNote(in.notes, u"介质“" + name + u"”另有自定义分级，按 HG 20660-2000 表");
            if (!m && own)
                m = ChamberMedium{own->name, OwnMediumHazards(*own), OwnMediumGroup(*own), true,
                                  own->source};
            if (m) {
                rc.chamber.media.push_back(*m);
                if (tableGroup != MediumGroup::First)
                    tableGroup = m->group;
            } else {
                AddNote(in.notes, u"介质“" + name + u"”不在介质表中");
                unknown.push_back(name);
            }
        }
    }
    MediumGroup given = MediumGroup::None;
    if (cells.group) {
        const std::u16string text = Trimmed(textOf(cells.group, false));
        given = GroupOfText(text);
        if (!text.empty() && !IsChosen(given)) {
            in.marks.push_back({*cells.group, u"不是介质组别（应为 1、2、第一组或第二组）"});
            rc.readable = false;
            AddNote(in.reason, prefix + u"介质组别“" + text + u"”无法识别");
        }
    }
    bool stateWritten = false;
    if (cells.state) {
        const std::u16string text =
            cells.statePart >= 0
                ? SplitPair(CellAt(row, cells.state))[static_cast<std::size_t>(cells.statePart)]
                : Trimmed(textOf(cells.state, false));
        stateWritten = !text.empty();
        if (const std::optional<MediumState> state = ParseMediumState(text)) {
            rc.chamber.state = *state;
        } else {
            const std::u16string hint = StateHint(text);
            in.marks.push_back({*cells.state, hint});
            rc.readable = false;
            AddNote(in.reason, prefix + u"介质状态“" + text + u"”无法识别：" + hint);
        }
    }
    // A state the list leaves blank may come from the name (液氨); a state written, 未指定
    // included, stands.
    if (rc.chamber.state == MediumState::Unspecified && proposedState != MediumState::Unspecified
        && rc.readable && !stateWritten) {
        rc.chamber.state = proposedState;
        AddNote(in.notes, prefix + u"介质状态按“" + proposedBy + u"”取"
                              + std::u16string(MediumStateName(proposedState)));
    }
    // A first group listed beside a liquefied gas is the group its state gives, not one chosen
    // against the media.
    const bool byState =
        rc.chamber.state == MediumState::LiquefiedGas && given == MediumGroup::First;
    if (IsChosen(given)) {
        rc.chamber.group = given;
        // Media no table holds, with the group the list gives them, are kept by name, as the
        // form keeps a name it found nothing for beside a group chosen by hand: the vessel
        // taken to the form or written again still names its medium.
        if (rc.chamber.media.empty())
            for (std::u16string& name : unknown)
                rc.chamber.media.push_back(ChamberMedium{std::move(name)});
        // The list's own group stands beside its media.
        rc.chamber.groupByHand = IsChosen(tableGroup) && given != tableGroup && !byState;
        if (IsChosen(tableGroup) && tableGroup != given && !byState)
            AddNote(in.notes, prefix + u"列出的组别与介质表（" + GroupText(tableGroup)
                                  + u"）不符，按列出的" + GroupText(given));
    } else {
        rc.chamber.group = tableGroup;
        // A common medium the table lacks (氧, 二氧化碳, a refrigerant) with the group usually
        // given, as the medium panel hints it: never a group of ours, only what to write.
        for (const std::u16string& name : unknown)
            if (const std::u16string usual = CommonMediumNote(name); !usual.empty())
                AddNote(in.notes, prefix + u"介质“" + name + u"”：" + usual);
    }
    in.chambers.push_back(std::move(rc));
}

// A medium cell's text for one chamber of a row of two: its part of a "氨/水" pair, else the cell.
std::u16string MediumTextOf(const ListCells& row, const ChamberCells& cells)
{
    const std::u16string& cell = CellAt(row, cells.medium);
    if (cells.part >= 0) {
        const PairParts parts = SplitPair(cell);
        if (parts.count == 2)
            return parts[static_cast<std::size_t>(cells.part)];
    }
    return Trimmed(cell);
}

// One 介质状态 cell for the two chambers of a row (a column not per side, one value): a pair
// "气体/液化气体" gives each its own; one value goes to the chamber it can be meant for (the only
// one with a medium, or the only one whose medium's name says that state: 液氨), to both when
// they hold one medium; otherwise to neither, and the row says why.
void ShareState(const ListCells& row, ChamberCells& shell, ChamberCells& tube, RowInput& in)
{
    if (!shell.state || shell.state != tube.state)
        return;
    const std::u16string_view cell = TrimWideSpace(CellAt(row, shell.state));
    if (cell.empty())
        return;
    if (SplitPair(cell).count == 2) {
        if (shell.part < 0) {
            shell.statePart = 0;
            tube.statePart = 1;
        }
        return;
    }
    const std::optional<MediumState> state = ParseMediumState(cell);
    if (!state)
        return; // marked where it is read
    const std::u16string ms = MediumTextOf(row, shell), mt = MediumTextOf(row, tube);
    if (!ms.empty() && ms == mt)
        return;
    auto says = [&](const std::u16string& media) {
        const auto known = [](const std::u16string& name) { return FindMedium(name).has_value(); };
        for (const std::u16string& name : SplitMedia(media, known))
            if (const std::optional<MediumMatch> m = FindMedium(name))
                if (m->proposedState == *state)
                    return true;
        return false;
    };
    bool toShell = false, toTube = false;
    if (ms.empty() != mt.empty()) {
        toShell = !ms.empty();
        toTube = !mt.empty();
    } else if (says(ms) != says(mt)) {
        toShell = says(ms);
        toTube = says(mt);
    }
    if (!toShell)
        shell.state.reset();
    if (!toTube)
        tube.state.reset();
    if (!toShell && !toTube)
        AddNote(in.notes, u"介质状态“" + std::u16string(cell)
                              + u"”只有一个，不能确定属壳程还是管程，未采用；请写作“壳程/管程”"
                                u"两个值（如 气体/液化气体）或分列填写");
    else
        AddNote(in.notes,
                u"介质状态“" + std::u16string(cell) + u"”用于" + (toShell ? u"壳程" : u"管程"));
}

RowInput ReadRow(const EquipmentList& list, const ListCells& row)
{
    RowInput in;
    const ListHeader& h = list.header;
    in.tag = Trimmed(CellAt(row, h.Column(ColumnMeaning::Tag)));
    auto cellsFor = [&](ColumnSide side) {
        ChamberCells c;
        auto col = [&](ColumnMeaning m) {
            if (side != ColumnSide::Any)
                if (auto s = h.Column(m, side))
                    return s;
            return h.Column(m);
        };
        c.design = col(ColumnMeaning::DesignPressure);
        c.working = col(ColumnMeaning::WorkingPressure);
        c.volume = col(ColumnMeaning::Volume);
        c.diameter = col(ColumnMeaning::InnerDiameter);
        c.medium = col(ColumnMeaning::Medium);
        c.group = col(ColumnMeaning::Group);
        c.state = col(ColumnMeaning::MediumState);
        return c;
    };
    auto ownFilled = [&](ColumnSide side) {
        for (ColumnMeaning m : {ColumnMeaning::DesignPressure, ColumnMeaning::Volume})
            if (auto s = h.Column(m, side))
                if (!TrimWideSpace(CellAt(row, s)).empty())
                    return true;
        return false;
    };
    const bool shell = ownFilled(ColumnSide::Shell);
    const bool tube = ownFilled(ColumnSide::Tube);
    if (shell || tube) {
        ChamberCells s = cellsFor(ColumnSide::Shell), t = cellsFor(ColumnSide::Tube);
        s.name = u"壳程";
        t.name = u"管程";
        if (shell && tube)
            ShareState(row, s, t, in);
        if (shell)
            ReadChamber(list, row, s, in);
        if (tube)
            ReadChamber(list, row, t, in);
        return in;
    }
    ChamberCells c = cellsFor(ColumnSide::Any);
    auto isPair = [&](std::optional<std::size_t> column) {
        return column && SplitPair(CellAt(row, column)).count == 2;
    };
    if (isPair(c.design) || isPair(c.volume)) {
        ChamberCells s = c, t = c;
        s.name = u"壳程";
        s.part = 0;
        t.name = u"管程";
        t.part = 1;
        ShareState(row, s, t, in);
        ReadChamber(list, row, s, in);
        ReadChamber(list, row, t, in);
        return in;
    }
    c.name = Trimmed(CellAt(row, h.Column(ColumnMeaning::Chamber)));
    ReadChamber(list, row, c, in);
    return in;
}

// Gives one text when the chambers agree and a slash between them otherwise. An empty entry keeps
// its place, so "A" and "" give "A/". With no parts at all allSame stays true and the result is
// empty.
std::u16string Joined(const std::vector<std::u16string>& parts)
{
    bool allSame = true;
    for (const std::u16string& p : parts)
        allSame = allSame && p == parts.front();
    if (parts.size() == 1 || allSame)
        return parts.empty() ? std::u16string() : parts.front();
    std::u16string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            s += u"/";
        s += parts[i];
    }
    return s;
}

void FillResults(RowVerdict& out, const RowInput& in, const VesselVerdict& vessel,
                 bool vesselReadable, const std::u16string& vesselGaps)
{
    std::vector<std::u16string> groups, grades, categories;
    std::u16string basis, groupBasis;
    out.classified = !out.chambers.empty();
    for (const RowChamber& rc : out.chambers) {
        const bool named = out.chambers.size() > 1 && !rc.chamber.name.empty();
        const ChamberVerdict& v = rc.verdict;
        // The group and its reason do not hang on the numbers: a row whose pressure or volume
        // cannot be read still shows both.
        std::u16string why = v.groupReason;
        if (!v.groupHint.empty())
            why += (why.empty() ? u"" : u"，") + v.groupHint;
        if (!why.empty()) {
            if (!groupBasis.empty())
                groupBasis += u"；";
            groupBasis += (named ? rc.chamber.name + u"：" : std::u16string()) + why;
        }
        if (!rc.readable) {
            groups.push_back(GroupText(rc.chamber.group));
            grades.emplace_back();
            categories.emplace_back();
            out.classified = false;
            continue;
        }
        groups.push_back(GroupText(v.group));
        grades.push_back(PressureGradeName(rc.designMPa));
        const int code = v.decision.code;
        categories.push_back(code >= kOutside ? CategoryLabel(code) : std::u16string());
        std::u16string test = v.decision.test;
        if (!v.decision.diameterNote.empty())
            test += (test.empty() ? u"" : u"，") + v.decision.diameterNote;
        if (!test.empty()) {
            if (!basis.empty())
                basis += u"；";
            basis += (named ? rc.chamber.name + u"：" : std::u16string()) + test;
        }
        if (code < kOutside) {
            out.classified = false;
            if (rc.vacuum)
                AddNote(out.reason, (named ? rc.chamber.name + u"：" : std::u16string())
                                        + u"真空（外压），没有内压的类别");
            else if (v.decision.workingAboveDesign)
                AddNote(out.reason, (named ? rc.chamber.name + u"：" : std::u16string())
                                        + std::u16string(kWorkingAboveDesign));
            else if (code == kNoGroup)
                AddNote(out.reason,
                        (named ? rc.chamber.name + u"：" : std::u16string()) + u"介质组别未确定");
            else
                AddNote(out.reason,
                        (named ? rc.chamber.name + u"：" : std::u16string()) + u"p·V 为 0，无类别");
        }
    }
    out.group = Joined(groups);
    // The list's own spelling of the group ("2", "第二组介质") stays when it is the group the
    // verdict used; otherwise the group used shows, and the row says the list's was not.
    std::u16string groupNote;
    if (!in.givenGroupText.empty()) {
        const MediumGroup given = GroupOfText(in.givenGroupText);
        bool used = true;
        for (const RowChamber& rc : out.chambers)
            used = used && (rc.readable ? rc.verdict.group : rc.chamber.group) == given;
        if (used)
            out.group = in.givenGroupText;
        else
            groupNote =
                u"介质组别按判定所用的" + out.group + u"（列出的为“" + in.givenGroupText + u"”）";
    }
    out.grade = Joined(grades);
    out.category = Joined(categories);
    out.basis = basis;
    out.groupBasis = groupBasis;
    if (vesselReadable && vessel.wholeCode >= kOutside)
        out.whole = CategoryLabel(vessel.wholeCode);
    AddNote(out.reason, in.reason);
    std::u16string remark = in.reason;
    AddNote(remark, in.notes);
    AddNote(remark, groupNote);
    if (!vesselReadable && out.whole.empty() && in.reason.empty())
        AddNote(remark, vesselGaps);
    if (!out.classified && out.reason.empty())
        out.reason = u"未分类";
    if (!out.classified)
        AddNote(remark, out.reason);
    out.remark = remark;
}

// A chamber outside the scope whatever its medium (p < 0.1 MPa, V < 30 L, Di < 150 mm, a highest
// working pressure below 0.1 MPa) needs no group: it is 类外 rather than waiting for one.
void ScopeFirst(const Vessel& vessel, VesselVerdict& verdict)
{
    bool changed = false;
    for (std::size_t k = 0; k < verdict.chambers.size() && k < vessel.chambers.size(); ++k) {
        ChamberVerdict& v = verdict.chambers[k];
        if (v.decision.code != kNoGroup)
            continue;
        const Chamber& c = vessel.chambers[k];
        const CategoryDecision first = DecideCategory(vessel.regulation, MediumGroup::First, c.p,
                                                      c.v, c.innerDiameterMm, c.pWorking);
        const CategoryDecision second = DecideCategory(vessel.regulation, MediumGroup::Second, c.p,
                                                       c.v, c.innerDiameterMm, c.pWorking);
        if (first.code != kOutside || second.code != kOutside)
            continue;
        v.decision = first;
        v.groupReason = u"类外，无需介质组别";
        v.groupHint.clear();
        changed = true;
    }
    if (!changed)
        return;
    std::vector<int> codes;
    for (const ChamberVerdict& v : verdict.chambers)
        codes.push_back(v.decision.code);
    verdict.wholeCode = WholeVesselCategory(codes);
}

// The vessel of `rows` from their readings; `gaps` is told of each row not read whole.
template <class Inputs>
Vessel VesselOfInputs(const EquipmentList& list, std::span<const std::size_t> rows,
                      const Inputs& inputs, Regulation regulation, std::u16string* gaps)
{
    Vessel vessel;
    vessel.regulation = regulation;
    for (std::size_t r : rows) {
        for (const RowChamber& rc : inputs.at(r).chambers) {
            vessel.chambers.push_back(rc.chamber);
            if (!rc.readable && gaps)
                AddNote(*gaps, u"整台类别：第 " + Utf8ToU16(std::to_string(list.sourceRows[r]))
                                   + u" 行未能读取");
        }
    }
    if (!rows.empty()) {
        vessel.identity.tag = inputs.at(rows.front()).tag;
        vessel.identity.name =
            Trimmed(CellAt(list.rows[rows.front()], list.header.Column(ColumnMeaning::Name)));
    }
    return vessel;
}

// The rows of one vessel classified: `inputs` holds (at least) their readings, by row (all rows,
// or only those read again); each row's verdict goes to `verdictOf(r)`. The vessel is made in
// `vessel`.
template <class Inputs, class VerdictOf>
void ClassifyRowsOfVessel(const EquipmentList& list, Regulation regulation,
                          std::span<const std::size_t> rows, std::size_t vesselIndex,
                          Inputs& inputs, Vessel& vessel, VerdictOf&& verdictOf)
{
    std::u16string gaps;
    vessel = VesselOfInputs(list, rows, inputs, regulation, &gaps);
    const bool readable = gaps.empty();
    VesselVerdict verdict = ClassifyVessel(vessel);
    ScopeFirst(vessel, verdict);
    std::size_t k = 0;
    for (std::size_t r : rows) {
        RowVerdict& rv = verdictOf(r);
        rv = RowVerdict{};
        rv.vessel = vesselIndex;
        // Each row's reading is used once: its chambers and marks move into the verdict.
        rv.chambers = std::move(inputs[r].chambers);
        rv.marks = std::move(inputs[r].marks);
        for (RowChamber& rc : rv.chambers)
            rc.verdict = verdict.chambers[k++];
        FillResults(rv, inputs[r], verdict, readable, gaps);
    }
}

void CountUnclassified(ClassifiedList& out)
{
    out.unclassified = 0;
    for (const RowVerdict& r : out.rows)
        out.unclassified += !r.classified;
}

// Keeps the list's own wording, such as "1/2", when the row has chambers, each with a group, and
// no marks. This is settled here because ClassifyVesselRows later moves the chambers and marks
// away.
RowInput ReadRowWithGroupText(const EquipmentList& list, std::size_t r)
{
    RowInput in = ReadRow(list, list.rows[r]);
    const std::u16string given =
        Trimmed(CellAt(list.rows[r], list.header.Column(ColumnMeaning::Group)));
    bool allGiven = !in.chambers.empty();
    for (const RowChamber& rc : in.chambers)
        allGiven = allGiven && IsChosen(rc.chamber.group);
    if (!given.empty() && allGiven && in.marks.empty())
        in.givenGroupText = given;
    return in;
}

// A text of at most `limit` characters: one longer is cut (never inside a surrogate pair) and
// ends "…", so that a result never makes a cell the reader would refuse.
std::u16string ShortenedTo(const std::u16string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t keep = limit == 0 ? 0 : limit - 1;
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    return limit == 0 ? std::u16string() : text.substr(0, keep) + u"…";
}

// The file's merged areas placed on the written rows: a merge is kept when its rows are still
// there together and in order, and its cells hold its first cell's text or nothing; otherwise
// its cells are written one by one, so that an edited cell inside it shows.
std::vector<CellRange> MergesOfRows(const EquipmentList& list, const ListTable& written)
{
    std::vector<CellRange> out;
    if (list.merges.empty())
        return out;
    // Each written row's row in the file, from 0; none for a row added since.
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> source;
    source.reserve(written.rows.size());
    for (std::size_t i = 0; i < list.preamble.size() + list.headerCells.size(); ++i)
        source.push_back(i);
    for (std::size_t s : list.sourceRows)
        source.push_back(s > 0 ? s - 1 : kNone);
    std::vector<std::size_t> writtenOf;
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i] != kNone) {
            if (writtenOf.size() <= source[i])
                writtenOf.resize(source[i] + 1, kNone);
            writtenOf[source[i]] = i;
        }
    static const std::u16string empty;
    auto cell = [&](std::size_t r, std::size_t c) -> const std::u16string& {
        return c < written.rows[r].size() ? written.rows[r][c] : empty;
    };
    // Cells covered, for merges that overlap (Excel refuses a book with them); the cells merges
    // may cover together are bounded as their copies were when read.
    std::unordered_set<std::uint64_t> covered;
    const std::size_t budget = ListLimits{}.maxMergeCopies;
    for (const CellRange& m : list.merges) {
        if (m.row0 >= writtenOf.size() || writtenOf[m.row0] == kNone)
            continue;
        const std::size_t area = (m.row1 - m.row0 + 1) * (m.column1 - m.column0 + 1);
        if (m.row1 - m.row0 >= written.rows.size() || area > budget - covered.size())
            continue;
        const std::size_t first = writtenOf[m.row0];
        const std::size_t count = m.row1 - m.row0 + 1;
        bool kept = first + count <= written.rows.size();
        for (std::size_t k = 0; kept && k < count; ++k)
            kept = source[first + k] == m.row0 + k;
        const std::u16string& text = kept ? cell(first, m.column0) : empty;
        for (std::size_t k = 0; kept && k < count; ++k)
            for (std::size_t c = m.column0; kept && c <= m.column1; ++c) {
                const std::u16string& v = cell(first + k, c);
                kept = v.empty() || v == text;
            }
        for (std::size_t k = 0; kept && k < count; ++k)
            for (std::size_t c = m.column0; kept && c <= m.column1; ++c)
                kept = !covered.contains(static_cast<std::uint64_t>(first + k) << 16 | c);
        if (!kept)
            continue;
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t c = m.column0; c <= m.column1; ++c)
                covered.insert(static_cast<std::uint64_t>(first + k) << 16 | c);
        out.push_back({first, m.column0, first + count - 1, m.column1});
    }
    return out;
}

} // namespace

OwnMediaSet::OwnMediaSet(std::vector<OwnMedium> media) : m_media(std::move(media))
{
    m_byName.reserve(m_media.size());
    for (std::size_t i = 0; i < m_media.size(); ++i) {
        m_byName.emplace(NormalisedMediumName(m_media[i].name), i);
        for (const std::u16string& alias : m_media[i].aliases)
            m_byAlias.emplace(NormalisedMediumName(alias), i);
    }
}

const OwnMedium* OwnMediaSet::Find(std::u16string_view name) const
{
    if (m_media.empty())
        return nullptr;
    const std::u16string key = NormalisedMediumName(name);
    if (const auto it = m_byName.find(key); it != m_byName.end())
        return &m_media[it->second];
    if (const auto it = m_byAlias.find(key); it != m_byAlias.end())
        return &m_media[it->second];
    return nullptr;
}

// Strips a leading 第 and one ending, then compares what is left: "第一组介质" becomes "一组介质", then "一",
// and gives First. Text that does not come down to a listed numeral, blank text included, gives
// None.
MediumGroup GroupOfText(std::u16string_view text)
{
    std::u16string_view t = TrimWideSpace(text);
    if (t.starts_with(u"第"))
        t.remove_prefix(1);
    // The ending must leave something in front of it, so a bare "组" is not cut down to nothing.
    for (std::u16string_view tail : {u"组介质", u"组", u"类"})
        if (t.size() > tail.size() && t.ends_with(tail)) {
            t.remove_suffix(tail.size());
            break;
        }
    if (t == u"1" || t == u"一" || t == u"Ⅰ" || t == u"I")
        return MediumGroup::First;
    if (t == u"2" || t == u"二" || t == u"Ⅱ" || t == u"II")
        return MediumGroup::Second;
    return MediumGroup::None;
}

EquipmentList MakeEquipmentList(const ListTable& table, const ListHeader& header)
{
    return MakeEquipmentList(ListTable(table), header);
}

EquipmentList MakeEquipmentList(ListTable&& table, const ListHeader& header)
{
    EquipmentList list;
    list.header = header;
    if (!header.found)
        return list;
    for (std::size_t r = 0; r < header.row && r < table.rows.size(); ++r)
        list.preamble.push_back(std::move(table.rows[r]));
    for (std::size_t r = header.row; r < header.row + header.rows && r < table.rows.size(); ++r)
        list.headerCells.push_back(std::move(table.rows[r]));
    const std::size_t width = header.keys.size();
    for (std::size_t r = header.row + header.rows; r < table.rows.size(); ++r) {
        if (IsBlankRow(table.rows[r]))
            continue;
        ListCells row = std::move(table.rows[r]);
        if (row.size() < width)
            row.resize(width);
        list.rows.push_back(std::move(row));
        list.sourceRows.push_back(r + 1);
    }
    list.merges = std::move(table.merges);
    return list;
}

namespace {

constexpr std::u16string_view kBlankTagAlone =
    u"位号空白，且不是上一台设备的另一腔（腔相同或未填），按单独一台判定";
constexpr std::u16string_view kBlankTagFirst = u"位号空白，按单独一台判定";

// Whether a row whose 位号 is blank is another chamber of the vessel of the row above: each of
// its chambers is named (腔 管程, or the 管程 columns alone) and none of them is one the vessel
// has, and that vessel has a 位号. `input(r)` is row r's reading.
template <class InputOf, class Rows>
bool JoinsAbove(const InputOf& input, const Rows& above, const RowInput& row)
{
    if (above.empty() || input(above.front()).tag.empty() || row.chambers.empty())
        return false;
    for (const RowChamber& rc : row.chambers) {
        if (rc.chamber.name.empty())
            return false;
        for (std::size_t r : above)
            for (const RowChamber& has : input(r).chambers)
                if (has.chamber.name == rc.chamber.name)
                    return false;
    }
    return true;
}

// What gathering by 位号 says of a row, added to its notes when it is read.
enum class TagNote : std::uint8_t { None, Joined, Alone, First };

// The list's rows gathered into vessels by their 位号 alone, before any row is read whole: a
// row's reading then lives only while its vessel is classified, so that the list's memory never
// holds every row's reading at once. Each vessel's rows are one run of `rows`, ascending.
struct Gathering
{
    std::vector<std::u16string_view> tags; // each row's 位号, trimmed
    std::vector<TagNote> notes;
    std::vector<std::size_t> vesselOf;
    std::vector<std::size_t> rows;  // the rows, vessel by vessel
    std::vector<std::size_t> start; // where each vessel's rows begin in `rows`, and the end

    std::size_t Vessels() const { return start.size() - 1; }
    std::span<const std::size_t> RowsOf(std::size_t v) const
    {
        return {rows.data() + start[v], start[v + 1] - start[v]};
    }
};

// The rows of a vessel while rows are being gathered: linked from its first row on.
class RowChains
{
public:
    explicit RowChains(std::size_t n) : m_next(n, kEnd) {}
    std::size_t Add(std::size_t row) // a new vessel of `row`; its index
    {
        m_first.push_back(row);
        m_last.push_back(row);
        return m_first.size() - 1;
    }
    void Append(std::size_t vessel, std::size_t row)
    {
        m_next[m_last[vessel]] = row;
        m_last[vessel] = row;
    }
    std::vector<std::size_t> Rows(std::size_t vessel) const
    {
        std::vector<std::size_t> rows;
        for (std::size_t r = m_first[vessel]; r != kEnd; r = m_next[r])
            rows.push_back(r);
        return rows;
    }
    std::size_t size() const { return m_first.size(); }

private:
    static constexpr std::size_t kEnd = SIZE_MAX;
    std::vector<std::size_t> m_next, m_first, m_last;
};

Gathering GatherRows(const EquipmentList& list)
{
    Gathering g;
    const std::size_t n = list.rows.size();
    const auto tagColumn = list.header.Column(ColumnMeaning::Tag);
    g.tags.resize(n);
    std::vector<std::size_t> hashes(n);
    ForEachBlock(n, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            g.tags[r] = TrimWideSpace(CellAt(list.rows[r], tagColumn));
            hashes[r] = std::hash<std::u16string_view>{}(g.tags[r]);
        }
    });
    // A blank 位号 asks whether the row is another chamber of the vessel above: those rows and
    // the rows of the vessels above them are read here, once each.
    std::unordered_map<std::size_t, RowInput> read;
    const auto input = [&](std::size_t r) -> const RowInput& {
        auto it = read.find(r);
        if (it == read.end())
            it = read.emplace(r, ReadRowWithGroupText(list, r)).first;
        return it->second;
    };
    // Each 位号's vessel, in a table open-addressed by the 位号's hash: a slot holds the first row
    // of the 位号 (plus one; 0 is empty).
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    std::vector<std::size_t> table(slots, 0);
    g.notes.assign(n, TagNote::None);
    g.vesselOf.resize(n);
    RowChains chains(n);
    for (std::size_t r = 0; r < n; ++r) {
        const std::u16string_view tag = g.tags[r];
        std::size_t v = SIZE_MAX;
        std::size_t* slot = nullptr;
        if (!tag.empty()) {
            for (std::size_t i = hashes[r] & (slots - 1);; i = (i + 1) & (slots - 1)) {
                if (table[i] == 0) {
                    slot = &table[i];
                    break;
                }
                const std::size_t first = table[i] - 1;
                if (hashes[first] == hashes[r] && g.tags[first] == tag) {
                    v = g.vesselOf[first];
                    break;
                }
            }
        }
        if (v != SIZE_MAX) {
            chains.Append(v, r);
        } else if (tag.empty() && r > 0
                   && JoinsAbove(input, chains.Rows(g.vesselOf[r - 1]), input(r))) {
            // A 位号 left blank under a vessel's row, as Excel writes a cell merged down: the
            // row's other chamber.
            v = g.vesselOf[r - 1];
            g.notes[r] = TagNote::Joined;
            chains.Append(v, r);
        } else {
            if (tag.empty())
                g.notes[r] = r > 0 ? TagNote::Alone : TagNote::First;
            v = chains.Add(r);
            if (slot)
                *slot = r + 1;
        }
        g.vesselOf[r] = v;
    }
    // The vessels' rows laid out one after another, each in its rows' order.
    g.start.assign(chains.size() + 1, 0);
    for (std::size_t r = 0; r < n; ++r)
        ++g.start[g.vesselOf[r] + 1];
    for (std::size_t v = 1; v < g.start.size(); ++v)
        g.start[v] += g.start[v - 1];
    g.rows.resize(n);
    std::vector<std::size_t> filled(g.start.begin(), g.start.end() - 1);
    for (std::size_t r = 0; r < n; ++r)
        g.rows[filled[g.vesselOf[r]]++] = r;
    return g;
}

// The readings of one vessel's rows, by row, with what gathering said of each.
struct VesselInputs
{
    std::span<const std::size_t> rows; // ascending
    std::vector<RowInput> inputs;      // by place in `rows`

    VesselInputs(const EquipmentList& list, const Gathering& g, std::span<const std::size_t> of)
        : rows(of)
    {
        inputs.reserve(rows.size());
        for (std::size_t r : rows) {
            RowInput in = ReadRowWithGroupText(list, r);
            switch (g.notes[r]) {
            case TagNote::None:
                break;
            case TagNote::Joined:
                AddNote(in.notes,
                        u"位号空白，归入上一行的 " + std::u16string(g.tags[rows.front()]));
                break;
            case TagNote::Alone:
                AddNote(in.notes, kBlankTagAlone);
                break;
            case TagNote::First:
                AddNote(in.notes, kBlankTagFirst);
                break;
            }
            inputs.push_back(std::move(in));
        }
    }
    RowInput& operator[](std::size_t r) { return inputs[Place(r)]; }
    const RowInput& at(std::size_t r) const { return inputs[Place(r)]; }

    std::size_t Place(std::size_t r) const
    {
        return static_cast<std::size_t>(std::lower_bound(rows.begin(), rows.end(), r)
                                        - rows.begin());
    }
};

ClassifiedList Classify(const EquipmentList& list, Regulation regulation,
                        const std::function<void(std::size_t, std::size_t)>& progress,
                        bool resultsOnly)
{
    ClassifiedList out;
    out.regulation = regulation;
    const std::size_t n = list.rows.size();
    const Gathering g = GatherRows(list);
    if (progress)
        progress(n / 5, n);
    out.rows.resize(n);
    for (std::size_t r = 0; r < n; ++r)
        out.rows[r].vessel = g.vesselOf[r];
    const std::size_t vessels = g.Vessels();
    // Made once at their number: grown vessel by vessel they would hold twice their memory. A
    // list that keeps only its rows' results keeps no vessels.
    if (!resultsOnly) {
        out.vessels.resize(vessels);
        out.vesselRows.resize(vessels);
        for (std::size_t v = 0; v < vessels; ++v) {
            const auto rows = g.RowsOf(v);
            out.vesselRows[v].assign(rows.begin(), rows.end());
        }
    }
    std::atomic<std::size_t> rowsDone{0};
    ForEachBlock(
        vessels,
        [&](std::size_t begin, std::size_t end) {
            Vessel scratch;
            std::size_t done = 0;
            for (std::size_t v = begin; v < end; ++v) {
                const std::span<const std::size_t> rows = g.RowsOf(v);
                VesselInputs inputs(list, g, rows);
                ClassifyRowsOfVessel(list, regulation, rows, v, inputs,
                                     resultsOnly ? scratch : out.vessels[v],
                                     [&](std::size_t r) -> RowVerdict& { return out.rows[r]; });
                if (resultsOnly)
                    for (std::size_t r : rows) {
                        out.rows[r].chambers = {};
                        out.rows[r].marks = {};
                    }
                done += rows.size();
            }
            rowsDone += done;
        },
        [&](std::size_t) {
            if (progress)
                progress(n / 5 + rowsDone.load() * (n - n / 5) / std::max<std::size_t>(n, 1), n);
        });
    CountUnclassified(out);
    if (!resultsOnly) {
        out.vesselOfTag.reserve(vessels);
        for (std::size_t v = 0; v < vessels; ++v)
            if (const std::u16string_view tag = g.tags[g.RowsOf(v).front()]; !tag.empty())
                out.vesselOfTag.emplace(std::u16string(tag), v);
    }
    return out;
}

} // namespace

ClassifiedList ClassifyList(const EquipmentList& list, Regulation regulation,
                            const std::function<void(std::size_t, std::size_t)>& progress)
{
    return Classify(list, regulation, progress, false);
}

ClassifiedList ClassifyListResults(const EquipmentList& list, Regulation regulation)
{
    return Classify(list, regulation, {}, true);
}

std::u16string RemarkCell(const std::u16string& user, const std::u16string& ours)
{
    const std::size_t limit = ListLimits{}.maxCellChars;
    if (user.empty())
        return ShortenedTo(ours, limit);
    // The user's own remark stays whole, with as much of ours after it as fits.
    if (ours.empty() || user.find(ours) != std::u16string::npos || user.size() + 2 >= limit)
        return user;
    return user + u"；" + ShortenedTo(ours, limit - user.size() - 1);
}

// The reference points into the verdict and lasts as long as it does. A meaning that has no result
// gives a shared empty string.
const std::u16string& ResultText(const RowVerdict& row, ColumnMeaning meaning)
{
    static const std::u16string empty;
    switch (meaning) {
    case ColumnMeaning::Group:
        return row.group;
    case ColumnMeaning::PressureGrade:
        return row.grade;
    case ColumnMeaning::Category:
        return row.category;
    case ColumnMeaning::WholeCategory:
        return row.whole;
    case ColumnMeaning::Basis:
        return row.basis;
    case ColumnMeaning::GroupBasis:
        return row.groupBasis;
    case ColumnMeaning::Remark:
        return row.remark;
    default:
        return empty;
    }
}

ResultPlaces PlacesOfResults(const EquipmentList& list)
{
    ResultPlaces p;
    p.next = list.header.keys.size();
    for (const ListCells& row : list.headerCells)
        p.next = std::max(p.next, row.size());
    for (const ListCells& row : list.rows)
        p.next = std::max(p.next, row.size());
    p.first = p.next;
    for (ColumnMeaning m : ResultColumns()) {
        if (auto c = list.header.Column(m))
            p.targets.emplace_back(m, *c);
        else
            p.targets.emplace_back(m, p.next++);
    }
    return p;
}

namespace {

// A data row of ResultTable: the row's cells, then each result at its place. `made` holds the
// results that had to be made (shortened, or the user's remark with ours after it).
void ResultRowCells(const EquipmentList& list, const ResultPlaces& places, const ListCells& row,
                    const RowVerdict* verdict, std::vector<std::u16string_view>& cells,
                    std::vector<std::u16string>& made)
{
    const std::size_t width = list.header.keys.size();
    const std::size_t limit = ListLimits{}.maxCellChars;
    cells.assign(row.begin(), row.end());
    cells.resize(std::max(cells.size(), places.next));
    if (!verdict)
        return;
    made.resize(places.targets.size());
    for (std::size_t k = 0; k < places.targets.size(); ++k) {
        const auto& [m, c] = places.targets[k];
        const std::u16string& result = ResultText(*verdict, m);
        // The user's own remark stays whole, with as much of ours after it as fits.
        if (m == ColumnMeaning::Remark && c < width && c < row.size() && !row[c].empty()) {
            made[k] = RemarkCell(row[c], result);
            cells[c] = made[k];
            continue;
        }
        if (result.size() <= limit) {
            cells[c] = result;
        } else {
            made[k] = ShortenedTo(result, limit);
            cells[c] = made[k];
        }
    }
}

} // namespace

ListTable ResultTable(const EquipmentList& list, const ClassifiedList& classified)
{
    ListTable t;
    t.rows.reserve(list.preamble.size() + list.headerCells.size() + list.rows.size());
    ForEachResultRow(list, classified, [&](std::span<const std::u16string_view> cells) {
        t.rows.emplace_back(cells.begin(), cells.end());
    });
    t.merges = MergesOfRows(list, t);
    // A result column of ours over a header of two rows is one cell merged down, as the user's
    // columns beside it are.
    if (list.headerCells.size() > 1) {
        const ResultPlaces places = PlacesOfResults(list);
        for (const auto& [m, c] : places.targets)
            if (c >= places.first)
                t.merges.push_back({list.preamble.size(), c,
                                    list.preamble.size() + list.headerCells.size() - 1, c});
    }
    return t;
}

ListTable ResultTable(EquipmentList&& list, const ClassifiedList& classified)
{
    const EquipmentList& rows = list;
    ListTable t = ResultTable(rows, classified);
    list.rows = {};
    return t;
}

std::size_t ResultRowCount(const EquipmentList& list)
{
    return list.preamble.size() + list.headerCells.size() + list.rows.size();
}

void ForEachResultRow(const EquipmentList& list, const ClassifiedList& classified,
                      const std::function<void(std::span<const std::u16string_view>)>& each,
                      std::size_t from, std::size_t to, const ResultPlaces* known)
{
    const ResultPlaces places = known ? *known : PlacesOfResults(list);
    const auto& targets = places.targets;
    const std::size_t first = places.first, next = places.next;
    std::vector<std::u16string_view> cells;
    std::vector<std::u16string> made;
    const std::size_t above = list.preamble.size() + list.headerCells.size();
    to = std::min(to, above + list.rows.size());
    for (std::size_t p = from; p < std::min(to, list.preamble.size()); ++p) {
        cells.assign(list.preamble[p].begin(), list.preamble[p].end());
        each(cells);
    }
    for (std::size_t h = std::max(from, list.preamble.size()); h < std::min(to, above); ++h) {
        const ListCells& row = list.headerCells[h - list.preamble.size()];
        cells.assign(row.begin(), row.end());
        cells.resize(std::max(cells.size(), next));
        // In every header row, as a cell merged down would read.
        for (const auto& [m, c] : targets)
            if (c >= first)
                cells[c] = MeaningInfo(m).header;
        each(cells);
    }
    for (std::size_t r = std::max(from, above) - above; r + above < to; ++r) {
        ResultRowCells(list, places, list.rows[r],
                       r < classified.rows.size() ? &classified.rows[r] : nullptr, cells, made);
        each(cells);
    }
}

void ForEachClassifiedRow(const EquipmentList& list, Regulation regulation,
                          const std::function<void(std::size_t)>& start,
                          const ClassifiedRowSink& each)
{
    const Gathering g = GatherRows(list);
    const std::size_t vessels = g.Vessels();
    if (start)
        start((vessels + kRowBlock - 1) / kRowBlock);
    const ResultPlaces places = PlacesOfResults(list);
    ForEachBlock(vessels, [&](std::size_t begin, std::size_t end) {
        Vessel scratch;
        std::vector<RowVerdict> verdicts;
        std::vector<std::u16string_view> cells;
        std::vector<std::u16string> made;
        for (std::size_t v = begin; v < end; ++v) {
            const std::span<const std::size_t> rows = g.RowsOf(v);
            VesselInputs inputs(list, g, rows);
            verdicts.resize(rows.size());
            ClassifyRowsOfVessel(
                list, regulation, rows, v, inputs, scratch,
                [&](std::size_t r) -> RowVerdict& { return verdicts[inputs.Place(r)]; });
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ResultRowCells(list, places, list.rows[rows[i]], &verdicts[i], cells, made);
                each(begin / kRowBlock, rows[i], cells, verdicts[i]);
            }
        }
    });
}

std::u16string ListNumberText(double programValue, ListUnit unit, UnitFamily family)
{
    if (!(programValue == programValue))
        return {};
    return MoveDecimalPoint(NumberText(programValue), -ProgramUnitExponent(unit, family));
}

std::vector<ListCells> RowCellsOfVessel(const Vessel& vessel, const ListHeader& header)
{
    const VesselVerdict verdict = ClassifyVessel(vessel);
    // The form's tube side left empty is no chamber of the vessel.
    std::vector<std::size_t> chambers;
    for (std::size_t i = 0; i < vessel.chambers.size(); ++i) {
        const Chamber& ch = vessel.chambers[i];
        if (chambers.empty() || ch.p != 0.0 || ch.v != 0.0 || WorkingPressureGiven(ch.pWorking)
            || !ch.texts.pressure.empty() || !ch.texts.volume.empty())
            chambers.push_back(i);
    }
    const bool pairs = (header.Column(ColumnMeaning::DesignPressure, ColumnSide::Shell)
                        || header.Column(ColumnMeaning::Volume, ColumnSide::Shell))
                       && (header.Column(ColumnMeaning::DesignPressure, ColumnSide::Tube)
                           || header.Column(ColumnMeaning::Volume, ColumnSide::Tube));
    const std::size_t perRow = pairs ? 2 : 1;
    std::vector<ListCells> rows;
    for (std::size_t first = 0; first < chambers.size(); first += perRow) {
        ListCells row(header.keys.size());
        // A column of the side, else one for either side that no chamber of the row has filled.
        const auto put = [&](ColumnMeaning m, ColumnSide side, const std::u16string& text) {
            std::optional<std::size_t> c =
                side == ColumnSide::Any ? std::nullopt : header.Column(m, side);
            if (!c)
                c = header.Column(m);
            if (c && *c < row.size() && row[*c].empty())
                row[*c] = text;
        };
        const auto putNumber = [&](ColumnMeaning m, ColumnSide side, double value) {
            std::optional<std::size_t> c =
                side == ColumnSide::Any ? std::nullopt : header.Column(m, side);
            if (!c)
                c = header.Column(m);
            if (c && header.keys[*c].unit != ListUnit::Unknown)
                put(m, side, ListNumberText(value, header.keys[*c].unit, MeaningInfo(m).units));
        };
        put(ColumnMeaning::Tag, ColumnSide::Any, vessel.identity.tag);
        put(ColumnMeaning::Name, ColumnSide::Any, vessel.identity.name);
        for (std::size_t k = 0; k < perRow && first + k < chambers.size(); ++k) {
            const std::size_t i = chambers[first + k];
            const Chamber& ch = vessel.chambers[i];
            const ColumnSide side = !pairs   ? ColumnSide::Any
                                    : k == 0 ? ColumnSide::Shell
                                             : ColumnSide::Tube;
            if (!pairs)
                put(ColumnMeaning::Chamber, side, ch.name);
            std::u16string media;
            for (const ChamberMedium& m : ch.media)
                media += (media.empty() ? u"" : u"、") + m.name;
            put(ColumnMeaning::Medium, side, media);
            put(ColumnMeaning::Group, side, GroupText(verdict.chambers[i].group));
            // 未指定 too: a state left blank may be taken from the medium's name.
            put(ColumnMeaning::MediumState, side, std::u16string(MediumStateName(ch.state)));
            if (ch.p != 0.0 || !ch.texts.pressure.empty())
                putNumber(ColumnMeaning::DesignPressure, side, ch.p);
            if (WorkingPressureGiven(ch.pWorking))
                putNumber(ColumnMeaning::WorkingPressure, side, ch.pWorking);
            if (ch.v != 0.0 || !ch.texts.volume.empty())
                putNumber(ColumnMeaning::Volume, side, ch.v);
            if (ch.innerDiameterMm > 0)
                putNumber(ColumnMeaning::InnerDiameter, side, ch.innerDiameterMm);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Vessel VesselOfRows(const EquipmentList& list, const std::vector<std::size_t>& rows,
                    Regulation regulation)
{
    std::unordered_map<std::size_t, RowInput> inputs;
    for (std::size_t r : rows)
        if (r < list.rows.size())
            inputs.emplace(r, ReadRowWithGroupText(list, r));
    std::vector<std::size_t> known;
    for (std::size_t r : rows)
        if (r < list.rows.size())
            known.push_back(r);
    return VesselOfInputs(list, known, inputs, regulation, nullptr);
}
