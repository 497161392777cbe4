#pragma once

#include <optional>
#include <string>

#include "classify/Category.h"
#include "media/MediumSearch.h"

// A medium picked in the medium panel: its name, the hazard classes its row showed and the group
// those give. Kept with the form until the group is chosen by hand, so a design record can name
// the medium the group came from.
struct PickedMedium
{
    std::u16string name;
    // "中度危害、爆炸危害": the toxic class first, then the explosion hazard, as the row showed
    // them.
    std::u16string hazards;
    MediumGroup group = MediumGroup::None;

    bool operator==(const PickedMedium&) const = default;
};

// The medium of a picked row; none for a row without a hazard (a message row).
std::optional<PickedMedium> PickedMediumOf(const MediumRow& row);

// "一氧化碳（中度危害、爆炸危害）".
std::u16string PickedMediumText(const PickedMedium& medium);
