#include "media/PickedMedium.h"

#include "media/MediaTable.h"

std::optional<PickedMedium> PickedMediumOf(const MediumRow& row)
{
    const MediumGroup group = PickedGroup(row);
    if (!IsChosen(group))
        return std::nullopt;
    std::u16string hazards;
    // The toxic class as the panel names its list ("中度"), as a hazard.
    if (row.toxicity)
        hazards = std::u16string(ClassText(*row.toxicity)) + u"危害";
    if (row.explosive) {
        if (!hazards.empty())
            hazards += u"、";
        hazards += u"爆炸危害";
    }
    return PickedMedium{row.name, hazards, group};
}

std::u16string PickedMediumText(const PickedMedium& medium)
{
    return medium.name + u"（" + medium.hazards + u"）";
}
