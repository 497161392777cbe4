#include "app/FormVerdict.h"

#include <QStringList>

#include "classify/NumberText.h"
#include "platform/Text.h"

namespace {

// One chamber's line of the category tooltip: its category as the line shows it, its pressure
// grade, the test that decided and, where the diameter or the medium's state could not be
// checked, that it was not; then why it has its group, and what the table cannot know; empty for
// a chamber without a category, but for the working pressure that kept it from one. The category
// comes again because the line is narrow and two 类外 do not fit it.
QString ChamberExplanation(const Chamber& chamber, const ChamberVerdict& verdict)
{
    const CategoryDecision& d = verdict.decision;
    if (d.workingAboveDesign)
        return Q(chamber.name) + QLatin1Char(':') + Q(d.test);
    if (d.code < kOutside)
        return {};
    QStringList parts;
    const std::u16string reason =
        verdict.groupReason.empty() ? std::u16string() : u"组别依据：" + verdict.groupReason;
    for (const std::u16string& part : {PressureGradeName(chamber.p), d.test, d.diameterNote,
                                       verdict.stateNote, reason, verdict.groupHint})
        if (!part.empty())
            parts << Q(part);
    return Q(chamber.name) + QLatin1Char(':') + Q(CategoryLabel(d.code)) + Q(u" — ")
           + parts.join(Q(u"；"));
}

} // namespace

FormVerdictTexts FormVerdictTextsOf(const Vessel& vessel, const VesselVerdict& verdict,
                                    const QStringList& volumeChecks)
{
    FormVerdictTexts texts;
    const auto code = [&](std::size_t i) {
        return i < verdict.chambers.size() ? verdict.chambers[i].decision.code : kNoCategory;
    };
    texts.categoryLine = Q(CategoryLine(code(0), code(1)));
    QStringList explanation;
    for (std::size_t i = 0; i < vessel.chambers.size() && i < verdict.chambers.size(); ++i) {
        const QString line = ChamberExplanation(vessel.chambers[i], verdict.chambers[i]);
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
        texts.wholeVessel = Q(u"整台: " + CategoryLabel(verdict.wholeCode));
    return texts;
}
