/*
 * Computes volumes of vessel parts in litres and turns them into the texts of the volume pages.
 * The plain formulas return unrounded numbers; ShellVolumes, ChannelVolumes and TubeVolumes call
 * them and format the values with FormatPageResult. No state is kept, so calls may come in any
 * order.
 */
#include "volumes/VolumeFormulas.h"

#include <cmath>
#include <numbers>

#include "classify/NumberText.h"

namespace {

// Passes a missing value on, so an unchosen kind stays distinct from None, whose 0 is formatted
// like other results.
std::optional<std::u16string> HeadText(HeadKind kind, double d)
{
    const std::optional<double> v = HeadVolume(kind, d);
    if (!v)
        return std::nullopt;
    return FormatPageResult(*v);
}

} // namespace

double CylinderVolume(double d, double l)
{
    return std::numbers::pi * (d / 2) * (d / 2) * l * kLitresPerCubicMillimetre;
}

double FrustumVolume(double d1, double d2, double h)
{
    // Equal diameters would divide by zero below.
    if (d1 == d2 || d1 == 0.0 || d2 == 0.0)
        return 0.0;
    // Difference of the two cones that share the apex, hence the order-free absolute value.
    const double big = d1 * (d1 / 2) * (d1 / 2) * h / (d1 - d2);
    // For 1000, 500 and h = 300 the full cone is 1000 · 300 / 500 = 600 high and the cut-off one
    // 300, leaving about 137.4 L.
    const double small = d2 * (d2 / 2) * (d2 / 2) * h / (d1 - d2);
    return std::fabs(big - small) * std::numbers::pi / 3 * kLitresPerCubicMillimetre;
}

double EllipticalFlangeHeight(double d) { return d > 2000.0 ? 40.0 : 25.0; }

double EllipticalHeadVolume(double d)
{
    constexpr double pi = std::numbers::pi;
    // For d = 1000 the ellipsoid part gives about 130.9 L and the 25 mm flange 19.6 L.
    return 2.0 / 3.0 * pi * (d / 2) * (d / 2) * (d / 4) * kLitresPerCubicMillimetre
           + EllipticalFlangeHeight(d) * pi * (d / 2) * (d / 2) * kLitresPerCubicMillimetre;
}

double HemisphericalHeadVolume(double d)
{
    return 2.0 / 3.0 * std::numbers::pi * (d / 2) * (d / 2) * (d / 2) * kLitresPerCubicMillimetre;
}

std::optional<double> HeadVolume(HeadKind kind, double d)
{
    switch (kind) {
    case HeadKind::Elliptical:
        return EllipticalHeadVolume(d);
    case HeadKind::Hemispherical:
        return HemisphericalHeadVolume(d);
    case HeadKind::None:
        return 0.0;
    case HeadKind::Unchosen:
        break;
    }
    return std::nullopt;
}

double TubeOuterVolume(double od, double l, double n)
{
    return (od / 2) * (od / 2) * std::numbers::pi * l * n * kLitresPerCubicMillimetre;
}

double TubeInnerVolume(double od, double t, double l, double n)
{
    // Squaring hides a negative bore radius, so the caller has to check od > 2t first, as
    // TubeVolumes does.
    const double r = od / 2 - t;
    return r * r * std::numbers::pi * l * n * kLitresPerCubicMillimetre;
}

ShellResults ShellVolumes(const ShellInputs& in)
{
    ShellResults out;
    out.cylinder1 = FormatPageResult(CylinderVolume(in.d1, in.l1));
    out.cylinder2 = FormatPageResult(CylinderVolume(in.d2, in.l2));
    out.cone = FormatPageResult(FrustumVolume(in.d1, in.d2, in.coneHeight));
    const double dh1 = in.d1 == 0.0 ? in.d2 : in.d1;
    // Falls back on dh1, not in.d1: with d1 = 800 and d2 = 0 both heads use 800, and with both 0
    // both use 0.
    const double dh2 = in.d2 == 0.0 ? dh1 : in.d2;
    out.head1 = HeadText(in.head1, dh1);
    out.head2 = HeadText(in.head2, dh2);
    return out;
}

ChannelResults ChannelVolumes(double d, double l, HeadKind head)
{
    return {FormatPageResult(CylinderVolume(d, l)), HeadText(head, d)};
}

TubeResults TubeVolumes(double od, double t, double l1, double n1, double l2, double n2)
{
    // Also fails when od and t are both 0, which gives empty texts.
    if (!(od > 2 * t))
        return {};
    return {FormatPageResult(TubeOuterVolume(od, l1, n1)),
            FormatPageResult(TubeInnerVolume(od, t, l2, n2))};
}
