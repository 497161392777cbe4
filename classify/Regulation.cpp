#include "classify/Regulation.h"

#include <algorithm>
#include <cmath>

namespace {

// What decided a category inside the staircase of one band of volumes, indexed by the code
// (类外, Ⅰ, Ⅱ, Ⅲ). The two editions draw the same lines; TSG R0004-2009 writes p·V in MPa·L,
// TSG 21-2016 in MPa·m³.
struct BandTexts
{
    double vFrom; // litres; the band runs to the next band's start
    const char16_t* r0004[4];
    const char16_t* tsg21[4];
};

constexpr const char16_t* kBelowLowestPressure = u"p < 0.1 MPa";

// The bands start where two lines of the chart meet; the first band starts at the small-vessel
// limit, which differs between the editions and is tested before.
constexpr BandTexts kFirstGroup[] = {
    {0,
     {kBelowLowestPressure, nullptr, u"p < 10 MPa", u"p ≥ 10 MPa"},
     {nullptr, nullptr, u"p < 10 MPa", u"p ≥ 10 MPa"}},
    {5000,
     {kBelowLowestPressure, nullptr, u"pV < 50000 MPa·L", u"pV ≥ 50000 MPa·L"},
     {nullptr, nullptr, u"pV < 50 MPa·m³", u"pV ≥ 50 MPa·m³"}},
    {31250,
     {kBelowLowestPressure, nullptr, u"p < 1.6 MPa", u"p ≥ 1.6 MPa"},
     {nullptr, nullptr, u"p < 1.6 MPa", u"p ≥ 1.6 MPa"}},
    // Beyond 10^7 L every pressure from 0.1 MPa gives p·V ≥ 10^6 MPa·L: one band to the end.
    {625000,
     {kBelowLowestPressure, nullptr, u"pV < 1000000 MPa·L", u"pV ≥ 1000000 MPa·L"},
     {nullptr, nullptr, u"pV < 1000 MPa·m³", u"pV ≥ 1000 MPa·m³"}},
};

constexpr BandTexts kSecondGroup[] = {
    {0,
     {kBelowLowestPressure, u"p < 1.6 MPa", u"1.6 ≤ p < 10 MPa", u"p ≥ 10 MPa"},
     {nullptr, u"p < 1.6 MPa", u"1.6 ≤ p < 10 MPa", u"p ≥ 10 MPa"}},
    {50000,
     {kBelowLowestPressure, u"p < 1.6 MPa", u"p ≥ 1.6 MPa，pV < 500000 MPa·L",
      u"pV ≥ 500000 MPa·L"},
     {nullptr, u"p < 1.6 MPa", u"p ≥ 1.6 MPa，pV < 500 MPa·m³", u"pV ≥ 500 MPa·m³"}},
    {312500,
     {kBelowLowestPressure, u"p < 1.6 MPa", nullptr, u"p ≥ 1.6 MPa"},
     {nullptr, u"p < 1.6 MPa", nullptr, u"p ≥ 1.6 MPa"}},
    // Beyond 5 x 10^7 L every pressure from 0.1 MPa gives p·V ≥ 5 x 10^6 MPa·L.
    {3125000,
     {kBelowLowestPressure, u"pV < 5000000 MPa·L", nullptr, u"pV ≥ 5000000 MPa·L"},
     {nullptr, u"pV < 5000 MPa·m³", nullptr, u"pV ≥ 5000 MPa·m³"}},
};

// The test that put a space of volume v (at or above the small-vessel limit) into `code`.
std::u16string StaircaseTest(Regulation regulation, MediumGroup group, double v, int code)
{
    if (code < kOutside || code > kCategory3)
        return {};
    const auto pick = [&](const auto& bands) -> const char16_t* {
        const BandTexts* band = &bands[0];
        for (const BandTexts& b : bands)
            if (v >= b.vFrom)
                band = &b;
        return regulation == Regulation::TSG21_2016 ? band->tsg21[code] : band->r0004[code];
    };
    const char16_t* text = group == MediumGroup::First ? pick(kFirstGroup) : pick(kSecondGroup);
    return text ? std::u16string(text) : std::u16string();
}

std::u16string OutsideTsg21(std::u16string_view test)
{
    return std::u16string(test) + u"，不在 TSG 21-2016 适用范围内";
}

bool IsCategory(int code) { return code >= kOutside && code <= kCategory3; }

} // namespace

CategoryDecision DecideCategory(Regulation regulation, MediumGroup group, double p, double vLitres,
                                double innerDiameterMm, double workingMPa)
{
    CategoryDecision d;
    // No group and no p·V come first under both editions, exactly as the older rule answers them.
    d.code = VesselCategory(group, p, vLitres);
    if (d.code == kNoGroup) {
        d.test = u"介质组别未确定";
        return d;
    }
    if (d.code == kNoCategory)
        return d;
    const bool working = WorkingPressureGiven(workingMPa);
    if (working && workingMPa > p) {
        d.code = kNoCategory;
        d.workingAboveDesign = true;
        d.test = kWorkingAboveDesign;
        return d;
    }
    // Both editions apply from a highest working pressure of 0.1 MPa.
    if (working && !(workingMPa >= 0.1)) {
        d.code = kOutside;
        d.outsideByWorkingPressure = true;
        d.test = u"最高工作压力 < 0.1 MPa";
        if (regulation == Regulation::TSG21_2016)
            d.test = OutsideTsg21(d.test);
        return d;
    }

    if (regulation == Regulation::R0004_2009) {
        d.inScope = d.code >= kCategory1;
        if (vLitres < 25)
            d.test =
                d.code == kCategory1 ? u"V < 25 L，pV ≥ 2.5 MPa·L" : u"V < 25 L，pV < 2.5 MPa·L";
        else
            d.test = StaircaseTest(regulation, group, vLitres, d.code);
        return d;
    }

    // TSG 21-2016: outside its scope a space has no category. Litres are compared, so 30 L is
    // exact (0.03 m³ x 1000 is not).
    if (!(p >= 0.1)) {
        d.code = kOutside;
        d.test = OutsideTsg21(u"p < 0.1 MPa");
        return d;
    }
    if (!(vLitres >= 30)) {
        d.code = kOutside;
        d.test = OutsideTsg21(u"V < 30 L");
        return d;
    }
    // A zero or negative diameter is an empty or mistyped field, not a tiny vessel: taking it as
    // 类外 would drop a vessel out of registration.
    if (innerDiameterMm > 0) {
        d.diameterChecked = true;
        if (!(innerDiameterMm >= kScopeInnerDiameterMm)) {
            d.code = kOutside;
            d.test = OutsideTsg21(u"Di < 150 mm");
            return d;
        }
    } else {
        d.diameterNote = kDiameterNotChecked;
    }
    // From 30 L up the charts of the two editions have the same lines, so the older rule's code
    // stands.
    d.inScope = true;
    d.test = StaircaseTest(regulation, group, vLitres, d.code);
    return d;
}

int VesselCategory(Regulation regulation, MediumGroup group, double p, double vLitres,
                   double innerDiameterMm)
{
    if (regulation == Regulation::R0004_2009)
        return VesselCategory(group, p, vLitres);
    return DecideCategory(regulation, group, p, vLitres, innerDiameterMm).code;
}

int WholeVesselCategory(int shellCode, int tubeCode)
{
    if (shellCode == kNoGroup || tubeCode == kNoGroup)
        return kNoGroup;
    if (!IsCategory(shellCode) && !IsCategory(tubeCode))
        return kNoCategory;
    if (!IsCategory(shellCode))
        return tubeCode;
    if (!IsCategory(tubeCode))
        return shellCode;
    return std::max(shellCode, tubeCode);
}

std::u16string PressureGrade(double p)
{
    if (p >= 100)
        return u"U";
    if (p >= 10)
        return u"H";
    if (p >= 1.6)
        return u"M";
    if (p >= 0.1)
        return u"L";
    return {};
}

std::u16string PressureGradeName(double p)
{
    const std::u16string grade = PressureGrade(p);
    if (grade == u"U")
        return u"超高压 U";
    if (grade == u"H")
        return u"高压 H";
    if (grade == u"M")
        return u"中压 M";
    if (grade == u"L")
        return u"低压 L";
    return {};
}
