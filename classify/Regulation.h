#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "classify/Category.h"

// The two editions of the stationary pressure vessel regulation a vessel can be classified by.
// TSG R0004-2009 is what the program has always applied; TSG 21-2016 replaced it on 2016-10-01.
enum class Regulation { R0004_2009, TSG21_2016 };

// An inner diameter that was not given: the diameter test is then not made.
inline constexpr double kDiameterNotKnown = std::numeric_limits<double>::quiet_NaN();

// The shortest inner diameter, in millimetres, of a space inside TSG 21-2016.
inline constexpr double kScopeInnerDiameterMm = 150.0;

// A highest working pressure that was not given: the scope is then tested with the design
// pressure.
inline constexpr double kWorkingPressureNotGiven = std::numeric_limits<double>::quiet_NaN();

// The test and the mark of a chamber whose highest working pressure exceeds its design pressure:
// one of the two is mistyped, so no category is given.
inline constexpr std::u16string_view kWorkingAboveDesign = u"最高工作压力高于设计压力";

// Shown beside a TSG 21-2016 category that holds only if the diameter reaches the scope's 150 mm.
inline constexpr std::u16string_view kDiameterNotChecked = u"未填内径，未核对 Di ≥ 150 mm";

// How one pressure space was classified.
struct CategoryDecision
{
    // A code of classify/Category.h: kNoGroup, kNoCategory (p·V exactly zero or not a number),
    // kOutside ("类外"), kCategory1..kCategory3.
    int code = kNoCategory;
    // Inside the edition's scope, that is with a category Ⅰ, Ⅱ or Ⅲ.
    bool inScope = false;
    // The test that decided, in the edition's own units ("V < 30 L，不在 TSG 21-2016 适用范围内",
    // "pV ≥ 50 MPa·m³", "V < 25 L，pV ≥ 2.5 MPa·L"); "介质组别未确定" without a group; empty when
    // there is no category.
    std::u16string test;
    // Whether the inner diameter was compared with 150 mm. Only TSG 21-2016 asks for it, and only
    // once pressure and volume are inside its scope.
    bool diameterChecked = false;
    // kDiameterNotChecked when the diameter test was asked for but no diameter was given;
    // empty otherwise.
    std::u16string diameterNote;
    // The scope's 0.1 MPa was tested with the highest working pressure, and it put the space
    // outside: the chart's key says so.
    bool outsideByWorkingPressure = false;
    // The working pressure exceeds the design pressure (kWorkingAboveDesign): no category.
    bool workingAboveDesign = false;
};

// Classifies one space with medium group `group`, design pressure p in MPa, volume vLitres, inner
// diameter innerDiameterMm (the largest inner dimension of a non-circular section) and highest
// working pressure workingMPa. Both editions test their scope's 0.1 MPa with the highest working
// pressure, and the chart places the space by its design pressure: a working pressure that is
// NaN (not given) leaves the design pressure for both. A working pressure above the design
// pressure gives no category. A diameter that is NaN, zero or negative is not known: the
// diameter test is not made and the decision says so. A chamber's decision goes through
// ClassifyChamber (classify/Vessel.h), which adds what the medium's state decides.
CategoryDecision DecideCategory(Regulation regulation, MediumGroup group, double p, double vLitres,
                                double innerDiameterMm,
                                double workingMPa = kWorkingPressureNotGiven);
// The same with the group as a number, as older callers give it: 1 first, 2 second, anything
// else none chosen.
inline CategoryDecision DecideCategory(Regulation regulation, int group, double p, double vLitres,
                                       double innerDiameterMm,
                                       double workingMPa = kWorkingPressureNotGiven)
{
    return DecideCategory(regulation, MediumGroupOf(group), p, vLitres, innerDiameterMm,
                          workingMPa);
}

// Whether a working pressure was given: a number, not the NaN of kWorkingPressureNotGiven.
inline bool WorkingPressureGiven(double workingMPa) { return workingMPa == workingMPa; }

// The code of DecideCategory. For TSG R0004-2009 it is VesselCategory(group, p, vLitres), which
// keeps that meaning.
int VesselCategory(Regulation regulation, MediumGroup group, double p, double vLitres,
                   double innerDiameterMm);
inline int VesselCategory(Regulation regulation, int group, double p, double vLitres,
                          double innerDiameterMm)
{
    return VesselCategory(regulation, MediumGroupOf(group), p, vLitres, innerDiameterMm);
}

// The category of a vessel of several spaces: the highest among the sides that have one
// (Ⅲ > Ⅱ > Ⅰ > 类外); kNoGroup when either side has no group; kNoCategory when neither side has
// a code.
int WholeVesselCategory(int shellCode, int tubeCode);

// The pressure grade of a space: u"L" 0.1 ≤ p < 1.6 MPa, u"M" 1.6 ≤ p < 10, u"H" 10 ≤ p < 100,
// u"U" p ≥ 100; empty below 0.1 MPa and for a pressure that is not a number.
std::u16string PressureGrade(double p);

// The grade with its name: "低压 L", "中压 M", "高压 H", "超高压 U"; empty where PressureGrade is.
std::u16string PressureGradeName(double p);
