/*
 * Computes the volumes of two shell courses, the cone between them and two heads, and shows them
 * on the page. OnInitDialog picks the default heads and ties the inputs to UpdateVolumes, which
 * reads them afresh, calls ShellVolumes and writes the five result fields. The class keeps no copy
 * of the results, and the table kFields tells the shared helpers which fields to describe, watch,
 * contribute and record.
 */
#include "volumes/Tab1.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

// kFields points at this choice for the record and UpdateVolumes reads the same buttons, so the
// record and the calculation agree on the chosen head.
constexpr HeadChoice<ShellPage> kHead1{ShellPage::Head1Elliptical, ShellPage::Head1Hemispherical,
                                       ShellPage::Head1None, u"封头1 形式"};
constexpr HeadChoice<ShellPage> kHead2{ShellPage::Head2Elliptical, ShellPage::Head2Hemispherical,
                                       ShellPage::Head2None, u"封头2 形式"};

using enum FieldRole;
using enum FieldShare;
// In the record's order; the five volumes go to the shell side.
constexpr PageField<ShellPage> kFields[] = {
    {ShellPage::Cylinder1Diameter, ScopeDiameter, u"筒体1 内径 D1 / mm", u"筒体1 内径 (mm)"},
    {ShellPage::Cylinder1Length, Input, u"筒体1 长度 L1 / mm", u"筒体1 长度 (mm)"},
    {ShellPage::Cylinder1Volume, Result, u"筒体1 容积 V / L", u"筒体1 容积 (L)", 0, Shell, u"筒体"},
    {ShellPage::Cylinder2Diameter, ScopeDiameter, u"筒体2 内径 D2 / mm", u"筒体2 内径 (mm)"},
    {ShellPage::Cylinder2Length, Input, u"筒体2 长度 L2 / mm", u"筒体2 长度 (mm)"},
    {ShellPage::Cylinder2Volume, Result, u"筒体2 容积 V / L", u"筒体2 容积 (L)", 0, Shell, u"筒体"},
    {ShellPage::ConeHeight, Input, u"锥段高度 H / mm（两端内径为 D1、D2）", u"锥段 高度 (mm)"},
    {ShellPage::ConeVolume, Result, u"锥段容积 V / L", u"锥段 容积 (L)", 0, Shell, u"锥段"},
    {ShellPage::Head1Volume, Result, u"封头1 容积 V / L（椭圆封头含直边）", u"封头1 容积 (L)", 0,
     Shell, u"封头", &kHead1},
    {ShellPage::Head2Volume, Result, u"封头2 容积 V / L（椭圆封头含直边）", u"封头2 容积 (L)", 0,
     Shell, u"封头", &kHead2},
};

} // namespace

CTab1::CTab1() : CVolumePage(kTemplateOf<ShellPage>) {}

bool CTab1::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    // The default heads go in before the inputs are connected below, so setting them does not call
    // UpdateVolumes.
    CheckDlgButton(ShellPage::Head1Elliptical, true);
    CheckDlgButton(ShellPage::Head2Elliptical, true);
    DescribeFields<ShellPage>(kFields);
    // Group 0 covers the whole page, because the parts share inputs: a change of D1 alters both
    // course 1 and the cone.
    RecomputeOnInput<ShellPage>(kFields, 0, this, &CTab1::UpdateVolumes);
    WatchScopeDiameters<ShellPage>(kFields);
    KeepFreshInputs();
    return true;
}

void CTab1::UpdateVolumes()
{
    ShellInputs in;
    in.d1 = GetDlgItemNumber(ShellPage::Cylinder1Diameter);
    in.l1 = GetDlgItemNumber(ShellPage::Cylinder1Length);
    in.d2 = GetDlgItemNumber(ShellPage::Cylinder2Diameter);
    in.l2 = GetDlgItemNumber(ShellPage::Cylinder2Length);
    in.coneHeight = GetDlgItemNumber(ShellPage::ConeHeight);
    in.head1 = CheckedHead(kHead1.elliptical, kHead1.hemispherical, kHead1.none);
    in.head2 = CheckedHead(kHead2.elliptical, kHead2.hemispherical, kHead2.none);
    const ShellResults r = ShellVolumes(in);
    SetFieldText(ShellPage::Cylinder1Volume, r.cylinder1);
    SetFieldText(ShellPage::Cylinder2Volume, r.cylinder2);
    SetFieldText(ShellPage::ConeVolume, r.cone);
    SetFieldText(ShellPage::Head1Volume, r.head1);
    SetFieldText(ShellPage::Head2Volume, r.head2);
}

VolumeContribution CTab1::Contribution() const { return ContributionOf<ShellPage>(kFields); }

// The return type needs its CTab1:: prefix, since "using enum" above makes the plain name an
// enumerator of FieldRole here.
CTab1::ScopeDiameter CTab1::ScopeInnerDiameterField() const
{
    return LargerFilledDiameter(ShellPage::Cylinder1Diameter, ShellPage::Cylinder2Diameter);
}

QList<RecordLine> CTab1::RecordLines() const
{
    QList<RecordLine> lines;
    AddFieldLines<ShellPage>(lines, kFields);
    return lines;
}
