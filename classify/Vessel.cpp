#include "classify/Vessel.h"

ChamberVerdict ClassifyChamber(Regulation regulation, const Chamber& chamber, bool othersHaveGroup)
{
    ChamberVerdict verdict;
    verdict.group = chamber.group;
    verdict.decision =
        DecideCategory(regulation, chamber.group, chamber.p, chamber.v, chamber.innerDiameterMm);
    // A chamber left empty beside one that has its group is simply not filled in yet.
    if (verdict.decision.code == kNoGroup && othersHaveGroup && chamber.p == 0.0
        && chamber.v == 0.0)
        verdict.decision = CategoryDecision{};
    verdict.pressureGrade = PressureGrade(chamber.p);
    return verdict;
}

int WholeVesselCategory(const std::vector<int>& codes)
{
    if (codes.empty())
        return kNoCategory;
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
    for (std::size_t i = 0; i < vessel.chambers.size(); ++i) {
        bool othersHaveGroup = false;
        for (std::size_t j = 0; j < vessel.chambers.size(); ++j)
            othersHaveGroup = othersHaveGroup || (j != i && IsChosen(vessel.chambers[j].group));
        verdict.chambers.push_back(
            ClassifyChamber(vessel.regulation, vessel.chambers[i], othersHaveGroup));
        codes.push_back(verdict.chambers.back().decision.code);
    }
    verdict.wholeCode = WholeVesselCategory(codes);
    return verdict;
}
