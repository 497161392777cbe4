#pragma once

#include <optional>
#include <string>

// Geometric volumes of vessel parts. Lengths in millimetres, volumes in litres; π is
// std::numbers::pi, the double nearest π, the same double as 4·arctan(1).

enum class HeadKind { Elliptical, Hemispherical, None, Unchosen };

inline constexpr double kLitresPerCubicMillimetre = 1e-6;

// Cylinder of inner diameter d and length l.
double CylinderVolume(double d, double l);

// Cone section of height h between the diameters d1 and d2, either order; 0 when there is no
// cone (equal diameters, or one of them 0). A negative height gives the same positive volume.
double FrustumVolume(double d1, double d2, double h);

// Straight flange of a standard 2:1 elliptical head: 25 mm up to Di 2000, 40 mm above.
double EllipticalFlangeHeight(double d);

// 2:1 elliptical head (half ellipsoid of depth d/4) with its straight flange.
double EllipticalHeadVolume(double d);

// Half sphere of diameter d.
double HemisphericalHeadVolume(double d);

// The head of the given kind; 0 for no head; no value when no kind is chosen.
std::optional<double> HeadVolume(HeadKind kind, double d);

// Displacement of n tubes of outer diameter od and length l.
double TubeOuterVolume(double od, double l, double n);

// Bore of n tubes of outer diameter od, wall t and length l.
double TubeInnerVolume(double od, double t, double l, double n);

// The result texts of the volume pages (empty for 0). A head without a chosen kind gives no
// text: its field keeps what it shows.

struct ShellInputs
{
    double d1 = 0, l1 = 0, d2 = 0, l2 = 0, coneHeight = 0;
    HeadKind head1 = HeadKind::Unchosen, head2 = HeadKind::Unchosen;
};

struct ShellResults
{
    std::u16string cylinder1, cylinder2, cone;
    std::optional<std::u16string> head1, head2;
};

// Two shell courses, the cone between them and two heads. A head whose own course has no
// diameter takes the other one's.
ShellResults ShellVolumes(const ShellInputs& in);

struct ChannelResults
{
    std::u16string cylinder;
    std::optional<std::u16string> head;
};

// One channel box: a course and a head of the same diameter.
ChannelResults ChannelVolumes(double d, double l, HeadKind head);

struct TubeResults
{
    std::u16string outer, inner;
};

// Straight tubes: the displacement of n1 tubes of length l1 and the bore of n2 tubes of length
// l2. Both empty when the wall fills the tube (od <= 2t).
TubeResults TubeVolumes(double od, double t, double l1, double n1, double l2, double n2);
