/*
 * Computes the cylinder and head volumes of two channel boxes that do not depend on each other.
 * OnInitDialog ties the inputs of group 1 to UpdateChannel1 and those of group 2 to
 * UpdateChannel2; each reads its own diameter, length and head choice, calls ChannelVolumes and
 * writes its two results. Contribution and RecordLines work from the same table, so a new field
 * has to be entered in kFields to be counted or recorded.
 */
#include "volumes/Tab2.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr HeadChoice<ChannelPage> kHead1{ChannelPage::Box1Elliptical,
                                         ChannelPage::Box1Hemispherical, ChannelPage::Box1HeadNone,
                                         u"管箱1 封头形式"};
// The second box has its own three buttons, so the two heads can differ, say elliptical on one and
// none on the other.
constexpr HeadChoice<ChannelPage> kHead2{ChannelPage::Box2Elliptical,
                                         ChannelPage::Box2Hemispherical, ChannelPage::Box2HeadNone,
                                         u"管箱2 封头形式"};

using enum FieldRole;
using enum FieldShare;
// One group per box, in the record's order: a vessel with one channel box shows no second one.
// Course and head go to the tube side.
constexpr PageField<ChannelPage> kFields[] = {
    {ChannelPage::Box1Diameter, ScopeDiameter, u"管箱1 内径 D / mm", u"管箱1 内径 (mm)", 1},
    {ChannelPage::Box1Length, Input, u"管箱1 筒体长度 L / mm", u"管箱1 长度 (mm)", 1},
    {ChannelPage::Box1CylinderVolume, Result, u"管箱1 筒体容积 V / L", u"管箱1 筒体容积 (L)", 1,
     Tube, u"管箱筒体"},
    {ChannelPage::Box1HeadVolume, Result, u"管箱1 封头容积 V / L（椭圆封头含直边）",
     u"管箱1 封头容积 (L)", 1, Tube, u"管箱封头", &kHead1},
    {ChannelPage::Box2Diameter, ScopeDiameter, u"管箱2 内径 D / mm", u"管箱2 内径 (mm)", 2},
    {ChannelPage::Box2Length, Input, u"管箱2 筒体长度 L / mm", u"管箱2 长度 (mm)", 2},
    {ChannelPage::Box2CylinderVolume, Result, u"管箱2 筒体容积 V / L", u"管箱2 筒体容积 (L)", 2,
     Tube, u"管箱筒体"},
    {ChannelPage::Box2HeadVolume, Result, u"管箱2 封头容积 V / L（椭圆封头含直边）",
     u"管箱2 封头容积 (L)", 2, Tube, u"管箱封头", &kHead2},
};

} // namespace

CTab2::CTab2() : CVolumePage(kTemplateOf<ChannelPage>) {}

bool CTab2::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    CheckDlgButton(ChannelPage::Box1Elliptical, true);
    CheckDlgButton(ChannelPage::Box2Elliptical, true);
    DescribeFields<ChannelPage>(kFields);
    // The group number must match the one in kFields: with 2 passed on this line, typing in box 2
    // would recompute box 1, and box 1's own inputs would no longer update its results.
    RecomputeOnInput<ChannelPage>(kFields, 1, this, &CTab2::UpdateChannel1);
    RecomputeOnInput<ChannelPage>(kFields, 2, this, &CTab2::UpdateChannel2);
    WatchScopeDiameters<ChannelPage>(kFields);
    KeepFreshInputs();
    return true;
}

void CTab2::UpdateChannel1()
{
    const ChannelResults r = ChannelVolumes(
        GetDlgItemNumber(ChannelPage::Box1Diameter), GetDlgItemNumber(ChannelPage::Box1Length),
        CheckedHead(kHead1.elliptical, kHead1.hemispherical, kHead1.none));
    SetFieldText(ChannelPage::Box1CylinderVolume, r.cylinder);
    SetFieldText(ChannelPage::Box1HeadVolume, r.head);
}

void CTab2::UpdateChannel2()
{
    const ChannelResults r = ChannelVolumes(
        GetDlgItemNumber(ChannelPage::Box2Diameter), GetDlgItemNumber(ChannelPage::Box2Length),
        CheckedHead(kHead2.elliptical, kHead2.hemispherical, kHead2.none));
    SetFieldText(ChannelPage::Box2CylinderVolume, r.cylinder);
    SetFieldText(ChannelPage::Box2HeadVolume, r.head);
}

VolumeContribution CTab2::Contribution() const { return ContributionOf<ChannelPage>(kFields); }

CTab2::ScopeDiameter CTab2::ScopeInnerDiameterField() const
{
    // Both ids carry the ScopeDiameter role in kFields, the table WatchScopeDiameters is given;
    // the two places have to be kept in step.
    return LargerFilledDiameter(ChannelPage::Box1Diameter, ChannelPage::Box2Diameter);
}

QList<RecordLine> CTab2::RecordLines() const
{
    QList<RecordLine> lines;
    AddFieldLines<ChannelPage>(lines, kFields);
    return lines;
}
