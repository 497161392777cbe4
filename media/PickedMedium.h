#pragma once

#include <optional>
#include <string>

#include "classify/Category.h"
#include "classify/Vessel.h"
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
    // One of the user's own media, and its source note.
    bool own = false;
    std::u16string source;

    bool operator==(const PickedMedium&) const = default;
};

// The medium of a picked row; none for a row without a hazard (a message row).
std::optional<PickedMedium> PickedMediumOf(const MediumRow& row);

// "一氧化碳（中度危害、爆炸危害）", "某介质（自定义，高度危害）".
std::u16string PickedMediumText(const PickedMedium& medium);

// The medium as a chamber holds it.
ChamberMedium ChamberMediumOf(const PickedMedium& medium);
