#include "volumes/Tab2.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

CTab2::CTab2() : CVolumePage(kTemplateOf<ChannelPage>) {}

bool CTab2::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    CheckDlgButton(ChannelPage::Box1Elliptical, true);
    CheckDlgButton(ChannelPage::Box2Elliptical, true);
    for (ChannelPage id : {ChannelPage::Box1Diameter, ChannelPage::Box1Length})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab2::UpdateChannel1);
    for (ChannelPage id : {ChannelPage::Box1Elliptical, ChannelPage::Box1Hemispherical, ChannelPage::Box1HeadNone})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab2::UpdateChannel1);
    for (ChannelPage id : {ChannelPage::Box2Diameter, ChannelPage::Box2Length})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab2::UpdateChannel2);
    for (ChannelPage id : {ChannelPage::Box2Elliptical, ChannelPage::Box2Hemispherical, ChannelPage::Box2HeadNone})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab2::UpdateChannel2);
    return true;
}

void CTab2::UpdateChannel1()
{
    const ChannelResults r = ChannelVolumes(
        GetDlgItemNumber(ChannelPage::Box1Diameter), GetDlgItemNumber(ChannelPage::Box1Length),
        CheckedHead(ChannelPage::Box1Elliptical, ChannelPage::Box1Hemispherical, ChannelPage::Box1HeadNone));
    SetFieldText(ChannelPage::Box1CylinderVolume, r.cylinder);
    SetFieldText(ChannelPage::Box1HeadVolume, r.head);
}

void CTab2::UpdateChannel2()
{
    const ChannelResults r = ChannelVolumes(
        GetDlgItemNumber(ChannelPage::Box2Diameter), GetDlgItemNumber(ChannelPage::Box2Length),
        CheckedHead(ChannelPage::Box2Elliptical, ChannelPage::Box2Hemispherical, ChannelPage::Box2HeadNone));
    SetFieldText(ChannelPage::Box2CylinderVolume, r.cylinder);
    SetFieldText(ChannelPage::Box2HeadVolume, r.head);
}

VolumeContribution CTab2::Contribution() const
{
    double sum = 0.0;
    for (ChannelPage id : {ChannelPage::Box1CylinderVolume, ChannelPage::Box1HeadVolume,
                           ChannelPage::Box2CylinderVolume, ChannelPage::Box2HeadVolume})
        sum += GetDlgItemNumber(id);
    return {std::nullopt, sum};
}

double CTab2::ScopeInnerDiameter() const
{
    double d = kDiameterNotKnown;
    for (ChannelPage id : {ChannelPage::Box1Diameter, ChannelPage::Box2Diameter}) {
        const double filled = GetDlgItemNumber(id);
        if (filled > 0)
            d = std::isnan(d) ? filled : std::max(d, filled);
    }
    return d;
}

QList<RecordLine> CTab2::RecordLines() const
{
    QList<RecordLine> lines;
    bool values = false;
    values |= AddFieldLine(lines, u"管箱1 内径 (mm)", ChannelPage::Box1Diameter);
    values |= AddFieldLine(lines, u"管箱1 长度 (mm)", ChannelPage::Box1Length);
    values |= AddFieldLine(lines, u"管箱1 筒体容积 (L)", ChannelPage::Box1CylinderVolume);
    lines.append({QString::fromUtf16(u"管箱1 封头形式"),
                  HeadKindText(CheckedHead(ChannelPage::Box1Elliptical, ChannelPage::Box1Hemispherical,
                                           ChannelPage::Box1HeadNone))});
    values |= AddFieldLine(lines, u"管箱1 封头容积 (L)", ChannelPage::Box1HeadVolume);
    values |= AddFieldLine(lines, u"管箱2 内径 (mm)", ChannelPage::Box2Diameter);
    values |= AddFieldLine(lines, u"管箱2 长度 (mm)", ChannelPage::Box2Length);
    values |= AddFieldLine(lines, u"管箱2 筒体容积 (L)", ChannelPage::Box2CylinderVolume);
    lines.append({QString::fromUtf16(u"管箱2 封头形式"),
                  HeadKindText(CheckedHead(ChannelPage::Box2Elliptical, ChannelPage::Box2Hemispherical,
                                           ChannelPage::Box2HeadNone))});
    values |= AddFieldLine(lines, u"管箱2 封头容积 (L)", ChannelPage::Box2HeadVolume);
    return values ? lines : QList<RecordLine>();
}
