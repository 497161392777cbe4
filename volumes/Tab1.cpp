#include "volumes/Tab1.h"

#include <QLineEdit>
#include <QRadioButton>

CTab1::CTab1() : CVolumePage(141) {}

bool CTab1::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    CheckDlgButton(1009, true);
    CheckDlgButton(1016, true);
    for (int id : {1008, 1010, 1014, 1015, 1020})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CTab1::UpdateVolumes);
    for (int id : {1009, 1012, 1013, 1016, 1017, 1019})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CTab1::UpdateVolumes);
    return true;
}

void CTab1::UpdateVolumes()
{
    ShellInputs in;
    in.d1 = GetDlgItemNumber(1008);
    in.l1 = GetDlgItemNumber(1010);
    in.d2 = GetDlgItemNumber(1014);
    in.l2 = GetDlgItemNumber(1015);
    in.coneHeight = GetDlgItemNumber(1020);
    in.head1 = CheckedHead(1009, 1012, 1013);
    in.head2 = CheckedHead(1016, 1017, 1019);
    const ShellResults r = ShellVolumes(in);
    SetFieldText(1026, r.cylinder1);
    SetFieldText(1027, r.cylinder2);
    SetFieldText(1028, r.cone);
    SetFieldText(1030, r.head1);
    SetFieldText(1029, r.head2);
}
