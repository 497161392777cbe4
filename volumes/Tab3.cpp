#include "volumes/Tab3.h"

#include "platform/Controls.h"

CTab3::CTab3() : CVolumePage(143) {}

bool CTab3::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    for (int id : {1044, 1045, 1046, 1011, 1014, 1048})
        connect(Item<CEdit>(id), &QLineEdit::textChanged, this, &CTab3::UpdateTubeVolumes);
    for (auto [id, twin] : {std::pair{1046, 1014}, std::pair{1014, 1046}, std::pair{1011, 1048}, std::pair{1048, 1011}})
        connect(Item<CEdit>(id), &CEdit::focusGained, this, [this, id, twin] { FillFromTwin(id, twin); });
    return true;
}

void CTab3::FillFromTwin(int id, int twin)
{
    // Only a truly empty field: blanks count as typed text.
    if (GetDlgItemText(id).isEmpty())
        SetDlgItemText(id, GetDlgItemText(twin));
}

void CTab3::UpdateTubeVolumes()
{
    const TubeResults r = TubeVolumes(GetDlgItemNumber(1044), GetDlgItemNumber(1045), GetDlgItemNumber(1046), GetDlgItemNumber(1011),
                                      GetDlgItemNumber(1014), GetDlgItemNumber(1048));
    SetFieldText(1047, r.outer);
    SetFieldText(1049, r.inner);
}
