#include "classify/Vessel.h"

#include <algorithm>

#include "classify/NumberText.h"

namespace {

constexpr std::u16string_view kOwnListEdition = u"自定义";
constexpr std::u16string_view kBuiltInListEdition = u"HG 20660-2000";

bool Holds(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// "氨：中度危害，非易爆 → 第二组", "自定义 某介质：高度危害 → 第一组".
std::u16string MediumReason(const ChamberMedium& m)
{
    std::u16string reason;
    if (m.own)
        reason += std::u16string(kOwnListEdition) + u" ";
    reason += m.name + u"：";
    reason += m.hazards.empty() ? std::u16string(u"无毒性危害") : m.hazards;
    // A second group is the absence of the explosion hazard as much as the toxic class.
    if (m.group == MediumGroup::Second && !Holds(m.hazards, u"爆炸")
        && m.hazards != kPlainSecondHazards)
        reason += u"，非易爆";
    return reason + u" → " + GroupText(m.group);
}

// Whether `medium` outranks `best`: first group over second, either over none.
bool Outranks(MediumGroup medium, MediumGroup best)
{
    if (!IsChosen(medium))
        return false;
    if (!IsChosen(best))
        return true;
    // Equal groups give false, so on a tie the earlier medium stays the deciding one.
    return medium == MediumGroup::First && best == MediumGroup::Second;
}

std::u16string OutsideForLiquid(Regulation regulation)
{
    return u"介质为最高工作温度低于标准沸点的液体，不在 "
           + std::u16string(RegulationName(regulation)) + u" 适用范围内";
}

} // namespace

bool Chamber::operator==(const Chamber& o) const
{
    const auto same = [](double a, double b) { return a == b || (a != a && b != b); };
    return name == o.name && group == o.group && media == o.media && groupByHand == o.groupByHand
           && state == o.state && same(p, o.p) && same(v, o.v)
           && same(innerDiameterMm, o.innerDiameterMm) && same(pWorking, o.pWorking)
           && texts == o.texts;
}

std::u16string WorkingPressureMark(std::u16string_view typed, double pWorking, double p)
{
    const FieldReading reading = ReadFieldNumber(typed);
    if (!reading.ReadSomething() && !TrimWideSpace(typed).empty())
        return u"没有读到数字，按设计压力核对适用范围";
    std::u16string note = ReadingNote(typed, reading);
    if (note.empty() && pWorking > p)
        note = kWorkingAboveDesign;
    return note;
}

std::u16string_view MediumListEdition(const ChamberMedium& medium)
{
    if (medium.own)
        return kOwnListEdition;
    return medium.hazards == kPlainSecondHazards ? u"表外无毒不燃介质" : kBuiltInListEdition;
}

ChamberVerdict ClassifyChamber(Regulation regulation, const Chamber& chamber, bool othersHaveGroup)
{
    ChamberVerdict verdict;
    // The media decide the group when there are any; a mixture takes the highest, named by the
    // first medium that reaches it.
    MediumGroup group = chamber.group;
    const bool byHand = chamber.groupByHand && IsChosen(chamber.group);
    for (std::size_t i = 0; i < chamber.media.size() && !byHand; ++i) {
        const MediumGroup g = chamber.media[i].group;
        if (verdict.decidingMedium < 0 ? IsChosen(g) : Outranks(g, group)) {
            group = g;
            verdict.decidingMedium = static_cast<int>(i);
        }
    }
    if (verdict.decidingMedium >= 0) {
        verdict.groupReason =
            MediumReason(chamber.media[static_cast<std::size_t>(verdict.decidingMedium)]);
        if (chamber.media.size() > 1)
            verdict.groupReason += u"（多种介质取较高组别）";
        // Water stated as a liquid is no liquefied gas, whatever its temperature.
        const bool plainLiquid =
            chamber.media[static_cast<std::size_t>(verdict.decidingMedium)].hazards
                == kPlainSecondHazards
            && chamber.state == MediumState::LiquidAtOrAboveBoiling;
        if (group == MediumGroup::Second && !plainLiquid
            && (chamber.state == MediumState::Unspecified
                || chamber.state == MediumState::LiquidAtOrAboveBoiling))
            verdict.groupHint = u"若为液化气体，则属第一组";
    } else if (IsChosen(group)) {
        verdict.groupReason = kGroupByHand;
    }
    // A liquefied gas is first group whatever its toxicity.
    if (chamber.state == MediumState::LiquefiedGas) {
        group = MediumGroup::First;
        verdict.decidingMedium = -1;
        verdict.groupReason = u"液化气体 → 第一组";
    }
    verdict.group = group;

    if (chamber.state == MediumState::LiquidBelowBoiling) {
        // Outside either edition whatever the group; an empty chamber stays without a category.
        const CategoryDecision sized =
            DecideCategory(regulation, MediumGroup::First, chamber.p, chamber.v, kDiameterNotKnown,
                           chamber.pWorking);
        if (sized.workingAboveDesign) {
            verdict.decision = sized;
        } else if (sized.code != kNoCategory) {
            verdict.decision.code = kOutside;
            verdict.decision.test = OutsideForLiquid(regulation);
        }
    } else {
        verdict.decision = DecideCategory(regulation, group, chamber.p, chamber.v,
                                          chamber.innerDiameterMm, chamber.pWorking);
    }
    // A chamber left empty beside one that has its group is simply not filled in yet.
    if (verdict.decision.code == kNoGroup && othersHaveGroup && chamber.p == 0.0 && chamber.v == 0.0
        && !WorkingPressureGiven(chamber.pWorking))
        verdict.decision = CategoryDecision{};
    if (chamber.state == MediumState::Unspecified && verdict.decision.code != kNoCategory)
        verdict.stateNote = kStateNotChecked;
    verdict.pressureGrade = PressureGrade(chamber.p);
    return verdict;
}

ClassifiedChamber UnclassifiedChamber()
{
    ClassifiedChamber c;
    c.verdict.decision =
        DecideCategory(Regulation::R0004_2009, MediumGroup::None, 0.0, 0.0, kDiameterNotKnown);
    return c;
}

int WholeVesselCategory(const std::vector<int>& codes)
{
    if (codes.empty())
        return kNoCategory;
    // Starts from the first code, so a single chamber's code passes through unchanged. Ⅰ, Ⅲ, 类外
    // fold to Ⅲ, then stay Ⅲ.
    int whole = codes.front();
    for (std::size_t i = 1; i < codes.size(); ++i)
        whole = WholeVesselCategory(whole, codes[i]);
    return whole;
}

VesselVerdict ClassifyVessel(const Vessel& vessel)
{
    VesselVerdict verdict;
    verdict.regulation = vessel.regulation;
    std::vector<int> codes;
    // The group each chamber ends with, from its media and state as much as its own group.
    std::vector<bool> hasGroup;
    // The default othersHaveGroup is enough here, as it affects the decision and not the group.
    for (const Chamber& c : vessel.chambers)
        hasGroup.push_back(IsChosen(ClassifyChamber(vessel.regulation, c).group));
    for (std::size_t i = 0; i < vessel.chambers.size(); ++i) {
        bool othersHaveGroup = false;
        // A chamber's own group does not count. With hasGroup {true, false} and the second chamber
        // empty, that one gets kNoCategory, and the whole vessel keeps the first one's code
        // instead of kNoGroup.
        for (std::size_t j = 0; j < vessel.chambers.size(); ++j)
            othersHaveGroup = othersHaveGroup || (j != i && hasGroup[j]);
        verdict.chambers.push_back(
            ClassifyChamber(vessel.regulation, vessel.chambers[i], othersHaveGroup));
        codes.push_back(verdict.chambers.back().decision.code);
    }
    verdict.wholeCode = WholeVesselCategory(codes);
    return verdict;
}
