#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classify/Category.h"
#include "classify/EnumText.h"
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
    // What a new vessel of the same project starts with: everything but the vessel's own tag
    // and name.
    VesselIdentity OfProject() const
    {
        VesselIdentity kept = *this;
        kept.tag.clear();
        kept.name.clear();
        return kept;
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
    // A medium of the user's own list rather than the built-in table, and where its grading came
    // from ("HG/T 20660-2017", a company's list); the source is empty for the built-in table.
    bool own = false;
    std::u16string source;

    bool operator==(const ChamberMedium&) const = default;
};

// The hazards of a medium the table does not list that is neither toxic nor flammable (水, 蒸汽,
// 空气, 氮…): the second group by its nature.
inline constexpr std::u16string_view kPlainSecondHazards = u"无毒、不燃";

// The list a medium's grading comes from: "HG 20660-2000" for the built-in table, "自定义" for
// the user's own, "表外无毒不燃介质" for a plainly second-group one.
std::u16string_view MediumListEdition(const ChamberMedium& medium);

// The state of a chamber's medium, which decides whether the chamber is a pressure space of the
// regulation at all, and puts a liquefied gas in the first group.
enum class MediumState : int {
    Unspecified, // not checked: classified as the group and the values give
    Gas,
    LiquefiedGas,
    LiquidAtOrAboveBoiling, // highest working temperature at or above the standard boiling point
    LiquidBelowBoiling,     // below it: outside the scope
};

inline constexpr MediumState kMediumStates[] = {
    MediumState::Unspecified, MediumState::Gas, MediumState::LiquefiedGas,
    MediumState::LiquidAtOrAboveBoiling, MediumState::LiquidBelowBoiling};

// Shown for a chamber whose medium state was not stated, as the diameter note is.
inline constexpr std::u16string_view kStateNotChecked = u"未核对介质状态";
// The group reason of a group chosen by hand.
inline constexpr std::u16string_view kGroupByHand = u"手选";

// The texts a chamber's values were typed as, white space trimmed, kept beside the numbers so
// that a record or a case shows them as they were typed; empty for values that came as numbers.
struct ChamberTexts
{
    std::u16string pressure;
    std::u16string volume;
    std::u16string innerDiameter;
    std::u16string workingPressure;

    bool operator==(const ChamberTexts&) const = default;
};

// The mark of a typed highest working pressure: its reading note, where a text without a number
// leaves the design pressure to test the scope, or kWorkingAboveDesign; empty when neither.
std::u16string WorkingPressureMark(std::u16string_view typed, double pWorking, double p);

// One pressure chamber (壳程, 管程, 夹套, 内筒…).
struct Chamber
{
    std::u16string name;
    // The group the chamber is classified with; None until one is chosen.
    MediumGroup group = MediumGroup::None;
    // The media the group came from, in the order they were picked; empty when the group was
    // chosen by hand.
    std::vector<ChamberMedium> media;
    // The group was given by hand beside the media (a list's 介质组别 column): it stands, with
    // the reason 手选, whatever the media give. A liquefied gas is still the first group.
    bool groupByHand = false;
    MediumState state = MediumState::Unspecified;
    double p = 0.0;                             // design pressure, MPa
    double v = 0.0;                             // L
    double innerDiameterMm = kDiameterNotKnown; // for the TSG 21-2016 scope; NaN when not known
    // The highest working pressure, MPa, which the scope's 0.1 MPa is tested with; NaN when not
    // given, and then the design pressure is.
    double pWorking = kWorkingPressureNotGiven;
    ChamberTexts texts;

    // Values not given (NaN) are equal to each other.
    bool operator==(const Chamber& other) const;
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
    // Why the chamber has its group: "氢：爆炸危害 → 第一组", "液化气体 → 第一组", "手选"; empty
    // without a group.
    std::u16string groupReason;
    // The medium among the chamber's that decided its group; -1 when none did (by hand, by the
    // state, or no medium).
    int decidingMedium = -1;
    // kStateNotChecked while the medium state is 未指定; empty otherwise.
    std::u16string stateNote;
    // What the table cannot know: a second-group medium of unstated state would be first group
    // as a liquefied gas. Empty otherwise.
    std::u16string groupHint;
};

// One chamber with its verdict: what the design record, the form and the equipment list show of
// a pressure space, as ClassifyVessel decided it.
struct ClassifiedChamber
{
    Chamber chamber;
    ChamberVerdict verdict;
};

// A chamber of empty fields without a group, as the form starts.
ClassifiedChamber UnclassifiedChamber();

struct VesselVerdict
{
    Regulation regulation = Regulation::TSG21_2016;
    // One for each chamber, in the vessel's order.
    std::vector<ChamberVerdict> chambers;
    // The category of the vessel as a whole (WholeVesselCategory over every chamber); kNoCategory
    // for a vessel without chambers.
    int wholeCode = kNoCategory;
};

// The decision for one chamber under `regulation`. Its group is the highest of its media's
// groups (the chamber's own group when it has no media), first whatever the media when the state
// is a liquefied gas; a liquid below its standard boiling point is outside the scope of either
// edition. `othersHaveGroup`: another chamber of the same
// vessel has a group, so an empty chamber without one has nothing to classify rather than asking
// for a group.
ChamberVerdict ClassifyChamber(Regulation regulation, const Chamber& chamber,
                               bool othersHaveGroup = false);

// Each chamber's decision and the whole vessel's category.
VesselVerdict ClassifyVessel(const Vessel& vessel);

// The whole vessel's category from its chambers' codes, WholeVesselCategory folded over them.
int WholeVesselCategory(const std::vector<int>& codes);
