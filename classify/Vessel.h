#pragma once

#include <limits>
#include <string>
#include <vector>

#include "classify/Category.h"
#include "classify/Regulation.h"

// A vessel as a designer states it, apart from any window: who and what it is, the edition it is
// classified by and its pressure chambers. The main form, the design record, the equipment list
// and the command line all classify through ClassifyVessel, so they cannot disagree.

// What files a vessel in a project: all optional, free text.
struct VesselIdentity
{
    std::u16string project;  // 项目
    std::u16string tag;      // 位号
    std::u16string name;     // 设备名称
    std::u16string designer; // 设计
    std::u16string checker;  // 校核
    std::u16string date;     // 日期 of the design conditions

    bool Empty() const
    {
        return project.empty() && tag.empty() && name.empty() && designer.empty() && checker.empty()
               && date.empty();
    }
    bool operator==(const VesselIdentity&) const = default;
};

// The medium a chamber holds as it was picked from a table: its name, the hazard classes the
// table gives ("中度危害、爆炸危害") and the group those give.
struct ChamberMedium
{
    std::u16string name;
    std::u16string hazards;
    MediumGroup group = MediumGroup::None;

    bool operator==(const ChamberMedium&) const = default;
};

// The state of a chamber's medium, which decides whether the chamber is a pressure space of the
// regulation at all, and puts a liquefied gas in the first group.
enum class MediumState {
    Unspecified, // not checked: classified as the group and the values give
    Gas,
    LiquefiedGas,
    LiquidAtOrAboveBoiling, // highest working temperature at or above the standard boiling point
    LiquidBelowBoiling,     // below it: outside the scope
};

// The texts a chamber's values were typed as, white space trimmed, kept beside the numbers so
// that a record or a case shows them as they were typed; empty for values that came as numbers.
struct ChamberTexts
{
    std::u16string pressure;
    std::u16string volume;
    std::u16string innerDiameter;

    bool operator==(const ChamberTexts&) const = default;
};

// One pressure chamber (壳程, 管程, 夹套, 内筒…).
struct Chamber
{
    std::u16string name;
    // The group the chamber is classified with; None until one is chosen.
    MediumGroup group = MediumGroup::None;
    // The media the group came from, in the order they were picked; empty when the group was
    // chosen by hand.
    std::vector<ChamberMedium> media;
    MediumState state = MediumState::Unspecified;
    double p = 0.0;                             // MPa
    double v = 0.0;                             // L
    double innerDiameterMm = kDiameterNotKnown; // for the TSG 21-2016 scope; NaN when not known
    ChamberTexts texts;

    bool operator==(const Chamber&) const = default;
};

struct Vessel
{
    VesselIdentity identity;
    Regulation regulation = Regulation::TSG21_2016;
    std::vector<Chamber> chambers;

    bool operator==(const Vessel&) const = default;
};

// How one chamber was classified.
struct ChamberVerdict
{
    // The group the chamber was classified with.
    MediumGroup group = MediumGroup::None;
    // Code, scope, deciding test and diameter note, as DecideCategory gives them.
    CategoryDecision decision;
    // "L", "M", "H", "U" or empty (PressureGrade).
    std::u16string pressureGrade;
};

struct VesselVerdict
{
    Regulation regulation = Regulation::TSG21_2016;
    // One for each chamber, in the vessel's order.
    std::vector<ChamberVerdict> chambers;
    // The category of the vessel as a whole (WholeVesselCategory over every chamber); kNoCategory
    // for a vessel without chambers.
    int wholeCode = kNoCategory;
};

// The decision for one chamber under `regulation`. `othersHaveGroup`: another chamber of the same
// vessel has a group, so an empty chamber without one has nothing to classify rather than asking
// for a group.
ChamberVerdict ClassifyChamber(Regulation regulation, const Chamber& chamber,
                               bool othersHaveGroup = false);

// Each chamber's decision and the whole vessel's category.
VesselVerdict ClassifyVessel(const Vessel& vessel);

// The whole vessel's category from its chambers' codes, WholeVesselCategory folded over them.
int WholeVesselCategory(const std::vector<int>& codes);
