#include "media/PickedMedium.h"

namespace {

std::u16string_view ToxicityName(MediumClass toxicity)
{
    switch (toxicity) {
    case MediumClass::Extreme:
        return u"极度危害";
    case MediumClass::High:
        return u"高度危害";
    case MediumClass::Moderate:
        return u"中度危害";
    case MediumClass::Explosive:
        break;
    }
    return {};
}

} // namespace

std::optional<PickedMedium> PickedMediumOf(const MediumRow& row)
{
    const MediumGroup group = PickedGroup(row);
    if (!IsChosen(group))
        return std::nullopt;
    std::u16string hazards;
    if (row.toxicity)
        hazards = ToxicityName(*row.toxicity);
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
