/*
 * Turns a classified vessel into a written record and renders it as tabbed text or HTML.
 * RecordInputsOf gathers the sides with their texts, marks and verdicts; MakeDesignRecord lays
 * them out as sections of label, value and mark, with the charts from FormChartsOf; the two
 * writers then walk that one structure. Categories and groups are taken from the verdicts and not
 * decided again here. A mark, the reason why a value needs a second look, travels beside its
 * value, and an empty one means there is nothing to say. The time, the program's name and the
 * volume pages are not set by RecordInputsOf, so they have to be filled in before the record is
 * made.
 */
#include "record/DesignRecord.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

#include "chart/ChartLayout.h"
#include "classify/DerivedMarks.h"
#include "classify/EnumText.h"
#include "classify/NumberText.h"
#include "media/MediumLookUp.h"
#include "platform/Text.h"

namespace {

QString S(std::u16string_view text) { return Q(text); }

// An input field left empty, and a result the form does not have.
const QString kNotFilled = QString::fromUtf16(u"未填");
const QString kNone = QString::fromUtf16(u"—");

QString OrNotFilled(const QString& text) { return text.isEmpty() ? kNotFilled : text; }

QString GroupLine(MediumGroup group)
{
    return IsChosen(group) ? Q(GroupMediumText(group)) : S(u"未选择");
}

QString CategoryText(int code)
{
    // An undetermined group is told in words, ahead of the label look-up. Any other code without a
    // label shows a dash, so that the line is not left blank.
    if (code == kNoGroup)
        return S(u"介质组别未确定");
    const QString label = Q(CategoryLabel(code));
    return label.isEmpty() ? kNone : label;
}

QString ScopeText(const CategoryDecision& d, Regulation regulation)
{
    const QString edition = Q(RegulationName(regulation));
    // Asked before inScope: without a group or a category there is no decision whose scope could
    // be stated, and the flag alone would read as a plain yes or no.
    if (d.code == kNoGroup || d.code == kNoCategory)
        return S(u"未判定");
    if (!d.inScope)
        return S(u"不在 ") % edition % S(u" 适用范围内");
    QString text = S(u"在 ") % edition % S(u" 适用范围内");
    if (!d.diameterNote.empty())
        text += S(u"（") % Q(d.diameterNote) % S(u"）");
    return text;
}

QString DecidingTest(const CategoryDecision& d)
{
    // Having no category has two causes here, and workingAboveDesign tells them apart: either the
    // working pressure lies above the design pressure, or p·V is 0.
    if (d.code == kNoCategory)
        return d.workingAboveDesign ? Q(kWorkingAboveDesign) : S(u"p·V 为 0，无类别");
    return d.test.empty() ? kNone : Q(d.test);
}

QString GradeText(double p)
{
    const QString grade = Q(PressureGradeName(p));
    return grade.isEmpty() ? S(u"无（p < 0.1 MPa）") : grade;
}

// Two reasons of one field's mark, one after the other.
QString BothMarks(const QString& first, const QString& second)
{
    // With one of them empty the sum is simply the other, so the separator stands only between two
    // real reasons.
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first % S(u"；") % second;
}

// Builds one side's lines in the order they are read. Whether a field counts as filled is judged
// by its text, not its number, so an empty pressure reads "未填" rather than 0. The group line has
// to come first, with the medium's directly after it, because AddMediumLines looks for its place
// by these two labels.
RecordSection SideSection(const RecordSide& side, const RecordInputs& in)
{
    const Chamber& c = side.result.chamber;
    const ChamberVerdict& r = side.result.verdict;
    RecordSection s{side.name, {}};
    // The group the side was classified with, stated here once, as its verdict used it.
    s.lines.append({S(u"介质组别"), GroupLine(r.group)});
    // Only for a form that keeps its sides apart; otherwise the opening section names the medium.
    // A mixture is left to AddMediumLines, so a medium is not listed twice.
    if (in.sidesApart && side.medium && c.media.size() <= 1)
        s.lines.append({S(u"介质"), Q(MediumText(*side.medium))});
    // A value read otherwise than typed carries its reason in every line that shows it.
    const QString volumeMark = BothMarks(side.volumeMark, side.volumeCheck);
    s.lines.append({S(u"压力 p (MPa)"), OrNotFilled(side.pressureText), side.pressureMark});
    // Stated only where it was given: without it the scope was tested with p.
    if (!side.workingPressureText.isEmpty())
        s.lines.append(
            {S(u"最高工作压力 (MPa)"), side.workingPressureText, side.workingPressureMark});
    s.lines.append({S(u"容积 V (L)"), OrNotFilled(side.volumeText), volumeMark});
    s.lines.append({S(u"容积 V (m³)"),
                    side.volumeText.isEmpty() ? kNotFilled : CubicMetresText(c.v), volumeMark});
    // The product inherits the reasons of both its factors and adds its own note, so up to three
    // can stand here, joined by "；"; empty ones drop out.
    s.lines.append(
        {S(u"p·V (MPa·L)"), side.productText.isEmpty() ? kNone : side.productText,
         BothMarks(BothMarks(side.pressureMark, side.volumeMark), Q(ProductNote(c.p * c.v)))});
    s.lines.append({S(u"内径 Di (mm)"), OrNotFilled(side.diameterText), side.diameterMark});
    // Without a pressure text there is neither a grade nor a mark: grading c.p regardless would
    // present a pressure nobody entered as a result.
    s.lines.append({S(u"压力等级"), side.pressureText.isEmpty() ? kNone : GradeText(c.p),
                    side.pressureText.isEmpty() ? QString() : side.gradeMark});
    s.lines.append({S(u"适用范围"), ScopeText(r.decision, in.regulation), side.verdictMark});
    s.lines.append({S(u"类别"), CategoryText(r.decision.code), side.verdictMark});
    s.lines.append({S(u"判定依据"), DecidingTest(r.decision), side.verdictMark});
    return s;
}

// The lines of a side's medium that the opening block cannot hold for both sides: its state,
// the media of a mixture, the list each medium's grading comes from, and why the side has its
// group. Put after the group line.
void AddMediumLines(RecordSection& s, const RecordSide& side, const RecordInputs& in)
{
    const Chamber& c = side.result.chamber;
    const ChamberVerdict& r = side.result.verdict;
    QList<RecordLine> lines;
    lines.append({S(u"介质状态"), c.state == MediumState::Unspecified
                                      ? Q(kStateNotChecked)
                                      : Q(MediumStateName(c.state))});
    // A mixture names every medium; a single one is named where it always was.
    if (c.media.size() > 1) {
        QStringList names;
        for (const ChamberMedium& m : c.media)
            names << Q(MediumText(m));
        lines.append({S(u"介质"), names.join(S(u" + "))});
    }
    if (!c.media.empty()) {
        QStringList editions;
        for (const ChamberMedium& m : c.media) {
            // A medium named beside a group chosen by hand has no grading to cite.
            if (!IsChosen(m.group))
                continue;
            QString edition = Q(MediumListEdition(m));
            // For a medium flagged as `own`, the source given with it follows the edition in
            // brackets.
            if (m.own && !m.source.empty())
                edition += S(u"（") % Q(m.source) % S(u"）");
            // In a mixture each edition is prefixed with its medium's name, so that the reader can
            // tell which grading belongs to which medium.
            if (c.media.size() > 1)
                edition = Q(m.name) % S(u"：") % edition;
            // Equal entries are stated once. With the names in front, two different media citing
            // the same list still give two entries.
            if (!editions.contains(edition))
                editions << edition;
        }
        if (!editions.isEmpty())
            lines.append({S(u"介质分级依据"), editions.join(S(u"；"))});
    }
    lines.append({S(u"组别依据"), r.groupReason.empty() ? kNone : Q(r.groupReason)});
    if (!r.groupHint.empty())
        lines.append({S(u"提示"), Q(r.groupHint)});
    // After the group and medium lines, when the side has them, else first.
    qsizetype at = 0;
    // Finds the first line after the leading group and medium lines: 2 when SideSection wrote
    // both, 1 when it wrote the group alone. The labels are compared as text, so they must stay
    // the same as in SideSection. Inserting at at++ afterwards keeps the new lines in the order
    // they were built.
    while (at < s.lines.size()
           && (s.lines[at].label == S(u"介质组别") || s.lines[at].label == S(u"介质")))
        ++at;
    for (const RecordLine& line : lines)
        s.lines.insert(at++, line);
}

} // namespace

namespace {

std::optional<ChamberMedium> FirstMedium(const Chamber& chamber)
{
    if (chamber.media.empty())
        return std::nullopt;
    return chamber.media.front();
}

// The reason of the mark a field of this text has, as the form reads it.
QString MarkOf(const std::u16string& typed)
{
    // Reads the typed text again by the form's own rule and asks for the note on that reading, so
    // the record and the form give the same reason.
    return Q(ReadingNote(typed, ReadFieldNumber(typed)));
}

// Collects what the record states about one chamber: its texts, the reasons beside them, and the
// chamber with its verdict for the values worked out later. It is also called with a default
// chamber for a side the vessel does not have.
RecordSide SideOf(const Chamber& chamber, const ChamberVerdict& verdict, Regulation regulation)
{
    RecordSide side;
    side.name = Q(chamber.name);
    side.pressureText = Q(TypedOrNumber(chamber.texts.pressure, chamber.p));
    side.volumeText = Q(TypedOrNumber(chamber.texts.volume, chamber.v));
    side.pressureMark = MarkOf(chamber.texts.pressure);
    side.volumeMark = MarkOf(chamber.texts.volume);
    // A diameter of 0 or less counts as not given: its mark and, further down, its text stay
    // empty, and the record shows "未填".
    if (chamber.innerDiameterMm > 0)
        side.diameterMark = MarkOf(chamber.texts.innerDiameter);
    side.productText = Q(FormatProduct(chamber.p * chamber.v));
    side.diameterText = chamber.innerDiameterMm > 0
                            ? Q(TypedOrNumber(chamber.texts.innerDiameter, chamber.innerDiameterMm))
                            : QString();
    // Either a number that counts as given or any typed text is enough. A text that yields no
    // usable number is therefore still recorded as typed, together with its mark, and does not
    // vanish.
    if (WorkingPressureGiven(chamber.pWorking) || !chamber.texts.workingPressure.empty()) {
        side.workingPressureText =
            Q(chamber.texts.workingPressure.empty() ? NumberText(chamber.pWorking)
                                                    : chamber.texts.workingPressure);
        side.workingPressureMark =
            Q(WorkingPressureMark(chamber.texts.workingPressure, chamber.pWorking, chamber.p));
    }
    side.result = {chamber, verdict};
    side.gradeMark = Q(DerivedMark(chamber, DerivedValue::Grade, regulation));
    side.verdictMark = Q(DerivedMark(chamber, DerivedValue::Verdict, regulation));
    return side;
}

} // namespace

RecordInputs RecordInputsOf(const Vessel& vessel, const VesselVerdict& verdict, bool sidesApart)
{
    RecordInputs in;
    in.regulation = vessel.regulation;
    in.identity = vessel.identity;
    in.sidesApart = sidesApart;
    in.wholeVesselCode = verdict.wholeCode;
    // These two stand in for a chamber or verdict the vessel does not have. The lambdas return
    // references to them, so they must live as long as the calls below; an index past the end is
    // thus answered by an empty chamber and not by reading outside the vector.
    const Chamber none;
    const ChamberVerdict unclassified;
    const auto chamber = [&](std::size_t i) -> const Chamber& {
        return i < vessel.chambers.size() ? vessel.chambers[i] : none;
    };
    const auto decided = [&](std::size_t i) -> const ChamberVerdict& {
        return i < verdict.chambers.size() ? verdict.chambers[i] : unclassified;
    };
    in.group = chamber(0).group;
    in.medium = FirstMedium(chamber(0));
    in.shell = SideOf(chamber(0), decided(0), vessel.regulation);
    in.tube = SideOf(chamber(1), decided(1), vessel.regulation);
    // The sides get a medium of their own only here. SideSection prints it under the side, while a
    // form with shared fields uses in.medium in the opening section.
    if (sidesApart) {
        in.shell.medium = FirstMedium(chamber(0));
        in.tube.medium = FirstMedium(chamber(1));
    }
    return in;
}

// Decides between one chart and two. A chart belongs to one group, so two sides of the same group
// share it, while two groups need a chart each, provided both sides have a point. `recorded` is
// the group to fall back on when the shell side's verdict has none; the tube side falls back on
// the shell's.
FormCharts FormChartsOf(const ClassifiedChamber& shellSide, const ClassifiedChamber& tubeSide,
                        MediumGroup recorded, Regulation regulation)
{
    const Chamber& shell = shellSide.chamber;
    const Chamber& tube = tubeSide.chamber;
    const ChamberVerdict& shellVerdict = shellSide.verdict;
    const ChamberVerdict& tubeVerdict = tubeSide.verdict;
    const MediumGroup shellGroup = IsChosen(shellVerdict.group) ? shellVerdict.group : recorded;
    FormCharts charts;
    charts.shell = {shell.v, shell.p, tube.v, tube.p, shellGroup, regulation};
    charts.shell.shellBeyond = ReasonBeyondChart(shellVerdict.decision, shell.innerDiameterMm,
                                                 shell.state, shell.pWorking);
    charts.shell.tubeBeyond =
        ReasonBeyondChart(tubeVerdict.decision, tube.innerDiameterMm, tube.state, tube.pWorking);
    // The point shows p and V; the key's reason comes from the verdict's inputs.
    const auto marks = [regulation](const Chamber& side, bool* point, std::u16string* beyond) {
        *point = !DerivedMark(side, DerivedValue::Product, regulation).empty();
        // The flag is added only to a reason that is there. A lone ※ would turn an empty text into
        // one and make the side look as if it had a reason.
        if (!beyond->empty() && !DerivedMark(side, DerivedValue::Verdict, regulation).empty())
            *beyond += u"※";
    };
    // Both sides are marked before the chart is copied for the tube side below, so that the copy
    // carries the same marks and reasons.
    marks(shell, &charts.shell.shellMarked, &charts.shell.shellBeyond);
    marks(tube, &charts.shell.tubeMarked, &charts.shell.tubeBeyond);
    const MediumGroup tubeGroup = IsChosen(tubeVerdict.group) ? tubeVerdict.group : shellGroup;
    // A side without a pressure or without a volume has no point to draw: no chart of its own.
    const auto empty = [](const Chamber& side) { return !HasVesselPoint(side.v, side.p); };
    // One chart is enough when the groups agree, and also when the tube side has no point, even if
    // its group differs: a second chart would be empty.
    if (tubeGroup == shellGroup || empty(tube))
        return charts;
    // Only the tube side has a point here, so the single chart takes the tube's group; with the
    // shell's it would show that point against the wrong limits.
    if (empty(shell)) {
        charts.shell.group = tubeGroup;
        return charts;
    }
    // One group's chart at a time, each with its own side's point.
    charts.tube = charts.shell;
    charts.tube->group = tubeGroup;
    // Each chart still holds both sides' values; `points` limits what is drawn. With the shell in
    // one group and the tube in another, the first chart shows the shell's point and the second
    // the tube's.
    charts.tube->points = ChartPoints::TubeOnly;
    charts.shell.points = ChartPoints::ShellOnly;
    return charts;
}

QString MarkFlag(const QString& mark) { return S(u"※ ") % mark; }

QString VolumeDisagreement(double volume, std::optional<double> pagesSum)
{
    if (!pagesSum)
        return {};
    const QString pages = Q(FormatOneDecimal(*pagesSum));
    // Compared as the texts shown, not as doubles, so a difference too small to see at one decimal
    // is no disagreement: 100.02 and 100.04 L agree, 100.0 and 100.2 L do not. Without a sum from
    // the pages there is nothing to compare, and the result is empty.
    if (Q(FormatOneDecimal(volume)) == pages)
        return {};
    return S(u"与容积计算页之和 ") % pages % S(u" L 不一致");
}

QString CubicMetresText(double litres)
{
    // Seven decimals of a cubic metre reach down to 0.0001 L. For example 1234.5 L gives
    // 1.2345000, shown as 1.2345.
    return Q(TrimTrailingZeros(FormatFixed(litres / 1000.0, 7)));
}

// Lays out the record in reading order: opening, sides, whole vessel, volume pages. The notice is
// worked out from the finished sections and the charts from the same sides, so a section added
// later in the function would escape the notice.
DesignRecord MakeDesignRecord(const RecordInputs& in)
{
    DesignRecord record;
    record.title = Q(kRecordTitle);
    QStringList vessel;
    for (const std::u16string& part : {in.identity.tag, in.identity.name})
        if (!part.empty())
            vessel << Q(part);
    // The tag comes before the name, and blank ones are left out: "V-1" and "Tank" end the title
    // with "：V-1 Tank", while with both blank the plain title stays without a colon.
    record.documentTitle =
        vessel.isEmpty() ? record.title : record.title % S(u"：") % vessel.join(QLatin1Char(' '));
    QStringList subject;
    const auto about = [&](const char16_t* label, const std::u16string& text) {
        if (!text.empty())
            subject << S(label) % Q(text);
    };
    about(u"项目 ", in.identity.project);
    about(u"位号 ", in.identity.tag);
    about(u"设备名称 ", in.identity.name);
    // Added whatever else is blank, so the subject has at least this part.
    subject << S(u"压力容器类别判定，") % Q(RegulationName(in.regulation));
    record.subject = subject.join(S(u"；"));

    // This section has no heading, which is why both writers test for an empty one before they
    // print it.
    RecordSection opening;
    // The header a record is filed by; a blank item stays blank, to be written in by hand.
    if (!in.identity.Empty()) {
        const VesselIdentity& id = in.identity;
        opening.lines.append({S(u"项目"), Q(id.project)});
        opening.lines.append({S(u"位号"), Q(id.tag)});
        opening.lines.append({S(u"设备名称"), Q(id.name)});
        opening.lines.append({S(u"设计"), Q(id.designer)});
        opening.lines.append({S(u"校核"), Q(id.checker)});
        opening.lines.append({S(u"设计条件日期"), Q(id.date)});
    }
    opening.lines.append({S(u"日期时间"), in.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    opening.lines.append({S(u"程序"), in.program});
    opening.lines.append({S(u"法规"), Q(RegulationName(in.regulation))});
    // The group is each side's, stated in its section as its verdict used it: a group of the
    // whole form here could contradict one of them (a liquefied gas is the first group whatever
    // the buttons say).
    if (!in.sidesApart && in.medium && in.shell.result.chamber.media.size() <= 1)
        opening.lines.append({S(u"介质"), Q(MediumText(*in.medium))});
    record.sections.append(opening);

    for (const RecordSide* side : {&in.shell, &in.tube}) {
        // A vessel of one chamber has no tube side to state.
        if (side == &in.tube && in.tube.pressureText.isEmpty() && in.tube.volumeText.isEmpty()
            && !in.sidesApart)
            continue;
        RecordSection s = SideSection(*side, in);
        // Has to follow SideSection, whose group line it searches for to place its own lines.
        AddMediumLines(s, *side, in);
        record.sections.append(s);
    }
    // The whole vessel's category rests on both sides, so a doubt about either is repeated here
    // with that side's name. The first side with a mark supplies it: the tube's is used only when
    // the shell has none.
    QString wholeMark;
    for (const RecordSide* side : {&in.shell, &in.tube})
        if (wholeMark.isEmpty() && !side->verdictMark.isEmpty())
            wholeMark = side->name % S(u"：") % side->verdictMark;
    record.sections.append({S(u"整台"),
                            {{S(u"整台类别"), CategoryText(in.wholeVesselCode), wholeMark},
                             {S(u"判定"), S(u"取各压力腔中最高的类别")}}});

    for (const RecordPage& page : in.pages)
        record.sections.append({S(u"容积计算：") % page.name, page.lines});

    // Looks through the lines of every section, the volume pages included, so it must run after
    // the last section has been appended.
    const bool marked = std::any_of(
        record.sections.begin(), record.sections.end(), [](const RecordSection& section) {
            return std::any_of(section.lines.begin(), section.lines.end(),
                               [](const RecordLine& line) { return !line.mark.isEmpty(); });
        });
    if (marked)
        record.notice = S(u"注意：本记录含有带标记的数值（※ 处），其读取方式或来源见标记说明，"
                          u"请核对后使用");

    // The charts the window shows, rings and their reasons included.
    const FormCharts charts =
        FormChartsOf(in.shell.result, in.tube.result, in.group, in.regulation);
    record.charts.append({charts.shell, Q(ChartTitle(charts.shell))});
    if (charts.tube)
        record.charts.append({*charts.tube, Q(ChartTitle(*charts.tube))});
    return record;
}

// Writes one line for each entry with tabs between the columns, ready to paste into a table.
// Charts cannot be shown as text, so their titles are listed in their place.
QString RecordPlainText(const DesignRecord& record)
{
    QString text = record.title + QLatin1Char('\n');
    if (!record.notice.isEmpty())
        text += record.notice + QLatin1Char('\n');
    for (const RecordSection& section : record.sections) {
        if (!section.heading.isEmpty())
            text += section.heading + QLatin1Char('\n');
        // A mark in a third column, so that a pasted table keeps it beside its value.
        for (const RecordLine& line : section.lines)
            text += line.label + QLatin1Char('\t') + line.value
                    + (line.mark.isEmpty() ? QString() : QLatin1Char('\t') + MarkFlag(line.mark))
                    + QLatin1Char('\n');
    }
    text += S(u"划类图") + QLatin1Char('\n');
    for (const RecordChart& chart : record.charts)
        text += S(u"图名") + QLatin1Char('\t') + chart.title + QLatin1Char('\n');
    return text;
}

// Writes the record as a single table of two columns. A mark goes in red below its value, within
// the same cell, where the plain text gives it a column of its own.
QString RecordHtml(const DesignRecord& record)
{
    // The record's texts pass through here on their way into the markup. They contain what the
    // user typed, and also fixed texts such as "p < 0.1 MPa", whose "<" would otherwise be read as
    // the start of a tag.
    const auto cell = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html =
        QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") % cell(record.title)
        % QStringLiteral(
            "</title></head><body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n")
        % QStringLiteral("<tr><th colspan=\"2\">") % cell(record.title)
        % QStringLiteral("</th></tr>\n");
    if (!record.notice.isEmpty())
        html += QStringLiteral("<tr><td colspan=\"2\"><font color=\"#c00000\">")
                % cell(record.notice) % QStringLiteral("</font></td></tr>\n");
    for (const RecordSection& section : record.sections) {
        if (!section.heading.isEmpty())
            html += QStringLiteral("<tr><th colspan=\"2\" align=\"left\">") % cell(section.heading)
                    % QStringLiteral("</th></tr>\n");
        for (const RecordLine& line : section.lines)
            html += QStringLiteral("<tr><td>") % cell(line.label) % QStringLiteral("</td><td>")
                    % cell(line.value)
                    % (line.mark.isEmpty()
                           ? QString()
                           : QStringLiteral("<br><font color=\"#c00000\">")
                                 % cell(MarkFlag(line.mark)) % QStringLiteral("</font>"))
                    % QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("<tr><th colspan=\"2\" align=\"left\">") % cell(S(u"划类图"))
            % QStringLiteral("</th></tr>\n");
    for (const RecordChart& chart : record.charts)
        html += QStringLiteral("<tr><td>") % cell(S(u"图名")) % QStringLiteral("</td><td>")
                % cell(chart.title) % QStringLiteral("</td></tr>\n");
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}
