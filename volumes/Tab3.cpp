#include "volumes/Tab3.h"

#include "platform/Controls.h"

CTab3::CTab3() : CVolumePage(kTemplateOf<TubePage>) {}

bool CTab3::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    for (TubePage id : {TubePage::OuterDiameter, TubePage::WallThickness, TubePage::DisplacementLength,
                        TubePage::DisplacementCount, TubePage::BoreLength, TubePage::BoreCount})
        connect(Item<CEdit>(id), &QLineEdit::textChanged, this, &CTab3::UpdateTubeVolumes);
    // The two groups share length and count: each field has its twin in the other group.
    for (auto [id, twin] : {std::pair{TubePage::DisplacementLength, TubePage::BoreLength},
                            std::pair{TubePage::BoreLength, TubePage::DisplacementLength},
                            std::pair{TubePage::DisplacementCount, TubePage::BoreCount},
                            std::pair{TubePage::BoreCount, TubePage::DisplacementCount}})
        connect(Item<CEdit>(id), &CEdit::focusGained, this, [this, id, twin] { FillFromTwin(id, twin); });
    return true;
}

void CTab3::FillFromTwin(TubePage id, TubePage twin)
{
    // Only a truly empty field: blanks count as typed text.
    if (GetDlgItemText(id).isEmpty())
        SetDlgItemText(id, GetDlgItemText(twin));
}

void CTab3::UpdateTubeVolumes()
{
    const TubeResults r = TubeVolumes(
        GetDlgItemNumber(TubePage::OuterDiameter), GetDlgItemNumber(TubePage::WallThickness),
        GetDlgItemNumber(TubePage::DisplacementLength), GetDlgItemNumber(TubePage::DisplacementCount),
        GetDlgItemNumber(TubePage::BoreLength), GetDlgItemNumber(TubePage::BoreCount));
    SetFieldText(TubePage::Displacement, r.outer);
    SetFieldText(TubePage::BoreCapacity, r.inner);
}

VolumeContribution CTab3::Contribution() const
{
    return {-GetDlgItemNumber(TubePage::Displacement), GetDlgItemNumber(TubePage::BoreCapacity)};
}
