#include "volumes/Tab2.h"

#include <QLineEdit>
#include <QRadioButton>

CTab2::CTab2() : CVolumePage(142) {}

bool CTab2::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    CheckDlgButton(1053, true);
    CheckDlgButton(1015, true);
    for (int id : {1051, 1052})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab2::UpdateChannel1);
    for (int id : {1053, 1054, 1055})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab2::UpdateChannel1);
    for (int id : {1011, 1014})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab2::UpdateChannel2);
    for (int id : {1015, 1016, 1017})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab2::UpdateChannel2);
    return true;
}

void CTab2::UpdateChannel1()
{
    const ChannelResults r = ChannelVolumes(GetDlgItemNumber(1051), GetDlgItemNumber(1052), CheckedHead(1053, 1054, 1055));
    SetFieldText(1056, r.cylinder);
    SetFieldText(1057, r.head);
}

void CTab2::UpdateChannel2()
{
    const ChannelResults r = ChannelVolumes(GetDlgItemNumber(1011), GetDlgItemNumber(1014), CheckedHead(1015, 1016, 1017));
    SetFieldText(1058, r.cylinder);
    SetFieldText(1059, r.head);
}
