#pragma once

#include <string>

// The texts of the codes and groups (CategoryLabel, GroupText…).
#include "classify/EnumText.h"

// Vessel category codes after the classification charts of TSG R0004-2009.
enum VesselCategoryCode : int {
    kNoGroup = -2,    // no medium group chosen
    kNoCategory = -1, // p·V exactly zero
    kOutside = 0,     // "类外"
    kCategory1 = 1,
    kCategory2 = 2,
    kCategory3 = 3,
};

// The medium group of the vessel's contents, from the hazard of the medium (first: extreme or
// high toxic hazard, or explosive; second: the others). None until the user has chosen one; a
// value beyond First and Second counts as none.
enum class MediumGroup : int { None = 0, First = 1, Second = 2 };

// The group of a number: 1 first, 2 second, anything else none chosen.
inline constexpr MediumGroup MediumGroupOf(int group)
{
    return group == 1 ? MediumGroup::First : group == 2 ? MediumGroup::Second : MediumGroup::None;
}

inline constexpr bool IsChosen(MediumGroup group)
{
    return group == MediumGroup::First || group == MediumGroup::Second;
}

// The category of a vessel space with medium group `group`, pressure p in MPa and volume v in
// litres. Values that are not a number give no category.
int VesselCategory(MediumGroup group, double p, double v);
// The same with the group as its number (1 first, 2 second, anything else none chosen).
int VesselCategory(int group, double p, double v);

// The category line of the main form from the two sides' codes: "介质组别未确定" when either
// side has no group, otherwise the non-empty labels with their side, joined by ", "; a side whose
// category comes from a marked input has "※" after its label ("壳程:Ⅰ※").
std::u16string CategoryLine(int shellCode, int tubeCode, bool shellMarked = false,
                            bool tubeMarked = false);
