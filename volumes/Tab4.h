#pragma once

#include "volumes/VolumePage.h"

class CGridCtrl;

// The U-bend page: the bends at the tail of a U-tube bundle, one grid row per row of bends
// (radius, number of bends), with their outer volume and inner capacity.
class CTab4 : public CVolumePage
{
    Q_OBJECT
public:
    CTab4();

    // Copied from the tube page (outer diameter 1044, wall 1045) when this tab is selected.
    QString m_strTubeOuterDiameter;
    QString m_strTubeWallThickness;

    CGridCtrl* Grid() const { return m_pGrid; }

    void OnGenerate();
    void OnClear();
    void OnAddRow();
    // Both subtotals from the grid rows and the tube's diameter and wall.
    void UpdateSubtotals();

protected:
    bool OnInitDialog() override;

private:
    void ResetRowHeights();
    void ShowRowLimit();
    void ClearRowLimit();

    CGridCtrl* m_pGrid = nullptr;
};
