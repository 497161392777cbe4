#include "app/FormVerdict.h"

#include <QStringList>

#include "classify/DerivedMarks.h"
#include "classify/EnumText.h"
#include "classify/NumberText.h"
#include "platform/Text.h"

namespace {

// One chamber's line of the category tooltip: its category as the line shows it, its pressure
// grade, the test that decided and, where the diameter or the medium's state could not be
// checked, that it was not; then why it has its group, and what the table cannot know; empty for
// a chamber without a category, but for the working pressure that kept it from one. The category
// comes again because the line is narrow and two 类外 do not fit it.
QString ChamberExplanation(const Chamber& chamber, const ChamberVerdict& verdict,
                           Regulation regulation)
{
    const CategoryDecision& d = verdict.decision;
    if (d.workingAboveDesign)
        return Q(chamber.name) + QLatin1Char(':') + Q(d.test);
    if (d.code < kOutside)
        return {};
    QStringList parts;
    const std::u16string mark = DerivedMark(chamber, DerivedValue::Verdict, regulation);
    if (!mark.empty())
        parts << Q(u"※ " + mark);
    const std::u16string reason =
        verdict.groupReason.empty() ? std::u16string() : u"组别依据：" + verdict.groupReason;
    for (const std::u16string& part : {PressureGradeName(chamber.p), d.test, d.diameterNote,
                                       verdict.stateNote, reason, verdict.groupHint})
        if (!part.empty())
            parts << Q(part);
    return Q(chamber.name) + QLatin1Char(':') + Q(CategoryLabel(d.code))
           + (mark.empty() ? QString() : Q(u"※")) + Q(u" — ") + parts.join(Q(u"；"));
}

// "第一组" for the group's button "第一组介质".
QString GroupShortName(MediumGroup group) { return Q(GroupText(group)); }

// What gave a chamber its group, in a word: the deciding medium, the state, or the hand.
QString GroupBasis(const Chamber& chamber, const ChamberVerdict& verdict)
{
    if (chamber.state == MediumState::LiquefiedGas)
        return Q(MediumStateName(MediumState::LiquefiedGas));
    if (verdict.decidingMedium >= 0
        && static_cast<std::size_t>(verdict.decidingMedium) < chamber.media.size())
        return Q(chamber.media[static_cast<std::size_t>(verdict.decidingMedium)].name);
    return Q(kGroupByHand);
}

QString Applied(const Chamber& chamber, const ChamberVerdict& verdict)
{
    return Q(u"按") + GroupShortName(verdict.group) + Q(u"（") + GroupBasis(chamber, verdict)
           + Q(u"）");
}

bool HasInputs(const Chamber& chamber)
{
    return chamber.p != 0.0 || chamber.v != 0.0 || !chamber.texts.pressure.empty()
           || !chamber.texts.volume.empty();
}

} // namespace

FormVerdictTexts FormVerdictTextsOf(const Vessel& vessel, const VesselVerdict& verdict,
                                    const QStringList& volumeChecks, bool tubeFollowsButtons)
{
    FormVerdictTexts texts;
    const auto code = [&](std::size_t i) {
        return i < verdict.chambers.size() ? verdict.chambers[i].decision.code : kNoCategory;
    };
    const auto marked = [&](std::size_t i) {
        return i < vessel.chambers.size()
               && !DerivedMark(vessel.chambers[i], DerivedValue::Verdict, verdict.regulation)
                       .empty();
    };
    texts.categoryLine = Q(CategoryLine(code(0), code(1), marked(0), marked(1)));
    QStringList explanation;
    for (std::size_t i = 0; i < vessel.chambers.size() && i < verdict.chambers.size(); ++i) {
        const QString line =
            ChamberExplanation(vessel.chambers[i], verdict.chambers[i], verdict.regulation);
        if (!line.isEmpty())
            explanation << line;
    }
    for (std::size_t i = 0; i < vessel.chambers.size(); ++i) {
        const QString check = volumeChecks.value(static_cast<qsizetype>(i));
        if (!check.isEmpty())
            explanation << Q(vessel.chambers[i].name) + Q(u":容积 ")
                               + Q(FormatOneDecimal(vessel.chambers[i].v)) + Q(u" L ") + check;
    }
    if (!explanation.isEmpty())
        explanation.prepend(Q(RegulationName(verdict.regulation)));
    texts.categoryToolTip = explanation.join(QLatin1Char('\n'));
    if (verdict.wholeCode >= kOutside)
        texts.wholeVessel = Q(u"整台: " + CategoryLabel(verdict.wholeCode))
                            + (WholeVesselDerivedMark(vessel).empty() ? QString() : Q(u"※"));
    // The group the buttons' side was classified with, and the tube side's where it follows the
    // buttons but was classified otherwise (a liquefied gas).
    if (!vessel.chambers.empty() && !verdict.chambers.empty()
        && IsChosen(verdict.chambers[0].group)) {
        texts.appliedGroup = Applied(vessel.chambers[0], verdict.chambers[0]);
        if (tubeFollowsButtons && vessel.chambers.size() > 1 && verdict.chambers.size() > 1
            && HasInputs(vessel.chambers[1]) && IsChosen(verdict.chambers[1].group)
            && verdict.chambers[1].group != verdict.chambers[0].group)
            texts.appliedGroup = Q(vessel.chambers[0].name) + texts.appliedGroup + Q(u"，")
                                 + Q(vessel.chambers[1].name)
                                 + Applied(vessel.chambers[1], verdict.chambers[1]);
    }
    return texts;
}
