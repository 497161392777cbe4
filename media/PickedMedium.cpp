/*
 * Turns a picked row into the medium the form keeps, and that medium into its display text or a
 * chamber's medium.
 */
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
    else if (row.mild)
        hazards = u"轻度危害";
    // The “、” is added only after a toxic class, so a medium that is only explosive reads “爆炸危害”.
    if (row.explosive) {
        if (!hazards.empty())
            hazards += u"、";
        hazards += u"爆炸危害";
    }
    return PickedMedium{row.name, hazards, group, row.own, row.source};
}

std::u16string PickedMediumText(const PickedMedium& medium)
{
    // An own medium with 高度危害 gives “自定义，高度危害”; a built-in one gives the hazards alone, without a
    // comma.
    std::u16string inner = medium.own ? u"自定义" : u"";
    if (!medium.hazards.empty())
        inner += (inner.empty() ? u"" : u"，") + medium.hazards;
    else if (medium.own)
        inner += u"，无毒性危害";
    return medium.name + u"（" + inner + u"）";
}

ChamberMedium ChamberMediumOf(const PickedMedium& medium)
{
    return {medium.name, medium.hazards, medium.group, medium.own, medium.source};
}
