#include "volumes/Tab3.h"

#include "platform/Controls.h"

namespace {

using enum FieldRole;
using enum FieldShare;
// In the record's order: the outer volume is taken from the shell side, the bore added to the
// tube side.
constexpr PageField<TubePage> kFields[] = {
    {TubePage::OuterDiameter, Input, u"换热管外径 d / mm（尾部弯管页也按此计算）",
     u"换热管外径 (mm)"},
    {TubePage::WallThickness, Input, u"换热管壁厚 t / mm（尾部弯管页也按此计算）", u"壁厚 (mm)"},
    {TubePage::DisplacementLength, Input, u"长度 / mm：直管长度，算外体积（从壳程容积扣除）",
     u"体积组 长度 (mm)"},
    {TubePage::DisplacementCount, Input, u"数量 = 直管根数，算外体积（从壳程容积扣除）",
     u"体积组 数量"},
    {TubePage::Displacement, Result, u"直管外体积 V / L，从壳程容积扣除",
     u"体积 (L，从壳体容积扣除)", 0, ShellDisplaced, u"换热管外体积"},
    {TubePage::BoreLength, Input, u"长度 / mm：直管长度，算内容积（累加到管程容积）",
     u"容积组 长度 (mm)"},
    {TubePage::BoreCount, Input, u"数量 = 直管根数，算内容积（累加到管程容积）", u"容积组 数量"},
    {TubePage::BoreCapacity, Result, u"直管内容积 V / L，累加到管程容积",
     u"容积 (L，累加到管程容积)", 0, Tube, u"换热管内容积"},
};

} // namespace

CTab3::CTab3() : CVolumePage(kTemplateOf<TubePage>) {}

bool CTab3::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    RecomputeOnInput<TubePage>(kFields, 0, this, &CTab3::UpdateTubeVolumes);
    for (TubePage id : {TubePage::OuterDiameter, TubePage::WallThickness})
        connect(Item<CEdit>(id), &QLineEdit::textChanged, this, &CTab3::tubeSizeChanged);
    DescribeFields<TubePage>(kFields);
    // The two groups share length and count: each field has its twin in the other group.
    for (auto [id, twin] : {std::pair{TubePage::DisplacementLength, TubePage::BoreLength},
                            std::pair{TubePage::BoreLength, TubePage::DisplacementLength},
                            std::pair{TubePage::DisplacementCount, TubePage::BoreCount},
                            std::pair{TubePage::BoreCount, TubePage::DisplacementCount}})
        connect(Item<CEdit>(id), &CEdit::focusGained, this,
                [this, id, twin] { FillFromTwin(id, twin); });
    KeepFreshInputs();
    return true;
}

void CTab3::FillFromTwin(TubePage id, TubePage twin)
{
    // Only a truly empty field: blanks count as typed text. The twin's value is a proposal that
    // typing replaces.
    if (GetDlgItemText(id).isEmpty())
        Item<CEdit>(id)->Prefill(GetDlgItemText(twin));
}

void CTab3::UpdateTubeVolumes()
{
    const TubeResults r = TubeVolumes(
        GetDlgItemNumber(TubePage::OuterDiameter), GetDlgItemNumber(TubePage::WallThickness),
        GetDlgItemNumber(TubePage::DisplacementLength),
        GetDlgItemNumber(TubePage::DisplacementCount), GetDlgItemNumber(TubePage::BoreLength),
        GetDlgItemNumber(TubePage::BoreCount));
    SetFieldText(TubePage::Displacement, r.outer);
    SetFieldText(TubePage::BoreCapacity, r.inner);
}

VolumeContribution CTab3::Contribution() const { return ContributionOf<TubePage>(kFields); }

QList<RecordLine> CTab3::RecordLines() const
{
    QList<RecordLine> lines;
    AddFieldLines<TubePage>(lines, kFields);
    return lines;
}
