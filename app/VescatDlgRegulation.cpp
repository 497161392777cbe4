// The edition the main window classifies by and each side's decision under it, computed from the
// form's fields and the pages' scope diameters whenever asked.
#include "app/VescatDlg.h"

Regulation CVescatDlg::CurrentRegulation() const
{
    return m_eRegulation;
}

void CVescatDlg::SetRegulation(Regulation regulation)
{
    m_eRegulation = regulation;
    RecalcCategories();
}

SideResult CVescatDlg::ShellResult() const
{
    SideResult r;
    r.p = GetDlgItemNumber(MainForm::ShellPressure);
    r.v = GetDlgItemNumber(MainForm::ShellVolume);
    r.innerDiameterMm = m_tab1.ScopeInnerDiameter();
    r.group = CheckedGroup();
    r.decision = DecideCategory(m_eRegulation, r.group, r.p, r.v, r.innerDiameterMm);
    return r;
}

SideResult CVescatDlg::TubeResult() const
{
    SideResult r;
    r.p = GetDlgItemNumber(MainForm::TubePressure);
    r.v = GetDlgItemNumber(MainForm::TubeVolume);
    r.innerDiameterMm = m_tab2.ScopeInnerDiameter();
    r.group = CheckedGroup();
    r.decision = DecideCategory(m_eRegulation, r.group, r.p, r.v, r.innerDiameterMm);
    return r;
}

int CVescatDlg::WholeVesselCode() const
{
    return WholeVesselCategory(ShellResult().decision.code, TubeResult().decision.code);
}
