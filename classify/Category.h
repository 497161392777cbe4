#pragma once

#include <string>

// Vessel category codes after the classification charts of TSG R0004-2009.
enum VesselCategoryCode : int {
    kNoGroup = -2,      // no medium group chosen
    kNoCategory = -1,   // p·V exactly zero
    kOutside = 0,       // "类外"
    kCategory1 = 1,
    kCategory2 = 2,
    kCategory3 = 3,
};

// The category of a vessel space with medium group `group` (1 first, 2 second, anything else:
// none chosen), pressure p in MPa and volume v in litres. Values that are not a number give no
// category.
int VesselCategory(int group, double p, double v);

// "类外", "Ⅰ", "Ⅱ", "Ⅲ"; empty for no category; the never-shown marker "nojz" for no group.
std::u16string CategoryLabel(int code);

// The category line of the main form from the two sides' codes.
std::u16string CategoryLine(int shellCode, int tubeCode);
