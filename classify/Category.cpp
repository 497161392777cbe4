#include "classify/Category.h"

#include <cmath>

namespace {

int FirstGroup(double p, double v, double pv)
{
    if (v < 25)
        return pv >= 2.5 ? 1 : 0;
    if (p < 0.1)
        return 0;
    if (v < 5000)
        return p < 10 ? 2 : 3;
    // The limits meet at the band edges: 50000 / 5000 = 10 and 50000 / 31250 = 1.6.
    if (v < 31250)
        return pv < 50000 ? 2 : 3;
    if (v < 625000)
        return p < 1.6 ? 2 : 3;
    if (v < 10000000)
        return pv < 1000000 ? 2 : 3;
    return 3;
}

int SecondGroup(double p, double v, double pv)
{
    if (v < 25)
        return pv >= 2.5 ? 1 : 0;
    if (p < 0.1)
        return 0;
    if (v < 50000)
        return p < 1.6 ? 1 : p < 10 ? 2 : 3;
    if (v < 312500)
        return p < 1.6 ? 1 : pv < 500000 ? 2 : 3;
    // Code 2 ends here, since p ≥ 1.6 at 312500 L already gives pv ≥ 500000.
    if (v < 3125000)
        return p < 1.6 ? 1 : 3;
    if (v < 50000000)
        return pv < 5000000 ? 1 : 3;
    return 3;
}

} // namespace

int VesselCategory(MediumGroup group, double p, double v)
{
    if (!IsChosen(group))
        return kNoGroup;
    const double pv = p * v;
    // NaN must stop here: it fails every comparison and would fall through to category 3.
    if (pv == 0.0 || std::isnan(pv))
        return kNoCategory;
    return group == MediumGroup::First ? FirstGroup(p, v, pv) : SecondGroup(p, v, pv);
}

int VesselCategory(int group, double p, double v)
{
    return VesselCategory(MediumGroupOf(group), p, v);
}

std::u16string CategoryLine(int shellCode, int tubeCode, bool shellMarked, bool tubeMarked)
{
    if (shellCode == kNoGroup || tubeCode == kNoGroup)
        return u"介质组别未确定";
    std::u16string shell = CategoryLabel(shellCode);
    std::u16string tube = CategoryLabel(tubeCode);
    if (!shell.empty())
        shell = u"壳程:" + shell + (shellMarked ? u"※" : u"");
    if (!tube.empty())
        tube = u"管程:" + tube + (tubeMarked ? u"※" : u"");
    return shell + (!shell.empty() && !tube.empty() ? u", " : u"") + tube;
}
