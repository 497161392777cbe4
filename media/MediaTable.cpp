/*
 * Answers for each hazard class its list of names and its attribute text, both as views of static
 * data that callers may keep without copying.
 */
#include "media/MediaTable.h"

namespace {

using namespace std::string_view_literals;

#include "media/MediaNames.inc"

// A name lost from or added to the included lists stops the build here, before it can shift the
// positions after it.
static_assert(std::size(kExtremeNames) == 20);
static_assert(std::size(kHighNames) == 61);
static_assert(std::size(kModerateNames) == 90);
static_assert(std::size(kExplosiveNames) == 292);

} // namespace

std::span<const std::u16string_view> MediumNames(MediumClass list)
{
    switch (list) {
    case MediumClass::Extreme:
        return kExtremeNames;
    case MediumClass::High:
        return kHighNames;
    case MediumClass::Moderate:
        return kModerateNames;
    case MediumClass::Explosive:
        return kExplosiveNames;
    }
    // Reached only by a value outside the four classes, which gets an empty list.
    return {};
}

std::u16string_view ClassText(MediumClass list)
{
    switch (list) {
    case MediumClass::Extreme:
        return u"极度";
    case MediumClass::High:
        return u"高度";
    case MediumClass::Moderate:
        return u"中度";
    case MediumClass::Explosive:
        return u"易爆";
    }
    return {};
}
