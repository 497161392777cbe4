#include "list/EquipmentList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "classify/NumberText.h"
#include "list/ListText.h"
#include "media/MediaTable.h"
#include "media/PickedMedium.h"

namespace {

std::u16string Trimmed(std::u16string_view text) { return std::u16string(TrimWideSpace(text)); }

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

// Splits "1.6/2.5" into its shell and tube parts; one part when there is no slash.
std::vector<std::u16string> SplitPair(std::u16string_view text)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'/' || text[i] == u'／') {
            parts.push_back(Trimmed(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

bool IsVacuumWord(std::u16string_view text)
{
    std::u16string s;
    for (char16_t c : text)
        if (c != u'.' && c != u' ')
            s.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    return s == u"FV" || s == u"真空" || s == u"全真空" || s == u"VAC" || s == u"VACUUM";
}

enum class Reading { Empty, Number, Vacuum, Bad };

struct ValueRead
{
    Reading reading = Reading::Empty;
    double value = 0.0; // in the program's unit
    std::u16string note;
};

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
    const FieldReading r = ReadFieldNumber(t);
    if (!ReadsWhole(t, r)) {
        v.reading = Reading::Bad;
        v.note = ReadingNote(t, r);
        if (v.note.empty())
            v.note = u"不是数字";
        return v;
    }
    if (key.unit == ListUnit::Unknown) {
        v.reading = Reading::Bad;
        v.note = u"列的单位无法识别，未读取";
        return v;
    }
    v.value = ToProgramUnit(r.value, key.unit, family);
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

struct MediumEntry
{
    std::optional<MediumClass> toxicity;
    bool explosive = false;
    std::u16string_view fullName; // the table's name, for a name found without its brackets
};

const std::unordered_map<std::u16string_view, MediumEntry>& MediumIndex()
{
    static const auto index = [] {
        std::unordered_map<std::u16string_view, MediumEntry> m;
        for (MediumClass list : kToxicityClasses)
            for (std::u16string_view name : MediumNames(list))
                if (!m[name].toxicity)
                    m[name].toxicity = list;
        for (std::u16string_view name : MediumNames(MediumClass::Explosive))
            m[name].explosive = true;
        // A name as lists write it, without the table's other name in brackets or its mark:
        // "苯" for "苯*". Where no entry has that name itself. Entries that share it ("甲醇(木醇)"
        // of a toxicity list, "甲醇(木精)" of the explosive list) are one medium with the hazards
        // of both, so the short name gives the higher group.
        std::unordered_map<std::u16string_view, std::vector<std::u16string_view>> shortNames;
        for (const auto& [name, entry] : m) {
            const std::size_t cut = name.find_first_of(u"(*");
            if (cut != 0 && cut != std::u16string_view::npos)
                shortNames[name.substr(0, cut)].push_back(name);
        }
        for (const auto& [shortName, names] : shortNames) {
            if (m.contains(shortName))
                continue;
            MediumEntry merged;
            for (std::u16string_view name : names) {
                const MediumEntry& e = m.at(name);
                if (e.toxicity && (!merged.toxicity || *e.toxicity < *merged.toxicity))
                    merged.toxicity = e.toxicity;
                merged.explosive = merged.explosive || e.explosive;
            }
            merged.fullName = names.size() == 1 ? names.front() : std::u16string_view();
            m.emplace(shortName, merged);
        }
        return m;
    }();
    return index;
}

std::vector<std::u16string> SplitMedia(std::u16string_view text)
{
    std::vector<std::u16string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'、' || text[i] == u',' || text[i] == u'，'
            || text[i] == u';' || text[i] == u'；' || text[i] == u'+') {
            std::u16string name = Trimmed(text.substr(start, i - start));
            if (!name.empty())
                names.push_back(std::move(name));
            start = i + 1;
        }
    }
    return names;
}

std::u16string Header(const EquipmentList& list, std::size_t column)
{
    if (column < list.header.texts.size() && !list.header.texts[column].empty())
        return list.header.texts[column];
    return std::u16string(MeaningInfo(list.header.keys[column].meaning).header);
}

void AddNote(std::u16string& notes, std::u16string_view note)
{
    if (note.empty() || notes.find(note) != std::u16string::npos)
        return;
    if (!notes.empty())
        notes += u"；";
    notes += note;
}

// What one row says before it is classified.
struct RowInput
{
    std::u16string tag;
    std::vector<RowChamber> chambers;
    std::vector<CellMark> marks;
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
        const std::vector<std::u16string> parts = SplitPair(cell);
        if (parts.size() == 2)
            return parts[static_cast<std::size_t>(cells.part)];
        if (parts.size() == 1 && (!strictPair || TrimWideSpace(cell).empty()))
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
            if (cells.part <= 0 || SplitPair(CellAt(row, column)).size() == 2)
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
    if (cells.medium) {
        const std::u16string text = textOf(cells.medium, false);
        for (const std::u16string& name : SplitMedia(text)) {
            const OwnMedium* own = FindOwnMedium(list.ownMedia, name);
            std::optional<ChamberMedium> m = LookUpMedium(name);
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
    if (cells.state) {
        const std::u16string text = Trimmed(textOf(cells.state, false));
        if (const std::optional<MediumState> state = ParseMediumState(text)) {
            rc.chamber.state = *state;
        } else {
            in.marks.push_back({*cells.state, u"不是介质状态（应为 气体、液化气体、液体≥沸点 或 "
                                              u"液体<沸点）"});
            rc.readable = false;
            AddNote(in.reason, prefix + u"介质状态“" + text + u"”无法识别");
        }
    }
    if (IsChosen(given)) {
        rc.chamber.group = given;
        // The list's own group stands beside its media.
        rc.chamber.groupByHand = !rc.chamber.media.empty() && given != tableGroup;
        if (IsChosen(tableGroup) && tableGroup != given)
            AddNote(in.notes, prefix + u"列出的组别与介质表（" + GroupText(tableGroup)
                                  + u"）不符，按列出的" + GroupText(given));
    } else {
        rc.chamber.group = tableGroup;
    }
    in.chambers.push_back(std::move(rc));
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
        if (shell) {
            ChamberCells c = cellsFor(ColumnSide::Shell);
            c.name = u"壳程";
            ReadChamber(list, row, c, in);
        }
        if (tube) {
            ChamberCells c = cellsFor(ColumnSide::Tube);
            c.name = u"管程";
            ReadChamber(list, row, c, in);
        }
        return in;
    }
    ChamberCells c = cellsFor(ColumnSide::Any);
    auto isPair = [&](std::optional<std::size_t> column) {
        return column && SplitPair(CellAt(row, column)).size() == 2;
    };
    if (isPair(c.design) || isPair(c.volume)) {
        c.name = u"壳程";
        c.part = 0;
        ReadChamber(list, row, c, in);
        c.name = u"管程";
        c.part = 1;
        ReadChamber(list, row, c, in);
        return in;
    }
    c.name = Trimmed(CellAt(row, h.Column(ColumnMeaning::Chamber)));
    ReadChamber(list, row, c, in);
    return in;
}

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
    if (!in.givenGroupText.empty())
        out.group = in.givenGroupText;
    out.grade = Joined(grades);
    out.category = Joined(categories);
    out.basis = basis;
    out.groupBasis = groupBasis;
    if (vesselReadable && vessel.wholeCode >= kOutside)
        out.whole = CategoryLabel(vessel.wholeCode);
    AddNote(out.reason, in.reason);
    std::u16string remark = in.reason;
    AddNote(remark, in.notes);
    if (!vesselReadable && out.whole.empty() && in.reason.empty())
        AddNote(remark, vesselGaps);
    if (!out.classified && out.reason.empty())
        out.reason = u"未分类";
    if (!out.classified)
        AddNote(remark, out.reason);
    out.remark = remark;
}

// `inputs` holds (at least) the rows of the vessel, by row: all rows, or only those read again.
template <class Inputs>
void ClassifyVesselRows(const EquipmentList& list, ClassifiedList& out, Inputs& inputs,
                        std::size_t vesselIndex)
{
    const std::vector<std::size_t>& rows = out.vesselRows[vesselIndex];
    Vessel& vessel = out.vessels[vesselIndex];
    vessel.regulation = out.regulation;
    vessel.chambers.clear();
    bool readable = true;
    std::u16string gaps;
    for (std::size_t r : rows) {
        for (const RowChamber& rc : inputs[r].chambers) {
            vessel.chambers.push_back(rc.chamber);
            if (!rc.readable) {
                readable = false;
                AddNote(gaps, u"整台类别：第 " + Utf8ToU16(std::to_string(list.sourceRows[r]))
                                  + u" 行未能读取");
            }
        }
    }
    if (!rows.empty()) {
        vessel.identity.tag = inputs[rows.front()].tag;
        vessel.identity.name =
            Trimmed(CellAt(list.rows[rows.front()], list.header.Column(ColumnMeaning::Name)));
    }
    const VesselVerdict verdict = ClassifyVessel(vessel);
    std::size_t k = 0;
    for (std::size_t r : rows) {
        RowVerdict& rv = out.rows[r];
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

} // namespace

MediumGroup GroupOfText(std::u16string_view text)
{
    std::u16string_view t = TrimWideSpace(text);
    if (t.starts_with(u"第"))
        t.remove_prefix(1);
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

std::u16string GroupText(MediumGroup group)
{
    switch (group) {
    case MediumGroup::First:
        return u"第一组";
    case MediumGroup::Second:
        return u"第二组";
    case MediumGroup::None:
        break;
    }
    return {};
}

std::optional<ChamberMedium> LookUpMedium(std::u16string_view name)
{
    const auto& index = MediumIndex();
    const auto it = index.find(TrimWideSpace(name));
    if (it == index.end())
        return std::nullopt;
    MediumRow row;
    row.name = std::u16string(it->second.fullName.empty() ? it->first : it->second.fullName);
    row.toxicity = it->second.toxicity;
    row.explosive = it->second.explosive;
    const auto picked = PickedMediumOf(row);
    if (!picked)
        return std::nullopt;
    return ChamberMedium{picked->name, picked->hazards, picked->group};
}

EquipmentList MakeEquipmentList(const ListTable& table, const ListHeader& header)
{
    EquipmentList list;
    list.header = header;
    if (!header.found)
        return list;
    for (std::size_t r = 0; r < header.row && r < table.rows.size(); ++r)
        list.preamble.push_back(table.rows[r]);
    for (std::size_t r = header.row; r < header.row + header.rows && r < table.rows.size(); ++r)
        list.headerCells.push_back(table.rows[r]);
    const std::size_t width = header.keys.size();
    for (std::size_t r = header.row + header.rows; r < table.rows.size(); ++r) {
        if (IsBlankRow(table.rows[r]))
            continue;
        ListCells row = table.rows[r];
        if (row.size() < width)
            row.resize(width);
        list.rows.push_back(std::move(row));
        list.sourceRows.push_back(r + 1);
    }
    return list;
}

ClassifiedList ClassifyList(const EquipmentList& list, Regulation regulation,
                            const std::function<void(std::size_t, std::size_t)>& progress)
{
    ClassifiedList out;
    out.regulation = regulation;
    std::vector<RowInput> inputs;
    inputs.reserve(list.rows.size());
    out.rows.resize(list.rows.size());
    std::unordered_map<std::u16string, std::size_t> byTag;
    byTag.reserve(list.rows.size());
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        if (progress && r % 4096 == 0)
            progress(r / 2, list.rows.size());
        inputs.push_back(ReadRowWithGroupText(list, r));
        const std::u16string& tag = inputs.back().tag;
        std::size_t v;
        const auto it = tag.empty() ? byTag.end() : byTag.find(tag);
        if (it != byTag.end()) {
            v = it->second;
        } else {
            v = out.vessels.size();
            out.vessels.emplace_back();
            out.vesselRows.emplace_back();
            if (!tag.empty())
                byTag.emplace(tag, v);
        }
        out.vesselRows[v].push_back(r);
    }
    for (std::size_t v = 0; v < out.vessels.size(); ++v) {
        if (progress && v % 4096 == 0)
            progress((list.rows.size() + out.vesselRows[v].front()) / 2, list.rows.size());
        ClassifyVesselRows(list, out, inputs, v);
    }
    CountUnclassified(out);
    out.vesselOfTag = std::move(byTag);
    return out;
}

void ReclassifyRow(const EquipmentList& list, ClassifiedList& classified, std::size_t row)
{
    if (row >= list.rows.size())
        return;
    // The vessel the row belonged to, and the one its tag names now, are both classified again;
    // nothing else is read, so an edit costs the rows of its vessels alone.
    const std::size_t known = classified.rows.size();
    if (known < list.rows.size())
        classified.rows.resize(list.rows.size());
    auto& byTag = classified.vesselOfTag;
    const std::u16string tag =
        Trimmed(CellAt(list.rows[row], list.header.Column(ColumnMeaning::Tag)));
    std::size_t old = row < known ? classified.rows[row].vessel : SIZE_MAX;
    if (old < classified.vesselRows.size()) {
        auto& rows = classified.vesselRows[old];
        const auto at = std::lower_bound(rows.begin(), rows.end(), row);
        if (at != rows.end() && *at == row)
            rows.erase(at);
        else
            old = SIZE_MAX;
    } else {
        old = SIZE_MAX;
    }
    if (old != SIZE_MAX && classified.vesselRows[old].empty()) {
        const auto it = byTag.find(classified.vessels[old].identity.tag);
        if (it != byTag.end() && it->second == old)
            byTag.erase(it);
    }
    std::size_t target = SIZE_MAX;
    if (!tag.empty()) {
        const auto it = byTag.find(tag);
        if (it != byTag.end() && !classified.vesselRows[it->second].empty())
            target = it->second;
    }
    if (target == SIZE_MAX) {
        if (old != SIZE_MAX && classified.vesselRows[old].empty()) {
            target = old;
        } else {
            target = classified.vessels.size();
            classified.vessels.emplace_back();
            classified.vesselRows.emplace_back();
        }
    }
    if (!tag.empty())
        byTag[tag] = target;
    auto& rows = classified.vesselRows[target];
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
    std::vector<std::size_t> touched{target};
    if (old != SIZE_MAX && old != target)
        touched.push_back(old);
    // The count of rows without a category follows the touched vessels' rows alone; rows
    // added since the list was classified were never counted, so then all are counted again.
    const bool counted = known == list.rows.size();
    const auto unclassifiedIn = [&] {
        std::size_t n = 0;
        for (std::size_t v : touched)
            for (std::size_t r : classified.vesselRows[v])
                n += !classified.rows[r].classified;
        return n;
    };
    const std::size_t was = counted ? unclassifiedIn() : 0;
    std::unordered_map<std::size_t, RowInput> inputs;
    for (std::size_t v : touched) {
        for (std::size_t r : classified.vesselRows[v])
            inputs[r] = ReadRowWithGroupText(list, r);
        ClassifyVesselRows(list, classified, inputs, v);
    }
    if (counted)
        classified.unclassified = classified.unclassified - was + unclassifiedIn();
    else
        CountUnclassified(classified);
}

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

ListTable ResultTable(const EquipmentList& list, const ClassifiedList& classified)
{
    ListTable t;
    const std::size_t width = list.header.keys.size();
    // Where each result goes: a column of the list by the same meaning, or a new one.
    std::vector<std::pair<ColumnMeaning, std::size_t>> targets;
    // Results go right of every cell the list has, also of cells beyond its header.
    std::size_t next = width;
    for (const ListCells& row : list.headerCells)
        next = std::max(next, row.size());
    for (const ListCells& row : list.rows)
        next = std::max(next, row.size());
    const std::size_t first = next;
    for (ColumnMeaning m : ResultColumns()) {
        if (auto c = list.header.Column(m))
            targets.emplace_back(m, *c);
        else
            targets.emplace_back(m, next++);
    }
    for (const ListCells& row : list.preamble)
        t.rows.push_back(row);
    for (std::size_t h = 0; h < list.headerCells.size(); ++h) {
        ListCells row = list.headerCells[h];
        if (row.size() < next)
            row.resize(next);
        // In every header row, as a cell merged down would read.
        for (const auto& [m, c] : targets)
            if (c >= first)
                row[c] = std::u16string(MeaningInfo(m).header);
        t.rows.push_back(std::move(row));
    }
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        ListCells row = list.rows[r];
        if (row.size() < next)
            row.resize(next);
        if (r < classified.rows.size())
            for (const auto& [m, c] : targets) {
                const std::u16string& result = ResultText(classified.rows[r], m);
                // The user's own remark stays, with ours after it.
                if (m == ColumnMeaning::Remark && c < width && !row[c].empty()) {
                    if (!result.empty() && row[c].find(result) == std::u16string::npos)
                        row[c] += u"；" + result;
                    continue;
                }
                row[c] = result;
            }
        t.rows.push_back(std::move(row));
    }
    return t;
}
