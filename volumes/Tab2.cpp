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
    DescribeInputs<ChannelPage>({
        {ChannelPage::Box1Diameter, u"管箱1 内径 D / mm"},
        {ChannelPage::Box1Length, u"管箱1 筒体长度 L / mm"},
        {ChannelPage::Box2Diameter, u"管箱2 内径 D / mm"},
        {ChannelPage::Box2Length, u"管箱2 筒体长度 L / mm"},
    });
    DescribeResults<ChannelPage>({
        {ChannelPage::Box1CylinderVolume, u"管箱1 筒体容积 V / L"},
        {ChannelPage::Box1HeadVolume, u"管箱1 封头容积 V / L（椭圆封头含直边）"},
        {ChannelPage::Box2CylinderVolume, u"管箱2 筒体容积 V / L"},
        {ChannelPage::Box2HeadVolume, u"管箱2 封头容积 V / L（椭圆封头含直边）"},
    });
    for (ChannelPage id : {ChannelPage::Box1Diameter, ChannelPage::Box1Length})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab2::UpdateChannel1);
    for (ChannelPage id :
         {ChannelPage::Box1Elliptical, ChannelPage::Box1Hemispherical, ChannelPage::Box1HeadNone})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab2::UpdateChannel1);
    for (ChannelPage id : {ChannelPage::Box2Diameter, ChannelPage::Box2Length})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab2::UpdateChannel2);
    for (ChannelPage id :
         {ChannelPage::Box2Elliptical, ChannelPage::Box2Hemispherical, ChannelPage::Box2HeadNone})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab2::UpdateChannel2);
    for (ChannelPage id : {ChannelPage::Box1Diameter, ChannelPage::Box2Diameter})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this,
                &CVolumePage::scopeDiameterChanged);
    KeepFreshInputs();
    return true;
}

void CTab2::UpdateChannel1()
{
    const ChannelResults r = ChannelVolumes(
        GetDlgItemNumber(ChannelPage::Box1Diameter), GetDlgItemNumber(ChannelPage::Box1Length),
        CheckedHead(ChannelPage::Box1Elliptical, ChannelPage::Box1Hemispherical,
                    ChannelPage::Box1HeadNone));
    SetFieldText(ChannelPage::Box1CylinderVolume, r.cylinder);
    SetFieldText(ChannelPage::Box1HeadVolume, r.head);
}

void CTab2::UpdateChannel2()
{
    const ChannelResults r = ChannelVolumes(
        GetDlgItemNumber(ChannelPage::Box2Diameter), GetDlgItemNumber(ChannelPage::Box2Length),
        CheckedHead(ChannelPage::Box2Elliptical, ChannelPage::Box2Hemispherical,
                    ChannelPage::Box2HeadNone));
    SetFieldText(ChannelPage::Box2CylinderVolume, r.cylinder);
    SetFieldText(ChannelPage::Box2HeadVolume, r.head);
}

VolumeContribution CTab2::Contribution() const
{
    double sum = 0.0;
    for (ChannelPage id : {ChannelPage::Box1CylinderVolume, ChannelPage::Box1HeadVolume,
                           ChannelPage::Box2CylinderVolume, ChannelPage::Box2HeadVolume})
        sum += GetDlgItemNumber(id);
    VolumeContribution c{std::nullopt, sum};
    AddTerm(c.tubeTerms, u"管箱筒体",
            GetDlgItemNumber(ChannelPage::Box1CylinderVolume)
                + GetDlgItemNumber(ChannelPage::Box2CylinderVolume));
    AddTerm(c.tubeTerms, u"管箱封头",
            GetDlgItemNumber(ChannelPage::Box1HeadVolume)
                + GetDlgItemNumber(ChannelPage::Box2HeadVolume));
    return c;
}

CTab2::ScopeDiameter CTab2::ScopeInnerDiameterField() const
{
    return LargerFilledDiameter(ChannelPage::Box1Diameter, ChannelPage::Box2Diameter);
}

QList<RecordLine> CTab2::RecordLines() const
{
    // Each box with its head kind, and only a box that holds values: a vessel with one channel box
    // shows no second one.
    QList<RecordLine> lines;
    const auto box = [&](const char16_t* course[3], const char16_t* headKind,
                         const char16_t* headVolume, const ChannelPage(&ids)[4], HeadKind kind) {
        QList<RecordLine> part;
        bool filled = false;
        for (int i = 0; i < 3; ++i)
            filled |= AddFieldLine(part, course[i], ids[i]);
        part.append({QString::fromUtf16(headKind), HeadKindText(kind)});
        filled |= AddFieldLine(part, headVolume, ids[3]);
        if (filled)
            lines += part;
    };
    const char16_t* box1[3] = {u"管箱1 内径 (mm)", u"管箱1 长度 (mm)", u"管箱1 筒体容积 (L)"};
    const char16_t* box2[3] = {u"管箱2 内径 (mm)", u"管箱2 长度 (mm)", u"管箱2 筒体容积 (L)"};
    box(box1, u"管箱1 封头形式", u"管箱1 封头容积 (L)",
        {ChannelPage::Box1Diameter, ChannelPage::Box1Length, ChannelPage::Box1CylinderVolume,
         ChannelPage::Box1HeadVolume},
        CheckedHead(ChannelPage::Box1Elliptical, ChannelPage::Box1Hemispherical,
                    ChannelPage::Box1HeadNone));
    box(box2, u"管箱2 封头形式", u"管箱2 封头容积 (L)",
        {ChannelPage::Box2Diameter, ChannelPage::Box2Length, ChannelPage::Box2CylinderVolume,
         ChannelPage::Box2HeadVolume},
        CheckedHead(ChannelPage::Box2Elliptical, ChannelPage::Box2Hemispherical,
                    ChannelPage::Box2HeadNone));
    return lines;
}
