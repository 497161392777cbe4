#include "volumes/Tab1.h"

#include <QLineEdit>
#include <QRadioButton>

CTab1::CTab1() : CVolumePage(kTemplateOf<ShellPage>) {}

bool CTab1::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    CheckDlgButton(ShellPage::Head1Elliptical, true);
    CheckDlgButton(ShellPage::Head2Elliptical, true);
    for (ShellPage id : {ShellPage::Cylinder1Diameter, ShellPage::Cylinder1Length, ShellPage::Cylinder2Diameter,
                         ShellPage::Cylinder2Length, ShellPage::ConeHeight})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab1::UpdateVolumes);
    for (ShellPage id : {ShellPage::Head1Elliptical, ShellPage::Head1Hemispherical, ShellPage::Head1None,
                         ShellPage::Head2Elliptical, ShellPage::Head2Hemispherical, ShellPage::Head2None})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab1::UpdateVolumes);
    for (ShellPage id : {ShellPage::Cylinder1Diameter, ShellPage::Cylinder2Diameter})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CVolumePage::scopeDiameterChanged);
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
    in.head1 = CheckedHead(ShellPage::Head1Elliptical, ShellPage::Head1Hemispherical, ShellPage::Head1None);
    in.head2 = CheckedHead(ShellPage::Head2Elliptical, ShellPage::Head2Hemispherical, ShellPage::Head2None);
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
    for (ShellPage id : {ShellPage::Cylinder1Volume, ShellPage::Cylinder2Volume, ShellPage::ConeVolume,
                         ShellPage::Head1Volume, ShellPage::Head2Volume})
        sum += GetDlgItemNumber(id);
    return {sum, std::nullopt};
}

double CTab1::ScopeInnerDiameter() const
{
    return LargerFilledDiameter(GetDlgItemNumber(ShellPage::Cylinder1Diameter),
                                GetDlgItemNumber(ShellPage::Cylinder2Diameter));
}
