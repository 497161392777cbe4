#include "volumes/Tab1.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

CTab1::CTab1() : CVolumePage(kTemplateOf<ShellPage>) {}

bool CTab1::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    CheckDlgButton(ShellPage::Head1Elliptical, true);
    CheckDlgButton(ShellPage::Head2Elliptical, true);
    DescribeInputs<ShellPage>({
        {ShellPage::Cylinder1Diameter, u"筒体1 内径 D1 / mm"},
        {ShellPage::Cylinder1Length, u"筒体1 长度 L1 / mm"},
        {ShellPage::Cylinder2Diameter, u"筒体2 内径 D2 / mm"},
        {ShellPage::Cylinder2Length, u"筒体2 长度 L2 / mm"},
        {ShellPage::ConeHeight, u"锥段高度 H / mm（两端内径为 D1、D2）"},
    });
    DescribeResults<ShellPage>({
        {ShellPage::Cylinder1Volume, u"筒体1 容积 V / L"},
        {ShellPage::Cylinder2Volume, u"筒体2 容积 V / L"},
        {ShellPage::ConeVolume, u"锥段容积 V / L"},
        {ShellPage::Head1Volume, u"封头1 容积 V / L（椭圆封头含直边）"},
        {ShellPage::Head2Volume, u"封头2 容积 V / L（椭圆封头含直边）"},
    });
    for (ShellPage id :
         {ShellPage::Cylinder1Diameter, ShellPage::Cylinder1Length, ShellPage::Cylinder2Diameter,
          ShellPage::Cylinder2Length, ShellPage::ConeHeight})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab1::UpdateVolumes);
    for (ShellPage id :
         {ShellPage::Head1Elliptical, ShellPage::Head1Hemispherical, ShellPage::Head1None,
          ShellPage::Head2Elliptical, ShellPage::Head2Hemispherical, ShellPage::Head2None})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab1::UpdateVolumes);
    for (ShellPage id : {ShellPage::Cylinder1Diameter, ShellPage::Cylinder2Diameter})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this,
                &CVolumePage::scopeDiameterChanged);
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
    in.head1 = CheckedHead(ShellPage::Head1Elliptical, ShellPage::Head1Hemispherical,
                           ShellPage::Head1None);
    in.head2 = CheckedHead(ShellPage::Head2Elliptical, ShellPage::Head2Hemispherical,
                           ShellPage::Head2None);
    const ShellResults r = ShellVolumes(in);
    SetFieldText(ShellPage::Cylinder1Volume, r.cylinder1);
    SetFieldText(ShellPage::Cylinder2Volume, r.cylinder2);
    SetFieldText(ShellPage::ConeVolume, r.cone);
    SetFieldText(ShellPage::Head1Volume, r.head1);
    SetFieldText(ShellPage::Head2Volume, r.head2);
}

VolumeContribution CTab1::Contribution() const
{
    double sum = 0.0;
    for (ShellPage id : {ShellPage::Cylinder1Volume, ShellPage::Cylinder2Volume,
                         ShellPage::ConeVolume, ShellPage::Head1Volume, ShellPage::Head2Volume})
        sum += GetDlgItemNumber(id);
    VolumeContribution c{sum, std::nullopt};
    AddTerm(c.shellTerms, u"筒体",
            GetDlgItemNumber(ShellPage::Cylinder1Volume)
                + GetDlgItemNumber(ShellPage::Cylinder2Volume));
    AddTerm(c.shellTerms, u"锥段", GetDlgItemNumber(ShellPage::ConeVolume));
    AddTerm(c.shellTerms, u"封头",
            GetDlgItemNumber(ShellPage::Head1Volume) + GetDlgItemNumber(ShellPage::Head2Volume));
    return c;
}

CTab1::ScopeDiameter CTab1::ScopeInnerDiameterField() const
{
    return LargerFilledDiameter(ShellPage::Cylinder1Diameter, ShellPage::Cylinder2Diameter);
}

QList<RecordLine> CTab1::RecordLines() const
{
    QList<RecordLine> lines;
    bool values = false;
    values |= AddFieldLine(lines, u"筒体1 内径 (mm)", ShellPage::Cylinder1Diameter);
    values |= AddFieldLine(lines, u"筒体1 长度 (mm)", ShellPage::Cylinder1Length);
    values |= AddFieldLine(lines, u"筒体1 容积 (L)", ShellPage::Cylinder1Volume);
    values |= AddFieldLine(lines, u"筒体2 内径 (mm)", ShellPage::Cylinder2Diameter);
    values |= AddFieldLine(lines, u"筒体2 长度 (mm)", ShellPage::Cylinder2Length);
    values |= AddFieldLine(lines, u"筒体2 容积 (L)", ShellPage::Cylinder2Volume);
    values |= AddFieldLine(lines, u"锥段 高度 (mm)", ShellPage::ConeHeight);
    values |= AddFieldLine(lines, u"锥段 容积 (L)", ShellPage::ConeVolume);
    lines.append({QString::fromUtf16(u"封头1 形式"),
                  HeadKindText(CheckedHead(ShellPage::Head1Elliptical,
                                           ShellPage::Head1Hemispherical, ShellPage::Head1None))});
    values |= AddFieldLine(lines, u"封头1 容积 (L)", ShellPage::Head1Volume);
    lines.append({QString::fromUtf16(u"封头2 形式"),
                  HeadKindText(CheckedHead(ShellPage::Head2Elliptical,
                                           ShellPage::Head2Hemispherical, ShellPage::Head2None))});
    values |= AddFieldLine(lines, u"封头2 容积 (L)", ShellPage::Head2Volume);
    return values ? lines : QList<RecordLine>();
}
